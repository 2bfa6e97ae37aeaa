#pragma once
// World-space collision shapes and the overlap test between them. Each physics step every
// collider turns itself into one of these (position, rotation and scale applied), so the
// overlap code never looks at transforms. A sphere is a capsule whose segment has zero
// length, so three tests cover every pair: box-box, box-capsule, capsule-capsule.
#include <glm/glm.hpp>

namespace engine {

// Axis-aligned bounds in world space.
struct Aabb {
    glm::vec3 min{0, 0, 0};
    glm::vec3 max{0, 0, 0};

    // Touching bounds count as overlapping.
    bool Overlaps(const Aabb& other) const {
        return min.x <= other.max.x && other.min.x <= max.x && min.y <= other.max.y &&
               other.min.y <= max.y && min.z <= other.max.z && other.min.z <= max.z;
    }
};

struct Shape {
    enum class Kind { Box, Capsule };
    Kind kind = Kind::Capsule;

    // Box: centre, orthonormal axes (the columns) and half extents along them.
    glm::vec3 center{0, 0, 0};
    glm::mat3 axes{1.0f};
    glm::vec3 halfExtents{0, 0, 0};  // [Limits: >= 0]

    // Capsule (sphere when a == b): every point within `radius` of the segment a-b.
    glm::vec3 a{0, 0, 0};
    glm::vec3 b{0, 0, 0};
    float radius = 0;  // [Limits: >= 0]

    static Shape Box(const glm::vec3& center, const glm::mat3& axes, const glm::vec3& halfExtents);
    static Shape Capsule(const glm::vec3& a, const glm::vec3& b, float radius);
    static Shape Sphere(const glm::vec3& center, float radius) { return Capsule(center, center, radius); }

    Aabb Bounds() const;
};

// True when the two shapes overlap or touch.
bool Overlaps(const Shape& s, const Shape& t);

}  // namespace engine
