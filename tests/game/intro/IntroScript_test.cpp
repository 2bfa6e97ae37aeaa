#include "game/intro/IntroScript.h"

#include <gtest/gtest.h>

#include <string>

#include "app/EngineTypes.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/log/Log.h"
#include "engine/loop/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Screen.h"
#include "game/GameTestKit.h"
#include "game/character/CharacterTestKit.h"
#include "game/injection/Injector.h"

namespace {

// The mock character's intro: one 2-second clip whose end calls AnimEnd.
constexpr const char* kIntroController = R"({
  "states": [ {"name": "Intro", "clip": "intro", "length": 2.0} ],
  "events": [ {"state": "Intro", "at": "end", "operation": "AnimEnd"} ]
})";
constexpr double kIntroSeconds = 2.0;

// The game's opening as the scene sets it up: the player character followed by the main
// camera, the bag panel at rest on the canvas, a tutorial hand, and the mock character
// carrying the intro's animator and script. The intro receives the character and the
// panel from the injection pass, as at scene start.
struct IntroScriptTest : ::testing::Test {
    IntroScriptTest() {
        forgeland::RegisterAllTypes();
        engine::PlayerPrefs::Use(&prefs);
        engine::Screen::SetResolution(1080, 1920);

        player = chartest::MakeCharacter(scene, chartest::MakeJoystick(scene));

        auto& cameraObject = gametest::Dormant(scene, "Main Camera");
        cameraObject.SetTag("MainCamera");
        cameraObject.transform().SetPosition({0, 10, -8});
        cameraObject.transform().SetEulerAngles({45, 0, 0});
        cameraObject.AddComponent<engine::Camera>();
        camera = &cameraObject.AddComponent<CameraController>();
        camera->target = &player.object->transform();
        cameraObject.SetActive(true);

        auto& canvas = gametest::MakeCanvas(scene);
        auto& panelObject = gametest::Dormant(scene, "BagPanel", &canvas);
        panelRect = &panelObject.AddComponent<engine::RectTransform>();
        panel = &panelObject.AddComponent<UI::CharacterBagUIView>();
        panel->hideWhenEmpty = false;
        panelObject.SetActive(true);

        hand = &scene.CreateObject("TutorHand");

        mock = &gametest::Dormant(scene, "MockDude");
        mock->transform().SetPosition({0, 0, -2});
        auto& animator = mock->AddComponent<engine::Animator>();
        std::string error;
        animator.controller.asset = engine::AnimatorController::FromText(kIntroController, "intro", error);
        EXPECT_TRUE(animator.controller) << error;
        intro = &mock->AddComponent<IntroScript>();
        intro->mockDude = mock;
        intro->tutorHand = hand;
        mock->SetActive(true);

        engine::LogCapture quiet;
        tessik::Injector::ResetForTests();
        tessik::Injector::Bind<PlayerDude>(player.dude);
        tessik::Injector::Bind<UI::CharacterBagUIView>(panel);
        tessik::Injector::InjectAll(scene);
    }
    ~IntroScriptTest() override { tessik::Injector::ResetForTests(); }

    engine::PrefStore prefs;
    engine::Engine eng;
    engine::Scene& scene = eng.world().CreateScene("T");
    chartest::Character player;
    CameraController* camera = nullptr;
    engine::RectTransform* panelRect = nullptr;
    UI::CharacterBagUIView* panel = nullptr;
    engine::GameObject* hand = nullptr;
    engine::GameObject* mock = nullptr;
    IntroScript* intro = nullptr;
};

}  // namespace

TEST_F(IntroScriptTest, DuringTheIntroTheCharacterIsHiddenTheCameraFollowsTheMockAndThePanelWaitsAbove) {
    EXPECT_FALSE(hand->activeSelf());
    eng.Tick();

    EXPECT_FALSE(player.object->activeSelf());
    EXPECT_FALSE(player.mover->enabled());
    EXPECT_FALSE(player.mover->joystick->enabled());
    EXPECT_TRUE(mock->activeSelf());
    EXPECT_FALSE(hand->activeSelf());
    // A third of the 1920-pixel screen above its resting place.
    EXPECT_EQ(panelRect->anchoredPosition, glm::vec2(0, 640));

    // Followed with the offset the camera measured from the character: (0, 10, -8).
    EXPECT_EQ(camera->target, &mock->transform());
    mock->transform().SetPosition({4, 0, 1});
    eng.Tick();
    EXPECT_EQ(camera->transform().position(), glm::vec3(4, 10, -7));
}

TEST_F(IntroScriptTest, WhenTheIntroClipEndsTheCharacterTakesOverWhereTheMockStoppedAndCanWalkAtOnce) {
    eng.Tick();
    mock->transform().SetPosition({3, 0, 5});
    mock->transform().SetEulerAngles({0, 90, 0});
    eng.RunSeconds(kIntroSeconds + 0.05);

    EXPECT_FALSE(mock->activeSelf());
    EXPECT_TRUE(hand->activeSelf());
    EXPECT_TRUE(player.object->activeSelf());
    EXPECT_EQ(player.object->transform().position(), glm::vec3(3, 0, 5));
    EXPECT_EQ(player.object->transform().rotation(), mock->transform().rotation());
    EXPECT_EQ(camera->target, &player.object->transform());

    EXPECT_TRUE(player.mover->enabled());
    chartest::Push(0, 1);
    eng.RunSeconds(0.5);
    EXPECT_GT(player.object->transform().position().z, 6);
    EXPECT_TRUE(player.dude->IsMoving());
}

TEST_F(IntroScriptTest, ThePanelSlidesBackToItsRestingPlaceIn035Seconds) {
    eng.Tick();
    intro->AnimEnd();
    eng.RunSeconds(0.2);
    // Quadratic ease-out: well past half-way after 0.2 of 0.35 s, not yet there.
    EXPECT_GT(panelRect->anchoredPosition.y, 0);
    EXPECT_LT(panelRect->anchoredPosition.y, 320);
    eng.RunSeconds(0.2);
    EXPECT_EQ(panelRect->anchoredPosition, glm::vec2(0, 0));
}

// The intro ends once: a second end must not pull the character back to the mock's spot.
TEST_F(IntroScriptTest, OnlyTheFirstEndCounts) {
    eng.Tick();
    intro->AnimEnd();
    eng.RunSeconds(0.5);
    player.object->transform().SetPosition({10, 0, 10});
    intro->AnimEnd();
    EXPECT_EQ(player.object->transform().position(), glm::vec3(10, 0, 10));
    EXPECT_FALSE(mock->activeSelf());
    EXPECT_EQ(camera->target, &player.object->transform());
}
