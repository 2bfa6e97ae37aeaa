#pragma once
// BridgeAdType: the kinds of ad the bridge library knows. The values cross to Java as its
// 32-bit int, so they are fixed.
#include <cstdint>

enum class BridgeAdType : std::int32_t {
    NATIVE = 0,
    BANNER = 1,
    INTER = 2,
    INTER_VIDEO = 3,
    REWARD = 4,
    SPLASH = 5,
};
