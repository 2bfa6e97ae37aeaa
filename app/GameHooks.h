#pragma once
// The run loop's side of the game hooks: the bot and the window's keys.
#include <optional>

#include "game/GameHooks.h"

namespace engine {
enum class Key;
enum class WindowKey;
}  // namespace engine

namespace forgeland {

void InstallBot(engine::Engine& engine);
// None for the keys the game does not read.
std::optional<engine::Key> ToKey(engine::WindowKey key);

}  // namespace forgeland
