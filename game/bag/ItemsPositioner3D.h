#pragma once
// ItemsPositioner3D: a grid filled along z, then x, then y, `padding` apart; the signs of
// `padding` give the directions and `sizes` bounds the absolute offsets from the first slot.
// Once the grid is full every further item gets the last slot.
#include "game/bag/IItemsPositioner.h"

namespace Bag {

class ItemsPositioner3D final : public IItemsPositioner {
public:
    ItemsPositioner3D(const glm::vec3& gap, const glm::vec3& itemSizes) : padding(gap), sizes(itemSizes) {}

    void Reset() override { lastPosition = glm::vec3(0); }
    // The item's dimensions play no part.
    glm::vec3 GetNextItemPosition(const CollectibleItem& item, glm::quat& rotation) override;

private:
    glm::vec3 lastPosition{0};
    glm::vec3 padding;
    glm::vec3 sizes;
};

}  // namespace Bag
