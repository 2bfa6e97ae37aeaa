#include "game/bag/StashOutlet.h"

#include <string>

#include "engine/core/GameObject.h"
#include "game/bag/CharacterBag.h"

namespace Bag {

namespace {
constexpr float kSecondsBetweenItems = 0.1f;
}  // namespace

void StashOutlet::Awake() { col = GetComponent<engine::Collider>(); }

bool StashOutlet::block() const { return col && !col->enabled(); }

void StashOutlet::SetBlock(bool value) {
    if (col) col->SetEnabled(!value);
}

void StashOutlet::Interact(PlayerDude& playerDude) {
    if (spendCoroutine) return;
    if (stashIntake) stashIntake->SetBlock(true);
    spendCoroutine = StartCoroutine(Spend(engine::Ref<PlayerDude>(&playerDude)));
}

void StashOutlet::StopInteraction(PlayerDude&) {
    if (stashIntake) stashIntake->SetBlock(false);
    if (!spendCoroutine) return;
    StopCoroutine(*spendCoroutine);
    spendCoroutine.reset();
}

engine::FrameTask StashOutlet::Spend(engine::Ref<PlayerDude> playerDude) {
    co_await engine::WaitWhile([&] { return playerDude && playerDude->IsMoving(); });
    // The intake, the character and its bag are checked again after every wait. The bag's
    // room is checked before an item leaves the stash, so a full bag loses nothing.
    while (stashIntake && playerDude && playerDude->bag && !playerDude->Bag().IsFull()) {
        const std::string type = stashIntake->GetTypeWithMostItems();
        if (stashIntake->GetItemsCount(type) < 1) break;
        // The bag tweens it from under the stash onto the character's back.
        if (engine::Ref<CollectibleItem> item = stashIntake->SpendOne(type)) playerDude->Bag().AddItem(*item);
        co_await engine::WaitForSeconds(kSecondsBetweenItems);
    }
}

}  // namespace Bag
