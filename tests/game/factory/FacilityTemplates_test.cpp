// The facility templates under assets/templates/facilities, loaded as the game loads them
// and played through: the character collects at the output piles and delivers at the
// delivery zones by walking onto their triggers.
#include <gtest/gtest.h>

#include <string>

#include "engine/EngineTypes.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Template.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefStore.h"
#include "engine/loop/Engine.h"
#include "game/bag/CollectibleItemStack.h"
#include "game/character/CharacterTestKit.h"
#include "game/registry.h"

namespace {

// Production needs only engine time here, while goods change hands through StandOn. A test places
// facilities, lets time pass, stands the character on a trigger, then compares what Pile and
// Carried report.
struct FacilityTemplatesTest : ::testing::Test {
    FacilityTemplatesTest() {
        // Types are registered and the asset root is set before any test body runs, because Place
        // loads templates that hold these component types by a path relative to that root.
        engine::RegisterEngineTypes();
        game::RegisterGameTypes();
        engine::AssetDatabase::SetRoot(FORGELAND_SOURCE_ASSETS);
        engine::PlayerPrefs::Use(&prefs);
        chartest::MakeMainCamera(scene, 0);
        player = chartest::MakeCharacter(scene, chartest::MakeJoystick(scene), "Player", 12);
        // The waiting spot is 30 units away in z from the row of facilities at z = 0, so nothing
        // is collected or delivered until StandOn moves the character.
        player.object->transform().SetPosition({0, 0, -30});
    }
    // The file name is relative to the facilities folder: "Mine.json" loads
    // "templates/facilities/Mine.json". A failed load is reported with the loader's error text.
    engine::GameObject& Place(const std::string& file, glm::vec3 position) {
        std::string error;
        auto loaded = engine::AssetDatabase::Load<engine::Template>("templates/facilities/" + file, error);
        EXPECT_TRUE(loaded) << error;
        auto& copy = loaded->Instantiate();
        copy.transform().SetPosition(position);
        return copy;
    }
    static Bag::CollectibleItemStack& Pile(engine::GameObject& facility, const std::string& name) {
        engine::Transform* t = facility.transform().Find(name);
        EXPECT_TRUE(t) << name;
        return *t->gameObject().GetComponent<Bag::CollectibleItemStack>();
    }
    // Stands on the middle of the named trigger for `seconds`, then steps away from it.
    void StandOn(engine::GameObject& facility, const std::string& name, double seconds) {
        // The ASSERT checks below leave only this helper; the calling test carries on, with the
        // character still at its waiting spot.
        engine::Transform* t = facility.transform().Find(name);
        ASSERT_TRUE(t) << name;
        auto* box = t->gameObject().GetComponent<engine::BoxCollider>();
        ASSERT_TRUE(box && box->isTrigger) << name;
        // The box centre is local to its object, so it is converted to world space first. Only x
        // and z are used, which keeps the character at height 0.
        glm::vec3 at = t->TransformPoint(box->center);
        player.object->transform().SetPosition({at.x, 0, at.z});
        eng.RunSeconds(seconds);
        player.object->transform().SetPosition({0, 0, -30});
        // These frames let the engine process the departure before the caller reads counts or
        // visits another trigger.
        eng.RunFrames(3);
    }
    int Carried(const std::string& type) const { return player.bag->GetItemsCount(type); }

    // The preferences and the log capture are declared before the engine, so they exist before it
    // and outlive it; the scene comes after because it is created from the engine.
    engine::PrefStore prefs;
    engine::LogCapture log;
    engine::Engine eng;
    engine::Scene& scene = eng.world().CreateScene("T");
    chartest::Character player;
};

}  // namespace

TEST_F(FacilityTemplatesTest, PlainFacilitiesFillTheirOutputPilesWithTheirProduct) {
    struct Case {
        const char* file;
        const char* pile;
        const char* product;
    };
    for (const Case c : {Case{"Mine.json", "OrePile", "ore"}, Case{"Sawmill.json", "PlankPile", "plank"}}) {
        auto& facility = Place(c.file, {0, 0, 0});
        eng.RunSeconds(4.5);
        auto& pile = Pile(facility, c.pile);
        EXPECT_GE(pile.Count(), 3) << c.file;
        // The upper bound catches a facility that produces too fast. One product at once and then
        // one a second would give five by 4.5 s, at 0, 1, 2, 3 and 4 s.
        EXPECT_LE(pile.Count(), 5) << c.file;
        StandOn(facility, c.pile, 1.0);
        EXPECT_GE(Carried(c.product), 3) << c.file;
        // The next case uses the same position, so this facility is removed and a frame is run
        // before another is placed.
        engine::Destroy(&facility);
        player.dude->Clear();
        eng.Tick();
    }
    EXPECT_TRUE(log.Lines(engine::LogLevel::Error).empty());
    EXPECT_TRUE(log.Lines(engine::LogLevel::Warning).empty());
}

// Ore from the mine becomes ingots in the smeltery and swords in the forge.
TEST_F(FacilityTemplatesTest, OreTravelsFromTheMineThroughTheSmelteryAndTheForge) {
    // The facilities stand 8 units apart in x, so each stop of the journey has its own place.
    auto& mine = Place("Mine.json", {0, 0, 0});
    auto& smeltery = Place("Smeltery.json", {8, 0, 0});
    auto& forge = Place("Forge.json", {16, 0, 0});
    eng.RunSeconds(6);

    StandOn(mine, "OrePile", 1.2);
    const int ore = Carried("ore");
    ASSERT_GE(ore, 5);
    StandOn(smeltery, "OreDelivery", 1.5);
    EXPECT_EQ(Carried("ore"), 0);
    auto& oreInput = Pile(smeltery, "OreInput");
    // The 1.5 s delivery is shorter than that interval, so an allowance of two is enough even if
    // one ore is taken at once: from 5 delivered, at least 3 must remain.
    EXPECT_GE(oreInput.Count(), ore - 2);  // the smeltery takes one every two seconds

    eng.RunSeconds(8);
    auto& ingots = Pile(smeltery, "IngotPile");
    // Eight seconds at one ore every two seconds is four cycles, so three ingots leave one cycle
    // of slack.
    EXPECT_GE(ingots.Count(), 3);
    StandOn(smeltery, "IngotPile", 1.0);
    const int carriedIngots = Carried("ingot");
    ASSERT_GE(carriedIngots, 3);
    StandOn(forge, "IngotDelivery", 1.0);
    EXPECT_EQ(Carried("ingot"), 0);

    eng.RunSeconds(6);
    EXPECT_GE(Pile(forge, "SwordPile").Count(), 2);
    EXPECT_TRUE(log.Lines(engine::LogLevel::Error).empty());
    EXPECT_TRUE(log.Lines(engine::LogLevel::Warning).empty());
}
