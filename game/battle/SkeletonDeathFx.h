#pragma once
// SkeletonDeathFx: shows a fighter's death by swapping its body for a death effect. It sits
// on the body, below the fighter's own object, so hiding it leaves the fighter running.
// With a delay the body stays that long first, so its death clip (a fall) shows; without
// one the swap comes at the death.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/tasks/FrameTask.h"
#include "game/battle/Fighter.h"

namespace Brawl {

class SkeletonDeathFx : public engine::Behaviour {
public:
    // Editor-set.
    engine::Ref<Fighter> fighter;        // whose death it shows
    engine::Ref<engine::GameObject> poof;  // hidden until the swap
    float delay = 0;  // [Units: seconds of game time] from the death to the swap; 0 or less: at once

    void Fields(engine::FieldVisitor& v) override {
        v("fighter", fighter);
        v("poof", poof);
        v("delay", delay);
    }

    void Awake() override;

private:
    void OnFighterDie();
    engine::FrameTask SwapLater();
    void Swap();
};

}  // namespace Brawl
