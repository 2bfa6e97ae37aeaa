#pragma once
// World: the loaded scenes and the object lifecycle. It runs creation and enable hooks as
// objects enter loaded scenes or become active, queues Start, defers destruction to the end
// of the frame, and keeps the depth-first list of behaviours the frame loop walks.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Scene.h"

namespace engine {

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world of the running engine. Asserts when there is none.
    static World& Current();
    static World* CurrentOrNull();

    // Creates an empty loaded scene; the first one created becomes the active scene.
    Scene& CreateScene(const std::string& name);
    // Loads a scene built outside the world: its objects get their hooks now, in
    // depth-first order.
    Scene& AddScene(std::unique_ptr<Scene> scene);
    // Tears a scene down at once (OnDisable, OnDestroy) and frees it. Not during a frame walk.
    void UnloadScene(Scene& scene);
    Scene& ActiveScene();
    // Objects that survive scene changes live here.
    Scene& PersistentScene();
    const std::vector<std::unique_ptr<Scene>>& scenes() const { return scenes_; }

    // Moves a root object into the persistent scene.
    void DontDestroyOnLoad(GameObject& object);

    // Deferred: the object (with its children) or component stays usable until the end of
    // the frame, then gets OnDisable/OnDestroy and is freed; its Refs then read absent.
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    void FlushDestroyed();

    // Runs Start for behaviours enabled since the last call (also those enabled by a Start).
    void RunPendingStarts();

    // Calls `fn` on every started, enabled behaviour of an active object that still has
    // the hook, in hierarchy order. Objects created during the walk wait for the next one.
    template <class F>
    void ForEachBehaviour(uint8_t hookBit, F&& fn);
    // Every behaviour that is active and enabled, started or not (for broadcast hooks).
    template <class F>
    void ForEachActiveBehaviour(F&& fn);

    // Counts tree changes: objects or components added or removed, re-parented, reordered,
    // activated or deactivated. Code that caches something about the tree compares it.
    uint64_t version() const { return version_; }
    // Called by GameObject, Transform and Behaviour when the tree changes. Membership or
    // order of behaviours changed: the walk lists are rebuilt before the next walk.
    void Changed() {
        ++version_;
        listsDirty_ = true;
        listsPending_ = true;
    }
    // Activation changed: the lists stay, since the walk checks each behaviour's state.
    void ActivationChanged() { ++version_; }
    // A behaviour left a phase (its base hook ran): it leaves that phase's list before the
    // next walk.
    void HooksChanged() {
        phasesStale_ = true;
        listsPending_ = true;
    }
    // A new hierarchy entered a loaded scene (nothing of it was in the scene before): its
    // behaviours are put in place in the lists before the next walk, without a rebuild.
    void Added(GameObject& subtree);
    // A hierarchy of a loaded scene moved (re-parented, reordered, or into another scene):
    // its behaviours leave their old place and take the new one before the next walk.
    void Moved(GameObject& subtree);
    void SyncHooks(GameObject& object);
    void SyncComponent(Component& component);

    // Runs a hook, logging an exception that escapes it as an error. A template, so a hook's
    // lambda is called as it is, never copied into a std::function (which would allocate
    // for one that holds more than two references).
    template <class F>
    static void Guard(const char* hook, Component& component, F&& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            HookFailed(hook, component, e.what());
        } catch (...) {
            HookFailed(hook, component, nullptr);
        }
    }

    FrameScheduler& Coroutines();

private:
    static void HookFailed(const char* hook, Component& component, const char* what);
    void RebuildBehaviourList();
    // Brings the lists up to date before a walk: a rebuild, or the in-place changes.
    void UpdateLists();
    void InsertAdded();
    Behaviour* NextBehaviourAfter(GameObject& object) const;
    // Takes behaviours of objects and components being freed out of the lists.
    void PruneDestroyed();
    void RemoveObjects();
    void MarkDestroying(GameObject& object);
    void TearDown(GameObject& object);
    void TearDown(Component& component);

    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* active_ = nullptr;
    Scene* persistent_ = nullptr;
    std::vector<Ref<Behaviour>> startQueue_;
    std::vector<Ref<Object>> destroyQueue_;
    // Buffers reused by every flush and start pass, so a steady frame allocates nothing.
    std::vector<Ref<Object>> flushing_;
    std::vector<Ref<Behaviour>> starting_;
    std::vector<GameObject*> removing_;
    std::vector<ObjectList*> compacting_;
    ObjectList freeing_;
    std::vector<Component*> removingComponents_;
    struct Arrival {
        Ref<GameObject> root;
        bool moved;  // its behaviours are still in the lists, at the old place
    };
    std::vector<Arrival> added_;  // hierarchies waiting for their place in the lists
    std::vector<Behaviour*> fresh_;
    std::vector<Behaviour*> behaviours_;
    // Per-phase lists leave out behaviours that do not override that hook.
    std::vector<Behaviour*> fixedList_, updateList_, lateList_;
    FrameScheduler coroutines_;
    uint64_t version_ = 1;
    bool listsDirty_ = true;    // rebuild before the next walk
    bool phasesStale_ = false;  // some behaviour dropped a phase hook
    bool listsPending_ = true;  // any of the above, or hierarchies in added_
    World* previous_ = nullptr;
};

// Instantiate: a deep copy of `original` whose references to its own objects and components
// point at the copies (references elsewhere, and assets, stay). The copy is added under
// `parent`, or as a root of the active scene, and its creation hooks run during the call.
GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr,
                        bool worldPositionStays = false);
// The same copy, detached from any scene (no hooks run); for building templates.
std::unique_ptr<GameObject> CloneDetached(const GameObject& original);

void Destroy(GameObject* object);
void Destroy(Component* component);
void DontDestroyOnLoad(GameObject& object);

// ---- template definitions ----

template <class F>
void World::ForEachBehaviour(uint8_t hookBit, F&& fn) {
    if (listsPending_) UpdateLists();
    // Index loop over a list that is only rebuilt between walks.
    const std::vector<Behaviour*>& phase = hookBit == Behaviour::kUpdate        ? updateList_
                                           : hookBit == Behaviour::kFixedUpdate ? fixedList_
                                                                                : lateList_;
    const size_t n = phase.size();
    Behaviour* const* list = phase.data();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = list[i];
        // enableCalled_ stands for "enabled on an active object in a loaded scene": checking it
        // keeps the walk on the behaviour itself, without a trip to its object.
        if ((b->hooks_ & hookBit) && b->enableCalled_ && b->started_) fn(*b);
    }
}
template <class F>
void World::ForEachActiveBehaviour(F&& fn) {
    if (listsPending_) UpdateLists();
    auto list = behaviours_;
    for (Behaviour* b : list)
        if (b->enabled_ && b->gameObject().activeInHierarchy()) fn(*b);
}

}  // namespace engine
