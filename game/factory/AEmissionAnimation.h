#pragma once
// AEmissionAnimation: how a facility shows its product being made before the product lands
// on the output pile. The factory calls Animate for every new item (a fresh copy of the
// product, under the output pile, at the facility's position, collider off, active) and
// hands the item to the pile when the returned task ends; the animation must leave the item
// active where it is to slide onto the pile from.
#include "engine/core/Behaviour.h"
#include "engine/tasks/AsyncTask.h"
#include "game/bag/CollectibleItem.h"

namespace Factory {

class AEmissionAnimation : public engine::Behaviour {
public:
    // [Units: seconds] The length of one production cycle, set by the owning factory (1 /
    // itemsPerSec). Read once when a call starts, so a change of speed leaves running
    // animations alone.
    float TimeBudget = 1;

    // One call per item; calls may overlap right after a change of speed (they then share
    // the facility's one animator).
    virtual engine::AsyncTask Animate(engine::Ref<Bag::CollectibleItem> item) = 0;

protected:
    AEmissionAnimation() = default;
    // The animations' waits are asynchronous delays of whole milliseconds, truncated
    // toward zero (108.3 ms waits 108 ms).
    static engine::Delay WaitMilliseconds(float milliseconds) {
        return engine::Delay(static_cast<int64_t>(milliseconds));
    }
};

}  // namespace Factory
