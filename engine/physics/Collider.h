#pragma once
// Collider: the base of the box, sphere and capsule colliders. A collider takes part in
// physics while it is enabled and its object is active in the hierarchy. A trigger reports
// contacts with colliders that move with a body (a Rigidbody on their object or a parent);
// the physics world delivers OnTriggerEnter/OnTriggerExit to both objects (PhysicsWorld.h).
#include <cstddef>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Behaviour.h"
#include "engine/physics/Shape.h"

namespace engine {

class Rigidbody;
class Transform;

// Where a transform puts things in the world: all a collider's shape takes from it.
struct WorldPlacement {
    glm::mat4 matrix{1.0f};  // local to world
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 lossyScale{1, 1, 1};

    static WorldPlacement Of(const Transform& t);
    glm::vec3 Point(const glm::vec3& local) const { return glm::vec3(matrix * glm::vec4(local, 1)); }
};

class Collider : public Behaviour {
public:
    bool isTrigger = false;
    glm::vec3 center{0, 0, 0};  // offset of the shape in the object's local space

    // The body this collider moves with: on its own object or the nearest parent; null
    // when there is none.
    Rigidbody* attachedRigidbody() const;

    // The shape in world space as the transform stands now (lossy scale included).
    Shape WorldShape() const;
    // The shape with the transform at `world`; the physics world keeps the placements of
    // colliders whose transforms have not changed.
    virtual Shape ShapeAt(const WorldPlacement& world) const = 0;
    Aabb bounds() const { return WorldShape().Bounds(); }

    // The fields ShapeAt reads besides the placement. Code may set them at any time, so
    // the physics world compares them, bit for bit, before it keeps a standing shape.
    struct ShapeInputs {
        float values[8] = {};
    };
    virtual ShapeInputs shapeInputs() const = 0;

    void Fields(FieldVisitor& v) override {
        v("isTrigger", isTrigger);
        v("center", center);
    }

protected:
    // Final: joining and leaving the physics world must not be skipped by a subclass.
    void OnEnable() final;
    void OnDisable() final;

private:
    friend class PhysicsWorld;
    static constexpr size_t kNotRegistered = static_cast<size_t>(-1);
    size_t slot_ = kNotRegistered;  // index in the physics world's list while registered
};

}  // namespace engine
