/*
 * On Die, swaps this object for poof, which must sit outside it to show.
 */
#include "game/battle/SkeletonDeathFx.h"

namespace Brawl {

void SkeletonDeathFx::Awake() {
    if (fighter) fighter->Die.Subscribe(this, &SkeletonDeathFx::OnFighterDie);
}

void SkeletonDeathFx::OnFighterDie() {
    gameObject().SetActive(false);
    if (poof) poof->SetActive(true);
}

}  // namespace Brawl
