#pragma once
// Engine configs for tests. The simulated clock makes one frame exactly 1/fps seconds, so a
// test picks a rate that lands its waits and tweens on whole frames.
#include "engine/loop/Engine.h"

namespace testing_support {

// [Limits: 1 <= fps <= 1000]
inline engine::EngineConfig FramesPerSecond(int fps) {
    engine::EngineConfig config;
    config.fps = fps;
    return config;
}

// 100 frames a second: a wait of a tenth of a second is ten frames.
inline engine::EngineConfig TenMillisecondFrames() { return FramesPerSecond(100); }

}  // namespace testing_support
