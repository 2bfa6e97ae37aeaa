#include "game/building/ResourceSiteWithUI.h"

#include "engine/ui/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace Building {

void ResourceSiteWithUI::Awake() { Complete.Subscribe(this, &ResourceSiteWithUI::OnComplete); }

void ResourceSiteWithUI::OnComplete() {
    if (disableWhenComplete && counterUi) counterUi->gameObject().SetActive(false);
}

void ResourceSiteWithUI::ShowCount() {
    if (counterUi) counterUi->SetCounter(current, total);
}

void ResourceSiteWithUI::SetUI(engine::Ref<UI::CounterUIElement> ui) {
    counterUi = std::move(ui);
    if (!counterUi) return;
    ShowCount();
    counterUi->SetIcon(engine::Resources::LoadSprite("Icons/" + name));
}

void ResourceSiteWithUI::AddResourceItem(Bag::CollectibleItem& item) {
    AResourcesSpot::AddResourceItem(item);
    ShowCount();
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
