#include "game/building/BuildingSite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BuildingTestKit.h"
#include "engine/EngineTypes.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/SoundHelper.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefStore.h"
#include "engine/loop/Engine.h"
#include "game/audio/GameAudioManager.h"
#include "game/factory/BaseItemsFactory.h"
#include "game/factory/FactoryTestKit.h"
#include "game/registry.h"

namespace {

struct BuildingSiteTest : ::testing::Test {
    BuildingSiteTest() {
        engine::RegisterEngineTypes();
        game::RegisterGameTypes();
        engine::AssetDatabase::SetRoot(FORGELAND_SOURCE_ASSETS);
        engine::PlayerPrefs::Use(&prefs);
        engine::SoundHelper::Use(&audio);
        chartest::MakeMainCamera(scene, 0);
        player = chartest::MakeCharacter(scene, chartest::MakeJoystick(scene), "Player", 20);

        auto& go = bagtest::Dormant(scene, "Audio");
        sounds = &go.AddComponent<GameAudioManager>();
        sounds->sfxSource = &go.AddComponent<engine::AudioSource>();
        std::string error;
        EXPECT_TRUE(sounds->build.Load("Sounds/build.wav", error)) << error;
        go.SetActive(true);
    }
    ~BuildingSiteTest() override { engine::SoundHelper::Use(nullptr); }

    // A sawmill's site: 2 wood. The sawmill itself stands outside the site's object, hidden
    // until built; scene data asks it to start producing then.
    Building::BuildingSite& Site(bool withBuilding) {
        auto& go = bagtest::Dormant(scene, "SawmillSite");
        auto& view = scene.CreateObject("Scaffold");
        view.transform().SetParent(&go.transform(), false);
        auto& site = go.AddComponent<Building::BuildingSite>();
        site.sites.emplace_back(&buildingtest::MakeSite(scene, "wood", 2, "WoodSite"));
        site.resCounterUI = &panel;
        site.ui = &view;
        if (withBuilding) {
            site.building = &sawmill->gameObject();
            site.onBuildFinished.listeners.push_back({&sawmill->gameObject(), "BaseItemsFactory", "StartEmission"});
        }
        site.Complete.Subscribe([this] { order.push_back("Complete"); });
        site.onBuildFinished.AddListener([this] {
            order.push_back(sawmill->gameObject().activeSelf() ? "built, building shown" : "built, building hidden");
        });
        go.SetActive(true);
        return site;
    }
    int BuildSounds() const {
        int n = 0;
        for (auto& call : audio.CallsOf(engine::AudioCall::Kind::PlayOneShot))
            if (call.clip == sounds->build.asset) ++n;
        return n;
    }

    engine::PrefStore prefs;
    engine::NullAudioBackend audio;
    engine::Engine eng;
    engine::Scene& scene = eng.world().CreateScene("T");
    UI::ResCounterUI& panel = buildingtest::MakePanel(scene);
    Bag::CollectibleItemStack& planks = bagtest::MakePile(scene, 0, "plank", {6, 0, 0});
    Factory::BaseItemsFactory* sawmill = &factorytest::MakeFactory<Factory::BaseItemsFactory>(scene, planks, "plank");
    GameAudioManager* sounds = nullptr;
    chartest::Character player;
    std::vector<std::string> order;
};

}  // namespace

TEST_F(BuildingSiteTest, CompletingRevealsTheBuildingCallsItsListenersAndPlaysTheBuildSound) {
    sawmill->StopEmission();
    auto& site = Site(true);
    EXPECT_FALSE(sawmill->gameObject().activeSelf());
    bagtest::Fill(scene, *player.bag, 2, "wood");

    engine::Ref<engine::GameObject> siteObject(&site.gameObject());
    engine::Ref<engine::GameObject> view = site.ui;
    site.Interact(*player.dude);
    eng.RunSeconds(0.5);

    EXPECT_EQ(order, (std::vector<std::string>{"Complete", "built, building shown"}));
    EXPECT_EQ(BuildSounds(), 1);
    EXPECT_FALSE(siteObject);  // with its view
    EXPECT_FALSE(view);
    EXPECT_TRUE(sawmill->gameObject().activeSelf());
    eng.RunSeconds(1.5);
    EXPECT_GE(planks.Count(), 1);  // StartEmission was called from scene data
}

TEST_F(BuildingSiteTest, ASiteWithoutABuildingStillHidesItsViewAndPlaysTheSound) {
    auto& site = Site(false);
    site.destroyWhenFull = false;
    bagtest::Fill(scene, *player.bag, 2, "wood");
    site.Interact(*player.dude);
    eng.RunSeconds(0.5);

    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0], "Complete");
    EXPECT_FALSE(site.ui->activeSelf());
    EXPECT_EQ(BuildSounds(), 1);
}
