/*
 * Keeps the building hidden until the zone completes, then swaps it in for the site's view before
 * the base class raises Complete.
 */
#include "game/building/BuildingSite.h"

#include "game/audio/GameAudioManager.h"
#include "game/building/BuildingReveal.h"

namespace Building {

void BuildingSite::Awake() {
    if (building) building->SetActive(false);
    CommitZoneWithCounter::Awake();
}

void BuildingSite::ProcessFinish() {
    if (ui) ui->SetActive(false);
    if (building) {
        // Has to precede Play, whose measuring skips inactive objects.
        building->SetActive(true);
        BuildingReveal::Play(*building);
    }
    CommitZoneWithCounter::ProcessFinish();
    onBuildFinished.Invoke();
    if (auto* audio = GameAudioManager::Instance()) audio->PlayBuildSound();
}

}  // namespace Building
