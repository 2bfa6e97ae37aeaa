#pragma once
// BuildingSite: a zone with counters that, when complete, hides its own view, reveals its
// building (growing out of the ground with a puff of dust, BuildingReveal), calls
// onBuildFinished and plays the build sound. Under construction the
// building is hidden; built, the view is; it never goes back. A building that is to stay
// belongs outside the site's object, which destroyWhenFull removes.
#include "engine/core/EventList.h"
#include "engine/core/GameObject.h"
#include "game/building/CommitZoneWithCounter.h"

namespace Building {

class BuildingSite : public CommitZoneWithCounter {
public:
    // Editor-set.
    engine::Ref<engine::GameObject> ui;        // the site's own view
    engine::Ref<engine::GameObject> building;  // may be absent
    engine::EventList onBuildFinished;         // called after the building is revealed

    void Fields(engine::FieldVisitor& v) override {
        CommitZoneWithCounter::Fields(v);
        v("ui", ui);
        v("building", building);
        v("onBuildFinished", onBuildFinished);
    }

    // Hides the building, then the zone's creation.
    void Awake() override;

protected:
    // Runs whole even when it destroys the site: destruction waits for the end of the frame.
    void ProcessFinish() override;
};

}  // namespace Building
