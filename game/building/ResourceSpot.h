#pragma once
// ResourceSpot: a requirement that keeps every delivered item at one point, `spot`.
#include "engine/core/Transform.h"
#include "game/building/AResourcesSpot.h"

namespace Building {

class ResourceSpot : public AResourcesSpot {
public:
    // Editor-set: where delivered items are kept (the spot's own transform when unset).
    engine::Ref<engine::Transform> spot;

    void Fields(engine::FieldVisitor& v) override {
        AResourcesSpot::Fields(v);
        v("spot", spot);
    }

    void AddResourceItem(Bag::CollectibleItem& item) override;
};

}  // namespace Building
