#pragma once
// WindowEvent: what the window reports to the frame loop, already translated from the OS:
// pointers in logical canvas pixels, keys reduced to the few the game reads.
#include <cstdint>

#include <glm/glm.hpp>

namespace engine {

enum class WindowKey { Space, C, E, Back, W, A, S, D, Up, Down, Left, Right };

enum class WindowEventType {
    Quit,
    FocusLost,
    FocusGained,
    Minimised,  // also the app entering the background on a phone
    Restored,   // and coming back to the foreground
    KeyDown,    // held keys do not repeat
    KeyUp,
    PointerDown,
    PointerMove,  // only while the pointer is down: a hovering mouse reports nothing
    PointerUp,
};

// The pointer id of the mouse; touches use the OS's finger id.
inline constexpr std::int64_t kMousePointer = -1;

struct WindowEvent {
    WindowEventType type = WindowEventType::Quit;
    WindowKey key = WindowKey::Space;  // for KeyDown and KeyUp
    glm::vec2 position{0.0f};          // for pointers: logical pixels from the bottom-left
    std::int64_t pointer = kMousePointer;
};

}  // namespace engine
