#include "game/bot/AutoplayAgent.h"
#include "game/bot/BotProfile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BotTestKit.h"
#include "game/battle/BattleTestKit.h"
#include "engine/input/Input.h"
#include "game/bag/StashIntake.h"
#include "game/battle/Battlefield.h"
#include "game/core/Level.h"
#include "game/core/Region.h"
#include "game/factory/BaseItemsFactory.h"
#include "game/merchant/Merchant.h"

namespace {

using bottest::BotWorld;
using Lines = std::vector<std::string>;

bool Inside(const engine::GameObject& trigger, glm::vec3 p) {
    const engine::Aabb box = trigger.GetComponent<engine::Collider>()->bounds();
    return p.x >= box.min.x && p.x <= box.max.x && p.z >= box.min.z && p.z <= box.max.z;
}

// The whole loop through the stick: a bag of 5 cannot carry the 8 ore the zone needs, so
// the bot fills up on the pile, delivers, goes back for the rest and delivers again.
TEST(AutoplayAgent, FetchesFromThePileAndDeliversUntilTheZoneCompletes) {
    BotWorld w(0, 5);
    auto& pile = w.Pile("OrePile", "ore", 8, {5, 0, 2});
    auto& zone = w.Zone("Site", {-4, 0, 4}, {{"ore", 8}});
    zone.destroyWhenFull = false;
    bool complete = false;
    zone.Complete.Subscribe([&] { complete = true; });
    w.StartBot();

    ASSERT_TRUE(w.RunUntil([&] { return complete; }, 30));
    EXPECT_EQ(pile.Count(), 0);
    EXPECT_EQ(w.player.bag->GetTotalCount(), 0);
    EXPECT_TRUE(Inside(zone.gameObject(), w.PlayerAt()));
    EXPECT_GT(engine::Input::Current().stick().serial, 0u);  // it walked by the stick
    EXPECT_EQ(w.BotLines(), (Lines{"[bot] collecting ore at OrePile", "[bot] delivering 5 ore to Site",
                                   "[bot] collecting ore at OrePile", "[bot] delivering 3 ore to Site"}));
}

// It stops on the target and stays: standing still is what makes a zone deliver, and a
// character that keeps stepping in and out of a trigger gets nothing.
TEST(AutoplayAgent, StandsStillNearTheCentreOnceThere) {
    BotWorld w;
    bagtest::Fill(w.scene, *w.player.bag, 3, "ore");
    auto& zone = w.Zone("Site", {3, 0, -3}, {{"ore", 10}});
    w.StartBot();

    ASSERT_TRUE(w.RunUntil([&] { return w.player.bag->GetTotalCount() == 0; }, 10));
    const glm::vec3 there = w.PlayerAt();
    EXPECT_LT(glm::distance(glm::vec2(there.x, there.z), glm::vec2(3, -3)), 0.4f);
    w.eng.RunSeconds(2);
    EXPECT_EQ(w.PlayerAt(), there);
    EXPECT_FALSE(w.player.dude->IsMoving());
    EXPECT_EQ(zone.sites[0]->current, 3);
}

// The mover turns the stick by the camera's heading; the bot must turn it back, or it walks
// off in the wrong direction. Each heading gets a target off both axes.
TEST(AutoplayAgent, SteersToTheTargetWhateverTheCameraHeading) {
    for (float heading : {90.0f, -90.0f, 180.0f, 35.0f, 0.0f}) {
        BotWorld w(heading);
        bagtest::Fill(w.scene, *w.player.bag, 2, "ore");
        auto& zone = w.Zone("Site", {4, 0, -3}, {{"ore", 2}});
        bool complete = false;
        zone.Complete.Subscribe([&] { complete = true; });
        w.StartBot();

        EXPECT_TRUE(w.RunUntil([&] { return complete; }, 3)) << "heading " << heading;
        const glm::vec3 p = w.PlayerAt();
        EXPECT_LT(glm::distance(glm::vec2(p.x, p.z), glm::vec2(4, -3)), 0.4f) << "heading " << heading;
    }
}

// A joystick switched off and on lets go of the stick and reads nothing until the next
// push; walking straight along an axis, the bot's push never changes, so it must push anew.
TEST(AutoplayAgent, PushesAgainWhenTheJoystickLetsGo) {
    BotWorld w;
    bagtest::Fill(w.scene, *w.player.bag, 2, "ore");
    auto& zone = w.Zone("Site", {6, 0, 0}, {{"ore", 2}});
    bool complete = false;
    zone.Complete.Subscribe([&] { complete = true; });
    w.StartBot();
    w.eng.RunSeconds(0.3);
    ASSERT_GT(w.PlayerAt().x, 0.5f);

    engine::Joystick& joystick = *w.player.mover->joystick;
    joystick.SetEnabled(false);
    joystick.SetEnabled(true);
    EXPECT_TRUE(w.RunUntil([&] { return complete; }, 3));
}

// Walking straight over a pile of something nobody needs would fill the bag with it.
TEST(AutoplayAgent, WalksAroundPilesItDoesNotWant) {
    BotWorld w;
    bagtest::Fill(w.scene, *w.player.bag, 4, "ore");
    auto& wood = w.Pile("WoodPile", "wood", 6, {0, 0, 4});
    auto& zone = w.Zone("Site", {0, 0, 8}, {{"ore", 4}});
    bool complete = false;
    zone.Complete.Subscribe([&] { complete = true; });
    w.StartBot();

    ASSERT_TRUE(w.RunUntil([&] { return complete; }, 10));
    EXPECT_EQ(wood.Count(), 6);
    EXPECT_EQ(w.player.bag->GetItemsCount("wood"), 0);
}

// A region ends only by its battle. When nothing moves for a minute (here the site wants one
// ore more than there is), the bot says why it is stuck and fails the run.
TEST(AutoplayAgent, GivesUpSayingWhyWhenNothingMovesForAMinute) {
    BotWorld w;
    auto& regionObject = w.scene.CreateObject("Meadow");
    auto& region = regionObject.AddComponent<Core::Region>();
    int finished = 0;
    region.OnComplete.Subscribe([&] { ++finished; });
    w.Pile("OrePile", "ore", 2, {3, 0, 0});
    w.Zone("Site", {-3, 0, 0}, {{"ore", 3}}, &regionObject.transform());
    auto& agent = w.StartBot();

    ASSERT_TRUE(w.RunUntil([&] { return agent.Failed(); }, 90));
    EXPECT_GE(w.eng.time().time, game::AutoplayAgent::kStuckSeconds);
    EXPECT_TRUE(w.eng.quitRequested());
    EXPECT_EQ(finished, 0);
    EXPECT_FALSE(engine::Input::Current().GetKey(engine::Key::E));
    const Lines lines = w.BotLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find(": stuck in Meadow, nothing moved for 60 s: nothing left the bot can do; still open: "
                                "1 ore at Meadow/Site; the bag holds 0 items"),
              std::string::npos)
        << lines.back();
    const size_t said = lines.size();
    w.eng.RunSeconds(5);
    EXPECT_EQ(w.BotLines().size(), said) << "a bot that gave up stays quiet";
}

// There is no defeat: a battle whose warriors have all fallen never ends. The bot names it.
TEST(AutoplayAgent, GivesUpOnABattleTheWarriorsHaveLost) {
    BotWorld w;
    w.Pile("SwordPile", "sword", 1, {3, 0, 0});
    auto& supply = w.Zone("Supply", {-3, 0, 0}, {{"sword", 1}});
    auto arena = battle_test::BuildArena(w.scene, {{"Warrior", 1, 1, {-2, 0, 0}}, {"Skeleton", 2, 30, {2, 0, 0}}},
                                         [&](battle_test::Arena& a) { a.field->zone = &supply; }, {0, 0, 20});
    auto& regionObject = w.scene.CreateObject("Meadow");
    auto& region = regionObject.AddComponent<Core::Region>();
    region.battlefield = arena.field;
    auto& agent = w.StartBot();

    ASSERT_TRUE(w.RunUntil([&] { return agent.Failed(); }, 120));
    EXPECT_EQ(arena.field->AliesAlive(), 0);
    EXPECT_NE(w.BotLines().back().find("stuck in Meadow, nothing moved for 60 s: every warrior at Arena has fallen"),
              std::string::npos)
        << w.BotLines().back();
}

// A level plays its regions one at a time, and the bot works only on the one being played:
// the other region's ore lies nearer, but it is not for now. Each region's battle is won
// as soon as its site is built; the bot says when each region starts and ends, and when
// the level ends.
TEST(AutoplayAgent, WorksOnTheRegionBeingPlayedOnly) {
    BotWorld w;
    auto& levelObject = bagtest::Dormant(w.scene, "Level");
    auto& level = levelObject.AddComponent<Core::Level>();
    std::vector<std::string> built;
    std::vector<Bag::CollectibleItemStack*> piles;
    auto makeRegion = [&](const std::string& name, const std::string& type, glm::vec3 at) -> Core::Region& {
        auto& go = w.scene.CreateObject(name);
        go.transform().SetParent(&levelObject.transform(), false);
        go.transform().SetPosition(at);
        auto& start = w.scene.CreateObject("Start");
        start.transform().SetParent(&go.transform(), false);
        auto& region = go.AddComponent<Core::Region>();
        region.startCoords = &start.transform();
        region.Inject(w.player.dude);
        auto& field = go.AddComponent<Brawl::Battlefield>();
        region.battlefield = &field;
        auto& pile = w.Pile(name + "Pile", type, 3, at + glm::vec3(2, 0, 2));
        pile.transform().SetParent(&go.transform(), true);
        piles.push_back(&pile);
        auto& zone = w.Zone(name + "Site", at + glm::vec3(-2, 0, 2), {{type, 3}}, &go.transform());
        zone.Complete.Subscribe([&, name, f = &field] {
            built.push_back(name + " with " + std::to_string(piles[0]->Count()));
            f->onBattleFinished.Invoke();
        });
        return region;
    };
    auto& near = makeRegion("Near", "ore", {0, 0, 0});
    auto& far = makeRegion("Far", "wood", {0, 0, 12});
    level.regionList = {&near, &far};  // the last entry is played first
    levelObject.SetActive(true);
    bool levelComplete = false;
    level.OnLevelComplete.Subscribe([&] { levelComplete = true; });
    w.StartBot();
    level.OnLevelLoaded("Test");

    ASSERT_TRUE(w.RunUntil([&] { return levelComplete; }, 30));
    // The near region's ore was all there when the far site was built.
    EXPECT_EQ(built, (Lines{"Far with 3", "Near with 0"}));
    Lines progress;
    for (auto& line : w.BotLines())
        if (line.find(" s: ") != std::string::npos) progress.push_back(line.substr(line.find(" s: ") + 4));
    EXPECT_EQ(progress, (Lines{"Level/Far started", "Level/Far ended", "Level/Near started", "Level/Near ended",
                               "Level ended"}));
}

// A facility's pile that is empty but filling: the bot stands on it, its products go
// straight into the bag, and it delivers once it has what the zone takes.
TEST(AutoplayAgent, WaitsOnAnEmptyPileWhileItsFacilityWorks) {
    BotWorld w;
    auto& pile = w.Pile("OrePile", "ore", 0, {4, 0, 0});
    factorytest::MakeFactory<Factory::BaseItemsFactory>(
        w.scene, pile, "ore", [](auto& f) { f.itemsPerSec = 2; }, "Mine");
    auto& zone = w.Zone("Site", {-4, 0, 0}, {{"ore", 4}});
    bool complete = false;
    zone.Complete.Subscribe([&] { complete = true; });
    w.StartBot();

    ASSERT_TRUE(w.RunUntil([&] { return complete; }, 15));
    EXPECT_EQ(w.BotLines(), (Lines{"[bot] waiting for ore at OrePile", "[bot] delivering 4 ore to Site"}));
}

// Ingots come from ore the player brings to the smeltery. The bot brings only as much ore
// as the wanted ingots take, and none once the site has its ingots: the smeltery would
// take ore for ever.
TEST(AutoplayAgent, FeedsAFacilityOnlyForTheProductsThatAreWanted) {
    BotWorld w;
    auto& ore = w.Pile("OrePile", "ore", 10, {-6, 0, -4});
    auto smeltery = w.Smeltery({4, 0, -4}, "ore", "ingot", 6);
    auto& zone = w.Zone("Site", {0, 0, 5}, {{"ingot", 3}});
    bool complete = false;
    zone.Complete.Subscribe([&] { complete = true; });
    w.StartBot();

    ASSERT_TRUE(w.RunUntil([&] { return complete; }, 30));
    const int oreLeft = ore.Count();
    EXPECT_EQ(oreLeft, 10 - 3) << ::testing::PrintToString(w.BotLines());
    w.eng.RunSeconds(10);
    EXPECT_EQ(ore.Count(), oreLeft);
    EXPECT_EQ(w.player.bag->GetItemsCount("ore"), 0);
    EXPECT_EQ(smeltery.delivery->sites[0]->current + smeltery.output->Count() + w.player.bag->GetItemsCount("ingot"),
              10 - oreLeft - 3);  // every ore delivered became an ingot, three of them built in
}

// Nothing wants the smeltery's ingots: its input site stays open, and the bot leaves it be.
TEST(AutoplayAgent, LeavesAFacilityAloneWhenNothingWantsWhatItMakes) {
    BotWorld w;
    auto& regionObject = w.scene.CreateObject("Meadow");
    auto& region = regionObject.AddComponent<Core::Region>();
    int finished = 0;
    region.OnComplete.Subscribe([&] { ++finished; });
    auto& ore = w.Pile("OrePile", "ore", 10, {-6, 0, -4});
    w.Smeltery({4, 0, -4}, "ore", "ingot", 6);
    w.StartBot();

    w.eng.RunSeconds(10);
    EXPECT_EQ(ore.Count(), 10);
    EXPECT_EQ(w.player.bag->GetTotalCount(), 0);
    EXPECT_EQ(finished, 0) << "only a battle ends a region";
}

// Completing the arena's supply starts the battle that ends the region, so the building
// is done first even though the swords lie nearer.
TEST(AutoplayAgent, ArmsTheArenaOnlyOnceTheBuildingsAreDone) {
    BotWorld w;
    auto& arena = w.scene.CreateObject("Arena");
    arena.AddComponent<Brawl::Battlefield>();
    std::vector<std::string> events;
    w.Pile("SwordPile", "sword", 2, {2, 0, 0});
    auto& supply = w.Zone("Supply", {-2, 0, 0}, {{"sword", 2}}, &arena.transform());
    supply.Complete.Subscribe([&] { events.push_back("armed"); });
    w.Pile("OrePile", "ore", 2, {8, 0, 6});
    auto& site = w.Zone("Site", {-8, 0, 6}, {{"ore", 2}});
    site.Complete.Subscribe([&] { events.push_back("built"); });
    w.StartBot();

    w.eng.RunSeconds(25);
    EXPECT_EQ(events, (Lines{"built", "armed"})) << ::testing::PrintToString(w.BotLines());
}

// Arming the arena starts its battle; the region ends when it is won.
TEST(AutoplayAgent, LetsTheBattleFinishTheRegion) {
    BotWorld w;
    w.Pile("SwordPile", "sword", 1, {3, 0, 0});
    auto& supply = w.Zone("Supply", {-3, 0, 0}, {{"sword", 1}});
    auto arena = battle_test::BuildArena(w.scene, {{"Warrior", 1, 5, {-2, 0, 0}}, {"Skeleton", 2, 3, {2, 0, 0}}},
                                         [&](battle_test::Arena& a) { a.field->zone = &supply; }, {0, 0, 20});
    auto& regionObject = w.scene.CreateObject("Meadow");
    auto& region = regionObject.AddComponent<Core::Region>();
    region.battlefield = arena.field;
    int finished = 0;
    region.OnComplete.Subscribe([&] { ++finished; });
    w.StartBot();

    ASSERT_TRUE(w.RunUntil([&] { return arena.field->Started(); }, 10));
    ASSERT_TRUE(w.RunUntil([&] { return finished > 0; }, 30));
    EXPECT_EQ(arena.field->EnemiesAlive(), 0);
    w.eng.RunSeconds(3);
    EXPECT_EQ(finished, 1);
    const Lines lines = w.BotLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "[bot] waiting for the battle at Arena");
    EXPECT_NE(lines.back().find(" s: Meadow ended"), std::string::npos) << lines.back();
}

// The merchant sells one upgrade per visit: after a purchase the bot, still carrying ore
// for the next price, steps out and comes back in.
TEST(AutoplayAgent, ComesBackIntoTheMerchantForTheNextUpgrade) {
    BotWorld w;
    bagtest::Fill(w.scene, *w.player.bag, 6, "ore");
    std::vector<Merchant::Upgrade*> upgrades;
    for (const char* name : {"Boots", "Backpack"}) {
        auto& upgrade = w.scene.CreateObject(name).AddComponent<Merchant::Upgrade>();
        upgrade.price = {{"ore", 3}};
        upgrades.push_back(&upgrade);
    }
    auto& panel = buildingtest::MakePanel(w.scene, "MerchantPanel");
    auto& go = bagtest::Dormant(w.scene, "Merchant");
    go.transform().SetPosition({3, 0, 3});
    auto& box = go.AddComponent<engine::BoxCollider>();
    box.isTrigger = true;
    box.size = {2, 1, 2};
    auto& merchant = go.AddComponent<Merchant::Merchant>();
    merchant.resCounterUI = &panel;
    merchant.destroyWhenFull = false;
    for (auto* u : upgrades) merchant.upgrades.emplace_back(u);
    go.SetActive(true);
    w.StartBot();

    ASSERT_TRUE(w.RunUntil([&] { return upgrades[1]->IsFinished(); }, 10));
    EXPECT_TRUE(upgrades[0]->IsFinished());
    EXPECT_EQ(w.player.bag->GetTotalCount(), 0);
    EXPECT_EQ(w.BotLines(),
              (Lines{"[bot] delivering 3 ore to Merchant", "[bot] stepping out of Merchant to deliver again"}));
}

// A bag full of what nobody wants leaves no room for the ore the site needs; a stash takes
// it all, and the bot goes on.
TEST(AutoplayAgent, PutsUnwantedItemsAwayWhenTheyLeaveNoRoom) {
    BotWorld w(0, 4);
    bagtest::Fill(w.scene, *w.player.bag, 4, "wood");
    auto& intakeObject = bagtest::Dormant(w.scene, "Intake");
    intakeObject.transform().SetPosition({-4, 0, -2});
    auto& box = intakeObject.AddComponent<engine::BoxCollider>();
    box.isTrigger = true;
    box.size = {2, 1, 2};
    auto& intake = intakeObject.AddComponent<Bag::StashIntake>();
    intakeObject.SetActive(true);
    w.Pile("OrePile", "ore", 3, {4, 0, 0});
    auto& zone = w.Zone("Site", {0, 0, 5}, {{"ore", 3}});
    bool complete = false;
    zone.Complete.Subscribe([&] { complete = true; });
    w.StartBot();

    ASSERT_TRUE(w.RunUntil([&] { return complete; }, 20));
    EXPECT_EQ(intake.GetItemsCount("wood"), 4);
    EXPECT_EQ(w.BotLines().front(), "[bot] putting 4 unneeded items away at Intake");
}

// A careless player's bag full of ore that nothing wants any more (no site takes ingots),
// no stash, and a site that needs planks: the bag goes to the smeltery's delivery zone, the
// one zone that takes some of it, so there is room for the planks. The expert never
// carries such a load, so only a profile's bot does this.
TEST(AutoplayAgent, ACarelessBagNobodyWantsGoesToAZoneThatTakesIt) {
    BotWorld w(0, 4);
    bagtest::Fill(w.scene, *w.player.bag, 4, "ore");
    auto smeltery = w.Smeltery({4, 0, -4}, "ore", "ingot", 6);
    w.Pile("PlankPile", "plank", 3, {-5, 0, 0});
    auto& zone = w.Zone("Site", {0, 0, 5}, {{"plank", 3}});
    bool complete = false;
    zone.Complete.Subscribe([&] { complete = true; });
    game::BotProfile careless;
    careless.name = "careless";
    careless.planning = 0.99f;  // not the expert, yet nearly always the nearest and most urgent
    game::AutoplayAgent::Install(w.eng, careless, 7);

    ASSERT_TRUE(w.RunUntil([&] { return complete; }, 40)) << ::testing::PrintToString(w.BotLines());
    EXPECT_EQ(w.player.bag->GetItemsCount("ore"), 0);
    EXPECT_EQ(smeltery.delivery->sites[0]->current + smeltery.output->Count(), 4);  // all of it, some smelted
    ASSERT_FALSE(w.BotLines().empty());
    EXPECT_EQ(w.BotLines().front().rfind("[bot] emptying the bag at Delivery", 0), 0u) << w.BotLines().front();
}

// The same scene played twice gives the same decisions at the same moments.
TEST(AutoplayAgent, TheSameSceneGivesTheSameRun) {
    auto play = [] {
        BotWorld w(30, 4);
        w.Pile("OrePile", "ore", 5, {4, 0, 1});
        w.Pile("WoodPile", "wood", 5, {-4, 0, 1});
        w.Zone("Site", {0, 0, 6}, {{"ore", 5}, {"wood", 5}});
        w.StartBot();
        std::vector<std::pair<long, std::string>> run;
        size_t seen = 0;
        for (int frame = 0; frame < 60 * 20; ++frame) {
            w.eng.Tick();
            auto lines = w.BotLines();
            for (; seen < lines.size(); ++seen) run.emplace_back(w.eng.time().frameCount, lines[seen]);
        }
        return std::make_pair(run, w.PlayerAt());
    };
    const auto first = play();
    const auto second = play();
    EXPECT_GE(first.first.size(), 4u);
    EXPECT_EQ(first, second);
}

}  // namespace
