#pragma once
// IItemsPositioner: the layout of the items in one container (a bag, a pile, a rack). It
// hands out the slot of the next item, relative to the transform the container parents its
// items to, and can start over so the whole content is laid out again.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Bag {

class CollectibleItem;

class IItemsPositioner {
public:
    virtual ~IItemsPositioner() = default;
    // Starts the layout from the first slot again.
    virtual void Reset() = 0;
    // The local position of the next item; `rotation` gets its local rotation. Advances.
    virtual glm::vec3 GetNextItemPosition(const CollectibleItem& item, glm::quat& rotation) = 0;
};

}  // namespace Bag
