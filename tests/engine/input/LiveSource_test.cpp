// The live window's input: a drag on the lower screen is the stick with its base where the
// finger landed; presses elsewhere or on a ui widget are plain pointer presses; WASD and
// the arrows push the stick like a drag would.
#include "engine/input/LiveSource.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/loop/Engine.h"
#include "support/VectorMatchers.h"

namespace {

using engine::Input;
using engine::Key;
using testing_support::Near;

class LiveSourceTest : public ::testing::Test {
protected:
    engine::Engine eng;
    engine::LiveSource& live = Input::Current().UseSource<engine::LiveSource>();
    const engine::StickState& stick = Input::Current().stick();
    const engine::PointerState& pointer = Input::Current().pointer();
};

TEST_F(LiveSourceTest, DragOnTheLowerScreenPushesTheStickFromWhereItLanded) {
    live.OnPointerDown(200, 300);
    eng.Tick();
    EXPECT_TRUE(stick.touching);
    EXPECT_EQ(stick.touchBase, glm::vec2(200, 300));
    EXPECT_EQ(stick.vector, glm::vec2(0, 0));
    EXPECT_FALSE(pointer.held);

    live.OnPointerMove(200, 300 + 60);  // 60 of 150 pixels up
    eng.Tick();
    EXPECT_FLOAT_EQ(stick.vector.y, 0.4f);
    live.OnPointerMove(200 - 600, 300);  // far past the rim
    eng.Tick();
    EXPECT_EQ(stick.vector, glm::vec2(-1, 0));

    live.OnPointerUp(-400, 300);
    eng.Tick();
    EXPECT_FALSE(stick.touching);
    EXPECT_EQ(stick.vector, glm::vec2(0, 0));
}

TEST_F(LiveSourceTest, PressesAboveTheStickAreaOrOnAWidgetArePlainPointerPresses) {
    live.SetUiHitTest([](glm::vec2 p) { return p.x < 100; });
    for (glm::vec2 at : {glm::vec2(500, 1500), glm::vec2(50, 200)}) {
        live.OnPointerDown(at.x, at.y);
        eng.Tick();
        EXPECT_TRUE(pointer.pressed);
        EXPECT_TRUE(pointer.held);
        EXPECT_FALSE(stick.touching);
        live.OnPointerMove(at.x + 300, at.y);
        live.OnPointerUp(at.x + 300, at.y);
        eng.Tick();
        EXPECT_TRUE(pointer.released);
        EXPECT_EQ(stick.vector, glm::vec2(0, 0));
    }
}

TEST_F(LiveSourceTest, KeysPushTheStickLikeADragAndKeepTheirKeyEvents) {
    live.OnKey(Key::W, true);
    live.OnKey(Key::D, true);
    eng.Tick();
    EXPECT_TRUE(Input::Current().GetKeyDown(Key::W));
    EXPECT_THAT(stick.vector, Near({0.7071f, 0.7071f}, 1e-4f));

    // A finger on the stick wins over the keys; lifting it returns to what they hold.
    live.OnPointerDown(500, 500);
    live.OnPointerMove(500, 500 - 150);
    eng.Tick();
    EXPECT_EQ(stick.vector, glm::vec2(0, -1));
    live.OnPointerUp(500, 350);
    live.OnKey(Key::W, false);
    eng.Tick();
    EXPECT_EQ(stick.vector, glm::vec2(1, 0));
}

// Touch: the first finger holds the stick; a second one (a pinch, a palm) is ignored whole.
TEST_F(LiveSourceTest, SecondFingerNeitherMovesTheBaseNorTakesTheStickAndTheFirstLiftingReleases) {
    constexpr std::int64_t first = 7, second = 8;
    live.OnPointerDown(300, 400, first);
    live.OnPointerMove(300 + 75, 400, first);
    eng.Tick();
    ASSERT_EQ(stick.vector, glm::vec2(0.5f, 0));

    // A pinch: the second finger lands on the stick area, on the upper screen, and moves.
    live.OnPointerDown(600, 200, second);
    live.OnPointerMove(900, 200, second);
    live.OnPointerDown(500, 1500, second);
    eng.Tick();
    EXPECT_EQ(stick.touchBase, glm::vec2(300, 400));
    EXPECT_EQ(stick.vector, glm::vec2(0.5f, 0));
    EXPECT_FALSE(pointer.pressed) << "the second finger made a plain press";

    // Its release lets go of nothing; the first finger still steers.
    live.OnPointerUp(900, 200, second);
    live.OnPointerMove(300, 400 - 150, first);
    eng.Tick();
    EXPECT_TRUE(stick.touching);
    EXPECT_EQ(stick.vector, glm::vec2(0, -1));

    // The first lifts while another finger is down: released, and the other is no stick.
    live.OnPointerDown(600, 200, second);
    live.OnPointerUp(300, 250, first);
    live.OnPointerMove(900, 200, second);
    eng.Tick();
    EXPECT_FALSE(stick.touching);
    EXPECT_EQ(stick.vector, glm::vec2(0, 0));

    // Once every finger is up, the next touch is the stick again, with its own base.
    live.OnPointerUp(900, 200, second);
    live.OnPointerDown(100, 100, second);
    eng.Tick();
    EXPECT_TRUE(stick.touching);
    EXPECT_EQ(stick.touchBase, glm::vec2(100, 100));
}

TEST_F(LiveSourceTest, CancelledPressEndsWhereItWasAndItsLateReleaseIsIgnored) {
    live.OnKey(Key::D, true);
    live.OnPointerDown(300, 400, 1);
    live.OnPointerMove(300, 400 + 150, 1);
    eng.Tick();
    ASSERT_EQ(stick.vector, glm::vec2(0, 1));

    live.CancelPress();
    eng.Tick();
    EXPECT_FALSE(stick.touching);
    EXPECT_EQ(stick.vector, glm::vec2(1, 0)) << "back to what the keys hold";

    // The finger's own release comes later, after another press began.
    live.OnPointerDown(500, 1500, 2);
    live.OnPointerUp(300, 550, 1);
    eng.Tick();
    EXPECT_TRUE(pointer.held) << "the old finger's release ended the new press";
}

// Game controllers. The pad's stick arrives raw; the live source applies the dead zone.
TEST_F(LiveSourceTest, PadStickHasARadialDeadZoneAndRisesFromItsEdge) {
    const float dz = live.settings().padDeadZone;
    struct Case {
        glm::vec2 raw;
        glm::vec2 expected;
    };
    const Case cases[] = {
        {{0.1f, -0.1f}, {0, 0}},                    // a worn stick resting off centre
        {{dz * 0.99f, 0}, {0, 0}},                  // just inside
        {{0, 1}, {0, 1}},                           // full push up
        {{-1, 0}, {-1, 0}},
        {{(1 + dz) / 2, 0}, {0.5f, 0}},             // halfway between the edge and the rim
        {{0.8f, 0.8f}, {0.7071f, 0.7071f}},         // a corner is no longer than a full push
        {{0.3f, 0.3f}, glm::normalize(glm::vec2(1, 1)) * ((0.4243f - dz) / (1 - dz))},  // diagonals keep their angle
    };
    live.OnPadAdded(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.raw.x << "," << c.raw.y);
        live.OnPadStick(3, c.raw.x, c.raw.y);
        eng.Tick();
        EXPECT_THAT(stick.vector, Near(c.expected, 1e-3f));
    }
}

TEST_F(LiveSourceTest, PadDpadWinsOverItsStickAndThePadWinsOverKeysWhilePushed) {
    live.OnKey(Key::A, true);
    live.OnPadStick(1, 0.05f, 0);  // inside the dead zone: the keys still steer
    eng.Tick();
    EXPECT_EQ(stick.vector, glm::vec2(-1, 0));

    live.OnPadStick(1, 0, -1);
    eng.Tick();
    EXPECT_EQ(stick.vector, glm::vec2(0, -1));

    live.OnPadButton(1, engine::PadControl::DpadUp, true);
    live.OnPadButton(1, engine::PadControl::DpadRight, true);
    eng.Tick();
    EXPECT_THAT(stick.vector, Near({0.7071f, 0.7071f}, 1e-4f));

    live.OnPadButton(1, engine::PadControl::DpadUp, false);
    live.OnPadButton(1, engine::PadControl::DpadRight, false);
    eng.Tick();
    EXPECT_EQ(stick.vector, glm::vec2(0, -1)) << "the stick is still held down";

    // A finger on the screen's stick wins over everything, as it does over the keys.
    live.OnPointerDown(500, 500);
    live.OnPointerMove(500 + 150, 500);
    eng.Tick();
    EXPECT_EQ(stick.vector, glm::vec2(1, 0));
    live.OnPointerUp(650, 500);
    live.OnPadStick(1, 0, 0);
    eng.Tick();
    EXPECT_EQ(stick.vector, glm::vec2(-1, 0)) << "pad at rest: back to the keys";
}

TEST_F(LiveSourceTest, PadMovesWithinAFrameBecomeOneStickEvent) {
    std::vector<engine::InputEvent> applied;
    auto token = Input::Current().Applied.Subscribe([&](const engine::InputEvent& e) { applied.push_back(e); });
    for (int i = 1; i <= 10; ++i) live.OnPadStick(2, 0.1f * float(i), 0);
    eng.Tick();
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied[0].kind, engine::InputEventKind::Stick);
    EXPECT_FLOAT_EQ(applied[0].stick.x, 1.0f);
    eng.Tick();
    EXPECT_EQ(applied.size(), 1u) << "no new event while the pad holds still";
    Input::Current().Applied.Unsubscribe(token);
}

TEST_F(LiveSourceTest, PadBackButtonsAreTheBackKeyHeldWhileAnyIsHeld) {
    auto& in = Input::Current();
    live.OnPadButton(1, engine::PadControl::Back, true);
    eng.Tick();
    EXPECT_TRUE(in.GetKeyDown(Key::Escape));

    // The keyboard's Esc and a second pad's back join in; the key goes up with the last one.
    live.OnKey(Key::Escape, true);
    live.OnPadButton(2, engine::PadControl::Back, true);
    live.OnPadButton(1, engine::PadControl::Back, false);
    live.OnKey(Key::Escape, false);
    eng.Tick();
    EXPECT_TRUE(in.GetKey(Key::Escape));
    EXPECT_FALSE(in.GetKeyUp(Key::Escape));
    live.OnPadButton(2, engine::PadControl::Back, false);
    eng.Tick();
    EXPECT_TRUE(in.GetKeyUp(Key::Escape));

    // Two presses, two key-downs: what the exit flow counts.
    int downs = 0;
    for (int i = 0; i < 2; ++i) {
        live.OnPadButton(1, engine::PadControl::Back, true);
        eng.Tick();
        downs += in.GetKeyDown(Key::Escape);
        live.OnPadButton(1, engine::PadControl::Back, false);
        eng.Tick();
    }
    EXPECT_EQ(downs, 2);
}

TEST_F(LiveSourceTest, PulledOutPadLetsGoOfTheStickAndTheBackKey) {
    live.OnPadAdded(5);
    live.OnPadStick(5, 1, 0);
    live.OnPadButton(5, engine::PadControl::Back, true);
    eng.Tick();
    ASSERT_EQ(stick.vector, glm::vec2(1, 0));
    ASSERT_TRUE(Input::Current().GetKey(Key::Escape));

    live.OnPadRemoved(5);
    eng.Tick();
    EXPECT_EQ(stick.vector, glm::vec2(0, 0));
    EXPECT_TRUE(Input::Current().GetKeyUp(Key::Escape));
    EXPECT_EQ(live.PadCount(), 0u);

    // Plugged in again, it steers at once.
    live.OnPadAdded(6);
    live.OnPadStick(6, 0, 1);
    eng.Tick();
    EXPECT_EQ(stick.vector, glm::vec2(0, 1));
}

}  // namespace
