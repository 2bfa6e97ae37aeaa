#pragma once
// DummyItemsPositioner: every item at one point (the stash keeps its items out of sight).
#include "game/bag/IItemsPositioner.h"

namespace Bag {

class DummyItemsPositioner final : public IItemsPositioner {
public:
    explicit DummyItemsPositioner(const glm::vec3& localPosition) : itemLocalPosition(localPosition) {}

    void Reset() override {}
    glm::vec3 GetNextItemPosition(const CollectibleItem&, glm::quat& rotation) override {
        rotation = glm::quat(1, 0, 0, 0);
        return itemLocalPosition;
    }

private:
    glm::vec3 itemLocalPosition;
};

}  // namespace Bag
