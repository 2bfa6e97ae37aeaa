/*
 * Builds input events, one factory per kind. Each sets the kind, the time and the fields that kind
 * uses; the others keep their defaults, so a reader must look at kind before using them. Nothing
 * is clamped here: a stick event carries the axes as given, and Input::Apply limits them when it
 * stores the vector.
 */
#include "engine/input/InputEvent.h"

namespace engine {

InputEvent InputEvent::Stick(float h, float v, double t) {
    InputEvent e;
    e.kind = InputEventKind::Stick;
    e.stick = {h, v};
    e.t = t;
    return e;
}
InputEvent InputEvent::KeyChange(Key key, bool down, double t) {
    InputEvent e;
    e.kind = InputEventKind::Key;
    e.key = key;
    e.down = down;
    e.t = t;
    return e;
}
InputEvent InputEvent::Click(std::string objectName, double t) {
    InputEvent e;
    e.kind = InputEventKind::Click;
    e.name = std::move(objectName);
    e.t = t;
    return e;
}
InputEvent InputEvent::Pause(bool paused, double t) {
    InputEvent e;
    e.kind = InputEventKind::Pause;
    e.paused = paused;
    e.t = t;
    return e;
}
InputEvent InputEvent::Quit(double t) {
    InputEvent e;
    e.kind = InputEventKind::Quit;
    e.t = t;
    return e;
}
InputEvent InputEvent::Pointer(PointerPhase phase, glm::vec2 position, bool onStick, double t) {
    InputEvent e;
    e.kind = InputEventKind::Pointer;
    e.phase = phase;
    e.position = position;
    e.onStick = onStick;
    e.t = t;
    return e;
}

}  // namespace engine
