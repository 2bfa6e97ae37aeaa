#include "game/player_data/ProgressHolder.h"

#include <climits>
#include <string>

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
    // With 10 levels, a stored 23 gives index 3; the check above keeps this from dividing by zero.
    return currentLevel % levelsCount;
}

void ProgressHolder::IncrementLevelProgress() {
    Increment(currentGlobalLevelIndex);
    Increment(currentLevel);
    // Raised once, after both counters have moved, so a subscriber that serializes here does not
    // store one without the other.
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
    // The valid ranges: no level has a negative position (left alone, the game could never
    // load one), level numbers count from 1. The next save stores what was repaired.
    currentGlobalLevelIndex = JsonHelper::TryParseInRange(&token, "gl", 1, 1, INT_MAX);
    currentLevel = JsonHelper::TryParseInRange(&token, "cl", zeroLvlInd, 0, INT_MAX);
    gameGlobalIdx = JsonHelper::TryParseInRange(&token, "gameCount", 0, 0, INT_MAX);
}

}  // namespace Tamsky::Player
