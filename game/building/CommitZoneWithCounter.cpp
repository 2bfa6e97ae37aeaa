/*
 * Turns the editor's list of sites into the base zone's spots and counts their completions down to
 * a single finish. Creation and AddSpot both pass a site through Attach, so its Complete reaches
 * SiteOnComplete, which lowers resRemain. At zero the zone raises its own Complete, and only then
 * is its object destroyed.
 */
#include "game/building/CommitZoneWithCounter.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"

namespace Building {

void CommitZoneWithCounter::Awake() {
    if (!resCounterUI && !sites.empty())
        engine::Log::Error("CommitZoneWithCounter on " + gameObject().Path() +
                           ": no counter panel (resCounterUI); its sites show no counters");
    resRemain = static_cast<int>(sites.size());
    for (auto& site : sites)
        if (site) Attach(*site);
    // The base files what counters holds, so the copy has to come before its Awake.
    counters.assign(sites.begin(), sites.end());
    CommitZone::Awake();
}

void CommitZoneWithCounter::Attach(ResourceSiteWithUI& site) {
    site.Complete.Subscribe(this, &CommitZoneWithCounter::SiteOnComplete);
    site.SetUI(resCounterUI ? engine::Ref<UI::CounterUIElement>(resCounterUI->CreateCounter()) : nullptr);
}

void CommitZoneWithCounter::Clear() {
    // The widgets are reached through the sites, so they go before the list is emptied.
    for (auto& site : sites)
        if (site) site->DestroyView();
    sites.clear();
    CommitZone::Clear();
}

void CommitZoneWithCounter::AddSpot(AResourcesSpot& spot) {
    ++resRemain;
    if (auto* site = dynamic_cast<ResourceSiteWithUI*>(&spot)) {
        sites.emplace_back(site);
        Attach(*site);
    }
    CommitZone::AddSpot(spot);
}

void CommitZoneWithCounter::Interact(PlayerDude& playerDude) {
    CommitZone::Interact(playerDude);
    if (animateUI && resCounterUI) resCounterUI->PlayExtendAnim(true);
}

void CommitZoneWithCounter::StopInteraction(PlayerDude& playerDude) {
    CommitZone::StopInteraction(playerDude);
    if (animateUI && resCounterUI) resCounterUI->PlayExtendAnim(false);
}

void CommitZoneWithCounter::SiteOnComplete() {
    // Three sites count 2, 1, 0 and finish at the third; one more completion gives -1, which is
    // not 0.
    if (--resRemain == 0) ProcessFinish();
}

void CommitZoneWithCounter::ProcessFinish() {
    Complete.Raise();
    if (destroyWhenFull) engine::Destroy(&gameObject());
}

}  // namespace Building
