#pragma once
// Injector: a dependency container, and the passes that hand its bindings to every
// component that declares an "Inject" operation.
//
// The game's injector is the engine's (Injector::Of): the scene's InjectionRunner, the
// AutoInjectTargets in level templates and the script operation BaseInjectorSetup::Setup
// all reach the same one, and it lives as long as the engine. Anyone else (a test, a tool)
// may make an injector of its own; a pass hands that injector to the set-ups it runs.
//
// Bindings: one instance per exact type (DependencyMap). Injectable classes come from the
// type registry (engine/core/TypeRegistry.h): a registered type is injectable when its
// `module` is one of `assemblies`, it is public, and it has at least one Inject operation
// (own or inherited through .Base<B>()). Every registered type is a component type, which
// is this engine's base for script components. The cache keeps the registry's order, which
// lists the first-pass module before the game's (game/registry.cpp).
//
// Type names in log lines are engine::TypeName<T>(): the namespaced C++ name with its
// template arguments, e.g. "Tamsky::Leveling::LevelLoader<Core::Level>".
//
// Threads: everything runs on the main thread except the per-component step queued by
// InjectToSceneObject(object, true), which reads the map and the cache from worker threads
// without a lock. Bind nothing and build no cache while such steps may be running; the
// one-object pass builds the cache before it queues anything. Such a step uses the
// injector that queued it: keep the injector until the engine's pool is idle (the engine
// waits for its pool before its services go).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tasks/AsyncTask.h"
#include "game/injection/DependencyMap.h"

namespace engine {
class Engine;
}

namespace tessik {

class Injector {
public:
    static constexpr const char* InjectorMethodName = "Inject";

    // Looks for injectable classes in the game's modules (CodeModules.h).
    Injector();
    // Looks for them in exactly `assemblies`.
    explicit Injector(std::vector<std::string> assemblies);
    Injector(const Injector&) = delete;
    Injector& operator=(const Injector&) = delete;

    // The engine's injector, made on first use.
    static Injector& Of(engine::Engine& engine);

    // ---- bindings ----

    // Binds `instance` under exactly T (name T explicitly: Bind<ProgressHolder>(holder)),
    // replacing an earlier binding of T without a message. Null is a valid binding.
    template <class T>
    void Bind(std::type_identity_t<T>* instance) {
        dependencyMap_->Set<T>(instance);
    }
    // Bind<T>(instance), then the same instance viewed as a T1 under T1. An instance that
    // is not a T1 throws std::bad_cast after T is bound and before T1 is.
    template <class T, class T1>
    void Bind(std::type_identity_t<T>* instance) {
        Bind<T>(instance);
        T1* viewed = nullptr;
        if (instance) {
            if constexpr (std::is_convertible_v<T*, T1*>) {
                viewed = instance;
            } else {
                static_assert(std::is_polymorphic_v<T>, "T1 is neither a base of T nor reachable by a cast");
                viewed = dynamic_cast<T1*>(instance);
                if (!viewed) throw std::bad_cast();
            }
        }
        Bind<T1>(viewed);
    }
    // Replaces the whole map with `map` itself (shared, not copied: later changes made
    // through the caller's pointer are seen here). Warns "Incorrect behaviour can occur!"
    // when the current map holds bindings. A null map installs an empty one.
    void BindRawUnsafe(std::shared_ptr<DependencyMap> map);
    // Appends module names, duplicates kept. Names added after the cache was built change
    // nothing: the cache is built once.
    void AddAssemblies(const std::vector<std::string>& names);
    // Builds the list of injectable classes and their Inject operations, each at most once.
    void BuildCache();

    // ---- passes ----

    // Whole scene: logs "[tessik] Starting injection for <scene>", then the roots pass on
    // the scene's roots.
    void InjectAll(const engine::Scene& arg0);
    // Roots: runs the set-ups under the roots (active objects only), then injects every
    // component of an injectable class under them, inactive objects included. Order: by the
    // first injectable class a component was found under, then root, then hierarchy.
    // A failure escaping an Inject or a set-up ends the pass and reaches the caller.
    void InjectAll(const std::vector<engine::GameObject*>& roots);
    // One object: its own components (not its children's) whose exact class is
    // injectable; no set-up runs. With `async` the steps are queued to the engine's thread
    // pool and the call returns at once; such an Inject must only store its arguments.
    void InjectToSceneObject(engine::GameObject& sceneObject, bool async);
    // The whole-scene pass spread over frames: the scene's roots stay inactive until the
    // pass completes; `callback` runs before they are active again. The scene's set-ups run
    // first, during this call, while the roots are still active (the set-up search skips
    // inactive objects, so afterwards it would find none). Returns at the first yield;
    // drop the task to let it run on.
    engine::AsyncTask InjectAllAsync(const engine::Scene& arg0, std::function<void()> callback = {},
                                     std::function<void(float)> onProg = {});
    // The roots pass spread over frames: one component search (one class under one root) or
    // one component's injection per pass of the main loop. Progress: 0.8 x searches done /
    // searches during the search, then 0.8 + 0.2 x injected / found.
    // Keep the injector until the pass has completed.
    engine::AsyncTask InjectAllAsyncSafely(std::vector<engine::GameObject*> roots,
                                           std::function<void()> callback = {},
                                           std::function<void(float)> onProgUpdate = {});

private:
    // One injectable class, as the cache holds it.
    struct InjectableClass {
        std::vector<engine::InjectOp> injects;               // own and inherited, registry order
        std::function<void(engine::Component&)> postInject;  // empty when the class has none
    };

    void* GetDependencyFor(std::type_index type, const std::string& typeName);
    void SetupRoots(const std::vector<engine::GameObject*>& roots);
    static void FindCmps(engine::GameObject& root, const engine::ComponentType& type,
                         std::vector<engine::Ref<engine::Component>>& components);
    void InjectToCmp(engine::Component& x);
    void InjectToCmpAsync(std::type_index type, engine::Component& x);

    // Never null: BindRawUnsafe installs an empty map in place of a null one.
    std::shared_ptr<DependencyMap> dependencyMap_ = std::make_shared<DependencyMap>();
    std::vector<std::string> assemblies_;
    std::optional<std::vector<const engine::ComponentType*>> cachedTypes_;
    std::optional<std::unordered_map<std::type_index, InjectableClass>> injMethods_;
};

}  // namespace tessik
