/*
 * Covers a zone that gathers items for several sites, shows each need on a counter panel and
 * raises Complete when the last site fills. The fixture hands the zone its sites and panel before
 * activation and counts Complete in `completes`. Tests fill the player's bag, call Interact
 * directly and let the clock run. ResRemain counts unfinished sites, not items, and each site that
 * completes lowers it by one.
 */
#include "game/building/CommitZoneWithCounter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BuildingTestKit.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefStore.h"
#include "engine/loop/Engine.h"

namespace {

struct CommitZoneWithCounterTest : ::testing::Test {
    CommitZoneWithCounterTest() {
        engine::PlayerPrefs::Use(&prefs);
        chartest::MakeMainCamera(scene, 0);
        player = chartest::MakeCharacter(scene, chartest::MakeJoystick(scene), "Player", 20);
    }
    Building::CommitZoneWithCounter& Zone(std::vector<Building::ResourceSiteWithUI*> sites,
                                          const std::function<void(Building::CommitZoneWithCounter&)>& configure = {}) {
        // Sites, panel and the options set by `configure` all go in while the zone is dormant,
        // because activation is when the zone gives its sites their widgets.
        auto& go = bagtest::Dormant(scene, "Zone");
        auto& zone = go.AddComponent<Building::CommitZoneWithCounter>();
        for (auto* s : sites) zone.sites.emplace_back(s);
        zone.resCounterUI = &panel;
        if (configure) configure(zone);
        go.SetActive(true);
        zone.Complete.Subscribe([this] { ++completes; });
        return zone;
    }
    // Two sites as a sawmill's building site would ask: 2 wood, 1 ore.
    std::vector<Building::ResourceSiteWithUI*> TwoSites() {
        return {&buildingtest::MakeSite(scene, "wood", 2, "WoodSite"), &buildingtest::MakeSite(scene, "ore", 1, "OreSite")};
    }
    void Carry(int n, const std::string& type) { bagtest::Fill(scene, *player.bag, n, type); }

    engine::PrefStore prefs;
    engine::Engine eng;
    engine::Scene& scene = eng.world().CreateScene("T");
    UI::ResCounterUI& panel = buildingtest::MakePanel(scene);
    chartest::Character player;
    int completes = 0;
};

}  // namespace

TEST_F(CommitZoneWithCounterTest, EverySiteGetsAWidgetOnThePanelShowingItsNeed) {
    auto sites = TwoSites();
    auto& zone = Zone(sites);
    // Two wood and one ore are three items, but the count is of sites, hence 2.
    EXPECT_EQ(zone.ResRemain(), 2);
    EXPECT_EQ(panel.transform().childCount(), 2u);
    EXPECT_EQ(buildingtest::Shown(*sites[0]), "0/2");
    EXPECT_EQ(buildingtest::Shown(*sites[1]), "0/1");
    ASSERT_EQ(zone.Map().size(), 2u);
    EXPECT_EQ(zone.Map()[0].first, "wood");
}

TEST_F(CommitZoneWithCounterTest, TheLastSiteCompletingRaisesCompleteOnceAndRemovesTheZone) {
    Carry(3, "wood");
    Carry(1, "ore");
    auto sites = TwoSites();
    auto& zone = Zone(sites);
    // The zone destroys itself on completion, so `zone` must not be touched after the run; this
    // reference can still be tested.
    engine::Ref<engine::GameObject> zoneObject(&zone.gameObject());
    zone.Interact(*player.dude);
    eng.RunSeconds(1);

    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(zoneObject);
    EXPECT_EQ(player.bag->GetItemsCount("wood"), 1);
    // The sites sit on objects of their own and outlive the zone. Their widgets are switched off,
    // not destroyed.
    for (auto* site : sites) EXPECT_FALSE(site->CounterUi()->gameObject().activeSelf());
}

// Kept after completion, a zone's later site completions change nothing.
TEST_F(CommitZoneWithCounterTest, AZoneThatStaysCompletesOnlyOnce) {
    Carry(4, "wood");
    Carry(1, "ore");
    auto sites = TwoSites();
    auto& zone = Zone(sites, [](Building::CommitZoneWithCounter& z) { z.destroyWhenFull = false; });
    zone.Interact(*player.dude);
    eng.RunSeconds(1);
    ASSERT_EQ(completes, 1);
    EXPECT_EQ(player.bag->GetItemsCount("wood"), 2);  // full sites take nothing more

    // Raises the wood site's total from 2 to 3, which opens it again while the ore site stays
    // full.
    sites[0]->Enlarge(1);
    // A visit makes one transfer, so the character has to leave and come back before the extra
    // wood is taken.
    zone.StopInteraction(*player.dude);
    zone.Interact(*player.dude);
    eng.RunSeconds(1);
    EXPECT_EQ(sites[0]->current, 3);
    EXPECT_EQ(completes, 1);
    // The count went 2, 1, 0 for the first completions, and the enlarged site filling again takes
    // it to -1. Code that reads it must not expect zero as the lowest value.
    EXPECT_EQ(zone.ResRemain(), -1);
    EXPECT_FALSE(zone.gameObject().IsDestroying());
}

TEST_F(CommitZoneWithCounterTest, TheCharacterInTheZonePopsThePanelUpEvenWithNothingToGive) {
    auto& zone = Zone(TwoSites(), [](Building::CommitZoneWithCounter& z) { z.animateUI = true; });
    zone.Interact(*player.dude);
    // Long enough for the scaling to end, so the final size is compared and not a point on the
    // way.
    eng.RunSeconds(0.3);
    EXPECT_NEAR(panel.transform().localScale().x, 1.2f, 1e-4f);
    zone.StopInteraction(*player.dude);
    eng.RunSeconds(0.3);
    EXPECT_NEAR(panel.transform().localScale().x, 1.0f, 1e-4f);
}

// What the merchant does between offers: clear the zone, then add the next offer's sites.
TEST_F(CommitZoneWithCounterTest, ClearRemovesSitesAndWidgetsAndAddSpotBringsNewOnes) {
    auto sites = TwoSites();
    auto& zone = Zone(sites);
    engine::Ref<engine::GameObject> widget(&sites[0]->CounterUi()->gameObject());
    engine::Ref<Building::ResourceSiteWithUI> oldSite(sites[0]);
    zone.Clear();
    // Destroyed objects stay until their frame ends, so the references are read after a tick.
    eng.Tick();
    EXPECT_FALSE(widget);
    EXPECT_FALSE(oldSite);
    EXPECT_TRUE(zone.sites.empty());
    EXPECT_EQ(zone.ResRemain(), 2);  // left as it was

    auto& next = buildingtest::MakeSite(scene, "plank", 3, "PlankSite");
    zone.AddSpot(next);
    // The count of 2 that Clear left behind plus one new site gives 3, although the zone now holds
    // a single site.
    EXPECT_EQ(zone.ResRemain(), 3);
    EXPECT_EQ(buildingtest::Shown(next), "0/3");
    EXPECT_EQ(zone.sites.size(), 1u);
}

TEST_F(CommitZoneWithCounterTest, AZoneWithoutSitesNeverCompletes) {
    auto& zone = Zone({});
    // Zero from the start must not pass for completion: only a site filling up may raise Complete,
    // and there is none.
    EXPECT_EQ(zone.ResRemain(), 0);
    Carry(2, "ore");
    zone.Interact(*player.dude);
    eng.RunSeconds(1);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(player.bag->GetItemsCount("ore"), 2);
}
