/*
 * Keeps three things in step: the scene trees that own objects, the flags recording which hooks
 * each behaviour has had, and flat lists of behaviours in walk order. Tree edits raise flags or
 * queue a hierarchy, and UpdateLists settles them when the next walk begins. SyncComponent
 * compares flags with the wanted state, runs the hooks that differ and queues Start for
 * RunPendingStarts. Destroy marks and queues, and FlushDestroyed later runs the closing hooks and
 * frees. The lists hold raw pointers, so behaviours are pruned before being freed or the lists are
 * flagged dirty and rebuilt unread.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <string>

#include "engine/log/Log.h"

namespace engine {
namespace {
World* g_current = nullptr;
}

// Worlds nest like a stack: each remembers the one it replaced and the destructor restores it, so
// they must end in reverse order of creation.
World::World() : previous_(g_current) { g_current = this; }

World::~World() {
    // Scenes go in reverse order, each with its hooks, while the world is still current.
    while (!scenes_.empty()) UnloadScene(*scenes_.back());
    g_current = previous_;
}

World& World::Current() {
    FL_ASSERT(g_current, "no World exists: create an Engine (or a World) first");
    return *g_current;
}
World* World::CurrentOrNull() { return g_current; }

FrameScheduler& World::Coroutines() { return coroutines_; }

Scene& World::CreateScene(const std::string& name) { return AddScene(std::make_unique<Scene>(name)); }

Scene& World::AddScene(std::unique_ptr<Scene> scene) {
    Scene& ref = *scene;
    // SyncComponent treats a behaviour as live only if its scene points at this world, so this has
    // to be set before any hooks run.
    scene->world_ = this;
    scenes_.push_back(std::move(scene));
    if (!active_) active_ = &ref;
    Changed();
    // Hooks run after the whole scene is in place, so Awake may look at any object of it.
    auto roots = ref.GetRootGameObjects();
    // All roots are refreshed before the first hook runs, hence two loops: an Awake in the first
    // root may read the scene or active state of the last.
    for (auto* r : roots) {
        GameObject::SetSceneRecursive(*r, &ref);
        GameObject::RefreshActive(*r);
    }
    for (auto* r : roots) SyncHooks(*r);
    return ref;
}

// Each hierarchy is marked before its teardown, so a hook that calls Destroy on part of it queues
// nothing and a sync cannot enable it again. `scene` dangles once this returns.
void World::UnloadScene(Scene& scene) {
    for (auto& r : scene.roots_) {
        MarkDestroying(*r);
        TearDown(*r);
    }
    Changed();
    std::unique_ptr<Scene> owned;
    for (auto it = scenes_.begin(); it != scenes_.end(); ++it)
        if (it->get() == &scene) { owned = std::move(*it); scenes_.erase(it); break; }
    // Both pointers are corrected before the scene is freed, so neither is left pointing at it.
    // The first remaining scene other than the persistent one takes over; if there is none,
    // active_ stays null until ActiveScene creates one.
    if (active_ == &scene) active_ = nullptr;
    if (persistent_ == &scene) persistent_ = nullptr;
    if (!active_) {
        for (auto& s : scenes_)
            if (s.get() != persistent_) { active_ = s.get(); break; }
    }
    owned.reset();
    // The lists still hold pointers to behaviours just freed. The dirty flag makes the next walk
    // rebuild from the trees without reading them.
    listsDirty_ = true;
    listsPending_ = true;
}

Scene& World::ActiveScene() {
    if (!active_) {
        for (auto& s : scenes_)
            if (s.get() != persistent_) { active_ = s.get(); break; }
    }
    // AddScene makes the new scene active because active_ is null here, so the dereference below
    // has a target.
    if (!active_) CreateScene("Untitled");
    return *active_;
}

Scene& World::PersistentScene() {
    if (!persistent_) {
        Scene* keepActive = active_;
        // An active scene has to exist first, since AddScene would otherwise make the persistent
        // scene active. In an empty world this creates two scenes, "Untitled" and then the
        // persistent one.
        if (!keepActive) keepActive = &ActiveScene();
        persistent_ = &CreateScene("DontDestroyOnLoad");
        active_ = keepActive;
    }
    return *persistent_;
}

void World::DontDestroyOnLoad(GameObject& object) {
    if (object.parent()) {
        Log::Warning("DontDestroyOnLoad only works for root objects: " + object.Path());
        return;
    }
    Scene& target = PersistentScene();
    if (object.scene_ == &target) return;
    if (Scene* from = object.scene_) {
        for (auto it = from->roots_.begin(); it != from->roots_.end(); ++it)
            if (it->get() == &object) {
                // Only the owning pointer changes lists. The object keeps its address, so pointers
                // to it stay valid.
                target.roots_.push_back(std::move(*it));
                from->roots_.erase(it);
                break;
            }
    }
    // The scene must be updated before the lists are: NextBehaviourAfter finds a root's siblings
    // through scene_->roots_.
    GameObject::SetSceneRecursive(object, &target);
    Moved(object);
}

// Flags the whole hierarchy at once. The flag turns later Destroy calls into no-ops, keeps
// SyncComponent and RunPendingStarts from running opening hooks, and tells PruneDestroyed what to
// drop.
void World::MarkDestroying(GameObject& o) {
    o.destroying_ = true;
    for (auto& c : o.components_) c->destroying_ = true;
    for (auto& ch : o.children_) MarkDestroying(*ch);
}

void World::Destroy(GameObject* object) {
    if (!object || object->destroying_) return;
    MarkDestroying(*object);
    // Queued as a Ref because the object may be freed before the flush, for example with its
    // scene. Destroying a child and then its parent queues both; RemoveObjects sorts that out.
    destroyQueue_.push_back(Ref<Object>(object));
}

void World::Destroy(Component* component) {
    if (!component || component->destroying_) return;
    if (!FL_CHECK(!dynamic_cast<Transform*>(component), "a Transform cannot be destroyed: destroy its object"))
        return;
    component->destroying_ = true;
    destroyQueue_.push_back(Ref<Object>(component));
}

// Each pass handles what was queued when it began, and hooks queue for the next pass. After 64
// passes the rest stays queued for the next call, so hooks that keep destroying new objects cannot
// hang the frame.
void World::FlushDestroyed() {
    // Teardown hooks may destroy more; keep going until nothing is left.
    for (int pass = 0; pass < 64 && !destroyQueue_.empty(); ++pass) {
        // Swapped so that Destroy calls from hooks append to the other vector and do not disturb
        // the loop over this one.
        flushing_.swap(destroyQueue_);
        destroyQueue_.clear();
        // Hooks first, with everything of the pass still in place; then the behaviours
        // leave the walk lists, components their objects, and objects their parents' lists,
        // each list compacted once: removing objects one by one (search and erase each) was
        // quadratic in the number of siblings.
        removing_.clear();
        removingComponents_.clear();
        for (auto& ref : flushing_) {
            Object* obj = ref.Get();
            if (!obj) continue;  // freed with its parent already
            if (auto* go = dynamic_cast<GameObject*>(obj)) {
                TearDown(*go);
                removing_.push_back(go);
            } else if (auto* c = dynamic_cast<Component*>(obj)) {
                TearDown(*c);
                removingComponents_.push_back(c);
            }
        }
        flushing_.clear();
        // When every Ref read absent the tree has not changed here, so version_ stays and caches
        // that compare it remain valid.
        if (removing_.empty() && removingComponents_.empty()) continue;
        ++version_;
        // Dirty lists may hold pointers to behaviours already freed, as after UnloadScene, and
        // pruning reads through every pointer. The rebuild replaces them anyway.
        if (!listsDirty_) PruneDestroyed();
        // Components go before objects: c->gameObject_ is read here, and RemoveObjects may free
        // that very object.
        for (Component* c : removingComponents_) {
            auto& list = c->gameObject_->components_;
            for (auto it = list.begin(); it != list.end(); ++it)
                if (it->get() == c) {
                    auto owned = std::move(*it);
                    list.erase(it);
                    owned.reset();
                    break;
                }
        }
        removingComponents_.clear();
        RemoveObjects();
    }
}

// Must run while the marked behaviours still exist, as the test reads each one. It also drops
// those marked by this pass's hooks and freed only in the next. The order of the rest is kept.
void World::PruneDestroyed() {
    auto gone = [](const Behaviour* b) { return b->destroying_; };
    std::erase_if(behaviours_, gone);
    std::erase_if(fixedList_, gone);
    std::erase_if(updateList_, gone);
    std::erase_if(lateList_, gone);
}

// removeOrder_ is the position in removing_ plus one, so zero can mean "not being removed". It
// serves as the removal mark, the ancestor test and the sort key for freeing.
void World::RemoveObjects() {
    if (removing_.empty()) return;
    auto listOf = [](GameObject& go) {
        return go.parent_ ? &go.parent_->children_ : (go.scene_ ? &go.scene_->roots_ : nullptr);
    };
    // An object nobody owns stays where it is, as before.
    for (size_t i = 0; i < removing_.size(); ++i)
        if (listOf(*removing_[i])) removing_[i]->removeOrder_ = static_cast<uint32_t>(i + 1);
    compacting_.clear();
    // Only the topmost removed objects need their lists compacted. If P has order 1 and its child
    // C order 2, C finds P marked and is skipped, then is freed along with P.
    for (GameObject* go : removing_) {
        if (go->removeOrder_ == 0) continue;
        bool underRemoved = false;  // goes with its removed ancestor
        for (GameObject* p = go->parent_; p && !underRemoved; p = p->parent_) underRemoved = p->removeOrder_ != 0;
        if (!underRemoved) compacting_.push_back(listOf(*go));
    }
    removing_.clear();
    // Removed siblings share one list, so duplicates are dropped and each list is walked once.
    std::sort(compacting_.begin(), compacting_.end());
    compacting_.erase(std::unique(compacting_.begin(), compacting_.end()), compacting_.end());
    freeing_.clear();
    for (auto* list : compacting_) {
        // Shifts the kept entries forward in order. With [A, B, C, D] and B removed, A stays, B
        // moves to freeing_, C takes slot 1, D slot 2, and resize(3) cuts the emptied tail.
        size_t keep = 0;
        for (size_t i = 0; i < list->size(); ++i) {
            auto& slot = (*list)[i];
            if (slot->removeOrder_ != 0) freeing_.push_back(std::move(slot));
            else if (keep != i) (*list)[keep++] = std::move(slot);
            else ++keep;
        }
        list->resize(keep);
    }
    compacting_.clear();
    // Freed in the order they were destroyed, as when each went on its own.
    std::sort(freeing_.begin(), freeing_.end(),
              [](const auto& a, const auto& b) { return a->removeOrder_ < b->removeOrder_; });
    // Freeing waits until every list is compacted, so no destructor runs while a list has emptied
    // slots.
    for (auto& owned : freeing_) owned.reset();
    freeing_.clear();
}

// An object's own components are torn down before its children. The size is read again each step,
// so anything a hook appends is reached too.
void World::TearDown(GameObject& object) {
    for (size_t i = 0; i < object.components_.size(); ++i) TearDown(*object.components_[i]);
    for (size_t i = 0; i < object.children_.size(); ++i) TearDown(*object.children_[i]);
}

// Each flag is cleared before its hook, so a second teardown, as when a child and its parent were
// both destroyed, does not repeat it. A behaviour that never had Awake gets no OnDestroy.
void World::TearDown(Component& component) {
    if (!component.IsBehaviour()) return;
    auto& b = static_cast<Behaviour&>(component);
    coroutines_.StopAll(&b);
    if (b.enableCalled_) {
        b.enableCalled_ = false;
        Guard("OnDisable", b, [&] { b.OnDisable(); });
    }
    if (b.awoken_) {
        b.awoken_ = false;
        Guard("OnDestroy", b, [&] { b.OnDestroy(); });
    }
}

void World::SyncHooks(GameObject& object) {
    // Index loops: hooks may add components or children while we walk.
    for (size_t i = 0; i < object.components_.size(); ++i) SyncComponent(*object.components_[i]);
    for (size_t i = 0; i < object.children_.size(); ++i) SyncHooks(*object.children_[i]);
}

// Brings one behaviour's hooks in line with its current state; calling it again with nothing
// changed runs no hook. Flags are set before the hooks, so a nested sync does not repeat them, and
// a hook that throws still counts as run.
void World::SyncComponent(Component& component) {
    if (!component.IsBehaviour()) return;
    auto& b = static_cast<Behaviour&>(component);
    GameObject& go = b.gameObject();
    // A lambda because the answer can change midway: if Awake deactivates its own object, the
    // second check fails and OnEnable waits for a later sync.
    auto live = [&] { return go.scene_ && go.scene_->world_ == this && go.activeInHierarchy_ && !b.destroying_; };
    if (live() && !b.awoken_) {
        b.awoken_ = true;
        Guard("Awake", b, [&] { b.Awake(); });
    }
    bool shouldEnable = live() && b.enabled_ && b.awoken_;
    if (shouldEnable && !b.enableCalled_) {
        b.enableCalled_ = true;
        Guard("OnEnable", b, [&] { b.OnEnable(); });
        // Start happens once in a lifetime. Enabling, disabling and enabling again before the next
        // RunPendingStarts queues one entry, thanks to startQueued_.
        if (!b.started_ && !b.startQueued_) {
            b.startQueued_ = true;
            startQueue_.push_back(Ref<Behaviour>(&b));
        }
    } else if (!shouldEnable && b.enableCalled_) {
        b.enableCalled_ = false;
        Guard("OnDisable", b, [&] { b.OnDisable(); });
    }
    // Coroutines stop when the object is inactive, out of this world or being destroyed. Clearing
    // enabled_ alone does not stop them here.
    if (!live()) coroutines_.StopAll(&b);
}

void World::RunPendingStarts() {
    // A behaviour enabled by a Start is queued for the next pass. After 16 passes the remainder
    // waits for the next call.
    for (int pass = 0; pass < 16 && !startQueue_.empty(); ++pass) {
        starting_.swap(startQueue_);
        startQueue_.clear();
        for (auto& ref : starting_) {
            Behaviour* b = ref.Get();
            if (!b) continue;
            // Cleared before the checks, so a behaviour skipped because it is now disabled can be
            // queued again when it is next enabled.
            b->startQueued_ = false;
            if (b->started_ || b->destroying_ || !b->isActiveAndEnabled()) continue;
            b->started_ = true;
            Guard("Start", *b, [&] { b->Start(); });
        }
        starting_.clear();
    }
}

void World::Added(GameObject& subtree) {
    ++version_;
    listsPending_ = true;
    if (listsDirty_) return;  // the rebuild takes it in
    // Until InsertAdded clears this flag, FirstBehaviourIn passes over the hierarchy, whose
    // behaviours have no place in the lists yet.
    subtree.listPending_ = true;
    added_.push_back({Ref<GameObject>(&subtree), false});
}

// Differs from Added in the `true` of its entry, which makes InsertAdded erase the behaviours from
// their old place first.
void World::Moved(GameObject& subtree) {
    ++version_;
    listsPending_ = true;
    if (listsDirty_) return;
    subtree.listPending_ = true;
    added_.push_back({Ref<GameObject>(&subtree), true});
}

void World::UpdateLists() {
    if (listsDirty_) {
        RebuildBehaviourList();
        return;
    }
    if (phasesStale_) {
        std::erase_if(fixedList_, [](const Behaviour* b) { return !(b->hooks_ & Behaviour::kFixedUpdate); });
        std::erase_if(updateList_, [](const Behaviour* b) { return !(b->hooks_ & Behaviour::kUpdate); });
        std::erase_if(lateList_, [](const Behaviour* b) { return !(b->hooks_ & Behaviour::kLateUpdate); });
        phasesStale_ = false;
    }
    if (!added_.empty()) InsertAdded();
    // InsertAdded raises listsDirty_ when it cannot find a position; the rebuild then follows at
    // once. Otherwise later walks skip this method until something changes.
    listsPending_ = listsDirty_;
    if (listsDirty_) RebuildBehaviourList();
}

namespace {
// The first behaviour of `o`'s hierarchy in walk order, leaving out hierarchies that have
// not entered the lists yet.
Behaviour* FirstBehaviourIn(const GameObject& o) {
    // Returning a behaviour that is not in behaviours_ would make the caller's search fail and
    // force a full rebuild.
    if (o.listPending()) return nullptr;
    for (auto& c : o.components())
        if (c->IsBehaviour()) return static_cast<Behaviour*>(c.get());
    for (auto& ch : o.children())
        if (Behaviour* b = FirstBehaviourIn(*ch)) return b;
    return nullptr;
}
}  // namespace

// The behaviour the walk reaches right after `object`'s hierarchy, or null at the end.
Behaviour* World::NextBehaviourAfter(GameObject& object) const {
    GameObject* at = &object;
    for (;;) {
        // Looks at later siblings, then climbs and repeats. With siblings [A, B, C, D] and `at` =
        // B, i stops at 2, so C and D are tried. A parent's own components come before its
        // children and need no check.
        auto& siblings = at->parent_ ? at->parent_->children_ : at->scene_->roots_;
        // From the back: new objects usually come last.
        size_t i = siblings.size();
        while (i > 0 && siblings[i - 1].get() != at) --i;
        for (; i < siblings.size(); ++i)
            if (Behaviour* b = FirstBehaviourIn(*siblings[i])) return b;
        if (!at->parent_) break;
        at = at->parent_;
    }
    // `later` is tested before it is set, so the object's own scene is skipped and only scenes
    // after it are searched.
    bool later = false;
    for (auto& s : scenes_) {
        if (later)
            for (auto& r : s->roots_)
                if (Behaviour* b = FirstBehaviourIn(*r)) return b;
        if (s.get() == at->scene_) later = true;
    }
    return nullptr;
}

void World::InsertAdded() {
    struct Collect {
        std::vector<Behaviour*>& out;
        void operator()(GameObject& o) {
            o.listPending_ = false;  // also nested hierarchies added after this one
            for (auto& c : o.components_)
                if (c->IsBehaviour()) out.push_back(static_cast<Behaviour*>(c.get()));
            for (auto& ch : o.children_) (*this)(*ch);
        }
    };
    for (size_t k = 0; k < added_.size(); ++k) {
        GameObject* go = added_[k].root.Get();
        // Skips a root that was freed, or one whose flag was cleared when an earlier entry
        // collected it.
        if (!go || !go->listPending_) continue;
        fresh_.clear();
        Collect{fresh_}(*go);
        if (added_[k].moved && !fresh_.empty()) {
            // Out of the old place first (order kept for the rest).
            std::sort(fresh_.begin(), fresh_.end());
            auto moving = [&](Behaviour* b) { return std::binary_search(fresh_.begin(), fresh_.end(), b); };
            std::erase_if(behaviours_, moving);
            std::erase_if(fixedList_, moving);
            std::erase_if(updateList_, moving);
            std::erase_if(lateList_, moving);
            // Sorting by address served the binary search but lost the walk order, so the
            // hierarchy is collected again before insertion.
            fresh_.clear();
            Collect{fresh_}(*go);
        }
        if (!go->scene_ || go->scene_->world_ != this) continue;  // left the world
        if (fresh_.empty()) continue;
        Behaviour* next = NextBehaviourAfter(*go);
        auto at = next ? std::find(behaviours_.begin(), behaviours_.end(), next) : behaviours_.end();
        if (next && at == behaviours_.end()) {  // not expected; the rebuild is always right
            listsDirty_ = true;
            break;
        }
        // Index of the first behaviour behind the new block, computed first because the insertion
        // invalidates `at`. Inserting 2 at index 3 fills 3 and 4, so `after` is 5.
        const size_t after = static_cast<size_t>(at - behaviours_.begin()) + fresh_.size();
        behaviours_.insert(at, fresh_.begin(), fresh_.end());
        auto place = [&](std::vector<Behaviour*>& phase, uint8_t bit) {
            // The phase list holds the behaviours of `behaviours_` with the hook, in the same
            // order: the new ones go in front of the first later one that has it.
            Behaviour* following = nullptr;
            for (size_t i = after; i < behaviours_.size() && !following; ++i)
                if (behaviours_[i]->hooks_ & bit) following = behaviours_[i];
            auto pos = following ? std::find(phase.begin(), phase.end(), following) : phase.end();
            if (following && pos == phase.end()) {
                listsDirty_ = true;
                return;
            }
            // Stepping past each inserted element keeps the new behaviours in walk order and
            // refreshes the iterator, which the insertion may invalidate.
            for (Behaviour* b : fresh_)
                if (b->hooks_ & bit) pos = phase.insert(pos, b) + 1;
        };
        place(fixedList_, Behaviour::kFixedUpdate);
        place(updateList_, Behaviour::kUpdate);
        place(lateList_, Behaviour::kLateUpdate);
        if (listsDirty_) break;
    }
    added_.clear();
}

void World::RebuildBehaviourList() {
    // The walk below takes these hierarchies in, so they must no longer be passed over by
    // FirstBehaviourIn.
    for (auto& a : added_)
        if (GameObject* go = a.root.Get()) go->listPending_ = false;
    added_.clear();
    phasesStale_ = false;
    behaviours_.clear();
    struct Walk {
        std::vector<Behaviour*>& out;
        void operator()(GameObject& o) {
            for (auto& c : o.components_)
                if (c->IsBehaviour()) out.push_back(static_cast<Behaviour*>(c.get()));
            for (auto& ch : o.children_) (*this)(*ch);
        }
    };
    Walk walk{behaviours_};
    // Scene order, then root order, then depth first. Inactive and disabled behaviours are
    // included, which is why activation changes need no rebuild.
    for (auto& s : scenes_)
        for (auto& r : s->roots_) walk(*r);
    fixedList_.clear();
    updateList_.clear();
    lateList_.clear();
    // Filtering the full list gives every phase list the same relative order, which InsertAdded
    // relies on.
    for (Behaviour* b : behaviours_) {
        if (b->hooks_ & Behaviour::kFixedUpdate) fixedList_.push_back(b);
        if (b->hooks_ & Behaviour::kUpdate) updateList_.push_back(b);
        if (b->hooks_ & Behaviour::kLateUpdate) lateList_.push_back(b);
    }
    listsDirty_ = false;
    listsPending_ = false;
}

// `what` is null when the thrown value was not a std::exception. The component must still be
// alive, as its type name and path are read.
void World::HookFailed(const char* hook, Component& component, const char* what) {
    if (what)
        Log::Error(std::string("Exception in ") + component.TypeName() + "." + hook + " on " +
                   component.gameObject().Path() + ": " + what);
    else
        Log::Error(std::string("Exception in ") + component.TypeName() + "." + hook + " on " +
                   component.gameObject().Path());
}

void Destroy(GameObject* object) { World::Current().Destroy(object); }
void Destroy(Component* component) { World::Current().Destroy(component); }
void DontDestroyOnLoad(GameObject& object) { World::Current().DontDestroyOnLoad(object); }

}  // namespace engine
