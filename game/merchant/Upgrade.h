#pragma once
// Upgrade: one thing the merchant sells. Its price rows become the merchant's delivery
// sites while it is on sale; buying it applies it once: its editor-bound onApplied runs
// (scene data decides what that switches on) and the upgrade sound plays.
//
// `finished` lives only in memory: every new copy of a level starts with its upgrades
// unsold. What persists of a bag upgrade is the bag's extraSlots.
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/core/Behaviour.h"
#include "engine/core/EventList.h"
#include "engine/ui/Sprite.h"
#include "game/merchant/UpgradePrice.h"

namespace Merchant {

class Upgrade : public engine::Behaviour {
public:
    // Editor-set.
    engine::AssetRef<engine::Sprite> icon;  // shown on the merchant's panel while on sale
    std::vector<UpgradePrice> price;        // one delivery site per row, in this order
    engine::EventList onApplied;            // what buying it does

    void Fields(engine::FieldVisitor& v) override {
        v("icon", icon);
        v("price", price);
        v("onApplied", onApplied);
    }
    void DumpState(nlohmann::ordered_json& out) const override;

    // A finished upgrade is left out when a merchant starts.
    virtual bool IsFinished() const;
    // Marks it finished, runs onApplied and plays the upgrade sound (none without an audio
    // manager).
    virtual void Apply();

protected:
    bool finished = false;  // not editor-set: set by Apply
};

}  // namespace Merchant
