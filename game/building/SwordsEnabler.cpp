/*
 * Turns each delivery into one more visible sword and one more item for the battlefield, walking a
 * list prepared beforehand by BuildSwordList.
 */
#include "game/building/SwordsEnabler.h"

#include "engine/core/GameObject.h"

namespace Building {

void ItemsEnablerOnResAdd::Awake() {
    if (resSpot) resSpot->ItemAdded.Subscribe(this, &ItemsEnablerOnResAdd::EnableItem);
}

void ItemsEnablerOnResAdd::OnDestroy() {
    if (resSpot) resSpot->ItemAdded.Unsubscribe(this, &ItemsEnablerOnResAdd::EnableItem);
}

void SwordsEnabler::EnableItem() {
    // The list's length also caps the power: with 3 entries, a fourth delivery returns before
    // reaching AddItem.
    if (ind >= static_cast<int>(objects.size())) return;
    // A sword that is gone still counts as delivered: the power follows the deliveries.
    if (const auto& sword = objects[ind]) sword->gameObject().SetActive(true);
    ++ind;
    if (battlefield) battlefield->AddItem();
}

namespace {
void CollectNamed(engine::Transform& at, const std::string& name, std::vector<engine::Ref<engine::Transform>>& out) {
    // Testing the parent before its children fixes the order in which swords appear.
    if (at.gameObject().name() == name) out.emplace_back(&at);
    for (size_t i = 0; i < at.childCount(); ++i) CollectNamed(*at.GetChild(i), name, out);
}
}  // namespace

void SwordsEnabler::BuildSwordList() {
    // Emptied first, so running the step again adds no duplicates.
    objects.clear();
    if (warriorsRoot) CollectNamed(*warriorsRoot, swordName, objects);
}

}  // namespace Building
