#pragma once
// ProgressHolder: the player's way through the levels, saved as "cl", "gl" and
// "gameCount" of the player document.
//
// `currentLevel` counts completed levels from `zeroLvlInd` and is never wrapped; the
// catalogue index is its remainder by the level count, so after the last level the first
// comes again. A corrupt negative "cl" is logged and read as `zeroLvlInd`; the counters
// stop at the largest int instead of wrapping.
#include "game/player_data/PlayerDataHolder.h"

namespace Tamsky::Player {

class ProgressHolder : public PlayerDataHolder {
public:
    // Stored unchanged; every other value is 0 until ApplyData.
    ProgressHolder(int zeroLvlInd, int levelsCount, int skipLevels);

    // The catalogue index to play: `currentLevel` modulo the level count (truncating, so
    // it keeps the sign of `currentLevel`); `currentLevel` itself when the count is 0.
    int GetCurrentLevel() const;
    // The current level is completed: "cl" and "gl" both go up by one; saves.
    virtual void IncrementLevelProgress();
    // A level is being started: "gameCount" goes up by one; saves.
    virtual void NextGame();

    int LevelsCount() const { return levelsCount; }
    int CurrentGlobalLevelIndex() const { return currentGlobalLevelIndex; }
    int GameGlobalIdx() const { return gameGlobalIdx; }

    void SerializeInto(Json& token) override;
    // Missing or null members: "gl" 1, "cl" `zeroLvlInd`, "gameCount" 0; a negative "cl"
    // also reads as `zeroLvlInd`, with an error. Raises nothing.
    void ApplyData(const Json& token) override;

protected:
    int currentGlobalLevelIndex = 0;  // "gl": running number of the level, from 1
    int currentLevel = 0;             // "cl": position in the catalogue, from 0, not wrapped
    int gameGlobalIdx = 0;            // "gameCount": level starts so far

private:
    int zeroLvlInd = 0;
    int levelsCount = 0;
    [[maybe_unused]] int skipLevels = 0;  // kept as given; nothing reads it
};

}  // namespace Tamsky::Player
