/*
 * Makes each production cycle cost input items. CanEmmit is both the test and the payment, so call
 * it only when a true result will start a cycle. Awake merely reports a short costs list; the same
 * check in CanEmmit is what blocks production.
 */
#include "game/factory/LoadableItemsFactory.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"

namespace Factory {

void LoadableItemsFactory::Awake() {
    if (!CostsCoverStacks())
        engine::Log::Error("LoadableItemsFactory on " + gameObject().Path() + ": " + std::to_string(costs.size()) +
                           " costs for " + std::to_string(stacks.size()) +
                           " input piles (stacks); give every input pile a cost. It will not produce");
    BaseItemsFactory::Awake();
}

bool LoadableItemsFactory::CanEmmit() {
    // Asked first, so that a full output pile or a stopped factory takes no inputs.
    if (!BaseItemsFactory::CanEmmit()) return false;
    if (!CostsCoverStacks()) return false;
    // Check every pile before taking anything, so a short pile costs the others nothing.
    for (size_t i = 0; i < stacks.size(); ++i)
        if (costs[i] > 0 && (!stacks[i] || stacks[i]->Count() < costs[i])) return false;
    // Costs {2, 0} take two items from the first pile and none from the second.
    for (size_t i = 0; i < stacks.size(); ++i) {
        for (int k = 0; k < costs[i]; ++k) {
            engine::Ref<Bag::CollectibleItem> item = stacks[i]->GetOne();
            if (!item) continue;
            if (loadAnimation) loadAnimation->Load(*item);
            else engine::Destroy(&item->gameObject());
        }
    }
    return true;
}

}  // namespace Factory
