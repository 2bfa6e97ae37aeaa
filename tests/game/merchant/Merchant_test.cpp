#include "game/merchant/Merchant.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MerchantTestKit.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"

namespace {

using merchanttest::MerchantFixture;
using Row = MerchantFixture::Row;

constexpr const char* kCoin = "Resources/Icons/coin.png";
constexpr const char* kSword = "Resources/Icons/sword.png";

// A bag upgrade priced 3 ore and 2 wood (+5 slots), then a workshop priced 2 planks whose
// onApplied the test counts.
struct MerchantTest : MerchantFixture {
    MerchantTest() {
        MakeAudio();
        Player();
        bagUpgrade = &MakeUpgrade<Merchant::InventoryUpgrade>("BagUpgrade", {{"ore", 3}, {"wood", 2}}, kCoin);
        bagUpgrade->extraCapacity = 5;
        bagUpgrade->Inject(Player().dude);
        workshop = &MakeUpgrade("Workshop", {{"plank", 2}}, kSword);
        workshop->onApplied.AddListener([this] { ++workshopRuns; });
    }
    Merchant::Merchant& Open() { return *(merchant = &MakeMerchant({bagUpgrade, workshop})); }
    Merchant::MerchantResCounterUI& Panel() { return *merchant->merchantResCounterUI; }
    // Leaves the zone and comes back.
    void Revisit() {
        merchant->StopInteraction(*Player().dude);
        merchant->Interact(*Player().dude);
    }

    Merchant::InventoryUpgrade* bagUpgrade = nullptr;
    Merchant::Upgrade* workshop = nullptr;
    Merchant::Merchant* merchant = nullptr;
    int workshopRuns = 0;
};

TEST_F(MerchantTest, OffersTheFirstUpgradeWithOneWidgetPerPriceRowAtZero) {
    Open();
    EXPECT_EQ(merchant->Current().Get(), bagUpgrade);
    EXPECT_TRUE(Panel().gameObject().activeSelf());
    EXPECT_EQ(PanelIcon(Panel()), kCoin);
    EXPECT_EQ(Rows(*merchant), (std::vector<Row>{{"0/3", true, "Resources/Icons/ore.png"},
                                                 {"0/2", true, "Resources/Icons/wood.png"}}));
    EXPECT_EQ(merchant->ResRemain(), 2);
}

// The rows are paid like any building site; the last one buys the upgrade, and in that
// same step the next upgrade goes on sale with fresh widgets.
TEST_F(MerchantTest, PayingTheLastRowAppliesTheUpgradeAndOffersTheNextOne) {
    Open();
    Carry(3, "ore");
    Carry(2, "wood");
    merchant->Interact(*Player().dude);
    eng.RunSeconds(0.25);  // three ore; the met row still shows its tick for a moment
    EXPECT_EQ(Rows(*merchant), (std::vector<Row>{{"3/3", true, "Resources/Icons/ore.png"},
                                                 {"0/2", true, "Resources/Icons/wood.png"}}));
    EXPECT_FALSE(bagUpgrade->IsFinished());
    EXPECT_EQ(Player().bag->maxCapacity, 10);

    std::vector<engine::Ref<UI::CounterUIElement>> oldWidgets;
    for (auto& site : merchant->sites) oldWidgets.push_back(site->CounterUi());
    eng.RunSeconds(0.2);  // two wood

    EXPECT_TRUE(bagUpgrade->IsFinished());
    EXPECT_EQ(Player().bag->maxCapacity, 15);
    EXPECT_EQ(Player().bag->extraSlots, 5);
    EXPECT_EQ(UpgradeSounds(), 1);
    EXPECT_EQ(merchant->Current().Get(), workshop);
    EXPECT_EQ(PanelIcon(Panel()), kSword);
    EXPECT_EQ(Rows(*merchant), (std::vector<Row>{{"0/2", true, "Resources/Icons/plank.png"}}));
    EXPECT_EQ(merchant->ResRemain(), 1);
    for (auto& widget : oldWidgets) EXPECT_FALSE(widget);
    EXPECT_EQ(merchant->merchantResCounterUI->root->childCount(), 1u);
    EXPECT_EQ(merchant->gameObject().GetComponents<Building::ResourceSiteWithUI>().size(), 1u);
    EXPECT_EQ(workshopRuns, 0);
}

// Buying stops the delivery: items for the next upgrade stay in the bag until the player
// leaves and comes back. After the last upgrade the panel goes and the zone takes nothing.
TEST_F(MerchantTest, TheNextUpgradeIsPaidOnTheNextVisitAndThenTheMerchantIsSoldOut) {
    Open();
    Carry(3, "ore");
    Carry(2, "wood");
    Carry(2, "plank");
    merchant->Interact(*Player().dude);
    eng.RunSeconds(1);
    ASSERT_TRUE(bagUpgrade->IsFinished());
    EXPECT_EQ(Carried("plank"), 2);
    EXPECT_EQ(Rows(*merchant), (std::vector<Row>{{"0/2", true, "Resources/Icons/plank.png"}}));

    Revisit();
    eng.RunSeconds(1);
    EXPECT_EQ(Carried("plank"), 0);
    EXPECT_TRUE(workshop->IsFinished());
    EXPECT_EQ(workshopRuns, 1);
    EXPECT_EQ(UpgradeSounds(), 2);
    EXPECT_FALSE(Panel().gameObject().activeSelf());
    EXPECT_TRUE(merchant->sites.empty());
    EXPECT_TRUE(merchant->Map().empty());

    Carry(3, "ore");
    Carry(2, "plank");
    Revisit();
    eng.RunSeconds(1);
    EXPECT_EQ(Carried("ore"), 3);
    EXPECT_EQ(Carried("plank"), 2);
    EXPECT_EQ(workshopRuns, 1);
    EXPECT_EQ(UpgradeSounds(), 2);
    EXPECT_EQ(Player().bag->maxCapacity, 15);
}

// A merchant that reopens (a new copy of the level reuses nothing, but one upgrade may be
// listed by two merchants) skips what was bought.
TEST_F(MerchantTest, UpgradesAlreadyFinishedAreSkipped) {
    bagUpgrade->Apply();
    Open();
    EXPECT_EQ(merchant->Current().Get(), workshop);
    EXPECT_EQ(Rows(*merchant), (std::vector<Row>{{"0/2", true, "Resources/Icons/plank.png"}}));
}

TEST_F(MerchantTest, WithEveryUpgradeFinishedThePanelIsHiddenAtOnceAndTheZoneTakesNothing) {
    bagUpgrade->Apply();
    workshop->Apply();
    const int soundsBefore = UpgradeSounds();
    Open();
    EXPECT_FALSE(Panel().gameObject().activeSelf());
    EXPECT_TRUE(merchant->sites.empty());

    Carry(3, "ore");
    Carry(2, "plank");
    merchant->Interact(*Player().dude);
    eng.RunSeconds(1);
    EXPECT_EQ(Carried("ore"), 3);
    EXPECT_EQ(Carried("plank"), 2);
    EXPECT_EQ(UpgradeSounds(), soundsBefore);
}

// An entry that is gone ends the sale when its turn comes: what follows it is never sold.
TEST_F(MerchantTest, AMissingUpgradeInTheListEndsTheSale) {
    engine::LogCapture log;
    auto& gone = MakeUpgrade("Gone", {{"wood", 1}});
    engine::Destroy(&gone.gameObject());
    auto& never = MakeUpgrade("Never", {{"plank", 1}});
    merchant = &MakeMerchant({bagUpgrade, &gone, &never});
    Carry(3, "ore");
    Carry(2, "wood");
    Carry(1, "plank");
    merchant->Interact(*Player().dude);
    eng.RunSeconds(1);
    ASSERT_TRUE(bagUpgrade->IsFinished());
    EXPECT_FALSE(Panel().gameObject().activeSelf());
    EXPECT_TRUE(merchant->sites.empty());
    EXPECT_EQ(log.Count("Merchant on Merchant: an upgrade in its list is missing; it and the upgrades after it "
                        "are not sold"),
              1u);

    Revisit();
    eng.RunSeconds(1);
    EXPECT_FALSE(never.IsFinished());
    EXPECT_EQ(Carried("plank"), 1);
}

TEST_F(MerchantTest, AnUpgradeWithoutPriceRowsKeepsItsIconUpAndIsNeverBought) {
    engine::LogCapture log;
    auto& free = MakeUpgrade("Free", {}, kSword);
    merchant = &MakeMerchant({&free, workshop});
    EXPECT_EQ(PanelIcon(Panel()), kSword);
    EXPECT_TRUE(Panel().gameObject().activeSelf());
    EXPECT_TRUE(merchant->sites.empty());
    EXPECT_EQ(log.Count("Merchant on Merchant: upgrade Free has no price rows and can never be bought; give it at "
                        "least one"),
              1u);

    Carry(2, "plank");
    merchant->Interact(*Player().dude);
    eng.RunSeconds(1);
    EXPECT_FALSE(free.IsFinished());
    EXPECT_EQ(merchant->Current().Get(), &free);
    EXPECT_EQ(Carried("plank"), 2);
}

// Two rows for one resource: the zone refuses the second (and reports it), which shows its
// widget but takes nothing, so the upgrade can never be bought; later rows are not set up.
TEST_F(MerchantTest, TwoPriceRowsForOneResourceMakeAnUpgradeThatCannotBeBought) {
    engine::LogCapture log;
    auto& doubled = MakeUpgrade("Doubled", {{"ore", 1}, {"ore", 2}, {"wood", 1}});
    merchant = &MakeMerchant({&doubled, workshop});
    EXPECT_EQ(Rows(*merchant), (std::vector<Row>{{"0/1", true, "Resources/Icons/ore.png"},
                                                 {"0/2", true, "Resources/Icons/ore.png"}}));
    EXPECT_EQ(merchant->Map().size(), 1u);
    EXPECT_EQ(log.Count("CommitZone on Merchant: two spots take the resource \"ore\"; give each resource one spot. "
                        "The second is left out"),
              1u);

    Carry(3, "ore");
    Carry(1, "wood");
    merchant->Interact(*Player().dude);
    eng.RunSeconds(1);
    EXPECT_EQ(Rows(*merchant), (std::vector<Row>{{"1/1", false, "Resources/Icons/ore.png"},
                                                 {"0/2", true, "Resources/Icons/ore.png"}}));
    EXPECT_FALSE(doubled.IsFinished());
    EXPECT_EQ(Carried("ore"), 2);
    EXPECT_EQ(Carried("wood"), 1);
}

// With the zone's default destroyWhenFull the first purchase removes the merchant, at the
// end of that frame, after the upgrade was applied.
TEST_F(MerchantTest, ADefaultMerchantIsGoneAfterItsFirstSale) {
    engine::Ref<Merchant::Merchant> shop(&MakeMerchant({bagUpgrade, workshop}, /*destroyWhenFull=*/true));
    Carry(3, "ore");
    Carry(2, "wood");
    shop->Interact(*Player().dude);
    eng.RunSeconds(1);
    EXPECT_FALSE(shop);
    EXPECT_TRUE(bagUpgrade->IsFinished());
    EXPECT_EQ(Player().bag->maxCapacity, 15);
    EXPECT_FALSE(workshop->IsFinished());
}

}  // namespace
