#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"

namespace engine {

Shape SphereCollider::WorldShape() const {
    const Transform& t = transform();
    glm::vec3 s = glm::abs(t.lossyScale());
    return Shape::Sphere(t.TransformPoint(center), std::abs(radius) * std::max({s.x, s.y, s.z}));
}

}  // namespace engine
