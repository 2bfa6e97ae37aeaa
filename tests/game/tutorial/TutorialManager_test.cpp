/*
 * Drives a TutorialManager and checks what reaches the pointer widget: choosing a target shows the
 * widget and hands it the target's transform, and having none hides it. The fixture builds camera,
 * canvas, pointer, manager and a far-off target, so each fixture test starts with no target
 * chosen. Setters reach the same pointer through the static instance. Showing and hiding are
 * checked straight after the call, while screen positions and destroyed objects are checked after
 * a tick.
 */
#include "game/tutorial/TutorialManager.h"

#include <gtest/gtest.h>

#include <memory>

#include "TutorialTestKit.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/loop/Engine.h"
#include "engine/render/Screen.h"
#include "game/tutorial/TutorSetter.h"
#include "support/VectorMatchers.h"

namespace {

struct TutorialManagerTest : ::testing::Test {
    TutorialManagerTest() {
        // Set before the pointer is built, because a pointer takes its screen and camera when
        // first shown. Expected positions follow from this size: x 925 is 75 short of the right
        // edge, y 1000 is mid height.
        engine::Screen::SetResolution(1000, 2000);
        gametest::MakeMainCamera(scene);
        canvas = &gametest::MakeCanvas(scene);
        p = tutorialtest::MakePointer(scene, *canvas);
        manager = &tutorialtest::MakeManager(scene, *p.pointer);
        spot = &scene.CreateObject("Spot");
        // 1000 units across at a depth of only 10 lies well beyond the right edge, so the pointer
        // has to stop short of it.
        spot->transform().SetPosition({1000, 0, 10});
    }

    // Declared ahead of the scene, whose initializer uses it; members are initialized in
    // declaration order, before the constructor body runs.
    engine::Engine eng;
    engine::Scene& scene = eng.world().CreateScene("T");
    engine::GameObject* canvas = nullptr;
    tutorialtest::Pointer p;
    TutorialManager* manager = nullptr;
    engine::GameObject* spot = nullptr;
};

}  // namespace

TEST_F(TutorialManagerTest, ThePointerIsHiddenUntilATargetIsChosenAndWhileThereIsNone) {
    EXPECT_EQ(TutorialManager::Instance(), manager);
    // MakePointer left the object active, so it was hidden after that, with no frame run yet.
    EXPECT_FALSE(p.object->activeSelf());

    manager->SetTarget(spot);
    EXPECT_TRUE(p.object->activeSelf());
    EXPECT_EQ(p.pointer->Target(), &spot->transform());
    eng.Tick();
    EXPECT_NEAR(p.ScreenPosition().x, 925, 0.01f);

    manager->SetTarget(nullptr);
    EXPECT_FALSE(p.object->activeSelf());
    EXPECT_EQ(p.pointer->Target(), nullptr);
}

// A pointer shown for the first time takes its camera and screen then, not at scene start.
TEST_F(TutorialManagerTest, APointerFirstShownLaterStillFindsTheCamera) {
    // Passing false leaves the object inactive, so its creation hooks wait until SetTarget
    // activates it.
    auto late = tutorialtest::MakePointer(scene, *canvas, {0, 120, 0}, false);
    manager->pointer = late.pointer;
    manager->SetTarget(spot);
    eng.Tick();
    EXPECT_THAT(late.ScreenPosition(), testing_support::Near({925, 1000}, 0.01f));
}

// A target destroyed while pointed at (a finished site) hides the pointer by the next
// frame, rather than leaving an arrow where it stood; told again, it stays hidden.
TEST_F(TutorialManagerTest, ADestroyedTargetHidesThePointerAndCountsAsAbsent) {
    // The Ref is kept because it is handed over again after the object is destroyed, when the raw
    // pointer could no longer be used.
    engine::Ref<engine::GameObject> gone(spot);
    manager->SetTarget(gone);
    eng.Tick();
    ASSERT_TRUE(p.object->activeSelf());
    engine::LogCapture log;
    engine::Destroy(spot);
    eng.Tick();
    eng.Tick();
    EXPECT_FALSE(p.object->activeSelf());
    EXPECT_EQ(p.pointer->Target(), nullptr);
    EXPECT_TRUE(log.Contains("[tutorial] the pointer's target is gone: pointer hidden"));

    manager->SetTarget(gone);
    EXPECT_FALSE(p.object->activeSelf());
    EXPECT_EQ(p.pointer->Target(), nullptr);
}

TEST_F(TutorialManagerTest, TheLastManagerCreatedIsTheInstanceUntilItIsDestroyed) {
    auto& second = tutorialtest::MakeManager(scene, *p.pointer);
    EXPECT_EQ(TutorialManager::Instance(), &second);
    engine::Destroy(&second.gameObject());
    eng.Tick();
    // The first manager still exists, yet the instance does not fall back to it.
    EXPECT_EQ(TutorialManager::Instance(), nullptr);
}

TEST_F(TutorialManagerTest, SettersPointAtThemselvesAtAnotherObjectOrNowhere) {
    auto& door = scene.CreateObject("Door");
    auto& setter = door.AddComponent<TutorSetter>();

    setter.SetHere();
    EXPECT_EQ(p.pointer->Target(), &door.transform());
    EXPECT_TRUE(p.object->activeSelf());

    setter.SetTo(spot);
    EXPECT_EQ(p.pointer->Target(), &spot->transform());

    // No tick runs between these calls: each setter operation must take effect at once.
    setter.ResetTutor();
    EXPECT_EQ(p.pointer->Target(), nullptr);
    EXPECT_FALSE(p.object->activeSelf());
}

// Scene data that uses a setter without a manager is a set-up fault: said, not a crash.
TEST(TutorSetter, WithoutAManagerItWarnsAndChangesNothing) {
    engine::Engine eng;
    auto& scene = eng.world().CreateScene("T");
    auto& door = scene.CreateObject("Door");
    auto& setter = door.AddComponent<TutorSetter>();
    // The instance is static, so this makes sure no manager from an earlier test is still there
    // for the setter to find.
    ASSERT_EQ(TutorialManager::Instance(), nullptr);

    engine::LogCapture log;
    setter.SetHere();
    EXPECT_EQ(log.Lines(engine::LogLevel::Warning).size(), 1u);
    EXPECT_TRUE(log.Contains("Door"));
}
