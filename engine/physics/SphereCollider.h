#pragma once
// SphereCollider: a sphere around `center`. A non-uniform scale cannot squash it: the
// radius grows with the largest scale component.
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
public:
    float radius = 0.5f;  // [Units: local space] [Limits: >= 0]

    Shape ShapeAt(const WorldPlacement& world) const override;
    ShapeInputs shapeInputs() const override { return {{center.x, center.y, center.z, radius}}; }

    void Fields(FieldVisitor& v) override {
        Collider::Fields(v);
        v("radius", radius);
    }
};

}  // namespace engine
