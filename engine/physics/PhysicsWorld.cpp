#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/loop/Engine.h"

namespace engine {
namespace {

// Cell coordinates are clamped so far-away bounds share the edge cells: slower there,
// never wrong, since the bounds test still runs.
constexpr int64_t kCellLimit = 1 << 20;

int64_t CellCoord(float x, float cellSize) {
    double c = std::floor(static_cast<double>(x) / cellSize);
    return static_cast<int64_t>(std::clamp(c, -static_cast<double>(kCellLimit), static_cast<double>(kCellLimit)));
}

// Cells hash into buckets; cells that share a bucket only cost a few extra bounds tests.
uint32_t CellHash(int64_t x, int64_t y, int64_t z) {
    return static_cast<uint32_t>(x * 73856093) ^ static_cast<uint32_t>(y * 19349663) ^
           static_cast<uint32_t>(z * 83492791);
}

PhysicsWorld::CellRange CellsOf(const Aabb& b, float cellSize) {
    return {CellCoord(b.min.x, cellSize), CellCoord(b.min.y, cellSize), CellCoord(b.min.z, cellSize),
            CellCoord(b.max.x, cellSize), CellCoord(b.max.y, cellSize), CellCoord(b.max.z, cellSize)};
}

bool SameCells(const PhysicsWorld::CellRange& a, const PhysicsWorld::CellRange& b) {
    return a.x0 == b.x0 && a.y0 == b.y0 && a.z0 == b.z0 && a.x1 == b.x1 && a.y1 == b.y1 && a.z1 == b.z1;
}

int64_t CellCount(const PhysicsWorld::CellRange& r) {
    return (r.x1 - r.x0 + 1) * (r.y1 - r.y0 + 1) * (r.z1 - r.z0 + 1);
}

template <class F>
void ForEachCell(const PhysicsWorld::CellRange& r, F&& fn) {
    for (int64_t x = r.x0; x <= r.x1; ++x)
        for (int64_t y = r.y0; y <= r.y1; ++y)
            for (int64_t z = r.z0; z <= r.z1; ++z) fn(CellHash(x, y, z));
}

bool Receives(const GameObject& o) { return o.activeInHierarchy() && !o.IsDestroying(); }

// Calls `fn` on every behaviour of the objects that hear about `self`'s contacts: its own
// object and, when its body sits on another object, the body's object.
template <class F>
void ForEachReceiver(Collider& self, F&& fn) {
    GameObject* objects[2] = {&self.gameObject(), nullptr};
    if (Rigidbody* body = self.attachedRigidbody(); body && &body->gameObject() != objects[0])
        objects[1] = &body->gameObject();
    for (GameObject* o : objects) {
        if (!o || !Receives(*o)) continue;
        // Index loop: a handler may add components; those hear from the next report on.
        const size_t n = o->components().size();
        for (size_t i = 0; i < n && i < o->components().size(); ++i) {
            Component* c = o->components()[i].get();
            if (!c->IsBehaviour() || c->IsDestroying() || !Receives(*o)) continue;
            fn(static_cast<Behaviour&>(*c));
        }
    }
}

template <class T>
bool ByIds(const T& a, const T& b) {
    return std::tie(a.firstId, a.secondId) < std::tie(b.firstId, b.secondId);
}
template <class T>
bool SameIds(const T& a, const T& b) {
    return a.firstId == b.firstId && a.secondId == b.secondId;
}

}  // namespace

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine) {
    fixedHook_ = engine_.AddHook(Phase::FixedStep, [this] { Step(); });
    // Before end-of-frame destruction: objects destroyed this frame still exist here, so
    // their partners hear the exit while both sides are whole.
    frameEndHook_ = engine_.AddHook(Phase::PostLateUpdate, [this] {
        EndContactsOfDestroying();
        DeliverPending();
    });
}

PhysicsWorld::~PhysicsWorld() {
    engine_.RemoveHook(fixedHook_);
    engine_.RemoveHook(frameEndHook_);
    for (Collider* c : colliders_) c->slot_ = Collider::kNotRegistered;
}

PhysicsWorld& PhysicsWorld::Current() { return Engine::Current().Service<PhysicsWorld>(); }

bool PhysicsWorld::CanTouch(const Collider& a, const Rigidbody* bodyA, const Collider& b, const Rigidbody* bodyB) {
    if (&a == &b || (bodyA && bodyA == bodyB)) return false;
    return (a.isTrigger && bodyB) || (b.isTrigger && bodyA);
}

void PhysicsWorld::Register(Collider& collider) {
    if (collider.slot_ != Collider::kNotRegistered) return;
    collider.slot_ = colliders_.size();
    colliders_.push_back(&collider);
    entries_.emplace_back();
}

void PhysicsWorld::Unregister(Collider& collider) {
    if (collider.slot_ == Collider::kNotRegistered) return;
    Collider* last = colliders_.back();
    colliders_[collider.slot_] = last;
    entries_[collider.slot_] = std::move(entries_.back());
    last->slot_ = collider.slot_;
    colliders_.pop_back();
    entries_.pop_back();
    gridValid_ = false;  // the grid holds indices, and one has just changed hands
    collider.slot_ = Collider::kNotRegistered;
    EndContactsOf(collider);
    // Torn down now (destroyed in a teardown hook, or its scene unloaded): it is freed
    // right after, so its partners hear the exit now or never.
    if (collider.IsDestroying()) DeliverPending();
}

void PhysicsWorld::EndContactsOf(Collider& collider) {
    const uint64_t id = collider.InstanceId();
    std::erase_if(contacts_, [&](const Contact& c) {
        if (c.firstId != id && c.secondId != id) return false;
        pending_.push_back({c.first, c.second, c.firstId, c.secondId});
        return true;
    });
}

void PhysicsWorld::EndContactsOfDestroying() {
    std::erase_if(contacts_, [&](const Contact& c) {
        Collider* a = c.first.Get();
        Collider* b = c.second.Get();
        if (a && b && !a->IsDestroying() && !b->IsDestroying()) return false;
        pending_.push_back({c.first, c.second, c.firstId, c.secondId});
        return true;
    });
}

void PhysicsWorld::DeliverPending() {
    // Exit handlers may switch off more colliders; their exits follow in the next pass.
    for (int pass = 0; pass < 16 && !pending_.empty(); ++pass) {
        auto exits = std::move(pending_);
        pending_.clear();
        std::sort(exits.begin(), exits.end(), ByIds<PendingExit>);
        Deliver(exits, {});
    }
}

void PhysicsWorld::Step() {
    std::vector<Contact>& now = now_;
    FindOverlaps(now);

    // Both lists are sorted by ids: one merge gives the ended and the new contacts.
    std::vector<PendingExit>& exits = exits_;
    exits.clear();
    std::swap(exits, pending_);
    std::vector<Contact>& enters = enters_;
    enters.clear();
    size_t i = 0, j = 0;
    while (i < contacts_.size() || j < now.size()) {
        if (j == now.size() || (i < contacts_.size() && ByIds(contacts_[i], now[j]))) {
            auto& c = contacts_[i++];
            exits.push_back({c.first, c.second, c.firstId, c.secondId});
        } else if (i == contacts_.size() || ByIds(now[j], contacts_[i])) {
            enters.push_back(now[j++]);
        } else {
            ++i;
            ++j;
        }
    }
    std::swap(contacts_, now);
    std::sort(exits.begin(), exits.end(), ByIds<PendingExit>);
    Deliver(exits, enters);
}

void PhysicsWorld::Place(Entry& e, const Collider& collider) {
    // The transform keeps its world placement until it or a parent moves; its stamp says
    // whether it has. The shape's own fields are public, so they are compared as well.
    const Transform& transform = collider.transform();
    const uint64_t stamp = transform.worldStamp();
    const Collider::ShapeInputs inputs = collider.shapeInputs();
    if (e.placed && stamp == e.placedStamp &&
        std::memcmp(inputs.values, e.placedInputs.values, sizeof inputs.values) == 0)
        return;
    e.world = WorldPlacement::Of(transform);
    e.shape = collider.ShapeAt(e.world);
    e.bounds = e.shape.Bounds();
    e.placed = true;
    e.placedStamp = stamp;
    e.placedInputs = inputs;
}

bool PhysicsWorld::InGridAsItStands(const Entry& e) const {
    return e.inGrid && e.wantsGrid && SameCells(e.cells, e.gridCells);
}

void PhysicsWorld::BuildGrid(float cellSize) {
    // A trigger that changed cells since the last step is moving: it stays out, tested by
    // every query, until it comes to rest. Buckets are filled by counting (sizes, offsets,
    // then entries): no sorting, no allocation once the vectors have grown.
    auto joins = [](const Entry& e) { return e.wantsGrid && !(e.lastWantsGrid && !SameCells(e.cells, e.lastCells)); };
    size_t entries = 0;
    for (Entry& e : entries_) {
        e.inGrid = joins(e);
        if (!e.inGrid) continue;
        e.gridCells = e.cells;
        entries += static_cast<size_t>(CellCount(e.cells));
    }
    size_t buckets = 64;
    while (buckets < entries * 2) buckets *= 2;
    gridMask_ = static_cast<uint32_t>(buckets - 1);
    bucketStart_.assign(buckets + 1, 0);
    for (const Entry& e : entries_)
        if (e.inGrid) ForEachCell(e.cells, [&](uint32_t h) { ++bucketStart_[(h & gridMask_) + 1]; });
    for (size_t b = 0; b < buckets; ++b) bucketStart_[b + 1] += bucketStart_[b];
    bucketItems_.resize(entries);
    bucketFill_.assign(bucketStart_.begin(), bucketStart_.end() - 1);
    for (uint32_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].inGrid)
            ForEachCell(entries_[i].cells, [&](uint32_t h) { bucketItems_[bucketFill_[h & gridMask_]++] = i; });
    gridValid_ = true;
    gridCellSize_ = cellSize;
    gridMaxCells_ = settings_.maxCellsPerCollider;
}

void PhysicsWorld::FindOverlaps(std::vector<Contact>& out) {
    const float cellSize = settings_.cellSize > 0 ? settings_.cellSize : 1.0f;
    if (cellSize != gridCellSize_ || settings_.maxCellsPerCollider != gridMaxCells_) gridValid_ = false;

    // Only triggers and colliders with a body can ever report; plain solids are skipped
    // before any shape is computed. A collider being destroyed drops out now.
    bodies_.clear();
    loose_.clear();
    bool rebuild = !gridValid_;
    // Bodies are found by walking up the parents; the walk's answer holds until an object
    // or component is added, removed or re-parented, which moves the world's version on.
    const uint64_t treeVersion = engine_.world().version();
    for (uint32_t i = 0; i < colliders_.size(); ++i) {
        Collider* c = colliders_[i];
        Entry& e = entries_[i];
        e.lastCells = e.cells;
        e.lastWantsGrid = e.wantsGrid;
        e.wantsGrid = false;
        if (c->IsDestroying()) continue;
        if (e.bodyVersion != treeVersion) {
            e.foundBody = c->attachedRigidbody();
            e.bodyVersion = treeVersion;
        }
        Rigidbody* body = e.foundBody;
        if (body && body->IsDestroying()) body = nullptr;
        e.body = body;
        if (!c->isTrigger && !body) continue;
        Place(e, *c);
        if (body) bodies_.push_back(i);
        if (!c->isTrigger) continue;
        e.cells = CellsOf(e.bounds, cellSize);
        if (CellCount(e.cells) > settings_.maxCellsPerCollider) {
            loose_.push_back(i);
            continue;
        }
        e.wantsGrid = true;
        // At rest but not in the grid as it stands: time to build it again.
        if (!InGridAsItStands(e) && e.lastWantsGrid && SameCells(e.cells, e.lastCells)) rebuild = true;
        if (!e.lastWantsGrid) rebuild = true;  // new to the grid
    }
    if (rebuild) BuildGrid(cellSize);
    for (uint32_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        if (e.wantsGrid && !InGridAsItStands(e)) loose_.push_back(i);
    }

    pairs_.clear();
    auto consider = [&](uint32_t query, uint32_t other) {
        const Entry& q = entries_[query];
        const Entry& o = entries_[other];
        if (!q.bounds.Overlaps(o.bounds) || !CanTouch(*colliders_[query], q.body, *colliders_[other], o.body)) return;
        pairs_.emplace_back(std::min(query, other), std::max(query, other));
    };
    for (uint32_t q : bodies_) {
        for (uint32_t o : loose_) consider(q, o);
        CellRange r = CellsOf(entries_[q].bounds, cellSize);
        if (CellCount(r) > settings_.maxCellsPerCollider) {
            // A huge query is cheaper against every trigger than cell by cell.
            for (uint32_t o = 0; o < entries_.size(); ++o)
                if (InGridAsItStands(entries_[o])) consider(q, o);
            continue;
        }
        ForEachCell(r, [&](uint32_t h) {
            for (uint32_t k = bucketStart_[h & gridMask_]; k < bucketStart_[(h & gridMask_) + 1]; ++k) {
                // The grid may still hold a trigger that has moved or gone; those are tested
                // on the loose list or not at all.
                if (InGridAsItStands(entries_[bucketItems_[k]])) consider(q, bucketItems_[k]);
            }
        });
    }
    // A pair shows up once per shared cell and from both sides: test each once.
    std::sort(pairs_.begin(), pairs_.end());
    pairs_.erase(std::unique(pairs_.begin(), pairs_.end()), pairs_.end());

    out.clear();
    for (auto [i, j] : pairs_) {
        if (!Overlaps(entries_[i].shape, entries_[j].shape)) continue;
        Collider* first = colliders_[i];
        Collider* second = colliders_[j];
        bool swap = first->isTrigger == second->isTrigger ? second->InstanceId() < first->InstanceId()
                                                          : !first->isTrigger;
        if (swap) std::swap(first, second);
        out.push_back({Ref<Collider>(first), Ref<Collider>(second), first->InstanceId(), second->InstanceId()});
    }
    std::sort(out.begin(), out.end(), ByIds<Contact>);
}

void PhysicsWorld::Deliver(const std::vector<PendingExit>& exits, const std::vector<Contact>& enters) {
    // Destruction waits for the end of the frame, so a handler cannot free either side;
    // still, both are looked up again for each side and a Ref that reads absent is skipped.
    auto report = [](const Ref<Collider>& firstRef, const Ref<Collider>& secondRef, bool enter) {
        const char* hook = enter ? "OnTriggerEnter" : "OnTriggerExit";
        auto tell = [&](Collider& self, Collider& other) {
            ForEachReceiver(self, [&](Behaviour& b) {
                World::Guard(hook, b, [&] {
                    if (enter) b.OnTriggerEnter(other);
                    else b.OnTriggerExit(other);
                });
            });
        };
        Collider* first = firstRef.Get();
        Collider* second = secondRef.Get();
        if (!first || !second) return;
        tell(*first, *second);
        first = firstRef.Get();
        second = secondRef.Get();
        if (first && second) tell(*second, *first);
    };
    for (auto& e : exits) report(e.first, e.second, false);
    for (auto& e : enters) report(e.first, e.second, true);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius) const {
    const Shape probe = Shape::Sphere(center, radius);
    const Aabb probeBounds = probe.Bounds();
    std::vector<Collider*> out;
    for (Collider* c : colliders_) {
        if (c->IsDestroying()) continue;
        Shape s = c->WorldShape();
        if (probeBounds.Overlaps(s.Bounds()) && Overlaps(probe, s)) out.push_back(c);
    }
    std::sort(out.begin(), out.end(), [](Collider* a, Collider* b) { return a->InstanceId() < b->InstanceId(); });
    return out;
}

namespace Physics {
std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius) {
    return PhysicsWorld::Current().OverlapSphere(center, radius);
}
}  // namespace Physics

}  // namespace engine
