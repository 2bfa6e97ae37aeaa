#pragma once
// BuildingReveal: the moment a building site is finished. The building grows out of the
// ground with a little overshoot while a ring of dust puffs swells and fades around its
// foot.
//
// View only: tweens of the building's scale and of a few spheres made for the moment,
// which destroy themselves; no count, event or timing waits on it, and the building is at
// its own scale again after kSeconds. Hazard: the building's colliders, if it had any,
// would grow with it (the shipped buildings have none).
#include "engine/core/GameObject.h"

namespace Building {

struct BuildingReveal {
    static constexpr float kSeconds = 0.45f;        // [Units: seconds of game time] the growth
    static constexpr float kPuffSeconds = 0.6f;     // the dust, from first to gone
    static constexpr int kPuffs = 8;

    // Starts the reveal of an active building; the building's parent holds the dust, so it
    // goes with the level.
    static void Play(engine::GameObject& building);
};

}  // namespace Building
