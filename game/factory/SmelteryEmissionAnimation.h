#pragma once
// SmelteryEmissionAnimation: the item is hidden for the first half of the cycle while the
// smeltery plays its smelting clip, then shows up at rootPosition and slides to finPosition
// during the second half.
#include <glm/glm.hpp>

#include "engine/animation/Animator.h"
#include "engine/core/Transform.h"
#include "game/factory/AEmissionAnimation.h"

namespace Factory {

class SmelteryEmissionAnimation : public AEmissionAnimation {
public:
    // Editor-set.
    engine::Ref<engine::Animator> animator;  // has a trigger "Fire"
    float clipLength = 1.333f;               // [Units: seconds at speed 1] the smelting clip
    glm::vec3 orientation{0, 90, 0};         // [Units: degrees] the item's local rotation
    engine::Ref<engine::Transform> rootPosition;  // where the product shows up
    engine::Ref<engine::Transform> finPosition;   // where it slides to

    void Fields(engine::FieldVisitor& v) override {
        v("animator", animator);
        v("clipLength", clipLength);
        v("orientation", orientation);
        v("rootPosition", rootPosition);
        v("finPosition", finPosition);
    }

    // Lasts TimeBudget: a wait of half of it, then a slide of half of it.
    engine::AsyncTask Animate(engine::Ref<Bag::CollectibleItem> item) override;

private:
    static const int Fire;  // the animator's id of "Fire"
};

}  // namespace Factory
