#pragma once
// StashOutlet: the zone where the player takes stored items back. Once the entering
// character stands still, it hands over one item every 0.1 s (game time) from its intake,
// always of the type the stash holds most of, until the stash is empty or the character's
// bag is full; a full bag takes nothing, so every item stays in the stash. While engaged
// it switches the intake's trigger off.
//
// A transfer that ended by itself stays recorded until the character leaves, so standing
// on after it starts nothing new (not even when the stash gets items meanwhile).
#include <optional>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"
#include "engine/tasks/FrameTask.h"
#include "game/bag/StashIntake.h"
#include "game/character/IPlayerInteractable.h"
#include "game/character/IPlayerInteractableStopable.h"
#include "game/character/PlayerDude.h"

namespace Bag {

class StashOutlet : public engine::Behaviour, public IPlayerInteractable, public IPlayerInteractableStopable {
public:
    engine::Ref<StashIntake> stashIntake;  // editor-set: the intake whose items this gives out

    void Fields(engine::FieldVisitor& v) override { v("stashIntake", stashIntake); }

    // Looks up its own trigger.
    void Awake() override;

    // True while the outlet's own trigger is off; setting it switches the trigger.
    bool block() const;
    void SetBlock(bool value);

    void Interact(PlayerDude& playerDude) override;
    // Stops the transfer after the item in hand and switches the intake back on.
    void StopInteraction(PlayerDude& playerDude) override;

private:
    engine::FrameTask Spend(engine::Ref<PlayerDude> playerDude);

    std::optional<engine::CoroutineId> spendCoroutine;  // held from Interact to StopInteraction
    engine::Ref<engine::Collider> col;
};

}  // namespace Bag
