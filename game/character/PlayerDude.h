#pragma once
// PlayerDude: the player character. It ties its movement and its bag together and turns
// contact into interaction: when a trigger starts touching the character, the first
// IPlayerInteractable on the trigger's object is told Interact; when it stops touching,
// the first IPlayerInteractableStopable is told StopInteraction. No filter by tag or kind.
// It also shows the load and the win on the character: the animator's bool "Carrying" is
// true while the bag holds anything (the controller runs with the load then), and Cheer
// sets its trigger "Cheer".
#include "engine/core/Behaviour.h"
#include "game/bag/CharacterBag.h"
#include "game/character/CharacterMoveController.h"

class PlayerDude : public engine::Behaviour {
public:
    // Editor-set.
    engine::Ref<CharacterMoveController> characterMoveController;
    engine::Ref<Bag::CharacterBag> bag;

    void Fields(engine::FieldVisitor& v) override {
        v("characterMoveController", characterMoveController);
        v("bag", bag);
    }

    Bag::CharacterBag& Bag() const { return *bag; }
    bool IsMoving() const { return characterMoveController->IsMoving(); }
    // Switches walking on or off.
    void Enable(bool enable) { characterMoveController->Activate(enable); }
    // Destroys every carried item.
    void Clear() { bag->Clear(); }
    // A won battle: the character cheers (its animator's "Cheer" trigger).
    void Cheer();

    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    void OnLoadChanged();
    engine::Animator* CharacterAnimator() const;
};
