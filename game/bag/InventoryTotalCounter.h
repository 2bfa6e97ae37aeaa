#pragma once
// InventoryTotalCounter: shows the full marker of the character bag's panel exactly while
// the bag is full.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace Bag {

class CharacterBag;

class InventoryTotalCounter : public engine::Behaviour {
public:
    // Editor-set.
    engine::Ref<CharacterBag> bag;
    engine::Ref<engine::GameObject> max;  // the full marker

    void Fields(engine::FieldVisitor& v) override {
        v("bag", bag);
        v("max", max);
    }

    void Awake() override;

private:
    void Refresh();
};

}  // namespace Bag
