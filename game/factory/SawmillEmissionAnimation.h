#pragma once
// SawmillEmissionAnimation: the item is hidden while the sawmill plays its sawing clip,
// stretched to one production cycle, and then shows up at emissionPoint.
#include "engine/animation/Animator.h"
#include "engine/core/Transform.h"
#include "game/factory/AEmissionAnimation.h"

namespace Factory {

class SawmillEmissionAnimation : public AEmissionAnimation {
public:
    // Editor-set.
    engine::Ref<engine::Animator> animator;  // has a trigger "Fire"
    // [Units: seconds at speed 1] The sawing clip's length. No default of its own: left at 0
    // the animator plays at speed 0, and the product still shows up after TimeBudget.
    float clipLength = 0;
    engine::Ref<engine::Transform> emissionPoint;  // where the product shows up

    void Fields(engine::FieldVisitor& v) override {
        v("animator", animator);
        v("clipLength", clipLength);
        v("emissionPoint", emissionPoint);
    }

    void Awake() override;
    // Lasts TimeBudget: one wait.
    engine::AsyncTask Animate(engine::Ref<Bag::CollectibleItem> item) override;

private:
    static const int Fire;  // the animator's id of "Fire"
};

}  // namespace Factory
