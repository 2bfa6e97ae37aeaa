#pragma once
// CollectibleItem: one resource item. Its itemName is its type: the key under which bags
// count it, spots accept it and counters find their icon ("Icons/" + itemName). Lying
// loose in the world it is picked up by the player character's touch.
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/character/IPlayerInteractable.h"

namespace Bag {

class CollectibleItem : public engine::Behaviour, public IPlayerInteractable {
public:
    // [Units: local] Only the height (y) is read, by ItemsPositioner.
    glm::vec3 dimensions{0.5f, 0.12f, 0.3f};
    std::string itemName;  // editor-set type name

    void Fields(engine::FieldVisitor& v) override {
        v("dimensions", dimensions);
        v("itemName", itemName);
    }

    void Awake() override;

    // True switches the item's collider off (it no longer reacts to contact), false on.
    void Disable(bool disable);

    // A loose item touched by the character goes into its bag, unless the bag is full:
    // then it stays where it lies, collider on, so a later touch can still take it.
    void Interact(PlayerDude& playerDude) override;

    // The item's own body and collider, looked up at creation.
    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<engine::Collider> col;
};

}  // namespace Bag
