#pragma once
// CommitZone: a trigger area in which the player character hands over what it carries.
// Once the entering character stands still, the zone takes matching items out of its bag
// one every 0.1 s (game time) and gives each to the spot for its resource, spot by spot in
// the order the spots were added, until the spots are full or the bag has nothing more
// they need. Leaving stops the transfer; staying after it ends gives no second one.
//
//   Idle --Interact--> Waiting (character moving) --stands still--> Transferring --> Done
//   StopInteraction or Clear from any state: Idle
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/tasks/FrameTask.h"
#include "game/building/AResourcesSpot.h"
#include "game/character/IPlayerInteractable.h"
#include "game/character/IPlayerInteractableStopable.h"
#include "game/character/PlayerDude.h"

namespace Building {

class CommitZone : public engine::Behaviour, public IPlayerInteractable, public IPlayerInteractableStopable {
public:
    // The zone's spots as scene data lists them; a zone with counters replaces the list
    // with its sites at creation.
    std::vector<engine::Ref<AResourcesSpot>> counters;

    void Fields(engine::FieldVisitor& v) override { v("counters", counters); }

    // Files the spots by resource name. A second spot for the same name is reported; it and
    // every spot after it stay out.
    void Awake() override;

    // Stops a running transfer and destroys every spot component (not their objects).
    virtual void Clear();
    // Appends the spot and files it under its name; a duplicate name is reported and left
    // out of the filing (it stays in counters).
    virtual void AddSpot(AResourcesSpot& spot);
    // Starts the transfer, unless one was started since the character last left.
    void Interact(PlayerDude& playerDude) override;
    void StopInteraction(PlayerDude& playerDude) override;

    // The spots by the resource they take, in the order they were added.
    const std::vector<std::pair<std::string, engine::Ref<AResourcesSpot>>>& Map() const { return map; }

protected:
    // False (with an error naming the zone and the name) when the name is taken.
    bool AddToMap(AResourcesSpot& spot);
    void StopSpend();

private:
    engine::FrameTask Spend(engine::Ref<PlayerDude> playerDude);

    std::vector<std::pair<std::string, engine::Ref<AResourcesSpot>>> map;
    std::optional<engine::CoroutineId> spendCoroutine;  // held from Interact to StopInteraction
};

}  // namespace Building
