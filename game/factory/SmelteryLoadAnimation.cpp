/*
 * Disposes of paid items by flying them to a point, or at once when there is none.
 */
#include "game/factory/SmelteryLoadAnimation.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"

namespace Factory {

void SmelteryLoadAnimation::Load(Bag::CollectibleItem& item) {
    lastItem = &item;
    if (!loadTo) {
        engine::Destroy(&item.gameObject());
        return;
    }
    // The callback holds a Ref because the item can be destroyed before its flight ends.
    engine::Ref<Bag::CollectibleItem> flying(&item);
    engine::TweenMove(item.transform(), loadTo->position(), time).OnComplete([flying] {
        if (flying) engine::Destroy(&flying->gameObject());
    });
}

void SmelteryLoadAnimation::OnDestroy() {
    if (lastItem) engine::Destroy(&lastItem->gameObject());
}

}  // namespace Factory
