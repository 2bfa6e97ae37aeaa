#pragma once
// ForgeEmissionAnimation: a hot ingot slides into place during the first half of the
// cycle, the forge strikes it, and 0.65 of a half-cycle later the ingot is gone and the
// product lies where it was: 0.825 x TimeBudget in all. The ingot's resting place and its
// end point are taken once at creation, so moving the forge later does not move them.
#include <glm/glm.hpp>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/factory/AEmissionAnimation.h"

namespace Factory {

class ForgeEmissionAnimation : public AEmissionAnimation {
public:
    // Editor-set.
    engine::Ref<engine::GameObject> ingot;                 // hidden between animations
    engine::Ref<engine::Transform> ingotEndPosTransform;   // where it slides to; the product shows there
    engine::Ref<engine::Animator> animator;                // has a trigger "Fire"
    float clipLength = 1.33f;                              // [Units: seconds at speed 1] the strike clip

    void Fields(engine::FieldVisitor& v) override {
        v("ingot", ingot);
        v("ingotEndPosTransform", ingotEndPosTransform);
        v("animator", animator);
        v("clipLength", clipLength);
    }

    void Awake() override;
    // Overlapping calls share the one ingot: a later call restarts its move, and an earlier
    // call's last step hides it.
    engine::AsyncTask Animate(engine::Ref<Bag::CollectibleItem> item) override;

private:
    static const int Fire;  // the animator's id of "Fire"
    static constexpr float kStrikeShare = 0.65f;  // of a half-cycle, from the strike to the product

    glm::vec3 ingotStartPos{0};
    glm::vec3 ingotEndPos{0};
};

}  // namespace Factory
