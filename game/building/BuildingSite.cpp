/*
 * Hides the building before the base class wakes and reveals it before the base class finishes, so
 * onBuildFinished is invoked with it already switched on.
 */
#include "game/building/BuildingSite.h"

#include "game/audio/GameAudioManager.h"

namespace Building {

void BuildingSite::Awake() {
    if (building) building->SetActive(false);
    CommitZoneWithCounter::Awake();
}

void BuildingSite::ProcessFinish() {
    if (ui) ui->SetActive(false);
    if (building) building->SetActive(true);
    CommitZoneWithCounter::ProcessFinish();
    onBuildFinished.Invoke();
    if (auto* audio = GameAudioManager::Instance()) audio->PlayBuildSound();
}

}  // namespace Building
