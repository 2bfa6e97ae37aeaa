/*
 * Checks that RawImageUVLoop moves the position of an image's texture rectangle by speed times
 * game time, keeps it from 0 up to but not including 1, and leaves its size alone. MakeScroller
 * builds the image and scroller, ticks move the rectangle, and Uv reads it back; the last test
 * calls Wrap directly for values at the edges.
 */
#include "game/view/RawImageUVLoop.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/loop/Engine.h"
#include "engine/loop/Time.h"
#include "game/GameTestKit.h"
#include "support/VectorMatchers.h"

namespace {

// The object stays inactive until the rectangle and speed are set, so the component never starts
// with defaults.
RawImageUVLoop& MakeScroller(engine::Scene& scene, glm::vec2 speed, engine::Rect uv) {
    auto& go = gametest::Dormant(scene, "Backdrop");
    go.AddComponent<engine::RectTransform>();
    auto& image = go.AddComponent<engine::RawImage>();
    image.uvRect = uv;
    auto& loop = go.AddComponent<RawImageUVLoop>();
    loop.speed = speed;
    go.SetActive(true);
    return loop;
}

engine::Rect& Uv(RawImageUVLoop& loop) { return loop.GetComponent<engine::RawImage>()->uvRect; }

}  // namespace

TEST(RawImageUVLoop, ScrollsTheTextureRectangleAndWrapsItWithinZeroToOne) {
    // Frames of 0.4 s of game time: 0.2 s frames at time scale 2.
    engine::Engine eng(gametest::FramesPerSecond(5));
    engine::Time::SetTimeScale(2);
    auto& scene = eng.world().CreateScene("T");

    struct Case {
        const char* what;
        glm::vec2 speed;
        engine::Rect uv;
        glm::vec2 after;  // x, y after one 0.4 s frame
    };
    // One frame adds 0.4 times the speed. First case: 0.9 + 0.2 = 1.1, which wraps to 0.1. Second:
    // 0 - 0.2 wraps to 0.8. Third: -0.1 wraps to 0.9 and 0.5 + 0.6 = 1.1 to 0.1.
    const std::vector<Case> cases = {
        {"past 1 wraps to the start", {0.5f, 0}, {0.9f, 0.3f, 2, 1}, {0.1f, 0.3f}},
        {"below 0 wraps to the end", {0, -0.5f}, {0.2f, 0, 1, 0.5f}, {0.2f, 0.8f}},
        {"both ways at once", {-0.25f, 1.5f}, {0, 0.5f, 1, 1}, {0.9f, 0.1f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& loop = MakeScroller(scene, c.speed, c.uv);
        eng.Tick();
        EXPECT_THAT(Uv(loop).min(), testing_support::Near(c.after, 1e-5f));
        // A size above 1 repeats the texture, so wrapping must apply to the position only.
        EXPECT_EQ(Uv(loop).width, c.uv.width);
        EXPECT_EQ(Uv(loop).height, c.uv.height);
        engine::Destroy(&loop.gameObject());
    }
}

TEST(RawImageUVLoop, AfterSecondsOfGameTimeTheRectangleHasScrolledSpeedTimesSeconds) {
    engine::Engine eng;  // 60 frames a second
    auto& scene = eng.world().CreateScene("T");
    auto& loop = MakeScroller(scene, {0.25f, -0.1f}, {0, 0, 1, 1});
    eng.RunSeconds(3);
    // 0.75 across; 0.3 down, which wraps to 0.7.
    EXPECT_THAT(Uv(loop).min(), testing_support::Near({0.75f, 0.7f}, 1e-4f));

    // With game time stopped, a further second must leave the rectangle where it was.
    engine::Time::SetTimeScale(0);
    eng.RunSeconds(1);
    EXPECT_THAT(Uv(loop).min(), testing_support::Near({0.75f, 0.7f}, 1e-4f));
}

// value - floor(value) rounds to exactly 1 for a value just below 0 in single precision.
TEST(RawImageUVLoop, WrapAlwaysStaysBelowOne) {
    const float tiny = -1e-9f;
    // Confirms the premise first: floats just below 1 are about 6e-8 apart, so 1 - 1e-9 rounds up
    // to 1.
    ASSERT_EQ(tiny - std::floor(tiny), 1.0f);
    EXPECT_GE(RawImageUVLoop::Wrap(tiny), 0.0f);
    EXPECT_LT(RawImageUVLoop::Wrap(tiny), 1.0f);
    // Whole numbers wrap to 0, and negatives count back from 1: -0.25 gives 0.75.
    EXPECT_EQ(RawImageUVLoop::Wrap(2.0f), 0.0f);
    EXPECT_NEAR(RawImageUVLoop::Wrap(-0.25f), 0.75f, 1e-7f);
}
