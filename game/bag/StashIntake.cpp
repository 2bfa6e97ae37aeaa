#include "game/bag/StashIntake.h"

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "game/bag/CharacterBag.h"
#include "game/bag/DummyItemsPositioner.h"
#include "game/bag/StashOutlet.h"

namespace Bag {

namespace {
constexpr float kSecondsBetweenItems = 0.1f;
// Where stored items wait, under the intake's itemsRoot: below the floor, out of sight.
constexpr glm::vec3 kStoredItemPosition{0, -5, 0};
}  // namespace

void StashIntake::Fields(engine::FieldVisitor& v) {
    ABag::Fields(v);
    v("view", view);
    v("outlet", outlet);
}

void StashIntake::Awake() {
    ABag::Awake();
    col = GetComponent<engine::Collider>();
    SetPositioner(std::make_shared<DummyItemsPositioner>(kStoredItemPosition));
    SetView(engine::Ref<IBagView>(view));
}

bool StashIntake::block() const { return col && !col->enabled(); }

void StashIntake::SetBlock(bool value) {
    if (col) col->SetEnabled(!value);
}

void StashIntake::Interact(PlayerDude& playerDude) {
    if (spendCoroutine) return;
    if (outlet) outlet->SetBlock(true);
    spendCoroutine = StartCoroutine(Spend(engine::Ref<PlayerDude>(&playerDude)));
}

void StashIntake::StopInteraction(PlayerDude& playerDude) {
    if (outlet) outlet->SetBlock(false);
    if (!spendCoroutine) return;
    StopCoroutine(*spendCoroutine);
    spendCoroutine.reset();
    // Close the gaps the stored items left.
    if (playerDude.bag) playerDude.Bag().ReorderItems();
}

engine::FrameTask StashIntake::Spend(engine::Ref<PlayerDude> playerDude) {
    co_await engine::WaitWhile([&] { return playerDude && playerDude->IsMoving(); });
    // The character and its bag are checked again after every wait.
    while (playerDude && playerDude->bag && !IsFull()) {
        CharacterBag& bag = playerDude->Bag();
        const std::string type = bag.GetTypeWithMostItems();
        // The type with most items has none left only when the bag is empty.
        if (bag.GetItemsCount(type) < 1) break;
        if (engine::Ref<CollectibleItem> item = bag.SpendOne(type)) AddItem(*item);
        co_await engine::WaitForSeconds(kSecondsBetweenItems);
    }
    if (playerDude && playerDude->bag) playerDude->Bag().ReorderItems();
}

}  // namespace Bag
