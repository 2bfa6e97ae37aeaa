#pragma once
// SkeletonDeathFx: shows a fighter's death by swapping its body for a death effect. It sits
// on the body, below the fighter's own object, so hiding it leaves the fighter running.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/battle/Fighter.h"

namespace Brawl {

class SkeletonDeathFx : public engine::Behaviour {
public:
    // Editor-set.
    engine::Ref<Fighter> fighter;        // whose death it shows
    engine::Ref<engine::GameObject> poof;  // hidden until the death

    void Fields(engine::FieldVisitor& v) override {
        v("fighter", fighter);
        v("poof", poof);
    }

    void Awake() override;

private:
    void OnFighterDie();
};

}  // namespace Brawl
