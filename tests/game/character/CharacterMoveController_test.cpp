#include "game/character/CharacterMoveController.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "CharacterTestKit.h"
#include "engine/loop/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefStore.h"
#include "support/VectorMatchers.h"

namespace {

struct MoveTest : ::testing::Test {
    MoveTest() { engine::PlayerPrefs::Use(&prefs); }

    engine::PrefStore prefs;
    engine::Engine eng;
    engine::Scene& scene = eng.world().CreateScene("T");
};

glm::vec3 Flat(const glm::vec3& v) { return {v.x, 0, v.z}; }

}  // namespace

// Any push the joystick reports walks at full speed, read raw or normalised.
TEST_F(MoveTest, ASlightPushWalksAtFullSpeed) {
    chartest::MakeMainCamera(scene, 0);
    auto& stick = chartest::MakeJoystick(scene);
    struct Case {
        const char* name;
        CharacterMoveController::InputType type;
        glm::vec2 push;
    };
    const std::vector<Case> cases = {
        {"slight raw", CharacterMoveController::InputType::Raw, {0.02f, 0}},
        {"full raw", CharacterMoveController::InputType::Raw, {1, 0}},
        {"slight normalised", CharacterMoveController::InputType::Normalized, {0.02f, 0}},
    };
    std::vector<chartest::Character> characters;
    for (auto& c : cases) {
        characters.push_back(chartest::MakeCharacter(scene, stick, c.name));
        characters.back().mover->SetCurrentInputType(c.type);
    }
    eng.Tick();

    // Both pushes go the same way, so every character sees the same direction.
    chartest::Push(cases[0].push.x, cases[0].push.y);
    eng.Tick();  // Update reads the stick; the next physics steps move
    const glm::vec3 start = characters[0].object->transform().position();
    eng.RunSeconds(1.0);
    const float walked = glm::distance(characters[0].object->transform().position(), start);
    EXPECT_NEAR(walked, 6.0f, 6.0f * 0.02f + 1e-4f);  // 6 units per second, give or take one physics step
    for (auto& c : characters)
        EXPECT_NEAR(glm::distance(c.object->transform().position(), start), walked, 1e-4f);

    // A full push on the same characters covers the same ground in the same time.
    chartest::Push(1, 0);
    eng.Tick();
    const glm::vec3 fullStart = characters[0].object->transform().position();
    eng.RunSeconds(1.0);
    EXPECT_NEAR(glm::distance(characters[0].object->transform().position(), fullStart), walked, 6.0f * 0.02f + 1e-4f);
    for (auto& c : characters) {
        EXPECT_FLOAT_EQ(c.SpeedParameter(), 1);
        EXPECT_TRUE(c.mover->IsMoving());
    }
}

TEST_F(MoveTest, WithTheCameraHeadingAt90ForwardWalksAlongPlusX) {
    auto& camera = chartest::MakeMainCamera(scene, 90);
    auto& stick = chartest::MakeJoystick(scene);
    auto c = chartest::MakeCharacter(scene, stick);
    eng.Tick();
    // Turning the camera later does not change the mapping.
    camera.transform().SetEulerAngles({45, 0, 0});
    chartest::Push(0, 1);
    eng.Tick();
    eng.RunSeconds(0.5);
    const glm::vec3 p = c.object->transform().position();
    EXPECT_GT(p.x, 2.5f);
    EXPECT_NEAR(p.z, 0, 1e-4f);
    EXPECT_NEAR(p.y, 0, 1e-6f);
    EXPECT_THAT(c.object->transform().forward(), testing_support::WithinDistance(glm::vec3(1, 0, 0), 1e-4f));
}

TEST_F(MoveTest, AtRestTheCharacterStaysAndKeepsFacingItsLastWay) {
    chartest::MakeMainCamera(scene, 0);
    auto& stick = chartest::MakeJoystick(scene);
    auto c = chartest::MakeCharacter(scene, stick);
    eng.Tick();
    chartest::Push(-1, 0);
    eng.RunSeconds(0.3);
    chartest::Push(0, 0);
    eng.Tick();
    const glm::vec3 stopped = c.object->transform().position();
    eng.RunSeconds(0.5);
    EXPECT_EQ(c.object->transform().position(), stopped);
    EXPECT_THAT(c.object->transform().forward(), testing_support::WithinDistance(glm::vec3(-1, 0, 0), 1e-4f));
    EXPECT_FLOAT_EQ(c.SpeedParameter(), 0);
    EXPECT_FALSE(c.mover->IsMoving());
}

TEST_F(MoveTest, DeactivatingStopsAtOnceAndReactivatingNeedsANewPush) {
    chartest::MakeMainCamera(scene, 0);
    auto& stick = chartest::MakeJoystick(scene);
    auto c = chartest::MakeCharacter(scene, stick);
    eng.Tick();
    chartest::Push(0, 1);
    eng.RunSeconds(0.3);
    ASSERT_TRUE(c.mover->IsMoving());

    c.mover->Activate(false);
    EXPECT_FALSE(c.mover->IsMoving());  // before any physics step
    EXPECT_FLOAT_EQ(c.SpeedParameter(), 0);
    EXPECT_FALSE(stick.enabled());
    const glm::vec3 stopped = c.object->transform().position();
    eng.RunSeconds(0.3);
    EXPECT_EQ(c.object->transform().position(), stopped);

    // The joystick released its handle: the old push, still held, walks no more.
    c.mover->Activate(true);
    eng.RunSeconds(0.3);
    EXPECT_EQ(c.object->transform().position(), stopped);
    chartest::Push(0, 1);
    eng.RunSeconds(0.3);
    EXPECT_GT(c.object->transform().position().z, stopped.z + 1);
}

TEST_F(MoveTest, CurrentSpeedStartsAtTheBaseSpeedAndANewValueApplies) {
    chartest::MakeMainCamera(scene, 0);
    auto& stick = chartest::MakeJoystick(scene);
    auto c = chartest::MakeCharacter(scene, stick);
    EXPECT_FLOAT_EQ(c.mover->CurrentSpeed(), 6);
    c.mover->SetCurrentSpeed(2);
    eng.Tick();
    chartest::Push(1, 0);
    eng.Tick();
    const glm::vec3 start = c.object->transform().position();
    eng.RunSeconds(1.0);
    EXPECT_NEAR(glm::distance(c.object->transform().position(), start), 2.0f, 2.0f * 0.02f + 1e-4f);
}

TEST_F(MoveTest, ForceMoveWithoutCallbackEndsWithWalkingOnAgain) {
    chartest::MakeMainCamera(scene, 0);
    auto& stick = chartest::MakeJoystick(scene);
    auto c = chartest::MakeCharacter(scene, stick);
    eng.Tick();
    c.mover->ForceMoveTo({3, 5, 4}, {3, 0, 10});
    EXPECT_FALSE(c.mover->enabled());
    EXPECT_FALSE(stick.enabled());
    EXPECT_FLOAT_EQ(c.SpeedParameter(), 1);

    eng.RunSeconds(0.1 + 5.0 / 6.0 + 0.1 + 0.1);
    // On the ground whatever the target's height, facing the final look-at point.
    EXPECT_THAT(c.object->transform().position(), testing_support::WithinDistance(glm::vec3(3, 0, 4), 1e-4f));
    EXPECT_THAT(Flat(c.object->transform().forward()), testing_support::WithinDistance(glm::vec3(0, 0, 1), 1e-3f));
    EXPECT_TRUE(c.mover->enabled());
    EXPECT_TRUE(stick.enabled());
    EXPECT_FLOAT_EQ(c.SpeedParameter(), 0);
}

// Straight below: both turns still take their 0.1 s and the move lasts height / speed.
TEST_F(MoveTest, ForceMoveStraightDownTakesTheTurnsAndHeightOverSpeed) {
    chartest::MakeMainCamera(scene, 0);
    auto& stick = chartest::MakeJoystick(scene);
    auto c = chartest::MakeCharacter(scene, stick);
    c.object->transform().SetPosition({2, 3, 1});
    eng.Tick();
    int calls = 0;
    c.mover->ForceMoveTo({2, 0, 1}, {2, 0, 5}, [&] { ++calls; });
    // 0.1 s turn, 3 / 6 = 0.5 s down, 0.1 s turn: 0.7 s in all.
    eng.RunSeconds(0.65);
    EXPECT_EQ(calls, 0);
    EXPECT_GT(c.object->transform().position().y, -1e-4f);
    eng.RunSeconds(0.1);
    EXPECT_EQ(calls, 1);
    EXPECT_THAT(c.object->transform().position(), testing_support::WithinDistance(glm::vec3(2, 0, 1), 1e-4f));
    EXPECT_TRUE(c.mover->enabled());
}

// The move itself runs at CurrentSpeed: half-way through its time, the default ease
// (quadratic out) has covered three quarters of the way.
TEST_F(MoveTest, ForceMoveRunsAtCurrentSpeedWithTheDefaultEase) {
    chartest::MakeMainCamera(scene, 0);
    auto& stick = chartest::MakeJoystick(scene);
    auto c = chartest::MakeCharacter(scene, stick);
    eng.Tick();
    c.mover->ForceMoveTo({0, 0, 6}, {0, 0, 12});
    eng.RunSeconds(0.1 + 0.5);  // turn, then half of the 1 s move
    EXPECT_NEAR(c.object->transform().position().z, 4.5f, 0.2f);
    eng.RunSeconds(0.7);
    EXPECT_NEAR(c.object->transform().position().z, 6, 1e-4f);
}
