#pragma once
// StickSteering: turns a walking direction in the world into the stick push that walks the
// character that way. The character's mover turns the stick by the main camera's heading
// (stick forward walks along the camera's horizontal forward), so the push is the world
// direction turned back by that heading. Any non-zero push walks at full speed, so only
// the direction matters: the push is always a full one.
#include <glm/glm.hpp>

namespace game {

// [Units: cameraHeading in degrees, the y angle of the camera's orientation] The stick
// axes (Horizontal, Vertical), unit length; zero when the direction has no horizontal part.
glm::vec2 StickToward(const glm::vec3& worldDirection, float cameraHeading);

// The main camera's heading in degrees, or 0 when the scene has no camera (the mover then
// walks the stick's axes straight along the world's x and z).
float MainCameraHeading();

}  // namespace game
