#pragma once
// The win moment in the world and on the camera. All of it is for the eye: nothing here
// changes the game's state or any of its waits (the next region starts, and the level-end
// wait runs, exactly when they did), and every piece is placed the same way every run.
#include <glm/glm.hpp>

#include "engine/core/GameObject.h"

namespace Brawl {

// [Units: seconds of game time]
inline constexpr float kConfettiRise = 0.45f;
inline constexpr float kConfettiFall = 1.3f;
inline constexpr float kConfettiShrink = 0.25f;
inline constexpr float kConfettiSeconds = kConfettiRise + kConfettiFall + kConfettiShrink;
inline constexpr int kConfettiPieces = 40;
inline constexpr float kConfettiBurstHeight = 2.0f;  // [Units: metres] above the ground
// The camera's turn to the winners, its stay there (the turn included) and its way back.
inline constexpr float kCameraToWin = 0.4f;
inline constexpr float kCameraHold = 1.3f;
inline constexpr float kCameraReturn = 0.6f;

// Throws confetti up from above `ground` (a world point on the floor): small coloured
// pieces, children of `parent` and named "Confetti", that fly out, spin and flutter down
// around it, each removed after its flight. They have no collider.
void BurstConfetti(engine::GameObject& parent, const glm::vec3& ground);

// For a win seen from a camera that its follow has (again): the next region has just
// handed it back, which would cut away from the arena in this very frame, or an encounter
// gave it back during the battle. The camera turns to frame `focus` instead, stays there a
// moment, then eases back to the character, and the follow takes over again. A follow
// that is off (the battle still has the camera, and the level is over) is left alone: the
// camera stays on the arena, as it did. One switched back on meanwhile (another region's
// start) keeps the camera from then on.
void HoldCameraOnTheWin(const glm::vec3& focus);

}  // namespace Brawl
