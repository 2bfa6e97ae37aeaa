// The live window's input: a drag on the lower screen is the stick with its base where the
// finger landed; presses elsewhere or on a ui widget are plain pointer presses; WASD and
// the arrows push the stick like a drag would.
#include "engine/input/LiveSource.h"

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/time/Engine.h"

namespace {

using engine::Input;
using engine::Key;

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
    EXPECT_NEAR(stick.vector.x, 0.7071f, 1e-4f);
    EXPECT_NEAR(stick.vector.y, 0.7071f, 1e-4f);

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

}  // namespace
