// The shipped pointer template loads with the scene loader and works as the tutorial's
// pointer.
#include <gtest/gtest.h>

#include <string>

#include "TutorialTestKit.h"
#include "app/EngineTypes.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/SceneLoader.h"
#include "engine/loop/Engine.h"
#include "engine/render/Screen.h"
#include "support/VectorMatchers.h"

TEST(PointerTemplate, LoadsAndLeadsToAnOffScreenTargetThenSitsAboveItInView) {
    // Comes before the load so that the template's component types, ScreenPointer among them, are
    // known to the loader.
    forgeland::RegisterAllTypes();
    engine::AssetDatabase::SetRoot(FORGELAND_SOURCE_ASSETS);
    engine::Engine eng;
    auto& scene = eng.world().CreateScene("T");
    // Puts the screen centre at (500, 1000), from which the positions expected below are worked
    // out.
    engine::Screen::SetResolution(1000, 2000);
    gametest::MakeMainCamera(scene);
    auto& canvas = gametest::MakeCanvas(scene);

    auto result =
        engine::SceneLoader::LoadTemplate(std::string(FORGELAND_SOURCE_ASSETS) + "/templates/ui/ScreenPointer.json");
    // Stops here on a failed load, since the next line uses result.loaded.
    ASSERT_TRUE(result.ok()) << engine::JoinErrors(result.errors);
    engine::GameObject& copy = result.loaded->Instantiate(&canvas.transform());
    auto* pointer = copy.GetComponent<ScreenPointer>();
    ASSERT_NE(pointer, nullptr);
    ASSERT_TRUE(pointer->pointerRectTransform);
    ASSERT_FALSE(pointer->colorTargets.empty());
    ASSERT_TRUE(pointer->colorTargets.front());
    // The first colour target is taken to be the bubble, so the order of that list in the template
    // matters.
    auto& bubble = pointer->colorTargets.front()->gameObject();
    // The copy's references lead to its own parts, not the template's.
    EXPECT_TRUE(bubble.transform().IsChildOf(&copy.transform()));
    EXPECT_TRUE(pointer->pointerRectTransform->transform().IsChildOf(&copy.transform()));
    auto& rect = *copy.GetComponent<engine::RectTransform>();

    auto& manager = tutorialtest::MakeManager(scene, *pointer);
    // Handing the pointer to a manager with no target leaves it hidden; SetTarget below brings it
    // back.
    EXPECT_FALSE(copy.activeSelf());
    auto& target = scene.CreateObject("Target");
    target.transform().SetPosition({1000, 0, 10});
    manager.SetTarget(&target);
    eng.Tick();
    // The edge box is 85% of the screen, so its right side is 500 + 500 * 0.85 = 925. The target
    // is level with the camera, which keeps y at 1000.
    EXPECT_THAT(rect.GetScreenPosition(), testing_support::Near({925, 1000}, 0.01f));
    // An arrow at rotation 0 points up, so pointing right is -90.
    EXPECT_NEAR(pointer->pointerRectTransform->rotation, -90, 1e-3f);
    EXPECT_TRUE(bubble.activeSelf());

    target.transform().SetPosition({0, 0, 10});
    eng.Tick();
    EXPECT_FALSE(bubble.activeSelf());
    // The target now shows at the screen centre, y 1000. Only "above it" is checked, which leaves
    // the exact offset to the template.
    EXPECT_GT(rect.GetScreenPosition().y, 1000);

    pointer->SetCounter(3);
    EXPECT_EQ(pointer->counter->text, "3");
}
