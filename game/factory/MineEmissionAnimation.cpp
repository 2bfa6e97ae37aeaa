/*
 * Places the item at the start of its path and moves it to the end.
 */
#include "game/factory/MineEmissionAnimation.h"

#include "engine/tween/Tweens.h"

namespace Factory {

engine::AsyncTask MineEmissionAnimation::Animate(engine::Ref<Bag::CollectibleItem> item) {
    const float budget = TimeBudget;
    if (!item) co_return;
    engine::Transform& t = item->transform();
    if (rootPosition) t.SetPosition(rootPosition->position());
    t.SetLocalEulerAngles(orientation);
    // Without an end point the task finishes at once and the item stays put.
    if (finPosition) co_await engine::TweenMove(t, finPosition->position(), budget).AsyncWaitForEnd();
}

}  // namespace Factory
