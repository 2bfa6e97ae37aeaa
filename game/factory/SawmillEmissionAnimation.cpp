/*
 * Keeps the product hidden for the whole budget while the clip plays, then reveals it at the
 * emission point.
 */
#include "game/factory/SawmillEmissionAnimation.h"

#include "engine/core/GameObject.h"

namespace Factory {

const int SawmillEmissionAnimation::Fire = engine::Animator::StringToHash("Fire");

void SawmillEmissionAnimation::Awake() {
    if (animator) animator->SetEnabled(true);
}

engine::AsyncTask SawmillEmissionAnimation::Animate(engine::Ref<Bag::CollectibleItem> item) {
    const float budget = TimeBudget;
    if (!item) co_return;
    item->gameObject().SetActive(false);
    item->transform().SetLocalEulerAngles({0, 90, 0});
    if (animator) {
        // A 3-second clip with a budget of 1.5 plays at speed 2, ending with the wait.
        animator->speed = clipLength / budget;
        animator->SetTrigger(Fire);
    }
    co_await WaitMilliseconds(budget * 1000.0f);
    // The item may be gone after the wait.
    if (!item) co_return;
    item->gameObject().SetActive(true);
    if (emissionPoint) item->transform().SetPosition(emissionPoint->position());
}

}  // namespace Factory
