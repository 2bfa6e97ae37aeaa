#pragma once
// Merchant: a delivery zone that sells its upgrades one at a time, in list order. The
// price rows of the upgrade on sale are the zone's sites, each with its counter widget;
// paying the last row applies the upgrade, removes the rows and puts the next upgrade on
// sale in the same step. Sold out, the panel is hidden and the zone takes nothing.
//
//   selling 1 --paid--> selling 2 --paid--> ... --paid--> sold out
//
// Paying stops the delivery (the zone is cleared), so the player leaves and comes back to
// pay for the next upgrade. A merchant selling more than one upgrade needs destroyWhenFull
// cleared in its scene data: otherwise the first purchase removes it.
#include <deque>
#include <vector>

#include "engine/core/Ref.h"
#include "game/building/CommitZoneWithCounter.h"
#include "game/merchant/MerchantResCounterUI.h"
#include "game/merchant/Upgrade.h"

namespace Merchant {

class Merchant : public Building::CommitZoneWithCounter {
public:
    // Editor-set.
    std::vector<engine::Ref<Upgrade>> upgrades;         // in selling order
    engine::Ref<MerchantResCounterUI> merchantResCounterUI;  // icon of the upgrade on sale

    void Fields(engine::FieldVisitor& v) override {
        CommitZoneWithCounter::Fields(v);
        v("upgrades", upgrades);
        v("merchantResCounterUI", merchantResCounterUI);
    }
    void DumpState(nlohmann::ordered_json& out) const override;

    // Queues the upgrades not yet finished and puts the first on sale.
    void Start() override;

    // The upgrade being paid for (none before Start). It stays set once sold out.
    const engine::Ref<Upgrade>& Current() const { return current; }

private:
    // Puts the next queued upgrade on sale. An absent or destroyed entry ends the sale
    // like an empty queue: the panel is hidden and the rest is never sold.
    void LoadNextUpgrade();
    // The zone's Complete: the last row of the current upgrade was paid.
    void ProcessUpgComplete();
    void HidePanel();

    std::deque<engine::Ref<Upgrade>> upgradesQueue;  // still to sell
    engine::Ref<Upgrade> current;
};

}  // namespace Merchant
