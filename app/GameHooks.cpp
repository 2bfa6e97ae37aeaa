/*
 * Translates window keys into the game's input keys, one to one, with the window's Back key read
 * as Escape.
 */
#include "app/GameHooks.h"

#include "engine/input/Key.h"
#include "engine/render/gl/WindowEvent.h"

namespace forgeland {

std::optional<engine::Key> ToKey(engine::WindowKey key) {
    using W = engine::WindowKey;
    using K = engine::Key;
    switch (key) {
        case W::Space: return K::Space;
        case W::C: return K::C;
        case W::E: return K::E;
        case W::Back: return K::Escape;
        case W::W: return K::W;
        case W::A: return K::A;
        case W::S: return K::S;
        case W::D: return K::D;
        case W::Up: return K::UpArrow;
        case W::Down: return K::DownArrow;
        case W::Left: return K::LeftArrow;
        case W::Right: return K::RightArrow;
        case W::Other: return std::nullopt;
    }
    // The switch has no default; this covers a value outside the named enumerators.
    return std::nullopt;
}

}  // namespace forgeland
