#pragma once
// SmelteryLoadAnimation: each consumed input item flies into the smeltery (to loadTo) and
// disappears when it gets there.
#include "engine/core/Transform.h"
#include "game/factory/AResLoadAnimation.h"

namespace Factory {

class SmelteryLoadAnimation : public AResLoadAnimation {
public:
    // Editor-set.
    engine::Ref<engine::Transform> loadTo;  // the point inside the machine
    float time = 0.18f;                     // [Units: seconds of game time] the flight

    void Fields(engine::FieldVisitor& v) override {
        v("loadTo", loadTo);
        v("time", time);
    }

    // Each item is destroyed when its own flight ends.
    void Load(Bag::CollectibleItem& item) override;
    // Takes the item still in flight last with it.
    void OnDestroy() override;

private:
    engine::Ref<Bag::CollectibleItem> lastItem;
};

}  // namespace Factory
