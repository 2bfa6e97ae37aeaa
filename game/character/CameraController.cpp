/*
 * Measures the offset once in Awake and reapplies it in LateUpdate, when the target has already
 * moved for the frame.
 */
#include "game/character/CameraController.h"

void CameraController::Awake() {
    tr = &transform();
    if (target) initialOffset = tr->position() - target->position();
}

void CameraController::LateUpdate() {
    if (updateInFixed || !target) return;
    p = tr->position();
    p.z = target->position().z + initialOffset.z;
    // Camera at x 3 and target at x 1 give offset 2; a target at x 10 puts the camera at 12.
    p.x = target->position().x + initialOffset.x;
    tr->SetPosition(p);
}

glm::vec3 CameraController::GetLookAtPosition(const glm::vec3& position) {
    p = glm::vec3(position.x + initialOffset.x, transform().position().y, position.z + initialOffset.z);
    return p;
}
