#include "game/merchant/Merchant.h"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "game/building/ResourceSiteWithUI.h"

namespace Merchant {

void Merchant::DumpState(nlohmann::ordered_json& out) const {
    out["current"] = current ? nlohmann::ordered_json(current->gameObject().Path()) : nlohmann::ordered_json();
    out["queued"] = upgradesQueue.size();
    out["resRemain"] = ResRemain();
}

void Merchant::Start() {
    upgradesQueue.clear();
    // An absent entry cannot say whether it is finished: it is queued, and ends the sale
    // when its turn comes.
    for (auto& upgrade : upgrades)
        if (!upgrade || !upgrade->IsFinished()) upgradesQueue.push_back(upgrade);
    LoadNextUpgrade();
    Complete.Subscribe(this, &Merchant::ProcessUpgComplete);
}

void Merchant::HidePanel() {
    if (merchantResCounterUI) merchantResCounterUI->gameObject().SetActive(false);
}

void Merchant::LoadNextUpgrade() {
    if (upgradesQueue.empty()) {
        HidePanel();
        return;
    }
    engine::Ref<Upgrade> next = upgradesQueue.front();
    upgradesQueue.pop_front();
    if (!next) {
        engine::Log::Warning("Merchant on " + gameObject().Path() +
                             ": an upgrade in its list is missing; it and the upgrades after it are not sold");
        HidePanel();
        return;
    }
    if (merchantResCounterUI) merchantResCounterUI->SetUpgradeIcon(next->icon.asset);
    current = next;

    if (next->price.empty())
        engine::Log::Warning("Merchant on " + gameObject().Path() + ": upgrade " + next->gameObject().Path() +
                             " has no price rows and can never be bought; give it at least one");
    for (auto& row : next->price) {
        // A second row for a resource is refused by the zone (it reports it): that row shows
        // its widget but takes nothing, so the upgrade cannot be bought and the rows after
        // it are not set up.
        const auto& filed = Map();
        const bool taken =
            std::any_of(filed.begin(), filed.end(), [&](auto& entry) { return entry.first == row.ResName; });
        auto& site = gameObject().AddComponent<Building::ResourceSiteWithUI>();
        site.current = 0;
        site.total = row.Amount;
        site.name = row.ResName;
        AddSpot(site);
        if (taken) break;
    }
}

void Merchant::ProcessUpgComplete() {
    if (current) current->Apply();
    // Stops the delivery task that is paying right now; it never resumes.
    Clear();
    LoadNextUpgrade();
}

}  // namespace Merchant
