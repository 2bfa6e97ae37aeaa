#include "game/bag/CollectibleItemStack.h"

#include <gtest/gtest.h>

#include <vector>

#include "StackTestKit.h"
#include "engine/core/World.h"
#include "engine/loop/Engine.h"
#include "engine/loop/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefStore.h"
#include "game/GameTestKit.h"
#include "support/VectorMatchers.h"

namespace {

struct CollectibleItemStackTest : ::testing::Test {
    CollectibleItemStackTest() {
        engine::PlayerPrefs::Use(&prefs);
        chartest::MakeMainCamera(scene, 0);
    }
    // A character standing away from every pile, whose bag has `freeSlots` of `capacity` free.
    chartest::Character Character(int capacity, int freeSlots) {
        auto c = chartest::MakeCharacter(scene, chartest::MakeJoystick(scene), "Player", capacity);
        bagtest::Fill(scene, *c.bag, capacity - freeSlots);
        return c;
    }
    // Records every OnItemRemoved with the real time it came at.
    void Record(Bag::CollectibleItemStack& pile) {
        pile.OnItemRemoved.Subscribe([this](int left) {
            removals.push_back(left);
            times.push_back(engine::Time::realtimeSinceStartup());
        });
    }

    engine::PrefStore prefs;
    // 10 ms frames: the 100 ms hand-over waits land on frame boundaries.
    engine::Engine eng{gametest::TenMillisecondFrames()};
    engine::Scene& scene = eng.world().CreateScene("T");
    std::vector<int> removals;
    std::vector<double> times;
};

}  // namespace

TEST_F(CollectibleItemStackTest, HandsItemsOverOneEvery100MsWhileTheBagHasRoom) {
    auto player = Character(10, 3);
    auto& pile = bagtest::MakePile(scene, 5);
    eng.Tick();
    Record(pile);

    pile.Interact(*player.dude);
    eng.RunSeconds(1);

    EXPECT_EQ(removals, (std::vector<int>{4, 3, 2}));
    ASSERT_EQ(times.size(), 3u);
    EXPECT_NEAR(times[1] - times[0], 0.1, 1e-6);
    EXPECT_NEAR(times[2] - times[1], 0.1, 1e-6);
    EXPECT_EQ(pile.Count(), 2);
    EXPECT_EQ(player.bag->GetItemsCount("ore"), 3);
    EXPECT_TRUE(player.bag->IsFull());
    EXPECT_FALSE(pile.gameObject().IsDestroying());
}

TEST_F(CollectibleItemStackTest, APileThatDestroysItselfWhenEmptiedGoesAfterItsLastItem) {
    auto player = Character(10, 10);
    auto& pile = bagtest::MakePile(scene, 2);
    pile.destroyWhenEmpty = true;
    eng.Tick();
    engine::Ref<engine::GameObject> pileObject(&pile.gameObject());

    pile.Interact(*player.dude);
    eng.RunSeconds(0.25);

    EXPECT_EQ(player.bag->GetItemsCount("ore"), 2);
    EXPECT_FALSE(pileObject);
}

// The hand-over checks for room before its wait and adds after it. An item emitted onto the
// pile meanwhile goes straight into the bag and fills it: the popped item must not vanish.
TEST_F(CollectibleItemStackTest, AnItemTheBagRefusesAfterTheWaitGoesBackOnTopOfThePile) {
    auto player = Character(4, 1);
    auto& pile = bagtest::MakePile(scene, 3);
    eng.Tick();
    Record(pile);

    pile.Interact(*player.dude);  // pops the top item and waits
    EXPECT_EQ(pile.Count(), 2);
    auto& emitted = bagtest::Emitted(scene);
    pile.AddItem(emitted, true);
    ASSERT_EQ(player.bag->GetItemsCount("ore"), 1);  // straight into the bag, which is now full
    ASSERT_TRUE(player.bag->IsFull());

    eng.RunSeconds(0.5);

    EXPECT_EQ(pile.Count(), 3);
    EXPECT_TRUE(removals.empty());
    EXPECT_EQ(player.bag->GetTotalCount(), 4);
    // Every ore made is on the pile or in the bag.
    int onPile = 0;
    for (size_t i = 0; i < pile.transform().childCount(); ++i)
        if (pile.transform().GetChild(i)->gameObject().GetComponent<Bag::CollectibleItem>()) ++onPile;
    EXPECT_EQ(onPile, 3);
    EXPECT_EQ(onPile + player.bag->GetItemsCount("ore"), 4);

    // It is the top again, in the top slot, and the pile hands it over first later on.
    engine::Ref<Bag::CollectibleItem> top = pile.GetOne();
    ASSERT_TRUE(top);
    EXPECT_NEAR(top->transform().localPosition().y, 0.30f, 1e-4f);
}

TEST_F(CollectibleItemStackTest, ACharacterOnAnEmptyPileGetsEveryNewItemUntilItsBagIsFull) {
    auto player = Character(5, 2);
    auto& pile = bagtest::MakePile(scene, 0);
    eng.Tick();
    Record(pile);
    pile.Interact(*player.dude);

    for (int i = 0; i < 4; ++i) {
        pile.AddItem(bagtest::Emitted(scene), true);
        eng.RunFrames(5);
    }

    EXPECT_EQ(player.bag->GetItemsCount("ore"), 2);
    EXPECT_EQ(pile.Count(), 2);
    EXPECT_TRUE(removals.empty());
}

TEST_F(CollectibleItemStackTest, LeavingDuringAWaitStillDeliversThatItemThenStops) {
    auto player = Character(10, 10);
    auto& pile = bagtest::MakePile(scene, 5);
    eng.Tick();

    pile.Interact(*player.dude);
    eng.RunSeconds(0.15);  // one delivered, the second one waiting
    pile.StopInteraction(*player.dude);
    eng.RunSeconds(1);

    EXPECT_EQ(player.bag->GetItemsCount("ore"), 2);
    EXPECT_EQ(pile.Count(), 3);
}

TEST_F(CollectibleItemStackTest, TouchingAgainWithoutLeavingStartsNoSecondHandOver) {
    auto player = Character(10, 10);
    auto& pile = bagtest::MakePile(scene, 5);
    eng.Tick();

    pile.Interact(*player.dude);
    pile.Interact(*player.dude);
    eng.RunSeconds(0.25);

    EXPECT_EQ(player.bag->GetItemsCount("ore"), 2);
}

// Items placed under the pile are snapped into its layout; taking the top and adding a new
// item puts the new one in the slot just freed.
TEST_F(CollectibleItemStackTest, PlacedItemsAreLaidOutAndANewItemFillsTheSlotJustFreed) {
    auto& pile = bagtest::MakePile(scene, 3);
    eng.Tick();
    ASSERT_EQ(pile.Count(), 3);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(pile.transform().GetChild(i)->localPosition().y, 0.06f + 0.12f * float(i), 1e-5f) << i;

    engine::Ref<Bag::CollectibleItem> top = pile.GetOne();
    const glm::vec3 freed = top->transform().localPosition();
    auto& next = bagtest::Emitted(scene);
    pile.AddItem(next, false);

    EXPECT_THAT(next.transform().localPosition(), testing_support::WithinDistance(freed, 1e-5f));
    EXPECT_EQ(next.transform().parent(), &pile.transform());
    ASSERT_TRUE(next.col);
    EXPECT_FALSE(next.col->enabled());
}

// The whole road through physics: walking onto the pile's trigger starts the hand-over,
// walking off ends it.
TEST_F(CollectibleItemStackTest, TheCharacterTouchingThePileTriggerCollects) {
    auto player = Character(10, 10);
    auto& pile = bagtest::MakePile(scene, 4, "ore", {0, 0, 5});
    eng.Tick();

    player.object->transform().SetPosition({0, 0, 5});
    eng.RunSeconds(0.25);
    player.object->transform().SetPosition({0, 0, -5});
    eng.RunSeconds(1);

    EXPECT_GE(player.bag->GetItemsCount("ore"), 2);
    EXPECT_LE(player.bag->GetItemsCount("ore"), 3);
    EXPECT_EQ(pile.Count() + player.bag->GetItemsCount("ore"), 4);
}
