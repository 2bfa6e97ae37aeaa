/*
 * Turns the region list into a stack and steps through it by completion events. OnLevelLoaded and
 * ResumeLoaded both fill the stack through TakeRegions; the first then plays the top region, the
 * second only listens to it. From there each region's OnComplete leads back to StartNextRegion,
 * until the stack is empty and the level completes.
 */
#include "game/core/Level.h"

#include <climits>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/prefs/PlayerPrefs.h"

namespace Core {

void Level::OnLevelLoaded(const std::string& templateName) {
    TakeRegions(templateName);
    if (regions.empty()) engine::Log::Warning("Level " + templateName + " has no regions: it completes at once");
    StartNextRegion();
}

void Level::TakeRegions(const std::string& templateName) {
    name = templateName;
    // Pushed in list order, so the last entry is played first.
    regions.clear();
    for (auto& region : regionList) {
        if (region) regions.push_back(region);
        else engine::Log::Warning("Level " + templateName + ": an empty entry of regionList is skipped");
    }
    regionList.clear();
    regionList.shrink_to_fit();
    // Counted after empty entries are skipped, because RegionsDone subtracts the stack's size from
    // it.
    regionCount = static_cast<int>(regions.size());
}

int Level::RegionsDone() const {
    // With 5 regions, 2 still stacked and 1 being played, this gives 5 - 2 - 1 = 2.
    return regionCount - static_cast<int>(regions.size()) - (currentRegion.Raw() ? 1 : 0);
}

void Level::ResumeLoaded(const std::string& templateName, int regionsDone) {
    TakeRegions(templateName);
    // Stops early if the template shrank: 3 done but only 2 regions leaves an empty stack, and the
    // level completes.
    for (int i = 0; i < regionsDone && !regions.empty(); ++i) regions.pop_back();
    while (!regions.empty() && !regions.back()) regions.pop_back();
    if (regions.empty()) {
        StartNextRegion();  // completes
        return;
    }
    currentRegion = regions.back();
    regions.pop_back();
    currentRegion->OnComplete.Subscribe(this, &Level::OnRegionComplete);
}

void Level::StartNextRegion() {
    // A region destroyed since loading cannot be played; it is passed over.
    while (!regions.empty() && !regions.back()) regions.pop_back();
    if (regions.empty()) {
        SetRegionSaveInd(0);
        // Set before the event, so a listener that asks IsComplete gets true.
        complete = true;
        OnLevelComplete.Raise();
        return;
    }
    currentRegion = regions.back();
    regions.pop_back();
    currentRegion->OnComplete.Subscribe(this, &Level::OnRegionComplete);
    currentRegion->Play();
    const int started = RegionSaveInd();
    SetRegionSaveInd(started < INT_MAX ? started + 1 : started);  // a count, never wrapped
}

void Level::OnRegionComplete() {
    engine::Ref<Region> done = currentRegion;
    if (done) done->OnComplete.Unsubscribe(this, &Level::OnRegionComplete);
    // Cleared before Close, so from here RegionsDone counts the finished region; `done` keeps it
    // reachable for closing.
    currentRegion.Reset();
    // Closed before the next region starts: it finds the tutorial and the camera free.
    if (done) done->Close();
    StartNextRegion();
}

// A count of regions started: never negative.
int Level::RegionSaveInd() { return engine::PlayerPrefs::GetIntInRange(kRegionKey, 0, 0, INT_MAX); }

void Level::SetRegionSaveInd(int value) {
    engine::PlayerPrefs::SetInt(kRegionKey, value);
    engine::PlayerPrefs::Save();
}

void Level::DumpState(nlohmann::ordered_json& out) const {
    out["name"] = name;
    out["currentRegion"] = currentRegion ? nlohmann::ordered_json(currentRegion->gameObject().Path()) : nullptr;
    out["regionsLeft"] = regions.size();
    out["complete"] = complete;
}

}  // namespace Core
