#include "game/player_data/ProgressHolder.h"

#include "game/player_data/JsonHelper.h"

namespace Tamsky::Player {

ProgressHolder::ProgressHolder(int zeroLvlInd, int levelsCount, int skipLevels)
    : zeroLvlInd(zeroLvlInd), levelsCount(levelsCount), skipLevels(skipLevels) {}

int ProgressHolder::GetCurrentLevel() const {
    if (levelsCount == 0) return currentLevel;
    return currentLevel % levelsCount;
}

void ProgressHolder::IncrementLevelProgress() {
    currentGlobalLevelIndex += 1;
    currentLevel += 1;
    FireValueChangeEvent();
}

void ProgressHolder::NextGame() {
    gameGlobalIdx += 1;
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
    gameGlobalIdx = JsonHelper::TryParse<int>(&token, "gameCount", 0);
}

}  // namespace Tamsky::Player
