#include "game/bag/ItemsPositioner3D.h"

#include <cmath>

namespace Bag {

glm::vec3 ItemsPositioner3D::GetNextItemPosition(const CollectibleItem&, glm::quat& rotation) {
    rotation = glm::quat(1, 0, 0, 0);
    const glm::vec3 result = lastPosition;
    glm::vec3& p = lastPosition;
    if (std::abs(p.z + padding.z) <= sizes.z) {
        p.z += padding.z;
    } else if (std::abs(p.x + padding.x) <= sizes.x) {
        p.x += padding.x;
        p.z = 0;
    } else if (std::abs(p.y + padding.y) <= sizes.y) {
        p.x = 0;
        p.z = 0;
        p.y += padding.y;
    }
    // Otherwise the grid is full and the cursor stays on the last slot.
    return result;
}

}  // namespace Bag
