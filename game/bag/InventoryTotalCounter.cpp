#include "game/bag/InventoryTotalCounter.h"

#include "game/bag/CharacterBag.h"

namespace Bag {

void InventoryTotalCounter::Awake() {
    if (!bag) return;
    bag->CountChanged.Subscribe(this, &InventoryTotalCounter::Refresh);
    // A cleared bag is empty, so the marker goes with the items.
    bag->Cleared.Subscribe(this, &InventoryTotalCounter::Refresh);
    Refresh();
}

void InventoryTotalCounter::Refresh() {
    if (bag && max) max->SetActive(bag->GetTotalCount() >= bag->maxCapacity);
}

}  // namespace Bag
