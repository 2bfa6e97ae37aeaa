/*
 * Stores a start-up hook that installs the agent on the engine, then makes that agent's Failed()
 * the run's failure check.
 */
#include "game/bot/InstallAutoplay.h"

#include "game/GameHooks.h"
#include "game/bot/AutoplayAgent.h"

namespace game {

void InstallAutoplay() {
    auto& hooks = forgeland::GameHooks::Get();
    hooks.installBot = [](engine::Engine& engine) {
        AutoplayAgent& agent = AutoplayAgent::Install(engine);
        forgeland::GameHooks::Get().runFailed = [&agent] { return agent.Failed(); };
    };
}

}  // namespace game
