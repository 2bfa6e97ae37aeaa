/*
 * Keeps the count of completed levels in a service of the engine, so each engine has its own.
 */
#include "game/core/RunProgress.h"

#include "engine/loop/Engine.h"

namespace game {

namespace {
struct RunProgress {
    int levelsCompleted = 0;
};
}  // namespace

int LevelsCompleted(engine::Engine& engine) {
    // Before the first completed level there may be no service yet, which reads as 0.
    const RunProgress* progress = engine.FindService<RunProgress>();
    return progress ? progress->levelsCompleted : 0;
}

void CountCompletedLevel(engine::Engine& engine) { ++engine.Service<RunProgress>().levelsCompleted; }

}  // namespace game
