/*
 * Matches bound instances to the parameters of components' Inject operations and calls those
 * operations. A roots pass makes sure the class cache exists, runs the set-ups so that their
 * bindings are in place, collects the matching components and then puts each through InjectToCmp.
 * The one-object pass skips the set-ups and the search, and the frame-spread passes keep the same
 * order but yield between steps. They all share one dependency map and one pair of caches, and the
 * caches are not refreshed once filled.
 */
#include "game/injection/Injector.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "engine/log/Log.h"
#include "engine/loop/Engine.h"
#include "game/injection/BaseInjectorSetup.h"
#include "game/injection/CodeModules.h"

namespace tessik {

namespace {
// The namespaced name of a component's exact class, for "Err! {0}". Every component added
// through the engine has a registry entry (registered or code-only); the demangled C++ name
// covers anything else.
std::string FullNameOf(const engine::Component& x) {
    // typeid on a reference to a polymorphic object gives its run-time class, so a derived
    // component is looked up as itself and not as Component.
    if (auto* t = engine::TypeRegistry::Global().Find(typeid(x))) return t->fullName;
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(x).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : typeid(x).name();
    // __cxa_demangle allocates its result with malloc, so it is released with free; on failure the
    // pointer is null, which free accepts.
    std::free(demangled);
    return name;
}

void Walk(engine::GameObject& object, const engine::ComponentType& type,
          std::vector<engine::Ref<engine::Component>>& out) {
    // An object's own components come before those of its children, which gives the hierarchy
    // order the passes rely on. No active check is made here, so inactive objects are included.
    for (auto& c : object.components())
        if (type.isInstance(*c)) out.emplace_back(c.get());
    for (auto& child : object.children()) Walk(*child, type, out);
}

std::vector<engine::Ref<engine::GameObject>> RefsTo(const std::vector<engine::GameObject*>& objects) {
    std::vector<engine::Ref<engine::GameObject>> refs;
    refs.reserve(objects.size());
    for (auto* o : objects) refs.emplace_back(o);
    return refs;
}
}  // namespace

Injector::Injector() : assemblies_{modules::FirstPass, modules::Game, modules::FrameworkUi} {}
Injector::Injector(std::vector<std::string> assemblies) : assemblies_(std::move(assemblies)) {}

Injector& Injector::Of(engine::Engine& engine) { return engine.Service<Injector>(); }

// ---- bindings and cache ----

void Injector::BindRawUnsafe(std::shared_ptr<DependencyMap> map) {
    if (!dependencyMap_->empty()) engine::Log::Warning("Incorrect behaviour can occur!");
    // Installing an empty map for null keeps dependencyMap_ dereferenceable everywhere else
    // without a check.
    dependencyMap_ = map ? std::move(map) : std::make_shared<DependencyMap>();
}

void Injector::AddAssemblies(const std::vector<std::string>& names) {
    assemblies_.insert(assemblies_.end(), names.begin(), names.end());
}

void Injector::BuildCache() {
    if (!cachedTypes_) {
        std::vector<const engine::ComponentType*> types;
        for (const engine::ComponentType* t : engine::TypeRegistry::Global().Types()) {
            bool listed = std::find(assemblies_.begin(), assemblies_.end(), t->module) != assemblies_.end();
            // All three conditions must hold. The result keeps registry order, and that order
            // later decides which class's components are injected first.
            if (listed && t->isPublic && !t->injects.empty()) types.push_back(t);
        }
        cachedTypes_ = std::move(types);
    }
    // Derived from cachedTypes_, so it has to come second. Both caches are filled when this method
    // returns, which is why callers may test either one before using the other.
    if (!injMethods_) {
        std::unordered_map<std::type_index, InjectableClass> methods;
        for (const engine::ComponentType* t : *cachedTypes_) {
            InjectableClass entry;
            entry.injects = t->injects;
            // The PostInject operation is copied into the entry, so injecting a component needs no
            // further lookup by name.
            if (auto* post = t->FindOperation("PostInject")) entry.postInject = *post;
            methods.emplace(t->type, std::move(entry));
        }
        injMethods_ = std::move(methods);
    }
}

void* Injector::GetDependencyFor(std::type_index type, const std::string& typeName) {
    // A type bound to null returns null silently, whereas an unbound type logs an error and also
    // returns null. The Inject call goes ahead in both cases, so an Inject must be ready for null
    // arguments.
    if (const Binding* b = dependencyMap_->Find(type)) return b->instance;
    engine::Log::Error("No type " + typeName + " in dependency map!");
    return nullptr;
}

// ---- the per-component step ----

void Injector::InjectToCmp(engine::Component& x) {
    if (!injMethods_) BuildCache();
    // Looks up the exact run-time class. A class derived from an injectable one but without its
    // own cache entry ends in the error below, even though the search by isInstance can find it.
    auto it = injMethods_->find(typeid(x));
    if (it == injMethods_->end()) {
        engine::Log::Error("Err! " + FullNameOf(x));
        return;
    }
    const InjectableClass& cls = it->second;
    for (const engine::InjectOp& op : cls.injects) {
        // Arguments are gathered in parameter order, because invoke receives them as untyped
        // pointers and can match them only by position.
        std::vector<void*> args;
        args.reserve(op.paramTypes.size());
        for (size_t i = 0; i < op.paramTypes.size(); ++i)
            args.push_back(GetDependencyFor(op.paramTypes[i], op.paramTypeNames[i]));
        op.invoke(x, args);
    }
    // Runs once, after the last Inject operation, so it can use everything that those operations
    // delivered.
    if (cls.postInject) cls.postInject(x);
}

void Injector::InjectToCmpAsync(std::type_index /*type*/, engine::Component& x) {
    try {
        // The worker skips a component destroyed before it got to it. Nothing stops one
        // from being destroyed during its Inject: keep such Inject calls to storing values.
        engine::Ref<engine::Component> target(&x);
        // The task holds a Ref to the component but a plain pointer to this injector. The catch
        // below covers only a failure to queue; an exception inside the task is raised on the
        // worker, outside this try block.
        engine::Engine::Current().threadPool().Submit([this, target] {
            if (auto* c = target.Get()) InjectToCmp(*c);
        });
    } catch (const std::exception& e) {
        engine::Log::Error("Async injection failed! See error bellow.");
        engine::Log::Error(e.what());
    }
}

// ---- searches ----

void Injector::SetupRoots(const std::vector<engine::GameObject*>& roots) {
    // Collects from all roots before running anything, so a BuildSetup that changes the hierarchy
    // can't disturb the search.
    std::vector<BaseInjectorSetup*> setups;
    for (auto* root : roots) {
        if (!root) continue;
        auto found = root->GetComponentsInChildren<BaseInjectorSetup>(/*includeInactive=*/false);
        setups.insert(setups.end(), found.begin(), found.end());
    }
    // Destruction is deferred to the end of the frame, so every collected set-up is still
    // there when its turn comes.
    for (auto* setup : setups) setup->Setup(*this);
}

void Injector::FindCmps(engine::GameObject& root, const engine::ComponentType& type,
                        std::vector<engine::Ref<engine::Component>>& components) {
    Walk(root, type, components);
    // Without repeats, each at its first position. The set only answers "seen before?".
    std::unordered_set<const engine::LifeToken*> seen;
    // The list grows over successive calls, so this also removes components found earlier under
    // another class. If a component matches both a base and a derived injectable class, it is
    // found twice but kept once, and so injected once per pass.
    std::erase_if(components, [&](const engine::Ref<engine::Component>& c) {
        return !seen.insert(c.TokenPtr().get()).second;
    });
}

// ---- passes ----

void Injector::InjectAll(const engine::Scene& arg0) {
    engine::Log::Info("[tessik] Starting injection for " + arg0.name());
    InjectAll(arg0.GetRootGameObjects());
}

void Injector::InjectAll(const std::vector<engine::GameObject*>& roots) {
    if (!cachedTypes_) BuildCache();
    SetupRoots(roots);
    // The list is complete before the first Inject, so components that an Inject creates are not
    // part of this pass. Refs let the loop below skip those that are gone by their turn.
    std::vector<engine::Ref<engine::Component>> list;
    for (const engine::ComponentType* type : *cachedTypes_)
        for (auto* root : roots)
            if (root) FindCmps(*root, *type, list);
    for (auto& c : list)
        if (auto* x = c.Get()) InjectToCmp(*x);
}

void Injector::InjectToSceneObject(engine::GameObject& sceneObject, bool async) {
    // injMethods_ is dereferenced below; BuildCache fills it together with cachedTypes_, so this
    // test covers both.
    if (!cachedTypes_) BuildCache();
    // Gathered first, so an Inject that adds components to this object can't invalidate the loop
    // over its component list.
    std::vector<engine::Component*> targets;
    for (auto& c : sceneObject.components()) {
        const engine::Component& component = *c;
        if (injMethods_->contains(typeid(component))) targets.push_back(c.get());
    }
    for (auto* c : targets) {
        if (async) InjectToCmpAsync(typeid(*c), *c);
        else InjectToCmp(*c);
    }
}

engine::AsyncTask Injector::InjectAllAsync(const engine::Scene& arg0, std::function<void()> callback,
                                           std::function<void(float)> onProg) {
    engine::Log::Info("[tessik] Starting injection for " + arg0.name());
    auto roots = arg0.GetRootGameObjects();
    // The set-ups run while their roots are still active: the search for set-ups skips
    // inactive objects, so after the deactivation below this pass would otherwise bind
    // nothing of its own scene. The set-up step inside the spread pass then finds none.
    SetupRoots(roots);
    for (auto* root : roots) root->SetActive(false);
    auto refs = RefsTo(roots);
    // Holds Refs because roots may be destroyed while the pass is spread over frames; those are
    // skipped when the rest are switched on again.
    auto completion = [callback = std::move(callback), refs] {
        if (callback) callback();
        for (auto& root : refs)
            if (root) root->SetActive(true);
    };
    return InjectAllAsyncSafely(std::move(roots), std::move(completion), std::move(onProg));
}

engine::AsyncTask Injector::InjectAllAsyncSafely(std::vector<engine::GameObject*> roots,
                                                 std::function<void()> callback,
                                                 std::function<void(float)> onProgUpdate) {
    if (!cachedTypes_) BuildCache();
    // With 3 classes and 2 roots this is 6, so after 3 searches the progress is 0.8 x 3/6 = 0.4.
    // If it is 0, the loops that divide by it don't run.
    int totalTasks = static_cast<int>(cachedTypes_->size() * roots.size());
    int curTasksComplete = 0;
    const float ratioOfPreparingStage = 0.8f;
    SetupRoots(roots);
    // From here on objects may be destroyed between passes of the main loop: hold Refs.
    auto rootRefs = RefsTo(roots);
    roots.clear();
    co_await engine::Yield{};

    std::vector<engine::Ref<engine::Component>> list;
    for (const engine::ComponentType* type : *cachedTypes_) {
        for (auto& root : rootRefs) {
            // A destroyed root is not searched but still counts as a finished step, so the search
            // stage always ends at 0.8.
            if (auto* r = root.Get()) FindCmps(*r, *type, list);
            co_await engine::Yield{};
            ++curTasksComplete;
            if (onProgUpdate)
                onProgUpdate(ratioOfPreparingStage *
                             (static_cast<float>(curTasksComplete) / static_cast<float>(totalTasks)));
        }
    }

    curTasksComplete = 0;
    // With 5 components found, progress after the second is 0.8 + 0.2 x 2/5 = 0.88. An empty list
    // skips the loop, and with it the division, and goes straight to the callback.
    totalTasks = static_cast<int>(list.size());
    for (auto& c : list) {
        if (auto* x = c.Get()) InjectToCmp(*x);
        co_await engine::Yield{};
        ++curTasksComplete;
        if (onProgUpdate)
            onProgUpdate(ratioOfPreparingStage + (1.0f - ratioOfPreparingStage) *
                                                     (static_cast<float>(curTasksComplete) /
                                                      static_cast<float>(totalTasks)));
    }
    if (callback) callback();
}

}  // namespace tessik
