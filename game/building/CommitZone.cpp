#include "game/building/CommitZone.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "game/bag/CharacterBag.h"

namespace Building {

namespace {
constexpr float kSecondsBetweenItems = 0.1f;
}  // namespace

void CommitZone::Awake() {
    map.clear();
    for (auto& spot : counters)
        if (spot && !AddToMap(*spot)) break;
}

bool CommitZone::AddToMap(AResourcesSpot& spot) {
    const bool taken = std::any_of(map.begin(), map.end(), [&](auto& entry) { return entry.first == spot.name; });
    if (taken) {
        engine::Log::Error("CommitZone on " + gameObject().Path() + ": two spots take the resource \"" + spot.name +
                           "\"; give each resource one spot. The second is left out");
        return false;
    }
    map.emplace_back(spot.name, &spot);
    return true;
}

void CommitZone::AddSpot(AResourcesSpot& spot) {
    counters.emplace_back(&spot);
    AddToMap(spot);
}

void CommitZone::StopSpend() {
    if (!spendCoroutine) return;
    StopCoroutine(*spendCoroutine);
    spendCoroutine.reset();
}

void CommitZone::Clear() {
    StopSpend();
    for (auto& spot : counters)
        if (spot) engine::Destroy(spot.Get());
    counters.clear();
    map.clear();
}

void CommitZone::Interact(PlayerDude& playerDude) {
    if (spendCoroutine) return;
    spendCoroutine = StartCoroutine(Spend(engine::Ref<PlayerDude>(&playerDude)));
}

void CommitZone::StopInteraction(PlayerDude&) { StopSpend(); }

engine::FrameTask CommitZone::Spend(engine::Ref<PlayerDude> playerDude) {
    // Only the first item waits for the character to stand still; walking on inside the
    // zone does not stop the transfer, leaving does.
    co_await engine::WaitWhile([&] { return playerDude && playerDude->IsMoving(); });
    // A snapshot: a Complete handler may clear the zone and add new spots mid-step (that
    // also stops this task, which then never resumes).
    const auto spots = map;
    for (auto& [name, spot] : spots) {
        while (spot && playerDude && playerDude->bag && spot->current < spot->total &&
               playerDude->Bag().GetItemsCount(name) >= 1) {
            engine::Ref<Bag::CollectibleItem> item = playerDude->Bag().SpendOne(name);
            if (item) spot->AddResourceItem(*item);
            // Still there even when a Complete handler destroyed things: that waits for the
            // end of the frame.
            playerDude->Bag().ReorderItems();
            co_await engine::WaitForSeconds(kSecondsBetweenItems);
        }
    }
}

}  // namespace Building
