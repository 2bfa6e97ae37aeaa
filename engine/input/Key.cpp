/*
 * Maps keys to their text names and back through one table indexed by the enum value.
 */
#include "engine/input/Key.h"

#include <array>

namespace engine {
namespace {
// Must keep the order of the Key enum, as both lookups convert between index and key by a plain
// cast.
constexpr std::array<const char*, kKeyCount> kNames = {
    "Space", "C", "E", "W", "A", "S", "D", "Up", "Down", "Left", "Right", "Escape"};
}

const char* KeyName(Key key) { return kNames[static_cast<size_t>(key)]; }

std::optional<Key> KeyFromName(std::string_view name) {
    for (size_t i = 0; i < kKeyCount; ++i)
        if (name == kNames[i]) return static_cast<Key>(i);
    if (name == "Back") return Key::Escape;
    return std::nullopt;
}

std::string KnownKeyNames() {
    std::string out;
    for (size_t i = 0; i < kKeyCount; ++i) {
        if (i) out += ", ";
        out += kNames[i];
    }
    return out;
}

}  // namespace engine
