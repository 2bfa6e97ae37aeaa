#pragma once
// Movement: moves its object at a constant world velocity, on game time.
#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"

class Movement : public engine::Behaviour {
public:
    // Editor-set.
    glm::vec3 movementVector{0};  // [Units: world units per second]

    void Fields(engine::FieldVisitor& v) override { v("movementVector", movementVector); }

    void Update() override;
};
