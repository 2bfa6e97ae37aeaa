#include "game/bag/CollectibleItemStack.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"
#include "game/bag/CharacterBag.h"

namespace Bag {

namespace {
constexpr float kSlotTweenSeconds = 0.1f;
}  // namespace

void CollectibleItemStack::DumpState(nlohmann::ordered_json& out) const { out["count"] = Count(); }

void CollectibleItemStack::Start() {
    col = GetComponent<engine::Collider>();
    // A snapshot: laying an item out may touch the child list.
    std::vector<engine::Ref<CollectibleItem>> placed;
    for (size_t i = 0; i < transform().childCount(); ++i)
        if (auto* item = transform().GetChild(i)->gameObject().GetComponent<CollectibleItem>()) placed.emplace_back(item);
    for (auto& item : placed) {
        const bool already = std::any_of(items.begin(), items.end(), [&](auto& r) { return r == item; });
        if (item && !already) AddItem(*item, false);
    }
}

void CollectibleItemStack::SetPositioner(std::shared_ptr<IItemsPositioner> p) {
    if (p) positioner = std::move(p);
}

void CollectibleItemStack::AddItem(CollectibleItem& item, bool anim) {
    item.Disable(true);
    if (RecordedBagHasRoom()) {
        currentPlayer->Bag().AddItem(item);
        return;
    }
    PutOnTop(item, anim);
}

void CollectibleItemStack::PutOnTop(CollectibleItem& item, bool anim) {
    items.emplace_back(&item);
    glm::quat rotation(1, 0, 0, 0);
    const glm::vec3 position = positioner->GetNextItemPosition(item, rotation);
    item.transform().SetParent(&transform(), true);
    if (anim) {
        engine::TweenLocalMove(item.transform(), position, kSlotTweenSeconds);
        engine::TweenLocalRotate(item.transform(), rotation, kSlotTweenSeconds);
    } else {
        item.transform().SetLocalPosition(position);
        item.transform().SetLocalRotation(rotation);
    }
}

engine::Ref<CollectibleItem> CollectibleItemStack::GetOne() {
    FL_ASSERT(!items.empty(), "GetOne on an empty pile: check Count first");
    engine::Ref<CollectibleItem> item = items.back();
    items.pop_back();
    Reposition();
    OnItemRemoved.Raise(Count());
    return item;
}

void CollectibleItemStack::Reposition() {
    positioner->Reset();
    glm::quat ignored(1, 0, 0, 0);
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (*it) positioner->GetNextItemPosition(**it, ignored);
}

bool CollectibleItemStack::RecordedBagHasRoom() const {
    return currentPlayer && currentPlayer->bag && !currentPlayer->Bag().IsFull();
}

void CollectibleItemStack::Interact(PlayerDude& playerDude) { HandOver(engine::Ref<PlayerDude>(&playerDude)); }

void CollectibleItemStack::StopInteraction(PlayerDude&) { currentPlayer.Reset(); }

engine::AsyncTask CollectibleItemStack::HandOver(engine::Ref<PlayerDude> playerDude) {
    if (currentPlayer) co_return;
    currentPlayer = playerDude;
    // An empty pile keeps the character recorded, so what arrives later goes to its bag.
    if (items.empty()) co_return;

    while (!items.empty() && RecordedBagHasRoom()) {
        engine::Ref<CollectibleItem> item = items.back();
        items.pop_back();
        // The item is on neither the pile nor the bag during the wait. If this pile is
        // destroyed meanwhile the task ends here and the item goes with the pile.
        co_await engine::Delay(kHandOverMilliseconds);
        if (!item) {
            OnItemRemoved.Raise(Count());
            continue;
        }
        if (!playerDude || !playerDude->bag || playerDude->Bag().IsFull()) {
            // The bag filled up during the wait (an emitted item went straight in), or the
            // character is gone: the item goes back on top rather than being lost.
            Reposition();
            PutOnTop(*item, true);
            break;
        }
        playerDude->Bag().AddItem(*item);
        OnItemRemoved.Raise(Count());
    }

    if (items.empty() && destroyWhenEmpty) engine::Destroy(&gameObject());
    else Reposition();
}

}  // namespace Bag
