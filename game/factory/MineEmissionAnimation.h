#pragma once
// MineEmissionAnimation: the new item slides out of the mine along a path, from
// rootPosition to finPosition, over one production cycle.
#include <glm/glm.hpp>

#include "engine/core/Transform.h"
#include "game/factory/AEmissionAnimation.h"

namespace Factory {

class MineEmissionAnimation : public AEmissionAnimation {
public:
    // Editor-set.
    engine::Ref<engine::Transform> rootPosition;  // start of the path
    engine::Ref<engine::Transform> finPosition;   // end of the path, read when the slide starts
    glm::vec3 orientation{0, 90, 0};              // [Units: degrees] the item's local rotation

    void Fields(engine::FieldVisitor& v) override {
        v("rootPosition", rootPosition);
        v("finPosition", finPosition);
        v("orientation", orientation);
    }

    // Lasts TimeBudget: one tween.
    engine::AsyncTask Animate(engine::Ref<Bag::CollectibleItem> item) override;
};

}  // namespace Factory
