// The on-screen joystick: reads the stick, reads zero when switched off, releases its
// handle when switched, honours its dead zone, and tells the renderer where to draw.
#include "engine/input/Joystick.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/LiveSource.h"
#include "engine/input/ScriptedSource.h"
#include "engine/loop/Engine.h"

namespace {

using engine::Input;
using engine::Joystick;

class JoystickTest : public ::testing::Test {
protected:
    engine::Engine eng;
    engine::Scene& scene = eng.world().CreateScene("Test");
    Joystick& stick = scene.CreateObject("Joystick").AddComponent<Joystick>();
    engine::ScriptedSource& bot = Input::Current().UseSource<engine::ScriptedSource>();

    void Push(float h, float v) {
        bot.SetStick(h, v);
        eng.Tick();
    }
};

TEST_F(JoystickTest, ReadsTheStickClampedToLengthOne) {
    Push(0.3f, -0.4f);
    EXPECT_FLOAT_EQ(stick.Horizontal(), 0.3f);
    EXPECT_FLOAT_EQ(stick.Vertical(), -0.4f);
    Push(1, 1);  // a corner of the square is farther than any stick can go
    EXPECT_NEAR(glm::length(stick.Direction()), 1.0f, 1e-6f);
    EXPECT_NEAR(stick.Horizontal(), 0.7071f, 1e-4f);
}

TEST_F(JoystickTest, DisabledReadsZeroAndIsNotHeld) {
    Push(1, 0);
    ASSERT_EQ(stick.Horizontal(), 1);
    stick.SetEnabled(false);
    EXPECT_EQ(stick.Horizontal(), 0);
    EXPECT_EQ(stick.Vertical(), 0);
    EXPECT_FALSE(stick.IsHeld());
    EXPECT_EQ(stick.HandleOffset(), glm::vec2(0, 0));
    Push(0, 1);  // pushes while off are not read either
    EXPECT_EQ(stick.Vertical(), 0);
}

TEST_F(JoystickTest, SwitchingBackOnReadsZeroUntilANewPush) {
    Push(1, 0);
    stick.SetEnabled(false);
    stick.SetEnabled(true);
    eng.RunFrames(5);  // the old push is still held at the source
    EXPECT_EQ(stick.Horizontal(), 0);
    EXPECT_FALSE(stick.IsHeld());
    Push(0.9f, 0);
    EXPECT_FLOAT_EQ(stick.Horizontal(), 0.9f);
}

TEST_F(JoystickTest, DeadZoneSwallowsShortPushesOnly) {
    stick.deadZone = 0.2f;
    Push(0.1f, 0.1f);
    EXPECT_EQ(stick.Direction(), glm::vec2(0, 0));
    Push(0.3f, 0);
    EXPECT_FLOAT_EQ(stick.Horizontal(), 0.3f);
}

TEST_F(JoystickTest, DrawsAtRestPositionOrWhereTheFingerLanded) {
    stick.handleRange = 100;
    auto& live = Input::Current().UseSource<engine::LiveSource>();
    eng.Tick();
    EXPECT_EQ(stick.BasePosition(), stick.restPosition);
    EXPECT_FALSE(stick.IsHeld());

    live.OnPointerDown(300, 400);
    live.OnPointerMove(300 + 75, 400);  // half the default 150-pixel drag
    eng.Tick();
    EXPECT_TRUE(stick.IsHeld());
    EXPECT_EQ(stick.BasePosition(), glm::vec2(300, 400));
    EXPECT_FLOAT_EQ(stick.Horizontal(), 0.5f);
    EXPECT_EQ(stick.HandleOffset(), glm::vec2(50, 0));

    live.OnPointerUp(375, 400);
    eng.Tick();
    EXPECT_FALSE(stick.IsHeld());
    EXPECT_EQ(stick.BasePosition(), stick.restPosition);
    EXPECT_EQ(stick.Horizontal(), 0);
}

}  // namespace
