#pragma once
// InputEvent: one thing that happened at the input. Sources produce them, the Input
// service applies them at the start of a frame, the replay file and the Recorder store
// them. Pointer events are the one kind a replay file does not hold: the live source turns
// a drag on the stick area into stick events, which it does hold.
#include <string>

#include <glm/glm.hpp>

#include "engine/input/Key.h"

namespace engine {

enum class InputEventKind { Stick, Key, Click, Pause, Quit, Pointer };
enum class PointerPhase { Down, Move, Up };

struct InputEvent {
    InputEventKind kind = InputEventKind::Stick;
    double t = 0;                  // [Units: seconds on the engine's clock]
    glm::vec2 stick{0, 0};         // Stick: the joystick axes from now on, each in [-1, 1]
    Key key = Key::Space;          // Key
    bool down = false;             // Key: pressed (true) or released
    std::string name;              // Click: the object name of the button
    bool paused = false;           // Pause: to the background (true) or back
    PointerPhase phase = PointerPhase::Down;  // Pointer
    glm::vec2 position{0, 0};      // Pointer: [Units: logical pixels from the bottom-left]
    bool onStick = false;          // Pointer: the touch drives the on-screen stick

    static InputEvent Stick(float h, float v, double t = 0);
    static InputEvent KeyChange(Key key, bool down, double t = 0);
    static InputEvent Click(std::string objectName, double t = 0);
    static InputEvent Pause(bool paused, double t = 0);
    static InputEvent Quit(double t = 0);
    static InputEvent Pointer(PointerPhase phase, glm::vec2 position, bool onStick, double t = 0);
};

}  // namespace engine
