#pragma once
// ResourceSiteWithUI: a requirement shown by a counter widget ("current/total" with the
// resource's icon) that destroys each delivered item. The widget belongs to the counter
// panel of the zone that lists the site; the zone hands it over with SetUI. Until then the
// site counts without showing anything.
//
// Each delivery pops the widget with "+1"; the widget shows a tick while the requirement is
// met, popping in when a delivery meets it. A widget hidden at completion
// (disableWhenComplete) goes once its tick has been seen, kTickSeenSeconds later.
#include "engine/core/Behaviour.h"
#include "game/building/AResourcesSpot.h"
#include "game/hud/CounterUIElement.h"

namespace Building {

class ResourceSiteWithUI : public AResourcesSpot {
public:
    static constexpr float kTickSeenSeconds = 0.6f;  // [Units: seconds of game time]

    // Editor-set: hide the widget when the site completes (after its tick).
    bool disableWhenComplete = true;

    void Fields(engine::FieldVisitor& v) override {
        AResourcesSpot::Fields(v);
        v("disableWhenComplete", disableWhenComplete);
    }

    void Awake() override;

    // Takes the widget, shows the count on it and gives it the sprite "Icons/" + name.
    void SetUI(engine::Ref<UI::CounterUIElement> ui);
    // The events first (a Complete handler sees the new count), then the widget, then the
    // item is finished off.
    void AddResourceItem(Bag::CollectibleItem& item) override;
    // A widget hidden at completion stays hidden.
    void Enlarge(int by) override;
    void ResetCounter() override;
    // Destroys the widget's object.
    void DestroyView();

    const engine::Ref<UI::CounterUIElement>& CounterUi() const { return counterUi; }

protected:
    // What becomes of a delivered item: destroyed here.
    virtual void FinalizeResourceAdding(Bag::CollectibleItem& item);
    // The count on the widget, and its tick; `delivered`: this shows a delivery.
    void ShowCount(bool delivered = false);

    engine::Ref<UI::CounterUIElement> counterUi;

private:
    void OnComplete();
};

}  // namespace Building
