#pragma once
// From the window's keys to the input's: what a live source is told when a key goes down
// or up. Back (Esc, or a phone's back key) is the input's Escape.
#include <optional>

#include "engine/input/Key.h"
#include "engine/input/WindowKey.h"

namespace engine {

// None for Enter and Other: the game reads no such key.
std::optional<Key> KeyForWindowKey(WindowKey key);

}  // namespace engine
