#include "game/player_data/ProgressHolder.h"

#include <climits>
#include <string>

#include "engine/log/Log.h"
#include "game/player_data/JsonHelper.h"

namespace Tamsky::Player {

namespace {
// Counters stop at the top instead of wrapping to a negative value.
void Increment(int& counter) {
    if (counter < INT_MAX) ++counter;
}
}  // namespace

ProgressHolder::ProgressHolder(int firstLevelIndex, int count, int skipped)
    : zeroLvlInd(firstLevelIndex), levelsCount(count), skipLevels(skipped) {}

int ProgressHolder::GetCurrentLevel() const {
    if (levelsCount == 0) return currentLevel;
    return currentLevel % levelsCount;
}

void ProgressHolder::IncrementLevelProgress() {
    Increment(currentGlobalLevelIndex);
    Increment(currentLevel);
    FireValueChangeEvent();
}

void ProgressHolder::NextGame() {
    Increment(gameGlobalIdx);
    FireValueChangeEvent();
}

void ProgressHolder::SerializeInto(Json& token) {
    JsonHelper::AddMember(token, "cl", currentLevel);
    JsonHelper::AddMember(token, "gl", currentGlobalLevelIndex);
    JsonHelper::AddMember(token, "gameCount", gameGlobalIdx);
}

void ProgressHolder::ApplyData(const Json& token) {
    currentGlobalLevelIndex = JsonHelper::TryParse<int>(&token, "gl", 1);
    currentLevel = JsonHelper::TryParse<int>(&token, "cl", zeroLvlInd);
    if (currentLevel < 0) {
        // No level has a negative index: left alone, the game could never load a level.
        engine::Log::Error("Player data: stored level index \"cl\" is " + std::to_string(currentLevel) +
                           "; starting from the first level (the next save stores the repaired index)");
        currentLevel = zeroLvlInd;
    }
    gameGlobalIdx = JsonHelper::TryParse<int>(&token, "gameCount", 0);
}

}  // namespace Tamsky::Player
