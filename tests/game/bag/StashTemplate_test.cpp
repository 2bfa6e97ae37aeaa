// The shipped stash: it loads, and a character that stands on its intake puts its load
// away, sees it counted on the stash's panel, and takes it back from the outlet, with the
// contacts coming from the physics like in the game.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "StackTestKit.h"
#include "app/EngineTypes.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/SceneLoader.h"
#include "engine/loop/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefStore.h"
#include "game/bag/StashIntake.h"
#include "game/bag/StashOutlet.h"
#include "game/hud/StashUIView.h"

namespace {

struct StashTemplateTest : ::testing::Test {
    StashTemplateTest() {
        forgeland::RegisterAllTypes();
        engine::AssetDatabase::SetRoot(FORGELAND_SOURCE_ASSETS);
        engine::PlayerPrefs::Use(&prefs);
        chartest::MakeMainCamera(scene, 0);
        player = chartest::MakeCharacter(scene, chartest::MakeJoystick(scene), "Player", 10);
    }
    // Put down somewhere, standing; the physics sees it at the next step.
    void PutPlayerAt(glm::vec3 position) {
        player.object->transform().SetPosition(position);
        eng.RunSeconds(0.05);
    }

    engine::PrefStore prefs;
    engine::Engine eng;
    engine::Scene& scene = eng.world().CreateScene("T");
    chartest::Character player;
};

TEST_F(StashTemplateTest, StoresTheLoadOnTheIntakeAndGivesItBackOnTheOutlet) {
    auto loaded = engine::SceneLoader::LoadTemplate(std::string(FORGELAND_SOURCE_ASSETS) + "/templates/stash/Stash.json");
    ASSERT_TRUE(loaded.ok()) << engine::JoinErrors(loaded.errors);
    auto& stash = loaded.loaded->Instantiate();
    stash.transform().SetPosition({0, 0, 10});
    eng.Tick();

    auto* intake = stash.GetComponentInChildren<Bag::StashIntake>();
    auto* outlet = stash.GetComponentInChildren<Bag::StashOutlet>();
    ASSERT_NE(intake, nullptr);
    ASSERT_NE(outlet, nullptr);
    ASSERT_TRUE(intake->view);
    EXPECT_FALSE(intake->view->gameObject().activeSelf());  // nothing stored yet

    bagtest::Fill(scene, *player.bag, 3, "ore");
    bagtest::Fill(scene, *player.bag, 2, "wood");
    const glm::vec3 intakeAt = intake->transform().position();
    const glm::vec3 outletAt = outlet->transform().position();
    PutPlayerAt(intakeAt);
    EXPECT_TRUE(outlet->block());
    eng.RunSeconds(1);
    EXPECT_EQ(player.bag->GetTotalCount(), 0);
    EXPECT_EQ(intake->GetItemsCount("ore"), 3);
    EXPECT_EQ(intake->GetItemsCount("wood"), 2);
    EXPECT_TRUE(intake->view->gameObject().activeSelf());
    EXPECT_EQ(intake->view->gameObject().GetComponentsInChildren<UI::CounterUIElement>().size(), 2u);

    PutPlayerAt(outletAt);
    EXPECT_FALSE(outlet->block());
    EXPECT_TRUE(intake->block());
    eng.RunSeconds(1);
    EXPECT_EQ(player.bag->GetItemsCount("ore"), 3);
    EXPECT_EQ(player.bag->GetItemsCount("wood"), 2);
    EXPECT_EQ(intake->GetTotalCount(), 0);
    EXPECT_FALSE(intake->view->gameObject().activeSelf());

    PutPlayerAt({0, 0, 0});
    EXPECT_FALSE(intake->block());
    EXPECT_FALSE(outlet->block());
}

}  // namespace
