/*
 * Passes events on between components. Bag changes, subscribed in Awake, set the animator's bool,
 * while trigger contacts go to the interface found on the other collider's object. Nothing is
 * remembered between events, so each handler reads the bag or the collider afresh.
 */
#include "game/character/PlayerDude.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/character/IPlayerInteractable.h"
#include "game/character/IPlayerInteractableStopable.h"

namespace {
const int kCarrying = engine::Animator::StringToHash("Carrying");
const int kCheer = engine::Animator::StringToHash("Cheer");
}  // namespace

void PlayerDude::Awake() {
    if (!bag) return;
    bag->CountChanged.Subscribe(this, &PlayerDude::OnLoadChanged);
    bag->Cleared.Subscribe(this, &PlayerDude::OnLoadChanged);
}

void PlayerDude::Cheer() {
    if (engine::Animator* animator = CharacterAnimator()) animator->SetTrigger(kCheer);
}

void PlayerDude::OnLoadChanged() {
    // Both bag events land here, so the flag comes from the total and not from the event: a total
    // going from 1 to 0 gives false.
    if (engine::Animator* animator = CharacterAnimator()) animator->SetBool(kCarrying, bag && bag->GetTotalCount() > 0);
}

engine::Animator* PlayerDude::CharacterAnimator() const {
    // Null if either reference is unset; callers test it.
    return characterMoveController ? characterMoveController->animator.Get() : nullptr;
}

void PlayerDude::OnTriggerEnter(engine::Collider& other) {
    if (!other.isTrigger) return;
    if (auto* interactable = other.gameObject().GetComponent<IPlayerInteractable>()) interactable->Interact(*this);
}

void PlayerDude::OnTriggerExit(engine::Collider& other) {
    if (!other.isTrigger) return;
    if (auto* stopable = other.gameObject().GetComponent<IPlayerInteractableStopable>())
        stopable->StopInteraction(*this);
}
