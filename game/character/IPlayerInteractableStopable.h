#pragma once
// IPlayerInteractableStopable: told when the player character stops touching the trigger.
class PlayerDude;

class IPlayerInteractableStopable {
public:
    virtual ~IPlayerInteractableStopable() = default;
    virtual void StopInteraction(PlayerDude& playerDude) = 0;
};
