#pragma once
// StashIntake: the zone where the player puts carried items away. It is itself a bag,
// standing in the world: stored items sit 5 units below its itemsRoot, out of sight, and
// its counts go to the stash's panel. Once the entering character stands still, it takes
// one item every 0.1 s (game time) from the character's bag, always of the type the bag
// holds most of, until the bag is empty or the stash is full; then the bag is laid out
// again. While engaged it switches its outlet's trigger off.
//
//   idle --Interact--> engaged (waiting, transferring, then done) --StopInteraction--> idle
//
// A transfer that ended by itself stays recorded until the character leaves, so standing
// on after it starts nothing new.
#include <optional>

#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"
#include "engine/tasks/FrameTask.h"
#include "game/bag/ABag.h"
#include "game/character/IPlayerInteractable.h"
#include "game/character/IPlayerInteractableStopable.h"
#include "game/character/PlayerDude.h"
#include "game/hud/StashUIView.h"

namespace Bag {

class StashOutlet;

class StashIntake : public ABag, public IPlayerInteractable, public IPlayerInteractableStopable {
public:
    // Editor-set. The stash's capacity is maxCapacity.
    engine::Ref<UI::StashUIView> view;  // the stash's panel, the bag's view
    engine::Ref<StashOutlet> outlet;    // switched off while this side works

    void Fields(engine::FieldVisitor& v) override;

    // The bag's creation, then its own trigger, the out-of-sight layout and the view.
    void Awake() override;

    // True while the intake's own trigger is off; setting it switches the trigger.
    bool block() const;
    void SetBlock(bool value);

    void Interact(PlayerDude& playerDude) override;
    // Stops the transfer after the item in hand, lays the character's bag out again and
    // switches the outlet back on.
    void StopInteraction(PlayerDude& playerDude) override;

private:
    engine::FrameTask Spend(engine::Ref<PlayerDude> playerDude);

    std::optional<engine::CoroutineId> spendCoroutine;  // held from Interact to StopInteraction
    engine::Ref<engine::Collider> col;
};

}  // namespace Bag
