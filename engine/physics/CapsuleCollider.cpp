/*
 * Reduces the capsule to a world-space segment and a radius.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"

namespace engine {

Shape CapsuleCollider::ShapeAt(const WorldPlacement& world) const {
    // Keeps an out-of-range direction from indexing past the vectors.
    const int axis = std::clamp(static_cast<int>(direction), 0, 2);
    const glm::vec3 s = glm::abs(world.lossyScale);
    const float r = std::abs(radius) * std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    // With height 2, radius 0.5 and unit scale, 1 - 0.5 puts each segment end 0.5 from the center.
    const float halfSegment = std::max(0.0f, std::abs(height) * s[axis] * 0.5f - r);
    glm::vec3 localAxis{0, 0, 0};
    localAxis[axis] = 1;
    const glm::vec3 dir = world.rotation * localAxis;
    const glm::vec3 c = world.Point(center);
    return Shape::Capsule(c - dir * halfSegment, c + dir * halfSegment, r);
}

}  // namespace engine
