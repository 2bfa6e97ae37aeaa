#pragma once
// CollectibleItemStack: a last-in-first-out pile of items in the world (a facility's output
// or input pile, a delivery site's pile, a pile placed by hand). Items sit under the pile's
// transform with their colliders off, so only the pile's trigger reacts to the character.
// While the character touches the pile, the pile hands its items to the character's bag
// one every 100 ms (real time), and items added meanwhile go straight into the bag.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/physics/Collider.h"
#include "engine/tasks/AsyncTask.h"
#include "game/bag/CollectibleItem.h"
#include "game/bag/IItemsPositioner.h"
#include "game/bag/ItemsPositioner.h"
#include "game/character/IPlayerInteractable.h"
#include "game/character/IPlayerInteractableStopable.h"
#include "game/character/PlayerDude.h"

namespace Bag {

class CollectibleItemStack : public engine::Behaviour, public IPlayerInteractable, public IPlayerInteractableStopable {
public:
    // Editor-set: destroy the pile's object when a hand-over empties it.
    bool destroyWhenEmpty = false;

    void Fields(engine::FieldVisitor& v) override { v("destroyWhenEmpty", destroyWhenEmpty); }
    void DumpState(nlohmann::ordered_json& out) const override;

    // Takes the look-up of its collider and the items placed under it in the scene, which
    // become its first content, snapped into the layout without tweens.
    void Start() override;

    // Raised after an item leaves the pile, with the number of items left.
    engine::Event<int> OnItemRemoved;

    int Count() const { return static_cast<int>(items.size()); }
    // Makes room for `count` items at once, so items arriving in play allocate nothing; a
    // facility reserves what its pile may hold.
    void Reserve(int count) {
        if (count > 0) items.reserve(static_cast<size_t>(count));
    }
    // Facilities and delivery sites set theirs before items arrive.
    void SetPositioner(std::shared_ptr<IItemsPositioner> positioner);

    // Puts the item on top, tweened to its slot in 0.1 s when `anim`, or hands it straight
    // to the touching character's bag while that bag has room (no pile event then).
    void AddItem(CollectibleItem& item, bool anim);
    // Takes the top item off and re-lays the pile; the item stays parented here, the caller
    // moves it on. The pile must not be empty: check Count first.
    engine::Ref<CollectibleItem> GetOne();

    // Starts handing items to the character; one hand-over per pile at a time.
    void Interact(PlayerDude& playerDude) override;
    // Forgets the touching character, whoever is passed; a running hand-over delivers the
    // item it waits on and then ends.
    void StopInteraction(PlayerDude& playerDude) override;

private:
    static constexpr int64_t kHandOverMilliseconds = 100;

    engine::AsyncTask HandOver(engine::Ref<PlayerDude> playerDude);
    bool RecordedBagHasRoom() const;
    // Pushes and lays out, without the hand-over check.
    void PutOnTop(CollectibleItem& item, bool anim);
    // Replays the layout over the items left so the next item fills the slot just freed.
    // Moves nothing: only the top is ever taken, so the rest are in place.
    void Reposition();

    std::vector<engine::Ref<CollectibleItem>> items;  // bottom first; the top is the back
    std::shared_ptr<IItemsPositioner> positioner = std::make_shared<ItemsPositioner>(5.0f, -0.5f);
    engine::Ref<PlayerDude> currentPlayer;
    engine::Ref<engine::Collider> col;
};

}  // namespace Bag
