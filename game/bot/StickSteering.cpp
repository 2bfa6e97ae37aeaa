#include "game/bot/StickSteering.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace game {

namespace {
constexpr float kMinHorizontalLength = 1e-5f;
}  // namespace

glm::vec2 StickToward(const glm::vec3& worldDirection, float cameraHeading) {
    const glm::vec3 flat(worldDirection.x, 0, worldDirection.z);
    if (glm::length(flat) <= kMinHorizontalLength) return {0, 0};
    // The mover walks yaw(heading) * (h, 0, v); undo that turn.
    const glm::quat back = glm::angleAxis(glm::radians(-cameraHeading), glm::vec3(0, 1, 0));
    const glm::vec3 stick = back * glm::normalize(flat);
    return glm::normalize(glm::vec2(stick.x, stick.z));
}

float MainCameraHeading() {
    // The same reading the mover takes: the y angle of the camera's world orientation.
    if (auto* camera = engine::Camera::main()) return camera->transform().eulerAngles().y;
    return 0;
}

}  // namespace game
