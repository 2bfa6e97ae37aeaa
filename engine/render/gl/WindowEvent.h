#pragma once
// WindowEvent: what the window reports to the frame loop, already translated from the OS:
// pointers in logical canvas pixels, keys reduced to the few the game reads, game
// controllers reduced to their left stick and a few buttons.
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/input/WindowKey.h"

namespace engine {

// Controller buttons by position on a standard pad (A is the bottom face button).
enum class PadButton { A, B, X, Y, Back, Start, DpadUp, DpadDown, DpadLeft, DpadRight, Other };

enum class WindowEventType {
    Quit,
    FocusLost,
    FocusGained,
    Minimised,  // also the app entering the background on a phone
    Restored,   // and coming back to the foreground
    Resized,    // size: the window's new size in screen points
    ToggleFullscreen,  // F11 or Alt+Enter; the window has not changed yet
    KeyDown,    // held keys do not repeat
    KeyUp,
    PointerDown,
    PointerMove,  // only while the pointer is down: a hovering mouse reports nothing
    PointerUp,
    PadAdded,     // pointer: the controller's id, also for the pad events below
    PadRemoved,   // whoever tracks the pad lets go of what it held
    PadStick,     // stick: the left stick, raw (no dead zone)
    PadButtonDown,
    PadButtonUp,
};

// The pointer id of the mouse; touches use the OS's finger id.
inline constexpr std::int64_t kMousePointer = -1;

struct WindowEvent {
    WindowEventType type = WindowEventType::Quit;
    WindowKey key = WindowKey::Space;  // for KeyDown and KeyUp
    glm::vec2 position{0.0f};          // for pointers: logical pixels from the bottom-left
    std::int64_t pointer = kMousePointer;  // for pads: the controller id
    PadButton button = PadButton::A;   // for PadButtonDown and PadButtonUp
    glm::vec2 stick{0.0f};             // for PadStick: x right, y up, each in [-1, 1]
    glm::ivec2 size{0};                // for Resized
};

}  // namespace engine
