#pragma once
// Builders for the delivery tests: a counter panel made from the code-built counter
// template, sites and zones whose fields are set before their creation hooks run, and a
// character whose walking the test switches on and off.
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "game/bag/StackTestKit.h"
#include "game/building/CommitZoneWithCounter.h"
#include "game/building/ResourceSiteWithUI.h"
#include "game/hud/HudTestKit.h"
#include "game/hud/ResCounterUI.h"

namespace buildingtest {

inline UI::ResCounterUI& MakePanel(engine::Scene& scene, const std::string& name = "Panel") {
    auto& go = bagtest::Dormant(scene, name);
    auto& panel = go.AddComponent<UI::ResCounterUI>();
    panel.counterPrefab.path = "templates/ui/Counter.json";
    panel.counterPrefab.asset = hudtest::CounterTemplate();
    go.SetActive(true);
    return panel;
}

// A site of type S for `total` items of `name`, on its own object.
template <class S = Building::ResourceSiteWithUI>
S& MakeSite(engine::Scene& scene, const std::string& name, int total, const std::string& objectName = "Site") {
    auto& go = bagtest::Dormant(scene, objectName);
    auto& site = go.AddComponent<S>();
    site.name = name;
    site.total = total;
    go.SetActive(true);
    return site;
}

// The text of a site's widget ("" without one).
inline std::string Shown(const Building::ResourceSiteWithUI& site) {
    auto& ui = site.CounterUi();
    return ui && ui->counter ? ui->counter->text : std::string();
}

}  // namespace buildingtest
