/*
 * Deals out the rack's slots through one cursor, which all adapters from AsPositioner share, so
 * two containers on one rack advance each other's layout.
 */
#include "game/bag/ItemsRack.h"

namespace Bag {

glm::vec3 ItemsRack::GetNextItemPosition(const CollectibleItem&, glm::quat& rotation) {
    rotation = glm::quat(1, 0, 0, 0);
    if (positions.empty()) return glm::vec3(0);
    // With 3 slots, the fourth call finds ind at 3 and wraps to slot 0.
    if (ind >= static_cast<int>(positions.size())) ind = 0;
    const engine::Ref<engine::Transform>& slot = positions[ind++];
    // The cursor has already advanced, so a missing marker still uses up its turn.
    if (!slot) return glm::vec3(0);
    rotation = slot->localRotation();
    return slot->localPosition();
}

namespace {
class RackPositioner final : public IItemsPositioner {
public:
    explicit RackPositioner(ItemsRack& rack) : rack_(&rack) {}
    void Reset() override {
        if (rack_) rack_->Reset();
    }
    glm::vec3 GetNextItemPosition(const CollectibleItem& item, glm::quat& rotation) override {
        if (rack_) return rack_->GetNextItemPosition(item, rotation);
        rotation = glm::quat(1, 0, 0, 0);
        return glm::vec3(0);
    }

private:
    engine::Ref<ItemsRack> rack_;
};
}  // namespace

std::shared_ptr<IItemsPositioner> ItemsRack::AsPositioner() { return std::make_shared<RackPositioner>(*this); }

}  // namespace Bag
