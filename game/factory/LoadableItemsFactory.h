#pragma once
// LoadableItemsFactory: a factory that pays for each product with items from its input
// piles, cost i items from pile i, when the cycle starts (one cycle before the product
// comes out). Nothing is taken unless every pile can pay; a cost of 0 or less leaves that
// pile out, so a factory whose costs are all 0 or less behaves like a plain one.
#include <vector>

#include "game/factory/AResLoadAnimation.h"
#include "game/factory/BaseItemsFactory.h"

namespace Factory {

class LoadableItemsFactory : public BaseItemsFactory {
public:
    // Editor-set.
    std::vector<engine::Ref<Bag::CollectibleItemStack>> stacks;  // the input piles
    std::vector<int> costs;  // one per input pile, same order
    engine::Ref<AResLoadAnimation> loadAnimation;  // may be absent: paid items vanish at once

    void Fields(engine::FieldVisitor& v) override {
        BaseItemsFactory::Fields(v);
        v("stacks", stacks);
        v("costs", costs);
        v("loadAnimation", loadAnimation);
    }

    // Reports a costs list shorter than stacks (such a factory never produces), then the
    // base creation.
    void Awake() override;

protected:
    bool CanEmmit() override;

private:
    bool CostsCoverStacks() const { return costs.size() >= stacks.size(); }
};

}  // namespace Factory
