#pragma once
// ItemsRack: fixed slots placed in the editor, handed out in turn; after the last slot it
// starts again at the first, so further items share slots with earlier ones. A slot's
// local placement is used as it is, so the slot markers belong under the transform the
// container parents its items to.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"
#include "game/bag/IItemsPositioner.h"

namespace Bag {

class ItemsRack : public engine::Behaviour, public IItemsPositioner {
public:
    std::vector<engine::Ref<engine::Transform>> positions;  // editor-set slot markers

    void Fields(engine::FieldVisitor& v) override { v("positions", positions); }

    void Reset() override { ind = 0; }
    // A rack without slots (or a slot marker that is gone) gives the container's origin.
    glm::vec3 GetNextItemPosition(const CollectibleItem& item, glm::quat& rotation) override;

    // The rack as a container's positioner (SetPositioner takes shared ones). It forwards
    // to this rack while the rack exists and lays everything at the origin afterwards, so
    // a container never reaches a destroyed rack.
    std::shared_ptr<IItemsPositioner> AsPositioner();

private:
    int ind = 0;
};

}  // namespace Bag
