/*
 * Forwards trigger contacts to the interaction interfaces on the touched object, passing the
 * player so that the receiver can use its bag and movement.
 */
#include "game/character/PlayerDude.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/character/IPlayerInteractable.h"
#include "game/character/IPlayerInteractableStopable.h"

void PlayerDude::OnTriggerEnter(engine::Collider& other) {
    if (!other.isTrigger) return;
    if (auto* interactable = other.gameObject().GetComponent<IPlayerInteractable>()) interactable->Interact(*this);
}

void PlayerDude::OnTriggerExit(engine::Collider& other) {
    if (!other.isTrigger) return;
    // Looked up separately from the entry side, so an object may implement either interface alone.
    if (auto* stopable = other.gameObject().GetComponent<IPlayerInteractableStopable>())
        stopable->StopInteraction(*this);
}
