#include "game/bag/ItemsPositioner.h"

#include "game/bag/CollectibleItem.h"

namespace Bag {

glm::vec3 ItemsPositioner::GetNextItemPosition(const CollectibleItem& item, glm::quat& rotation) {
    rotation = glm::quat(1, 0, 0, 0);
    const float h = item.dimensions.y / 2;
    const float y = lastPosition.y + h;
    const glm::vec3 result(0, y, lastPosition.z);
    // The item that passes the limit still tops this column; the next one starts a new one.
    if (y + h > maxRowHeight) {
        lastPosition.y = 0;
        lastPosition.z += widthStep;
    } else {
        lastPosition.y = y + h;
    }
    return result;
}

}  // namespace Bag
