/*
 * Splits the budget into a hidden smelting half and a visible sliding half, with the clip's speed
 * fitted to the first.
 */
#include "game/factory/SmelteryEmissionAnimation.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"

namespace Factory {

const int SmelteryEmissionAnimation::Fire = engine::Animator::StringToHash("Fire");

engine::AsyncTask SmelteryEmissionAnimation::Animate(engine::Ref<Bag::CollectibleItem> item) {
    const float half = TimeBudget * 0.5f;
    if (!item) co_return;
    item->gameObject().SetActive(false);
    item->transform().SetLocalEulerAngles(orientation);
    if (animator) {
        // With TimeBudget 2, half is 1, so a 1.333-second clip plays at speed 1.333.
        animator->speed = clipLength / half;
        animator->SetTrigger(Fire);
    }
    co_await WaitMilliseconds(half * 1000.0f);
    if (!item) co_return;
    item->gameObject().SetActive(true);
    if (rootPosition) item->transform().SetPosition(rootPosition->position());
    // Without rootPosition the slide starts from wherever the item already is.
    if (finPosition) co_await engine::TweenMove(item->transform(), finPosition->position(), half).AsyncWaitForEnd();
}

}  // namespace Factory
