/*
 * Moves a touched item into the character's bag, with the collider found in Awake as the switch
 * for further touches.
 */
#include "game/bag/CollectibleItem.h"

#include "engine/core/GameObject.h"
#include "game/bag/CharacterBag.h"
#include "game/character/PlayerDude.h"

namespace Bag {

void CollectibleItem::Awake() {
    rb = GetComponent<engine::Rigidbody>();
    col = GetComponent<engine::Collider>();
}

void CollectibleItem::Disable(bool disable) {
    if (col) col->SetEnabled(!disable);
}

void CollectibleItem::Interact(PlayerDude& playerDude) {
    CharacterBag& bag = playerDude.Bag();
    // Checked before Disable, because nothing here turns the collider back on.
    if (bag.IsFull()) return;
    Disable(true);
    bag.AddItem(*this);
}

}  // namespace Bag
