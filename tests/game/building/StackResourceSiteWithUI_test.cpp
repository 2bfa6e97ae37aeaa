/*
 * Checks a site that stores delivered ore on a pile and keeps its count in step with it.
 * Deliveries raise the count and fill the pile; when something takes ore from the pile, its
 * removal report lowers the count and can reopen a completed site, which may then complete again.
 */
#include "game/building/StackResourceSiteWithUI.h"

#include <gtest/gtest.h>

#include "BuildingTestKit.h"
#include "engine/loop/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefStore.h"
#include "game/factory/FactoryTestKit.h"
#include "game/factory/LoadableItemsFactory.h"
#include "support/VectorMatchers.h"

namespace {

struct StackResourceSiteWithUITest : ::testing::Test {
    // The object stays dormant until the pile, total and grid are set, so activation already finds
    // them in place. The widget is handed over after that.
    StackResourceSiteWithUITest() {
        engine::PlayerPrefs::Use(&prefs);
        auto& go = bagtest::Dormant(scene, "OreSite");
        site = &go.AddComponent<Building::StackResourceSiteWithUI>();
        site->name = "ore";
        site->total = 10;
        site->disableWhenComplete = false;
        site->stack = &pile;
        site->stackPadding = {0.4f, 0.3f, 0.4f};
        site->stackConstraint = {0.8f, 1.2f, 0.8f};
        go.SetActive(true);
        site->SetUI(panel.CreateCounter());
        site->Complete.Subscribe([this] { ++completes; });
        eng.Tick();
    }
    void Deliver(int n) {
        for (int i = 0; i < n; ++i) site->AddResourceItem(bagtest::MakeItem(scene, "ore", {9, 0, 9}));
    }

    // Declared before the engine and so destroyed after it: the store handed to PlayerPrefs
    // outlives the objects in the scene.
    engine::PrefStore prefs;
    engine::Engine eng;
    engine::Scene& scene = eng.world().CreateScene("T");
    UI::ResCounterUI& panel = buildingtest::MakePanel(scene);
    Bag::CollectibleItemStack& pile = bagtest::MakePile(scene, 0);
    Building::StackResourceSiteWithUI* site = nullptr;
    int completes = 0;
};

}  // namespace

TEST_F(StackResourceSiteWithUITest, DeliveredItemsGoOnThePileInItsGridWithoutAnimation) {
    Deliver(2);
    ASSERT_EQ(pile.Count(), 2);
    EXPECT_THAT(pile.transform().GetChild(0)->localPosition(),
                testing_support::WithinDistance(glm::vec3(0, 0, 0), 1e-5f));
    // The grid fills along z first: the second item lies one z padding, 0.4, from the first.
    EXPECT_THAT(pile.transform().GetChild(1)->localPosition(),
                testing_support::WithinDistance(glm::vec3(0, 0, 0.4f), 1e-5f));
    EXPECT_EQ(buildingtest::Shown(*site), "2/10");
}

// A smeltery taking 3 ore lowers the count to 7, so the zone may deliver three more.
TEST_F(StackResourceSiteWithUITest, TheCountFollowsThePileWhenAFacilityTakesFromIt) {
    Deliver(10);
    ASSERT_EQ(completes, 1);
    auto& output = bagtest::MakePile(scene, 0, "ingot", {5, 0, 0});
    factorytest::MakeFactory<Factory::LoadableItemsFactory>(scene, output, "ingot", [&](Factory::LoadableItemsFactory& f) {
        f.stacks.emplace_back(&pile);
        f.costs = {3};
        // Room for a single ingot limits the factory to one batch, so the pile goes from 10 to 7
        // and no further.
        f.maxItems = 1;
    });

    EXPECT_EQ(site->current, 7);
    EXPECT_EQ(buildingtest::Shown(*site), "7/10");
    EXPECT_FALSE(site->IsComplete());
    // 7 + 2 = 9 is still short of 10, so Complete stays at one; the next ore raises it a second
    // time.
    Deliver(2);
    EXPECT_EQ(completes, 1);
    Deliver(1);
    EXPECT_EQ(completes, 2);
    EXPECT_EQ(buildingtest::Shown(*site), "10/10");
}

// A character standing on the pile takes the delivered item straight away: the site counts
// it until the pile next reports a removal.
TEST_F(StackResourceSiteWithUITest, AnItemHandedStraightToACharacterOnThePileIsCountedUntilTheNextRemoval) {
    Deliver(2);
    // The bag has room for 1, so the second ore stays on the pile and the count settles at 1.
    auto c = chartest::MakeCharacter(scene, chartest::MakeJoystick(scene), "Player", 1);
    pile.Interact(*c.dude);  // takes the top item, delivered 100 ms later
    EXPECT_EQ(site->current, 2);
    eng.RunSeconds(0.2);
    EXPECT_EQ(site->current, 1);
    EXPECT_EQ(buildingtest::Shown(*site), "1/10");
}
