#pragma once
// The run loop's side of the game hooks: the bot and the window's keys.
#include "game/GameHooks.h"

namespace engine {
enum class Key;
enum class WindowKey;
}  // namespace engine

namespace forgeland {

void InstallBot(engine::Engine& engine);
engine::Key ToKey(engine::WindowKey key);

}  // namespace forgeland
