/*
 * Follows a building site from its last delivered item to the standing building. The fixture makes
 * a site that needs two wood and a sawmill outside it. Calling Interact moves wood from the
 * player's bag; the site then raises Complete, shows the building, raises onBuildFinished and,
 * unless told to stay, removes itself with its view. Handlers write the two events into `order`,
 * and the audio backend records the calls that the sound checks count.
 */
#include "game/building/BuildingSite.h"

#include <gtest/gtest.h>

#include <algorithm>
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
#include "engine/render/MeshRenderer.h"
#include "game/audio/GameAudioManager.h"
#include "game/building/BuildingReveal.h"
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

        // The object is wired while dormant and switched on last, so that the manager already has
        // its source and clip when its creation hooks run.
        auto& go = bagtest::Dormant(scene, "Audio");
        sounds = &go.AddComponent<GameAudioManager>();
        sounds->sfxSource = &go.AddComponent<engine::AudioSource>();
        std::string error;
        EXPECT_TRUE(sounds->build.Load("Sounds/build.wav", error)) << error;
        go.SetActive(true);
    }
    // The helper holds on to a backend that is a member of this fixture, so it has to let go
    // before the member is destroyed.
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
            // The same binding as in scene data: target object, component and method, the last two
            // by name.
            site.onBuildFinished.listeners.push_back({&sawmill->gameObject(), "BaseItemsFactory", "StartEmission"});
        }
        // Both handlers append to one vector, so a test sees which event came first and not only
        // that each was raised.
        site.Complete.Subscribe([this] { order.push_back("Complete"); });
        site.onBuildFinished.AddListener([this] {
            // Reads the building's state at the moment of the event, which tells whether the
            // reveal came before the listeners were called.
            order.push_back(sawmill->gameObject().activeSelf() ? "built, building shown" : "built, building hidden");
        });
        go.SetActive(true);
        return site;
    }
    int BuildSounds() const {
        int n = 0;
        // Filters by clip, so that other one-shot sounds do not count as the build sound.
        for (auto& call : audio.CallsOf(engine::AudioCall::Kind::PlayOneShot))
            if (call.clip == sounds->build.asset) ++n;
        return n;
    }

    // Members are built from top to bottom and destroyed in reverse. The scene comes from the
    // engine, the pile from the scene, and the sawmill needs both; the preferences and audio
    // backend outlive the engine that uses them.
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
    // With emission stopped and the output pile empty, a plank at the end can only come from the
    // listener that starts it again.
    sawmill->StopEmission();
    auto& site = Site(true);
    EXPECT_FALSE(sawmill->gameObject().activeSelf());
    bagtest::Fill(scene, *player.bag, 2, "wood");

    // Taken before the delivery, because the site and its view are gone after it and plain
    // pointers could not be tested.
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
    // The site has to survive here, so that its view can be read as hidden instead of destroyed.
    site.destroyWhenFull = false;
    bagtest::Fill(scene, *player.bag, 2, "wood");
    site.Interact(*player.dude);
    eng.RunSeconds(0.5);

    // onBuildFinished is raised even without a building. The second entry's text goes unchecked,
    // since it describes the sawmill, which this site does not control.
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0], "Complete");
    EXPECT_FALSE(site.ui->activeSelf());
    EXPECT_EQ(BuildSounds(), 1);
}

// The building does not simply replace the site: it grows out of the ground, never far past
// its own size, while dust puffs around its foot and clears away; then it stands at its own
// scale, and nothing of the moment is left over.
TEST_F(BuildingSiteTest, TheRevealedBuildingGrowsInWithAPuffOfDustAndEndsAtItsOwnScale) {
    sawmill->StopEmission();
    auto& house = sawmill->gameObject();
    // The puffs are looked for among the street's children, beside the house, so the house needs a
    // parent.
    auto& street = scene.CreateObject("Street");
    house.transform().SetParent(&street.transform(), false);
    // A scale other than one tells a return to the building's own scale from a plain reset to one.
    house.transform().SetLocalScale({2, 2, 2});
    auto& roof = bagtest::Dormant(scene, "Roof", &house.transform());
    roof.AddComponent<engine::MeshRenderer>();
    roof.SetActive(true);
    auto& site = Site(true);
    bagtest::Fill(scene, *player.bag, 2, "wood");
    site.Interact(*player.dude);

    const auto puffs = [&] {
        size_t n = 0;
        for (auto& child : street.children())
            if (child->name() == "Puff") ++n;
        return n;
    };
    float lowest = 1e9f, highest = 0;
    size_t mostPuffs = 0;
    bool shown = false;
    // Ticks frame by frame because the flat start, the peak and the puffs are passing states that
    // a check at the end would miss.
    for (int frame = 0; frame < 90; ++frame) {  // 1.5 s
        eng.Tick();
        // Frames with the house still hidden are skipped, so the extremes describe the reveal
        // alone.
        if (!house.activeSelf()) continue;
        shown = true;
        lowest = std::min(lowest, house.transform().localScale().y);
        highest = std::max(highest, house.transform().localScale().y);
        mostPuffs = std::max(mostPuffs, puffs());
    }
    ASSERT_TRUE(shown);
    EXPECT_EQ(order, (std::vector<std::string>{"Complete", "built, building shown"}));
    EXPECT_LT(lowest, 0.2f) << "it starts flat";
    EXPECT_GT(highest, 2.0f);
    // Growth may overshoot by 12 percent: 2.0 * 1.12 = 2.24, plus a little for rounding. The check
    // above demands that there is some overshoot.
    EXPECT_LE(highest, 2.0f * 1.12f + 1e-4f);
    // Exact on purpose: the reveal has to finish on the original scale, not merely close to it.
    EXPECT_EQ(house.transform().localScale(), glm::vec3(2, 2, 2));
    EXPECT_EQ(mostPuffs, size_t(Building::BuildingReveal::kPuffs));
    EXPECT_EQ(puffs(), 0u);
    EXPECT_EQ(BuildSounds(), 1);
}
