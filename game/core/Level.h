#pragma once
// Level: the root component of every level template. When the loader hands the new copy
// over, it stacks the regions of `regionList` and plays them one after another, from the
// LAST entry of the list to the first; when none is left it raises OnLevelComplete.
//
// When the region being played completes (its battle won, or E), the level closes it
// (Region::Close) before it starts the next, so both ways leave the same behind.
//
// It keeps the template's name as its Name, so level-end records name the level.
//
// "region" in the preference store counts the regions started in the level being played:
// +1 at each region start, back to 0 when the level completes. Nothing resumes from it.
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/core/ALevel.h"
#include "game/core/Region.h"

namespace Core {

class Level : public Tamsky::Leveling::ALevel {
public:
    static constexpr const char* kRegionKey = "region";

    // Editor-set; emptied when the level is loaded (the stack takes its entries over).
    std::vector<engine::Ref<Region>> regionList;

    void Fields(engine::FieldVisitor& v) override { v("regionList", regionList); }
    void DumpState(nlohmann::ordered_json& out) const override;

    // Raised once, when the last region has completed.
    engine::Event<> OnLevelComplete;

    void OnLevelLoaded(const std::string& templateName) override;

    // The region being played, or null.
    Region* CurrentRegion() const { return currentRegion.Get(); }
    // OnLevelComplete has been raised: lets a listener that subscribes late catch up.
    bool IsComplete() const { return complete; }

    // The regions finished so far (the one being played is not counted).
    int RegionsDone() const;
    // In place of OnLevelLoaded, for a copy that replaces a running level of the same
    // template (the level tools reload it when its files change): the first `regionsDone`
    // regions count as finished and the next one is being played, but nobody is moved to
    // its start point and the stored region count stays as it was. Finishing more regions
    // than the template now has completes the level.
    void ResumeLoaded(const std::string& templateName, int regionsDone);

private:
    void TakeRegions(const std::string& templateName);
    void StartNextRegion();
    void OnRegionComplete();

    static int RegionSaveInd();
    static void SetRegionSaveInd(int value);

    std::vector<engine::Ref<Region>> regions;  // still to play; the back is the top
    int regionCount = 0;                        // regions taken from regionList
    engine::Ref<Region> currentRegion;
    bool complete = false;
};

}  // namespace Core
