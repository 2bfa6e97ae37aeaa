#pragma once
// The keys the game and the window layer know, with the names replay files use.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class Key {
    Space,
    C,
    E,
    W,
    A,
    S,
    D,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    Escape,  // the back key
};
inline constexpr size_t kKeyCount = static_cast<size_t>(Key::Escape) + 1;

// Names in replay files: "Space", "C", "E", "W", "A", "S", "D", "Up", "Down", "Left",
// "Right", "Escape" (also accepted: "Back" for Escape).
const char* KeyName(Key key);
std::optional<Key> KeyFromName(std::string_view name);
// "Space, C, E, ...": for error messages.
std::string KnownKeyNames();

}  // namespace engine
