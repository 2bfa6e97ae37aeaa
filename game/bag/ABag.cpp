/*
 * Keeps the held items in two forms: a list per type, from which spending takes the last, and one
 * list in arrival order, from which the layout is rebuilt. Adding, spending and clearing update
 * both lists and the count before they raise their event, so listeners read totals that agree. A
 * spend leaves its slot open until ReorderItems runs.
 */
#include "game/bag/ABag.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"

namespace Bag {

namespace {
constexpr float kSlotTweenSeconds = 0.1f;

void TweenToSlot(CollectibleItem& item, const glm::vec3& position, const glm::quat& rotation) {
    engine::TweenLocalMove(item.transform(), position, kSlotTweenSeconds);
    engine::TweenLocalRotate(item.transform(), rotation, kSlotTweenSeconds);
}
}  // namespace

// The clamp matters because a negative capacity cast to size_t would become a huge number and make
// reserve throw.
void ABag::Awake() { bagArray.reserve(static_cast<size_t>(std::max(maxCapacity, 0))); }

void ABag::DumpState(nlohmann::ordered_json& out) const {
    out["count"] = itemsCount;
    out["capacity"] = maxCapacity;
    auto& types = out["items"] = nlohmann::ordered_json::object();
    for (auto& [name, list] : items) types[name] = list.size();
}

void ABag::SetView(engine::Ref<IBagView> view) { bagView = std::move(view); }

void ABag::SetPositioner(std::shared_ptr<IItemsPositioner> p) {
    if (p) positioner = std::move(p);
}

IBagView& ABag::View() { return bagView ? *bagView : stubView; }

engine::Transform& ABag::ItemsRoot() { return itemsRoot ? *itemsRoot : transform(); }

// Null means the type was never added since the last Clear; a type that is spent out still gives
// its empty list.
std::vector<engine::Ref<CollectibleItem>>* ABag::ListOf(const std::string& itemName) {
    for (auto& [name, list] : items)
        if (name == itemName) return &list;
    return nullptr;
}

int ABag::GetItemsCount(const std::string& item) const {
    if (item.empty()) return -1;
    for (auto& [name, list] : items)
        if (name == item) return static_cast<int>(list.size());
    return 0;
}

std::string ABag::GetTypeWithMostItems() const {
    const std::pair<std::string, std::vector<engine::Ref<CollectibleItem>>>* best = nullptr;
    // Only a strictly longer list replaces the best one, so sizes 2, 4, 4 pick the second entry.
    for (auto& entry : items)
        if (!best || entry.second.size() > best->second.size()) best = &entry;
    return best ? best->first : std::string();
}

void ABag::AddItem(CollectibleItem& item) {
    if (IsFull()) return;
    item.transform().SetParent(&ItemsRoot(), true);
    glm::quat rotation(1, 0, 0, 0);
    const glm::vec3 position = positioner->GetNextItemPosition(item, rotation);
    TweenToSlot(item, position, rotation);

    auto* list = ListOf(item.itemName);
    // Adding an entry may move the storage of `items`, so the pointer is taken from the new entry
    // itself and must not be kept across a later add.
    if (!list) list = &items.emplace_back(item.itemName, std::vector<engine::Ref<CollectibleItem>>{}).second;
    list->emplace_back(&item);
    View().SetValue(item.itemName, static_cast<int>(list->size()));

    bagArray.emplace_back(&item);
    ++itemsCount;
    CountChanged.Raise();
}

engine::Ref<CollectibleItem> ABag::SpendOne(const std::string& itemName) {
    auto* list = ListOf(itemName);
    if (!list || list->empty()) return {};
    // Copied before pop_back, which destroys the list's own reference.
    engine::Ref<CollectibleItem> item = list->back();
    list->pop_back();
    // The item itself, wherever it stands in the arrival order.
    auto it = std::find_if(bagArray.begin(), bagArray.end(),
                           [&](const engine::Ref<CollectibleItem>& r) { return r.Raw() == item.Raw(); });
    if (it != bagArray.end()) bagArray.erase(it);
    View().SetValue(itemName, static_cast<int>(list->size()));
    --itemsCount;
    CountChanged.Raise();
    return item;
}

void ABag::ReorderItems() {
    // The positioner hands out slots one after another, so it has to start over before the items
    // are laid out again.
    positioner->Reset();
    for (auto& item : bagArray) {
        // An item destroyed by someone else keeps no slot.
        if (!item) continue;
        glm::quat rotation(1, 0, 0, 0);
        const glm::vec3 position = positioner->GetNextItemPosition(*item, rotation);
        TweenToSlot(*item, position, rotation);
    }
}

void ABag::Clear() {
    for (auto& item : bagArray)
        if (item) engine::Destroy(&item->gameObject());
    // Emptied before the view and the listeners are told, so a handler of Cleared already reads a
    // count of 0.
    items.clear();
    bagArray.clear();
    itemsCount = 0;
    View().Clear();
    positioner->Reset();
    Cleared.Raise();
}

}  // namespace Bag
