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

bool InputEvent::SamePayload(const InputEvent& o) const {
    if (kind != o.kind) return false;
    switch (kind) {
        case InputEventKind::Stick: return stick == o.stick;
        case InputEventKind::Key: return key == o.key && down == o.down;
        case InputEventKind::Click: return name == o.name;
        case InputEventKind::Pause: return paused == o.paused;
        case InputEventKind::Quit: return true;
        case InputEventKind::Pointer: return phase == o.phase && position == o.position && onStick == o.onStick;
    }
    return false;
}

}  // namespace engine
