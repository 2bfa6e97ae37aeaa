/*
 * Hands items to a counted delivery site and checks the count, the widget text and the events it
 * raises. The fixture's handlers store each event with the text the widget shows at that instant,
 * so a single list proves both the order of events and how far the label lags behind the count.
 * Deliveries act at once, while destroyed objects, the hiding widget and its animations need
 * engine ticks before a test may look at them.
 */
#include "game/building/ResourceSiteWithUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BuildingTestKit.h"
#include "engine/EngineTypes.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/SceneLoader.h"
#include "engine/loop/Engine.h"
#include "engine/loop/Time.h"
#include "game/registry.h"

namespace {

struct ResourceSiteWithUITest : ::testing::Test {
    ResourceSiteWithUITest() { engine::AssetDatabase::SetRoot(FORGELAND_SOURCE_ASSETS); }

    // The handlers call Shown when the event is raised, not when they subscribe, so an entry such
    // as "added 0/4" means that the label had not yet moved on to 1/4.
    Building::ResourceSiteWithUI& Site(const std::string& name, int total) {
        auto& site = buildingtest::MakeSite(scene, name, total);
        site.SetUI(panel.CreateCounter());
        site.ItemAdded.Subscribe([this, &site] { events.push_back("added " + buildingtest::Shown(site)); });
        site.Complete.Subscribe([this, &site] { events.push_back("complete " + buildingtest::Shown(site)); });
        return site;
    }
    // No tick runs between the items, so all n arrive within the same frame.
    void Deliver(Building::AResourcesSpot& site, int n, const std::string& type = "ore") {
        for (int i = 0; i < n; ++i) site.AddResourceItem(bagtest::MakeItem(scene, type, {9, 0, 9}));
    }
    static bool WidgetShown(const Building::ResourceSiteWithUI& site) {
        return site.CounterUi()->gameObject().activeSelf();
    }
    // Long enough for a met requirement's tick to be seen (game time).
    void TickSeen() {
        // Measured on the engine's own clock, which the loop's ticks advance; the extra 0.05 s
        // keeps it from stopping right at the limit.
        const float from = engine::Time::time();
        while (engine::Time::time() - from < Building::ResourceSiteWithUI::kTickSeenSeconds + 0.05f) eng.Tick();
    }

    // Declaration order matters: the scene is made from the engine and the panel inside the scene,
    // and the constructor body runs after all three exist.
    engine::Engine eng;
    engine::Scene& scene = eng.world().CreateScene("T");
    UI::ResCounterUI& panel = buildingtest::MakePanel(scene);
    std::vector<std::string> events;
};

}  // namespace

// Complete comes after the fourth ItemAdded and before the widget shows 4/4; the delivered
// items are destroyed, and the widget goes once its tick has been seen.
TEST_F(ResourceSiteWithUITest, FourDeliveriesRaiseItemAddedFourTimesAndCompleteOnceBeforeTheWidgetReads4Of4) {
    auto& site = Site("ore", 4);
    EXPECT_EQ(buildingtest::Shown(site), "0/4");
    // A Ref turns false once its object is destroyed, which lets the test ask about the fourth
    // item after the site has consumed it.
    engine::Ref<Bag::CollectibleItem> last(&bagtest::MakeItem(scene, "ore"));
    Deliver(site, 3);
    site.AddResourceItem(*last);

    // The label trails by one: the fourth delivery logs "added 3/4" and then "complete 3/4", and
    // 4/4 is readable once the call has returned.
    EXPECT_EQ(events, (std::vector<std::string>{"added 0/4", "added 1/4", "added 2/4", "added 3/4", "complete 3/4"}));
    EXPECT_EQ(buildingtest::Shown(site), "4/4");
    EXPECT_TRUE(site.IsComplete());
    eng.Tick();
    EXPECT_FALSE(last);
    EXPECT_TRUE(WidgetShown(site));
    TickSeen();
    EXPECT_FALSE(WidgetShown(site));
}

// Enlarge raises the total from 5 to 7 and keeps the 5 already counted, so two more deliveries
// complete the site a second time.
TEST_F(ResourceSiteWithUITest, EnlargingACompleteSiteReopensItAndItCompletesAgain) {
    auto& site = Site("ore", 5);
    Deliver(site, 5);
    ASSERT_TRUE(site.IsComplete());
    TickSeen();
    // Drops the six entries of the first round, five added and one complete.
    events.clear();

    site.Enlarge(2);
    EXPECT_FALSE(site.IsComplete());
    EXPECT_EQ(buildingtest::Shown(site), "5/7");
    EXPECT_FALSE(WidgetShown(site));  // hidden at completion, it stays hidden

    Deliver(site, 2);
    EXPECT_EQ(events, (std::vector<std::string>{"added 5/7", "added 6/7", "complete 6/7"}));
}

// Deliveries still count beyond the total, giving 1/0 after the first, but completion is not
// raised because the site was never open.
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

    // Taken before DestroyView, while the site can still name its widget; the tick then lets the
    // destruction happen.
    engine::Ref<engine::GameObject> widget(&ore.CounterUi()->gameObject());
    ore.DestroyView();
    eng.Tick();
    EXPECT_FALSE(widget);
}

// No zone lists the site, so no widget was handed over: deliveries still count.
TEST_F(ResourceSiteWithUITest, ASiteWithoutAWidgetStillCounts) {
    // Made without the fixture's Site, which would hand over a widget. Enlarge and ResetCounter
    // must also cope without one, and the reset leaves the enlarged total of 3 alone.
    auto& site = buildingtest::MakeSite(scene, "ore", 2);
    int completes = 0;
    site.Complete.Subscribe([&] { ++completes; });
    Deliver(site, 2);
    site.Enlarge(1);
    site.ResetCounter();
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(site.total, 3);
}

// What the player sees of a delivery, on the counter the game uses: it pops with a "+n"
// that adds up over a stream, and the delivery that meets the requirement ticks it; the
// tick goes whenever the requirement is open again.
TEST_F(ResourceSiteWithUITest, DeliveriesPopTheWidgetWithAGainAndMeetingTheRequirementTicksIt) {
    engine::RegisterEngineTypes();
    game::RegisterGameTypes();
    auto loaded =
        engine::SceneLoader::LoadTemplate(std::string(FORGELAND_SOURCE_ASSETS) + "/templates/ui/ResourceCounter.json");
    ASSERT_TRUE(loaded.ok()) << engine::JoinErrors(loaded.errors);
    // Must be replaced before Site runs, because that is where the counter is created from the
    // prefab.
    panel.counterPrefab.asset = loaded.loaded;
    auto& site = Site("ore", 3);
    // Keeps the widget up after completion, so the tick can still be examined a second later.
    site.disableWhenComplete = false;
    auto& ui = *site.CounterUi();
    ASSERT_TRUE(ui.gain && ui.tick && ui.body);
    EXPECT_FALSE(ui.tick->activeSelf());

    Deliver(site, 1);
    eng.Tick();
    eng.Tick();
    EXPECT_GT(ui.body->localScale().x, 1.0f);
    EXPECT_EQ(ui.gain->text, "+1");
    // Only two frames after the first delivery, so the gain adds up to "+2" instead of starting
    // again at "+1".
    Deliver(site, 1);
    EXPECT_EQ(ui.gain->text, "+2");
    EXPECT_FALSE(ui.tick->activeSelf());
    Deliver(site, 1);
    EXPECT_EQ(ui.gain->text, "+3");
    EXPECT_TRUE(ui.tick->activeSelf());
    // Long enough for the pop to settle back to scale 1 and for the gain text to go, while the
    // tick stays because 3/3 is still met.
    eng.RunSeconds(1);
    EXPECT_FLOAT_EQ(ui.body->localScale().x, 1.0f);
    EXPECT_FALSE(ui.gain->gameObject().activeSelf());
    EXPECT_TRUE(ui.tick->activeSelf());

    // The requirement opens at 3/4, is met again at 4/4, and opens once more when the reset brings
    // it to 0/4.
    site.Enlarge(1);
    EXPECT_FALSE(ui.tick->activeSelf());
    Deliver(site, 1);
    EXPECT_TRUE(ui.tick->activeSelf());
    site.ResetCounter();
    EXPECT_FALSE(ui.tick->activeSelf());
    EXPECT_TRUE(WidgetShown(site));
}
