#pragma once
// Physics queries on the running engine's physics world.
#include <vector>

#include <glm/glm.hpp>

#include "engine/physics/Collider.h"

namespace engine::Physics {

// Colliders taking part in physics whose shape overlaps the sphere now, triggers
// included, by creation id. The pointers are good until the end of the frame.
std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius);

}  // namespace engine::Physics
