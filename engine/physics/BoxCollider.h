#pragma once
// BoxCollider: a box of `size` around `center`, turned and scaled with its transform.
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    glm::vec3 size{1, 1, 1};  // [Units: local space] [Limits: >= 0]

    Shape ShapeAt(const WorldPlacement& world) const override;
    ShapeInputs shapeInputs() const override { return {{center.x, center.y, center.z, size.x, size.y, size.z}}; }

    void Fields(FieldVisitor& v) override {
        Collider::Fields(v);
        v("size", size);
    }
};

}  // namespace engine
