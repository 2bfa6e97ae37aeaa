#pragma once
// InputSource: where input comes from (the live window, a replay file, the bot). The Input
// service polls the current source once per frame, at Phase::FrameStart.
#include <vector>

#include "engine/input/InputEvent.h"

namespace engine {

class InputSource {
public:
    virtual ~InputSource() = default;
    // Appends, in order, the events that happened up to `now` and were not yet polled.
    // [Units: now in seconds on the engine's clock]
    virtual void Poll(double now, std::vector<InputEvent>& out) = 0;
};

}  // namespace engine
