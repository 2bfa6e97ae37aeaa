#include "game/building/AResourcesSpot.h"

#include <nlohmann/json.hpp>

namespace Building {

void AResourcesSpot::DumpState(nlohmann::ordered_json& out) const {
    out["current"] = current;
    out["total"] = total;
}

void AResourcesSpot::Enlarge(int by) { total += by; }

void AResourcesSpot::ResetCounter() { current = 0; }

void AResourcesSpot::AddResourceItem(Bag::CollectibleItem&) {
    ++current;
    ItemAdded.Raise();
    // Exactly equal: a spot of total 0 is complete from the start and never completes again.
    if (current == total) Complete.Raise();
}

}  // namespace Building
