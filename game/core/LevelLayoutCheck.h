#pragma once
// LevelLayoutCheck: what `forgeland --validate` holds a level template to beyond loading.
// All its regions stand in the world together, so a level is laid out badly when
//
//   - two flat surfaces overlap less than 1 cm apart in height (a pad on an arena floor):
//     the depth buffer cannot tell them apart and they flicker as stripes;
//   - a region's piles, zones, facilities or start lie on another region's arena floor,
//     where that arena's fences and wall close them in;
//   - a pile, zone or stash of a region cannot be walked to from the region's start.
//
// Walking is judged on the engine's navigation: a mesh built for the player character
// (its radius and height) over the flat surfaces near the ground, with everything that
// stands on it taller than a step (walls, fences, facilities, trees) cut out: a primitive
// by its box, a model's mesh by its bounds. Fighters are left out, since they walk off,
// and so are objects not shown when the level loads.
// A place is reached when the character can stand in its trigger.
//
// Each finding is one load error naming the file, the object's path and what it overlaps
// or why it cannot be reached. One navigation build serves every region of the level.
#include <string>

#include "engine/assets/LoadError.h"
#include "engine/core/GameObject.h"

namespace Core {

// The findings for a loaded level template (detached, never run); nothing for a template
// whose root is not a Level.
engine::LoadErrors CheckLevelLayout(const engine::GameObject& root, const std::string& label);

// Adds CheckLevelLayout to the template checks of --validate (once per process).
void RegisterLevelLayoutCheck();

}  // namespace Core
