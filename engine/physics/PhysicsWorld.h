#pragma once
// PhysicsWorld: the engine service that finds trigger contacts, stepped in Phase::FixedStep
// (after FixedUpdate).
//
// A contact is a pair of colliders whose shapes overlap where one is a trigger and the
// other moves with a body (Rigidbody on its object or a parent); two colliders of the same
// body never touch. Each contact is reported once when it begins and once when it ends,
// whether by separation, a disabled collider, or a deactivated or destroyed object.
//
// Delivery: OnTriggerEnter/OnTriggerExit(other) goes to every behaviour (enabled or not,
// so one can switch itself on in response) of each side's object and, when the side's
// body sits on a parent, of the body's object too; `other` is the other side's collider.
// An object that is inactive or being destroyed receives nothing. Reports go out after
// the step: exits, then enters, each by (first id, second id) of the pair, where first is
// the trigger (the lower creation id when both are), first side's object before the
// second's. A collider switched off outside a step has its exits delivered at the next
// step or at the end of the frame (Phase::PostLateUpdate), whichever comes first; an
// object destroyed while touching has its exits delivered before it is freed.
//
// Broad phase: a uniform grid (cells hashed into buckets) of trigger bounds, queried by
// each collider with a body. The grid is kept between steps and built again only when a
// trigger that has come to rest is not in it as it stands; a trigger still moving is
// tested by every query instead. A collider's world placement is kept until its transform
// or a parent's changes, and with it the shape and its bounds; the body it moves with is
// kept until the tree changes. A standing collider costs no transform arithmetic.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"

namespace engine {

class Engine;
class Rigidbody;

struct PhysicsSettings {
    float cellSize = 4.0f;         // [Units: world units] [Limits: > 0] grid cell edge
    int maxCellsPerCollider = 64;  // bounds covering more cells go on a list every query tests
};

class PhysicsWorld {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The running engine's physics world (created on first use).
    static PhysicsWorld& Current();

    struct Contact {
        Ref<Collider> first;  // the trigger; the lower creation id when both are triggers
        Ref<Collider> second;
        uint64_t firstId = 0;
        uint64_t secondId = 0;
    };

    // Finds this step's contacts and delivers the reports. The engine calls it each fixed
    // step; tests and benchmarks may call it directly.
    void Step();

    // Current contacts, by (firstId, secondId).
    const std::vector<Contact>& contacts() const { return contacts_; }
    // Colliders taking part (enabled, on active objects), in no particular order.
    const std::vector<Collider*>& colliders() const { return colliders_; }

    // Whether two colliders may touch at all: one a trigger, the other with a body, and
    // not both on the same body.
    static bool CanTouch(const Collider& a, const Rigidbody* bodyA, const Collider& b, const Rigidbody* bodyB);

    // Colliders taking part whose shape overlaps the sphere now, triggers included, by
    // creation id. The pointers are good until the end of the frame.
    std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius) const;

    PhysicsSettings& settings() { return settings_; }

    // Grid cells covered by some bounds, inclusive.
    struct CellRange {
        int64_t x0 = 0, y0 = 0, z0 = 0, x1 = 0, y1 = 0, z1 = 0;
    };

private:
    friend class Collider;
    struct PendingExit {
        Ref<Collider> first, second;
        uint64_t firstId, secondId;
    };
    // One per registered collider, at its index in colliders_.
    struct Entry {
        // Kept while the transform's stamp and the shape's fields stay as they were.
        WorldPlacement world;
        bool placed = false;
        uint64_t placedStamp = 0;
        Collider::ShapeInputs placedInputs;
        Shape shape;
        Aabb bounds;
        // The body found by the last walk up the parents, kept while the tree is unchanged.
        Rigidbody* foundBody = nullptr;
        uint64_t bodyVersion = 0;  // the world's version when it was found; 0: never
        // This step.
        Rigidbody* body = nullptr;
        CellRange cells;         // triggers only
        bool wantsGrid = false;  // a trigger, not being destroyed, small enough for the grid
        // Last step's, to tell a trigger at rest from a moving one.
        CellRange lastCells;
        bool lastWantsGrid = false;
        // What the grid holds for it.
        bool inGrid = false;
        CellRange gridCells;
    };

    void Register(Collider& collider);
    void Unregister(Collider& collider);
    void EndContactsOf(Collider& collider);
    void EndContactsOfDestroying();
    void DeliverPending();
    void FindOverlaps(std::vector<Contact>& out);
    static void Place(Entry& entry, const Collider& collider);
    void BuildGrid(float cellSize);
    bool InGridAsItStands(const Entry& e) const;
    void Deliver(const std::vector<PendingExit>& exits, const std::vector<Contact>& enters);

    Engine& engine_;
    PhysicsSettings settings_;
    std::vector<Collider*> colliders_;
    std::vector<Contact> contacts_;
    std::vector<PendingExit> pending_;
    uint64_t fixedHook_ = 0;
    uint64_t frameEndHook_ = 0;

    std::vector<Entry> entries_;  // parallel to colliders_

    // The grid, kept between steps; entries are indices in colliders_.
    bool gridValid_ = false;  // false once indices shift or the settings change
    float gridCellSize_ = 0;
    int gridMaxCells_ = 0;
    uint32_t gridMask_ = 0;
    std::vector<uint32_t> bucketStart_;  // bucket b holds bucketItems_[start[b], start[b + 1])
    std::vector<uint32_t> bucketFill_;
    std::vector<uint32_t> bucketItems_;

    // Scratch reused between steps so a step allocates nothing in the steady state.
    std::vector<uint32_t> bodies_;  // colliders with a body: the queries
    std::vector<uint32_t> loose_;   // triggers every query tests: too big for the grid, or moving
    std::vector<std::pair<uint32_t, uint32_t>> pairs_;
    std::vector<Contact> now_;
    std::vector<PendingExit> exits_;
    std::vector<Contact> enters_;
};

}  // namespace engine
