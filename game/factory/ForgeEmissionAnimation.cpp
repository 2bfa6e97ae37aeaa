/*
 * Plays the forging of one product: the product waits, hidden, at the end point while the ingot
 * travels there, then the two swap. Awake stores both ends of the path, which Animate relies on.
 */
#include "game/factory/ForgeEmissionAnimation.h"

#include "engine/tween/Tweens.h"

namespace Factory {

const int ForgeEmissionAnimation::Fire = engine::Animator::StringToHash("Fire");

void ForgeEmissionAnimation::Awake() {
    if (ingot) {
        ingot->SetActive(false);
        ingotStartPos = ingot->transform().position();
    }
    ingotEndPos = ingotEndPosTransform ? ingotEndPosTransform->position() : ingotStartPos;
}

engine::AsyncTask ForgeEmissionAnimation::Animate(engine::Ref<Bag::CollectibleItem> item) {
    const float half = TimeBudget * 0.5f;
    if (!item) co_return;
    item->gameObject().SetActive(false);
    item->transform().SetLocalEulerAngles({0, 90, 0});
    item->transform().SetPosition(ingotEndPos);

    if (ingot) {
        ingot->SetActive(true);
        co_await engine::TweenMove(ingot->transform(), ingotEndPos, half).AsyncWaitForEnd();
    }
    if (animator) {
        // With TimeBudget 2, half is 1: the 1.33-second clip runs at speed 1.33 to fill it, and
        // the product appears 650 ms after the strike.
        animator->speed = clipLength / half;
        animator->SetTrigger(Fire);
    }
    co_await WaitMilliseconds(half * 1000.0f * kStrikeShare);

    if (ingot) {
        ingot->SetActive(false);
        ingot->transform().SetPosition(ingotStartPos);
    }
    // The item can be destroyed during the waits above, so it is tested again.
    if (item) item->gameObject().SetActive(true);
}

}  // namespace Factory
