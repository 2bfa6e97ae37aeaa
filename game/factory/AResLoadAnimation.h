#pragma once
// AResLoadAnimation: how a loadable facility shows a consumed input item going in. The
// factory calls Load right after taking the item from its input pile (it is still a child
// of that pile, where it stood); from then on the animation owns the item and destroys it.
#include "engine/core/Behaviour.h"
#include "game/bag/CollectibleItem.h"

namespace Factory {

class AResLoadAnimation : public engine::Behaviour {
public:
    virtual void Load(Bag::CollectibleItem& item) = 0;

protected:
    AResLoadAnimation() = default;
};

}  // namespace Factory
