/*
 * Places the sphere in world space; absolute values keep a mirroring scale or negative radius from
 * yielding a negative one.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"

namespace engine {

Shape SphereCollider::ShapeAt(const WorldPlacement& world) const {
    glm::vec3 s = glm::abs(world.lossyScale);
    return Shape::Sphere(world.Point(center), std::abs(radius) * std::max({s.x, s.y, s.z}));
}

}  // namespace engine
