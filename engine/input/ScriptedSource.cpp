/*
 * Queues events set by code and hands them over in order, emptying the queue, when polled.
 */
#include "engine/input/ScriptedSource.h"

namespace engine {

void ScriptedSource::SetStick(float h, float v) {
    glm::vec2 s{h, v};
    // A first SetStick(0, 0) queues nothing, since stick_ starts at zero.
    if (s == stick_) return;
    stick_ = s;
    queue_.push_back(InputEvent::Stick(h, v));
}

void ScriptedSource::SetKey(Key key, bool down) { queue_.push_back(InputEvent::KeyChange(key, down)); }
void ScriptedSource::Click(const std::string& objectName) { queue_.push_back(InputEvent::Click(objectName)); }
void ScriptedSource::Push(InputEvent event) { queue_.push_back(std::move(event)); }

void ScriptedSource::Poll(double, std::vector<InputEvent>& out) {
    for (auto& e : queue_) out.push_back(std::move(e));
    queue_.clear();
}

}  // namespace engine
