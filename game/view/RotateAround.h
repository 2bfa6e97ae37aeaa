#pragma once
// RotateAround: circles its object about the vertical world axis through kPivot, turning it
// with the circle, on game time.
#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"

class RotateAround : public engine::Behaviour {
public:
    // The fixed centre of the circle.
    static constexpr glm::vec3 kPivot{0.0f, -4.5f, 0.0f};

    // Editor-set.
    float rotationSpeed = 0;  // [Units: degrees per second] positive turns +z towards +x

    void Fields(engine::FieldVisitor& v) override { v("rotationSpeed", rotationSpeed); }

    void Update() override;
};
