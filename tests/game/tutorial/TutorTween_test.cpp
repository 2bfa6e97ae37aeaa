#include "game/tutorial/TutorTween.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/loop/Engine.h"
#include "game/GameTestKit.h"

namespace {

struct Swing {
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    float yAtMaxX = 0;
    void Add(glm::vec2 offset) {
        if (offset.x > maxX) yAtMaxX = offset.y;
        minX = std::min(minX, offset.x);
        maxX = std::max(maxX, offset.x);
        minY = std::min(minY, offset.y);
        maxY = std::max(maxY, offset.y);
    }
};

// Samples the hand's offset from where it started for `seconds` of frames.
template <class Read>
Swing Sample(engine::Engine& eng, double seconds, glm::vec2 start, Read read) {
    Swing swing;
    const long frames = long(seconds * eng.config().fps);
    for (long i = 0; i < frames; ++i) {
        eng.Tick();
        swing.Add(read() - start);
    }
    return swing;
}

constexpr double kPeriod = 2 * M_PI / (0.5 * 7);  // of the side-to-side swing, about 1.8 s

}  // namespace

// A widget moves by its anchored position: its Transform position plays no part in layout.
TEST(TutorTween, AHandWidgetSwingsAFigureEightAroundWhereItStarted) {
    engine::Engine eng;
    auto& scene = eng.world().CreateScene("T");
    auto& canvas = gametest::MakeCanvas(scene);
    auto& hand = gametest::Dormant(scene, "Hand", &canvas);
    auto& rect = hand.AddComponent<engine::RectTransform>();
    rect.anchoredPosition = {200, -300};
    hand.AddComponent<TutorTween>();
    hand.SetActive(true);

    const Swing swing = Sample(eng, kPeriod, {200, -300}, [&] { return rect.anchoredPosition; });
    // 180 units either side, 75 up and down; sampled at 60 frames a second.
    EXPECT_NEAR(swing.maxX, 180, 0.5f);
    EXPECT_NEAR(swing.minX, -180, 0.5f);
    EXPECT_NEAR(swing.maxY, 75, 0.5f);
    EXPECT_NEAR(swing.minY, -75, 0.5f);
    // Up and down at twice the rate: furthest right, the hand is back at mid height (within
    // what one frame of the swing moves it).
    EXPECT_NEAR(swing.yAtMaxX, 0, 5);
}

TEST(TutorTween, AnObjectInTheWorldSwingsByItsLocalPosition) {
    engine::Engine eng;
    auto& scene = eng.world().CreateScene("T");
    auto& hand = gametest::Dormant(scene, "Hand");
    hand.transform().SetLocalPosition({1, 2, 3});
    auto& tween = hand.AddComponent<TutorTween>();
    tween.xScale = 2;
    tween.yScale = 1;
    hand.SetActive(true);

    const Swing swing = Sample(eng, kPeriod, {1, 2}, [&] {
        const glm::vec3 p = hand.transform().localPosition();
        return glm::vec2(p.x, p.y);
    });
    EXPECT_NEAR(swing.maxX, 2, 0.01f);
    EXPECT_NEAR(swing.minY, -1, 0.01f);
    EXPECT_EQ(hand.transform().localPosition().z, 3);
}
