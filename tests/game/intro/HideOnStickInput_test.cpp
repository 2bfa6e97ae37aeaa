#include "game/intro/HideOnStickInput.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"
#include "engine/loop/Engine.h"

// The hand stays while the player has not touched the stick, and goes at the first push.
TEST(HideOnStickInput, HidesItsObjectAtTheFirstPushOfTheStick) {
    engine::Engine eng;
    auto& scene = eng.world().CreateScene("T");
    auto& stick = scene.CreateObject("Joystick").AddComponent<engine::Joystick>();
    auto& hand = scene.CreateObject("Hand");
    hand.AddComponent<HideOnStickInput>().joystick = engine::Ref<engine::Joystick>(&stick);

    eng.RunSeconds(1);
    EXPECT_TRUE(hand.activeSelf());

    engine::Input::Current().Apply(engine::InputEvent::Stick(0.3f, 0));
    eng.Tick();
    EXPECT_FALSE(hand.activeSelf());
    engine::Input::Current().Apply(engine::InputEvent::Stick(0, 0));
}
