/*
 * Counts an item through the base, then parents it to the holding point with zero local offset and
 * rotation.
 */
#include "game/building/ResourceSpot.h"

namespace Building {

void ResourceSpot::AddResourceItem(Bag::CollectibleItem& item) {
    AResourcesSpot::AddResourceItem(item);
    item.transform().SetParent(spot ? spot.Get() : &transform(), true);
    item.transform().SetLocalPosition(glm::vec3(0));
    item.transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
}

}  // namespace Building
