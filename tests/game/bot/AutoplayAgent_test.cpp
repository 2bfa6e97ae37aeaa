#include "game/bot/AutoplayAgent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BotTestKit.h"
#include "engine/input/Input.h"
#include "game/battle/Battlefield.h"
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

// After E nothing is left: the bot finishes the region with the key a player would use,
// and only once its work is done.
TEST(AutoplayAgent, PressesEToFinishTheRegionWhenNothingIsLeft) {
    BotWorld w;
    auto& regionObject = w.scene.CreateObject("Meadow");
    auto& region = regionObject.AddComponent<Core::Region>();
    std::vector<std::string> events;
    region.OnComplete.Subscribe([&] { events.push_back("region complete"); });
    w.Pile("OrePile", "ore", 3, {3, 0, 0});
    auto& zone = w.Zone("Site", {-3, 0, 0}, {{"ore", 3}}, &regionObject.transform());
    zone.Complete.Subscribe([&] { events.push_back("zone complete"); });
    w.StartBot();

    w.eng.RunSeconds(15);
    EXPECT_EQ(events, (Lines{"zone complete", "region complete"}));
    ASSERT_FALSE(w.BotLines().empty());
    EXPECT_EQ(w.BotLines().front(), "[bot] playing Meadow");
    EXPECT_EQ(w.BotLines().back(), "[bot] nothing left to do: region finished");
    EXPECT_FALSE(engine::Input::Current().GetKey(engine::Key::E));  // pressed and let go
}

// A facility's pile that is empty but filling: the bot stands on it, its products go
// straight into the bag, and it delivers once it has what the zone takes.
TEST(AutoplayAgent, WaitsOnAnEmptyPileWhileItsFacilityWorks) {
    BotWorld w;
    auto& pile = w.Pile("OrePile", "ore", 0, {4, 0, 0});
    factorytest::MakeFactory<Factory::BaseItemsFactory>(w.scene, pile, "ore", [](auto& f) { f.itemsPerSec = 2; }, "Mine");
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
    EXPECT_EQ(finished, 1);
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
    EXPECT_EQ(events, (Lines{"built", "armed"}));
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
    EXPECT_EQ(w.BotLines(), (Lines{"[bot] delivering 3 ore to Merchant", "[bot] stepping out of Merchant to deliver again"}));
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
