#include "game/building/ResourceSiteWithUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BuildingTestKit.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/loop/Engine.h"

namespace {

struct ResourceSiteWithUITest : ::testing::Test {
    ResourceSiteWithUITest() { engine::AssetDatabase::SetRoot(FORGELAND_SOURCE_ASSETS); }

    Building::ResourceSiteWithUI& Site(const std::string& name, int total) {
        auto& site = buildingtest::MakeSite(scene, name, total);
        site.SetUI(panel.CreateCounter());
        site.ItemAdded.Subscribe([this, &site] { events.push_back("added " + buildingtest::Shown(site)); });
        site.Complete.Subscribe([this, &site] { events.push_back("complete " + buildingtest::Shown(site)); });
        return site;
    }
    void Deliver(Building::AResourcesSpot& site, int n, const std::string& type = "ore") {
        for (int i = 0; i < n; ++i) site.AddResourceItem(bagtest::MakeItem(scene, type, {9, 0, 9}));
    }
    static bool WidgetShown(const Building::ResourceSiteWithUI& site) {
        return site.CounterUi()->gameObject().activeSelf();
    }

    engine::Engine eng;
    engine::Scene& scene = eng.world().CreateScene("T");
    UI::ResCounterUI& panel = buildingtest::MakePanel(scene);
    std::vector<std::string> events;
};

}  // namespace

// Complete comes after the fourth ItemAdded and before the widget shows 4/4; the delivered
// items are destroyed.
TEST_F(ResourceSiteWithUITest, FourDeliveriesRaiseItemAddedFourTimesAndCompleteOnceBeforeTheWidgetReads4Of4) {
    auto& site = Site("ore", 4);
    EXPECT_EQ(buildingtest::Shown(site), "0/4");
    engine::Ref<Bag::CollectibleItem> last(&bagtest::MakeItem(scene, "ore"));
    Deliver(site, 3);
    site.AddResourceItem(*last);

    EXPECT_EQ(events, (std::vector<std::string>{"added 0/4", "added 1/4", "added 2/4", "added 3/4", "complete 3/4"}));
    EXPECT_EQ(buildingtest::Shown(site), "4/4");
    EXPECT_TRUE(site.IsComplete());
    EXPECT_FALSE(WidgetShown(site));
    eng.Tick();
    EXPECT_FALSE(last);
}

TEST_F(ResourceSiteWithUITest, EnlargingACompleteSiteReopensItAndItCompletesAgain) {
    auto& site = Site("ore", 5);
    Deliver(site, 5);
    ASSERT_TRUE(site.IsComplete());
    events.clear();

    site.Enlarge(2);
    EXPECT_FALSE(site.IsComplete());
    EXPECT_EQ(buildingtest::Shown(site), "5/7");
    EXPECT_FALSE(WidgetShown(site));  // hidden at completion, it stays hidden

    Deliver(site, 2);
    EXPECT_EQ(events, (std::vector<std::string>{"added 5/7", "added 6/7", "complete 6/7"}));
}

TEST_F(ResourceSiteWithUITest, ASiteOfTotalZeroIsCompleteFromTheStartAndNeverCompletesAgain) {
    auto& site = Site("ore", 0);
    EXPECT_TRUE(site.IsComplete());
    Deliver(site, 2);
    EXPECT_EQ(events, (std::vector<std::string>{"added 0/0", "added 1/0"}));
}

TEST_F(ResourceSiteWithUITest, ResetCounterShowsZeroAndRaisesNothing) {
    auto& site = Site("ore", 6);
    Deliver(site, 4);
    events.clear();
    site.ResetCounter();
    EXPECT_EQ(site.current, 0);
    EXPECT_EQ(buildingtest::Shown(site), "0/6");
    EXPECT_TRUE(events.empty());
}

TEST_F(ResourceSiteWithUITest, TheWidgetShowsTheResourcesIconAndDestroyViewRemovesIt) {
    auto& ore = Site("ore", 3);
    auto& unknown = Site("unobtainium", 3);
    EXPECT_NE(ore.CounterUi()->icon->GetSprite(), nullptr);
    EXPECT_EQ(unknown.CounterUi()->icon->GetSprite(), nullptr);
    EXPECT_EQ(buildingtest::Shown(unknown), "0/3");

    engine::Ref<engine::GameObject> widget(&ore.CounterUi()->gameObject());
    ore.DestroyView();
    eng.Tick();
    EXPECT_FALSE(widget);
}

// No zone lists the site, so no widget was handed over: deliveries still count.
TEST_F(ResourceSiteWithUITest, ASiteWithoutAWidgetStillCounts) {
    auto& site = buildingtest::MakeSite(scene, "ore", 2);
    int completes = 0;
    site.Complete.Subscribe([&] { ++completes; });
    Deliver(site, 2);
    site.Enlarge(1);
    site.ResetCounter();
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(site.total, 3);
}
