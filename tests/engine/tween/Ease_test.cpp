/*
 * Checks the easing curves as plain functions of progress, without an engine. One test holds the
 * listed curves to their shared contract at and beyond both ends, and the other compares single
 * values worked out by hand.
 */
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

namespace {

using engine::Ease;
using engine::EaseValue;

// The list is kept by hand: a new curve is covered by the end point test only once it is added
// here.
const Ease kAllEases[] = {Ease::Linear,   Ease::InQuad, Ease::OutQuad,   Ease::InOutQuad,
                          Ease::InCubic,  Ease::OutCubic, Ease::InOutCubic, Ease::InSine,
                          Ease::OutSine,  Ease::InOutSine, Ease::OutBack};

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
    for (Ease e : kAllEases) {
        EXPECT_NEAR(EaseValue(e, 0.0f), 0.0f, 1e-6f) << int(e);
        EXPECT_NEAR(EaseValue(e, 1.0f), 1.0f, 1e-6f) << int(e);
        // Out of range is clamped, not extrapolated.
        EXPECT_NEAR(EaseValue(e, -0.5f), 0.0f, 1e-6f) << int(e);
        EXPECT_NEAR(EaseValue(e, 1.5f), 1.0f, 1e-6f) << int(e);
    }
}

TEST(Ease, ValuesAtKnownPoints) {
    struct Case {
        Ease ease;
        float t, expected;
    };
    // OutQuad is 1 - (1 - t)², so 0.25 gives 1 - 0.5625 = 0.4375. InOutQuad is 2t² in its first
    // half, 0.125 at 0.25, and mirrors that to 0.875 at 0.75.
    const Case cases[] = {
        {Ease::OutQuad, 0.5f, 0.75f},  // the game's default: three quarters of the way at half time
        {Ease::OutQuad, 0.25f, 0.4375f},
        {Ease::Linear, 0.5f, 0.5f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::OutSine, 0.5f, 0.70710678f},
    };
    for (const Case& c : cases) EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-5f) << int(c.ease) << " at " << c.t;
}

}  // namespace
