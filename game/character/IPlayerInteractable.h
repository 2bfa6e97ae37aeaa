#pragma once
// IPlayerInteractable: something the player character uses by touching its trigger (a
// loose item, a pile, a delivery zone, a stash). Touching is interacting: PlayerDude calls
// Interact when the contact begins. Implementers guard themselves against repeated calls.
class PlayerDude;

class IPlayerInteractable {
public:
    virtual ~IPlayerInteractable() = default;
    virtual void Interact(PlayerDude& playerDude) = 0;
};
