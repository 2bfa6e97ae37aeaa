#pragma once
// ScriptedSource: input set by code (the bot). What is set during a frame is applied at
// the start of the next one.
#include <string>
#include <vector>

#include "engine/input/InputSource.h"

namespace engine {

class ScriptedSource final : public InputSource {
public:
    // Queues a stick event only when the vector changes.
    void SetStick(float h, float v);
    void SetKey(Key key, bool down);
    void Click(const std::string& objectName);
    void Push(InputEvent event);

    void Poll(double now, std::vector<InputEvent>& out) override;

private:
    std::vector<InputEvent> queue_;
    glm::vec2 stick_{0, 0};
};

}  // namespace engine
