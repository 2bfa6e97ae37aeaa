// The building site template under assets/templates/building, loaded as the game loads it:
// delivering its needs by walking onto its trigger reveals the house.
#include <gtest/gtest.h>

#include <string>

#include "BuildingTestKit.h"
#include "engine/EngineTypes.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Template.h"
#include "engine/log/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefStore.h"
#include "engine/loop/Engine.h"
#include "game/building/BuildingSite.h"
#include "game/registry.h"

TEST(BuildingSiteTemplateTest, DeliveringOreAndPlanksOnTheSiteRevealsTheHouse) {
    // Registration and the asset root come before the load, which needs the component types and
    // resolves its path against that root.
    engine::RegisterEngineTypes();
    game::RegisterGameTypes();
    engine::AssetDatabase::SetRoot(FORGELAND_SOURCE_ASSETS);
    engine::PrefStore prefs;
    engine::PlayerPrefs::Use(&prefs);
    engine::LogCapture log;
    engine::Engine eng;
    auto& scene = eng.world().CreateScene("T");
    chartest::MakeMainCamera(scene, 0);
    auto player = chartest::MakeCharacter(scene, chartest::MakeJoystick(scene), "Player", 12);
    // Thirty units away, well clear of the site, so that the later move is what brings the
    // character onto the trigger.
    player.object->transform().SetPosition({0, 0, -30});

    std::string error;
    auto loaded = engine::AssetDatabase::Load<engine::Template>("templates/building/BuildingSite.json", error);
    ASSERT_TRUE(loaded) << error;
    auto& root = loaded->Instantiate();
    root.transform().SetPosition({4, 0, 6});
    eng.Tick();

    engine::Transform* house = root.transform().Find("House");
    engine::Transform* site = root.transform().Find("Site");
    ASSERT_TRUE(house && site);
    EXPECT_FALSE(house->gameObject().activeSelf());
    auto* zone = site->gameObject().GetComponent<Building::BuildingSite>();
    ASSERT_TRUE(zone);
    ASSERT_EQ(zone->sites.size(), 2u);
    EXPECT_EQ(buildingtest::Shown(*zone->sites[0]), "0/5");
    EXPECT_EQ(buildingtest::Shown(*zone->sites[1]), "0/3");

    // Six ore against a need of five leaves one over, and three planks are used up. The nine items
    // fit the bag's capacity of twelve.
    bagtest::Fill(scene, *player.bag, 6, "ore");
    bagtest::Fill(scene, *player.bag, 3, "plank");
    // The site's object is destroyed on completion. The reference then reads as empty, while
    // `site` and `zone` would be left dangling and must not be used after the run.
    engine::Ref<engine::GameObject> siteObject(&site->gameObject());
    player.object->transform().SetPosition({4, 0, 6});
    // Eight items at a tenth of a second apart take about 0.7 s from first to last; the rest
    // leaves time for the trigger and the reveal.
    eng.RunSeconds(1.5);

    EXPECT_TRUE(house->gameObject().activeInHierarchy());
    EXPECT_FALSE(siteObject);
    EXPECT_EQ(player.bag->GetItemsCount("ore"), 1);
    EXPECT_EQ(player.bag->GetItemsCount("plank"), 0);
    EXPECT_TRUE(log.Lines(engine::LogLevel::Error).empty());
}
