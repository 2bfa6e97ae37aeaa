/*
 * Translates window keys to game keys with one stateless switch, so a key's press and release give
 * the same result.
 */
#include "engine/input/WindowKeys.h"

namespace engine {

std::optional<Key> KeyForWindowKey(WindowKey key) {
    using W = WindowKey;
    switch (key) {
        case W::Space: return Key::Space;
        case W::C: return Key::C;
        case W::E: return Key::E;
        case W::Back: return Key::Escape;
        case W::W: return Key::W;
        case W::A: return Key::A;
        case W::S: return Key::S;
        case W::D: return Key::D;
        case W::Up: return Key::UpArrow;
        case W::Down: return Key::DownArrow;
        case W::Left: return Key::LeftArrow;
        case W::Right: return Key::RightArrow;
        case W::Enter:
        case W::Other: return std::nullopt;
    }
    // Every enumerator returns above; only a value cast from outside the enum gets here, and it
    // counts as unread.
    return std::nullopt;
}

}  // namespace engine
