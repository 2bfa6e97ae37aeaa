/*
 * Forwards to AutoplayAgent and later finds the agent again as an engine service, so callers of
 * these functions need not include its header.
 */
#include "game/bot/InstallAutoplay.h"

#include "game/bot/AutoplayAgent.h"

namespace game {

void InstallAutoplay(engine::Engine& engine) { AutoplayAgent::Install(engine); }

void InstallAutoplay(engine::Engine& engine, const BotProfile& profile, uint64_t seed) {
    AutoplayAgent::Install(engine, profile, seed);
}

bool AutoplayFailed(engine::Engine& engine) {
    const AutoplayAgent* agent = engine.FindService<AutoplayAgent>();
    return agent && agent->Failed();
}

}  // namespace game
