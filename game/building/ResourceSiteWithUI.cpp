/*
 * Keeps a counter widget in step with the site's count. Changes go through the base class first,
 * and ShowCount then draws the result, so the widget shows numbers already updated. Without a
 * widget the drawing is skipped and the counting goes on.
 */
#include "game/building/ResourceSiteWithUI.h"

#include "engine/ui/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"

namespace Building {

void ResourceSiteWithUI::Awake() { Complete.Subscribe(this, &ResourceSiteWithUI::OnComplete); }

void ResourceSiteWithUI::OnComplete() {
    if (!disableWhenComplete || !counterUi) return;
    // The widget's own business: nothing waits on it, so the tick gets its moment first.
    engine::Ref<UI::CounterUIElement> ui = counterUi;
    engine::DelayedCall(
        kTickSeenSeconds, [ui] { if (ui) ui->gameObject().SetActive(false); }, false)
        .SetLink(*counterUi);
}

void ResourceSiteWithUI::ShowCount(bool delivered) {
    if (!counterUi) return;
    counterUi->SetCounter(current, total);
    // Completion is asked afresh on each call, so the tick also goes when a change leaves the
    // requirement unmet.
    counterUi->SetTicked(IsComplete(), delivered);
    if (delivered) {
        counterUi->Pop();
        counterUi->ShowGain(1);
    }
}

void ResourceSiteWithUI::SetUI(engine::Ref<UI::CounterUIElement> ui) {
    counterUi = std::move(ui);
    if (!counterUi) return;
    // Not a delivery, so a new widget shows its count without the pop or the "+1".
    ShowCount();
    counterUi->SetIcon(engine::Resources::LoadSprite("Icons/" + name));
}

void ResourceSiteWithUI::AddResourceItem(Bag::CollectibleItem& item) {
    AResourcesSpot::AddResourceItem(item);
    ShowCount(true);
    // Comes last because the item may not outlive it; derived sites override this step to keep the
    // item instead.
    FinalizeResourceAdding(item);
}

void ResourceSiteWithUI::FinalizeResourceAdding(Bag::CollectibleItem& item) { engine::Destroy(&item.gameObject()); }

void ResourceSiteWithUI::Enlarge(int by) {
    AResourcesSpot::Enlarge(by);
    ShowCount();
}

void ResourceSiteWithUI::ResetCounter() {
    AResourcesSpot::ResetCounter();
    ShowCount();
}

void ResourceSiteWithUI::DestroyView() {
    if (counterUi) engine::Destroy(&counterUi->gameObject());
}

}  // namespace Building
