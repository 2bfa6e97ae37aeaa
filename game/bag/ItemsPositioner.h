#pragma once
// ItemsPositioner: items stacked in vertical columns by their height; a column ends with
// the item whose top passes maxRowHeight, and the next column starts widthStep along z.
#include "game/bag/IItemsPositioner.h"

namespace Bag {

class ItemsPositioner final : public IItemsPositioner {
public:
    // [Units: container space] widthStep may be negative: columns then grow towards -z.
    ItemsPositioner(float rowHeight, float step) : maxRowHeight(rowHeight), widthStep(step) {}

    void Reset() override { lastPosition = glm::vec3(0); }
    glm::vec3 GetNextItemPosition(const CollectibleItem& item, glm::quat& rotation) override;

    const float maxRowHeight;
    const float widthStep;

private:
    glm::vec3 lastPosition{0};  // y: top of the column so far; z: the column
};

}  // namespace Bag
