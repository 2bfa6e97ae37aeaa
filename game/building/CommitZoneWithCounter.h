#pragma once
// CommitZoneWithCounter: a commit zone whose sites show counter widgets on a counter panel.
// When its last site completes it raises Complete and, unless told otherwise, removes
// itself (with everything under its object) at the end of that frame. Completion counts
// down once from the number of sites: later completions of a site whose count fell or
// whose total rose trigger nothing more.
#include <vector>

#include "engine/core/Event.h"
#include "game/building/CommitZone.h"
#include "game/building/ResourceSiteWithUI.h"
#include "game/hud/ResCounterUI.h"

namespace Building {

class CommitZoneWithCounter : public CommitZone {
public:
    // Editor-set.
    std::vector<engine::Ref<ResourceSiteWithUI>> sites;
    engine::Ref<UI::ResCounterUI> resCounterUI;  // the panel that holds the sites' widgets
    bool destroyWhenFull = true;  // destroy the zone's object when it completes
    bool animateUI = false;       // pop the panel up while the character is in the zone

    // The base's counters are left out: the sites replace them at creation.
    void Fields(engine::FieldVisitor& v) override {
        v("sites", sites);
        v("resCounterUI", resCounterUI);
        v("destroyWhenFull", destroyWhenFull);
        v("animateUI", animateUI);
    }

    // Gives every site a widget and listens for its completion; the sites become the spots.
    void Awake() override;

    // Raised when the last site completes.
    engine::Event<> Complete;

    // Destroys the sites' widgets first; the count of sites still to complete is kept.
    void Clear() override;
    // A site with a widget (ResourceSiteWithUI or derived) gets one from the panel and
    // counts towards completion.
    void AddSpot(AResourcesSpot& spot) override;
    void Interact(PlayerDude& playerDude) override;
    void StopInteraction(PlayerDude& playerDude) override;

    // [Limits: may go negative] Sites not yet complete; -1 before creation.
    int ResRemain() const { return resRemain; }

protected:
    // Raises Complete; destroys the zone when destroyWhenFull.
    virtual void ProcessFinish();

private:
    void SiteOnComplete();
    // Subscribes to the site and hands it a new widget from the panel.
    void Attach(ResourceSiteWithUI& site);

    int resRemain = -1;
};

}  // namespace Building
