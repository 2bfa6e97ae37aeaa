#pragma once
// Injector: the process-wide dependency container, and the passes that hand its bindings to
// every component that declares an "Inject" operation.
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
// one-object pass builds the cache before it queues anything.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tasks/AsyncTask.h"
#include "game/injection/DependencyMap.h"

namespace tessik {

class Injector {
public:
    static constexpr const char* InjectorMethodName = "Inject";

    Injector() = delete;

    // ---- bindings ----

    // Binds `instance` under exactly T (name T explicitly: Bind<ProgressHolder>(holder)),
    // replacing an earlier binding of T without a message. Null is a valid binding.
    template <class T>
    static void Bind(std::type_identity_t<T>* instance) {
        Map().Set<T>(instance);
    }
    // Bind<T>(instance), then the same instance viewed as a T1 under T1. An instance that
    // is not a T1 throws std::bad_cast after T is bound and before T1 is.
    template <class T, class T1>
    static void Bind(std::type_identity_t<T>* instance) {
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
    static void BindRawUnsafe(std::shared_ptr<DependencyMap> map);
    // Appends module names, duplicates kept. Names added after the cache was built change
    // nothing: the cache is built once.
    static void AddAssemblies(const std::vector<std::string>& names);
    // Builds the list of injectable classes and their Inject operations, each at most once.
    static void BuildCache();

    // ---- passes ----

    // Whole scene: logs "[tessik] Starting injection for <scene>", then the roots pass on
    // the scene's roots.
    static void InjectAll(const engine::Scene& arg0);
    // Roots: runs the set-ups under the roots (active objects only), then injects every
    // component of an injectable class under them, inactive objects included. Order: by the
    // first injectable class a component was found under, then root, then hierarchy.
    // A failure escaping an Inject or a set-up ends the pass and reaches the caller.
    static void InjectAll(const std::vector<engine::GameObject*>& roots);
    // One object: its own components (not its children's) whose exact class is
    // injectable; no set-up runs. With `async` the steps are queued to the engine's thread
    // pool and the call returns at once; such an Inject must only store its arguments.
    static void InjectToSceneObject(engine::GameObject& sceneObject, bool async);
    // The whole-scene pass spread over frames: the scene's roots stay inactive until the
    // pass completes; `callback` runs before they are active again. The scene's set-ups run
    // first, during this call, while the roots are still active (the set-up search skips
    // inactive objects, so afterwards it would find none). Returns at the first yield;
    // drop the task to let it run on.
    static engine::AsyncTask InjectAllAsync(const engine::Scene& arg0, std::function<void()> callback = {},
                                            std::function<void(float)> onProg = {});
    // The roots pass spread over frames: one component search (one class under one root) or
    // one component's injection per pass of the main loop. Progress: 0.8 x searches done /
    // searches during the search, then 0.8 + 0.2 x injected / found.
    static engine::AsyncTask InjectAllAsyncSafely(std::vector<engine::GameObject*> roots,
                                                  std::function<void()> callback = {},
                                                  std::function<void(float)> onProgUpdate = {});

    // Test support: forgets bindings, module names and the cache, as at process start.
    // Types registered since are seen by the next cache build.
    static void ResetForTests();
    // Test-only: a fresh injector whose module list is exactly `assemblies`.
    static void ResetForTests(std::vector<std::string> assemblies);

private:
    struct State;  // the static state, in Injector.cpp
    static State& S();
    static DependencyMap& Map();

    static void* GetDependencyFor(std::type_index type, const std::string& typeName);
    static void SetupRoots(const std::vector<engine::GameObject*>& roots);
    static void FindCmps(engine::GameObject& root, const engine::ComponentType& type,
                         std::vector<engine::Ref<engine::Component>>& components);
    static void InjectToCmp(engine::Component& x);
    static void InjectToCmpAsync(std::type_index type, engine::Component& x);
};

}  // namespace tessik
