#pragma once
// Easing curves: map the linear progress of a tween, t in [0, 1], to the eased progress.
// Every curve gives 0 at t = 0 and 1 at t = 1; OutBack overshoots 1 on the way.
// The game uses the default, quadratic ease-out, everywhere; the others exist for
// editor-configured tween animations.
#include <algorithm>
#include <cstdint>
#include <cmath>

#include "engine/core/Fields.h"

namespace engine {

enum class Ease : uint8_t {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    OutBack,
};

constexpr Ease kDefaultEase = Ease::OutQuad;

// [Limits: 0 <= t <= 1] t outside is clamped. Inline: it sits in the tween step's inner loop.
inline float EaseValue(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    constexpr float kHalfPi = 1.57079632679f;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2.0f - t);
        case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: return 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t);
        case Ease::InOutCubic: return t < 0.5f ? 4.0f * t * t * t : 1.0f - 4.0f * (1.0f - t) * (1.0f - t) * (1.0f - t);
        case Ease::InSine: return 1.0f - std::cos(t * kHalfPi);
        case Ease::OutSine: return std::sin(t * kHalfPi);
        case Ease::InOutSine: return 0.5f * (1.0f - std::cos(t * 2.0f * kHalfPi));
        case Ease::OutBack: {
            constexpr float s = 1.70158f;
            const float u = t - 1.0f;
            return 1.0f + u * u * ((s + 1.0f) * u + s);
        }
    }
    return t;
}

template <>
const EnumNames* EnumNamesOf<Ease>();

}  // namespace engine
