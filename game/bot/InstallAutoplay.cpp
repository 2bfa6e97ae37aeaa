#include "game/bot/InstallAutoplay.h"

#include "game/GameHooks.h"
#include "game/bot/AutoplayAgent.h"

namespace game {

void InstallAutoplay() {
    forgeland::GameHooks::Get().installBot = [](engine::Engine& engine) { AutoplayAgent::Install(engine); };
}

}  // namespace game
