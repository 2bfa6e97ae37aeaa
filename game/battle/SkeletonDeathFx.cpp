/*
 * Turns the fighter's Die event into a one-way swap of this body for the effect.
 */
#include "game/battle/SkeletonDeathFx.h"

namespace Brawl {

void SkeletonDeathFx::Awake() {
    if (fighter) fighter->Die.Subscribe(this, &SkeletonDeathFx::OnFighterDie);
}

void SkeletonDeathFx::OnFighterDie() {
    if (delay > 0) StartCoroutine(SwapLater());
    else Swap();
}

engine::FrameTask SkeletonDeathFx::SwapLater() {
    co_await engine::WaitForSeconds(delay);
    Swap();
}

void SkeletonDeathFx::Swap() {
    // The effect must sit outside this object, or it stays hidden with it.
    gameObject().SetActive(false);
    if (poof) poof->SetActive(true);
}

}  // namespace Brawl
