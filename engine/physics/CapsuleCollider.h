#pragma once
// CapsuleCollider: a capsule of total `height` (end caps included) along one local axis.
// The height scales with that axis; the radius with the larger of the other two. A height
// below twice the radius gives a sphere.
#include "engine/core/Fields.h"
#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
public:
    enum class Direction { X = 0, Y = 1, Z = 2 };

    float radius = 0.5f;  // [Units: local space] [Limits: >= 0]
    float height = 2.0f;  // [Units: local space] [Limits: >= 0]
    Direction direction = Direction::Y;

    Shape ShapeAt(const WorldPlacement& world) const override;
    ShapeInputs shapeInputs() const override {
        return {{center.x, center.y, center.z, radius, height, static_cast<float>(direction)}};
    }

    void Fields(FieldVisitor& v) override {
        Collider::Fields(v);
        v("radius", radius);
        v("height", height);
        v("direction", direction);
    }
};

template <>
inline const EnumNames* EnumNamesOf<CapsuleCollider::Direction>() {
    static const EnumNames names{{{0, "X"}, {1, "Y"}, {2, "Z"}}};
    return &names;
}

}  // namespace engine
