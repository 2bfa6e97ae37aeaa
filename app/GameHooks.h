#pragma once
// The window's keys, as the game reads them.
#include <optional>

namespace engine {
enum class Key;
enum class WindowKey;
}  // namespace engine

namespace forgeland {

// None for the keys the game does not read.
std::optional<engine::Key> ToKey(engine::WindowKey key);

}  // namespace forgeland
