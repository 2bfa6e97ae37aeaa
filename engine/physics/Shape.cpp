#include "engine/physics/Shape.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace engine {

Shape Shape::Box(const glm::vec3& center, const glm::mat3& axes, const glm::vec3& halfExtents) {
    Shape s;
    s.kind = Kind::Box;
    s.center = center;
    s.axes = axes;
    s.halfExtents = glm::abs(halfExtents);
    return s;
}

Shape Shape::Capsule(const glm::vec3& a, const glm::vec3& b, float radius) {
    Shape s;
    s.kind = Kind::Capsule;
    s.a = a;
    s.b = b;
    s.center = (a + b) * 0.5f;
    s.radius = std::abs(radius);
    return s;
}

Aabb Shape::Bounds() const {
    if (kind == Kind::Box) {
        glm::vec3 extent{0, 0, 0};
        for (int j = 0; j < 3; ++j) extent += glm::abs(axes[j]) * halfExtents[j];
        return {center - extent, center + extent};
    }
    glm::vec3 r{radius, radius, radius};
    return {glm::min(a, b) - r, glm::max(a, b) + r};
}

namespace {

float PointBoxDistanceSq(const glm::vec3& p, const glm::vec3& half) {
    glm::vec3 outside = glm::max(glm::abs(p) - half, glm::vec3(0));
    return glm::dot(outside, outside);
}

// Squared distance from the segment p0-p1 to the box [-half, half]. The distance along the
// segment is convex and piecewise quadratic, with pieces split where the segment crosses a
// face plane; each piece's minimum is found in closed form.
float SegmentBoxDistanceSq(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& half) {
    const glm::vec3 d = p1 - p0;
    std::array<float, 8> ts{};
    int n = 0;
    ts[n++] = 0;
    ts[n++] = 1;
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0) continue;
        for (float bound : {-half[i], half[i]}) {
            float t = (bound - p0[i]) / d[i];
            if (t > 0 && t < 1) ts[n++] = t;
        }
    }
    std::sort(ts.begin(), ts.begin() + n);
    float best = std::numeric_limits<float>::max();
    for (int k = 0; k + 1 < n; ++k) {
        const float t0 = ts[k], t1 = ts[k + 1];
        const float mid = (t0 + t1) * 0.5f;
        // Inside this piece each axis is below, within or above the slab.
        float qa = 0, qb = 0;
        for (int i = 0; i < 3; ++i) {
            float x = p0[i] + d[i] * mid;
            float offset = x < -half[i] ? p0[i] + half[i] : (x > half[i] ? p0[i] - half[i] : 0.0f);
            if (x < -half[i] || x > half[i]) {
                qa += d[i] * d[i];
                qb += 2 * d[i] * offset;
            }
        }
        float t = qa > 0 ? std::clamp(-qb / (2 * qa), t0, t1) : t0;
        best = std::min(best, PointBoxDistanceSq(p0 + d * t, half));
        best = std::min(best, PointBoxDistanceSq(p0 + d * t1, half));
    }
    return std::min(best, PointBoxDistanceSq(p0, half));
}

// Squared distance between segments p1-q1 and p2-q2 (closest points by clamped parameters).
float SegmentSegmentDistanceSq(const glm::vec3& p1, const glm::vec3& q1, const glm::vec3& p2, const glm::vec3& q2) {
    constexpr float kEpsilon = 1e-12f;
    const glm::vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    float s = 0, t = 0;
    if (a <= kEpsilon && e <= kEpsilon) {
        // both points
    } else if (a <= kEpsilon) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= kEpsilon) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = glm::dot(d1, d2);
            const float denom = a * e - b * b;
            // Parallel segments: any s works; start from 0 and let the clamps settle it.
            s = denom > kEpsilon ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    glm::vec3 between = (p1 + d1 * s) - (p2 + d2 * t);
    return glm::dot(between, between);
}

// Separating-axis test: the 3 + 3 face normals and the 9 edge-edge cross products.
bool BoxBox(const Shape& A, const Shape& B) {
    const glm::vec3 offset = B.center - A.center;
    auto separatedOn = [&](const glm::vec3& axis) {
        float ra = 0, rb = 0;
        for (int k = 0; k < 3; ++k) {
            ra += A.halfExtents[k] * std::abs(glm::dot(A.axes[k], axis));
            rb += B.halfExtents[k] * std::abs(glm::dot(B.axes[k], axis));
        }
        return std::abs(glm::dot(offset, axis)) > ra + rb;
    };
    for (int i = 0; i < 3; ++i) {
        if (separatedOn(A.axes[i]) || separatedOn(B.axes[i])) return false;
    }
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            glm::vec3 axis = glm::cross(A.axes[i], B.axes[j]);
            // Parallel edges give no new axis; the face axes already cover that case.
            if (glm::dot(axis, axis) < 1e-10f) continue;
            if (separatedOn(axis)) return false;
        }
    }
    return true;
}

bool BoxCapsule(const Shape& box, const Shape& capsule) {
    // Into the box's frame, where it is axis-aligned around the origin.
    const glm::mat3 toLocal = glm::transpose(box.axes);
    glm::vec3 p0 = toLocal * (capsule.a - box.center);
    glm::vec3 p1 = toLocal * (capsule.b - box.center);
    return SegmentBoxDistanceSq(p0, p1, box.halfExtents) <= capsule.radius * capsule.radius;
}

bool CapsuleCapsule(const Shape& s, const Shape& t) {
    float r = s.radius + t.radius;
    return SegmentSegmentDistanceSq(s.a, s.b, t.a, t.b) <= r * r;
}

}  // namespace

bool Overlaps(const Shape& s, const Shape& t) {
    using Kind = Shape::Kind;
    if (s.kind == Kind::Box && t.kind == Kind::Box) return BoxBox(s, t);
    if (s.kind == Kind::Box) return BoxCapsule(s, t);
    if (t.kind == Kind::Box) return BoxCapsule(t, s);
    return CapsuleCapsule(s, t);
}

}  // namespace engine
