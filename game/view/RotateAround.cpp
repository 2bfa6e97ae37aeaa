/*
 * Applies one small turn per frame to both position and rotation, so the same side keeps facing
 * the pivot.
 */
#include "game/view/RotateAround.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Transform.h"
#include "engine/loop/Time.h"

void RotateAround::Update() {
    const float degrees = rotationSpeed * engine::Time::deltaTime();
    if (degrees == 0.0f) return;
    const glm::quat turn = glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
    engine::Transform& t = transform();
    // Only the offset from the pivot is turned: 90 degrees takes an offset of (0, 0, 1) to (1, 0,
    // 0), and the height stays.
    t.SetPosition(kPivot + turn * (t.position() - kPivot));
    t.SetRotation(turn * t.rotation());
}
