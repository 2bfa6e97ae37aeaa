/*
 * Checks the component that plays a tween described by its own fields. A test adds the component,
 * fills the fields and ticks once so that Start can read them and begin the tween, then compares
 * rotation, position or alpha after a known number of frames. Playback is steered by direct calls,
 * by operations looked up by name in the type registry, and by the object becoming inactive or the
 * component being destroyed.
 */
#include "engine/tween/TweenAnimation.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"
#include "engine/loop/Engine.h"
#include "engine/tween/TweenTypes.h"
#include "engine/ui/CanvasGroup.h"

namespace {

using namespace engine;

class TweenAnimationTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite and fills the global registry, which the lookup
    // by name depends on.
    static void SetUpTestSuite() { RegisterTweenTypes(); }

    Engine eng;
    Scene& scene = eng.world().CreateScene("Test");
    GameObject& screen = scene.CreateObject("LoadScreen");
    GameObject& icon = scene.CreateObject("Icon");

    // The load screen's spinner: a child turning endlessly, one full turn a second.
    TweenAnimation& AddSpinner() {
        icon.transform().SetParent(&screen.transform());
        auto& a = icon.AddComponent<TweenAnimation>();
        a.animationType = TweenAnimationType::LocalRotate;
        a.endValueV3 = {0, 0, -360};
        a.isRelative = true;
        // A turn of -360 ends at the orientation it began with, so it has to be taken as a whole
        // angle; the shortest way would not move at all.
        a.rotateMode = RotateMode::FullTurns;
        a.ease = Ease::Linear;
        a.duration = 1;
        a.loops = -1;
        eng.Tick();  // Start plays it; its time counts from this frame
        return a;
    }
    float Roll() const { return icon.transform().localEulerAngles().z; }
};

TEST_F(TweenAnimationTest, EndlessSpinnerPausesPlaysAndRestarts) {
    TweenAnimation& spin = AddSpinner();
    // 150 frames at -6 degrees each make -900, which reads as 180 within one turn.
    eng.RunFrames(150);  // 2.5 turns
    EXPECT_TRUE(spin.IsPlaying());
    EXPECT_NEAR(Roll(), 180.0f, 0.05f);

    spin.Pause();
    eng.RunFrames(20);
    EXPECT_FALSE(spin.IsPlaying());
    EXPECT_NEAR(Roll(), 180.0f, 0.05f);

    spin.Play();
    // 15 frames take off 90 degrees from the held 180; the 20 paused frames count for nothing.
    eng.RunFrames(15);  // a quarter turn backwards
    EXPECT_NEAR(Roll(), 90.0f, 0.05f);

    spin.Restart();
    EXPECT_NEAR(Roll(), 0.0f, 0.05f);  // back at the start at once
    // 45 frames from zero are -270 degrees, which reads as 90.
    eng.RunFrames(45);
    EXPECT_NEAR(Roll(), 90.0f, 0.05f);
    EXPECT_TRUE(spin.IsPlaying());
}

TEST_F(TweenAnimationTest, OperationsAreCallableByName) {
    TweenAnimation& spin = AddSpinner();
    eng.RunFrames(10);
    const ComponentType* type = TypeRegistry::Global().FindByName("TweenAnimation");
    ASSERT_NE(type, nullptr);
    // Each lookup is asserted first because the results are dereferenced without a check below.
    for (const char* op : {"Restart", "Pause", "Play"}) ASSERT_NE(type->FindOperation(op), nullptr) << op;

    (*type->FindOperation("Pause"))(spin);
    EXPECT_FALSE(spin.IsPlaying());
    (*type->FindOperation("Play"))(spin);
    EXPECT_TRUE(spin.IsPlaying());
    (*type->FindOperation("Restart"))(spin);
    EXPECT_NEAR(Roll(), 0.0f, 0.05f);
}

TEST_F(TweenAnimationTest, WithoutAutoPlayNothingMovesUntilPlay) {
    auto& a = icon.AddComponent<TweenAnimation>();
    a.animationType = TweenAnimationType::LocalMove;
    a.endValueV3 = {0, 2, 0};
    a.duration = 0.5f;
    a.autoPlay = false;
    eng.RunFrames(60);  // Start ran in the first of these
    EXPECT_EQ(icon.transform().localPosition(), glm::vec3(0, 0, 0));
    a.Play();
    eng.RunFrames(30);
    EXPECT_EQ(icon.transform().localPosition(), glm::vec3(0, 2, 0));
    EXPECT_FALSE(a.IsPlaying());  // one play, then done

    // Restart after completion starts over from the first start value.
    a.Restart();
    EXPECT_EQ(icon.transform().localPosition(), glm::vec3(0, 0, 0));
    eng.RunFrames(30);
    EXPECT_EQ(icon.transform().localPosition(), glm::vec3(0, 2, 0));
}

TEST_F(TweenAnimationTest, FadeDrivesTheTargetsCanvasGroup) {
    auto& group = screen.AddComponent<CanvasGroup>();
    auto& a = icon.AddComponent<TweenAnimation>();  // on another object, aimed at the screen
    a.animationType = TweenAnimationType::Fade;
    a.target = Ref<GameObject>(screen);
    a.endValueFloat = 0;
    a.duration = 0.5f;
    a.loops = 2;
    // The first play takes alpha from 1 to 0 in 30 frames and the second runs backwards to 1.
    a.loopType = LoopType::Yoyo;
    eng.Tick();  // Start
    eng.RunFrames(30);
    EXPECT_NEAR(group.alpha(), 0.0f, 1e-5f);
    eng.RunFrames(30);
    EXPECT_NEAR(group.alpha(), 1.0f, 1e-5f);
}

TEST_F(TweenAnimationTest, DisabledAnimationHoldsAndResumes) {
    TweenAnimation& spin = AddSpinner();
    eng.RunFrames(15);
    // The icon is a child of the screen, so it goes inactive along with its parent.
    screen.SetActive(false);  // the load screen hides: its spinner stops
    const float held = Roll();
    eng.RunFrames(30);
    EXPECT_EQ(Roll(), held);
    screen.SetActive(true);
    // 15 frames before hiding and 15 after make half a turn; the 30 hidden frames are not caught
    // up.
    eng.RunFrames(15);
    EXPECT_NEAR(Roll(), 180.0f, 0.05f);
    EXPECT_TRUE(spin.IsPlaying());
}

TEST_F(TweenAnimationTest, DestroyedAnimationStopsItsTween) {
    TweenAnimation& spin = AddSpinner();
    eng.RunFrames(5);
    // The handle is copied out because the component may not be touched once it is destroyed,
    // while the handle can still be asked.
    Tween tw = spin.tween();
    ASSERT_TRUE(tw.IsActive());
    World::Current().Destroy(&spin);
    eng.RunFrames(2);
    EXPECT_FALSE(tw.IsActive());
}

}  // namespace
