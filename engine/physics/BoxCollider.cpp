/*
 * Turns the box's local center and size into a world-space shape, half extents non-negative even
 * when mirrored.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/GameObject.h"

namespace engine {

Shape BoxCollider::ShapeAt(const WorldPlacement& world) const {
    glm::vec3 half = glm::abs(size * world.lossyScale) * 0.5f;
    return Shape::Box(world.Point(center), glm::mat3_cast(world.rotation), half);
}

}  // namespace engine
