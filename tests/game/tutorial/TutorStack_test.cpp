#include "game/tutorial/TutorStack.h"

#include <gtest/gtest.h>

#include "TutorialTestKit.h"
#include "engine/loop/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefStore.h"
#include "game/GameTestKit.h"
#include "game/bag/StackTestKit.h"

namespace {

struct TutorStackTest : ::testing::Test {
    TutorStackTest() {
        engine::PlayerPrefs::Use(&prefs);
        chartest::MakeMainCamera(scene, 0);
        p = tutorialtest::MakePointer(scene, gametest::MakeCanvas(scene));
        tutorialtest::MakeManager(scene, *p.pointer);
        player = chartest::MakeCharacter(scene, chartest::MakeJoystick(scene));
        hand = &scene.CreateObject("Hand");
        next = &scene.CreateObject("Merchant");
    }

    // A tutorial pile of `count` ores, pointing on to `nextTarget` once emptied.
    Bag::CollectibleItemStack& TutorialPile(int count, engine::GameObject* nextTarget) {
        auto& pile = bagtest::MakePile(scene, count);
        auto& tutor = pile.gameObject().AddComponent<TutorStack>();
        tutor.tutorHand = hand;
        tutor.nextTarget = nextTarget;
        return pile;
    }

    engine::PrefStore prefs;
    // 10 ms frames: the pile's 100 ms hand-over waits land on frame boundaries.
    engine::Engine eng{gametest::TenMillisecondFrames()};
    engine::Scene& scene = eng.world().CreateScene("T");
    tutorialtest::Pointer p;
    chartest::Character player;
    engine::GameObject* hand = nullptr;
    engine::GameObject* next = nullptr;
};

}  // namespace

TEST_F(TutorStackTest, PointsAtThePileUntilItIsEmptyThenMovesOn) {
    auto& pile = TutorialPile(3, next);
    eng.Tick();
    EXPECT_EQ(p.pointer->Target(), &pile.transform());
    EXPECT_TRUE(p.object->activeSelf());

    pile.Interact(*player.dude);
    eng.RunSeconds(0.15);  // the first item is in the bag
    ASSERT_EQ(pile.Count(), 1);
    EXPECT_FALSE(hand->activeSelf());
    EXPECT_EQ(p.pointer->Target(), &pile.transform());

    eng.RunSeconds(0.2);  // the last one too
    ASSERT_EQ(pile.Count(), 0);
    EXPECT_EQ(player.bag->GetItemsCount("ore"), 3);
    EXPECT_EQ(p.pointer->Target(), &next->transform());
    EXPECT_TRUE(p.object->activeSelf());
}

TEST_F(TutorStackTest, WithNothingNextTheEmptiedPileHidesThePointer) {
    auto& pile = TutorialPile(1, nullptr);
    eng.Tick();
    pile.Interact(*player.dude);
    eng.RunSeconds(0.15);
    ASSERT_EQ(pile.Count(), 0);
    EXPECT_EQ(p.pointer->Target(), nullptr);
    EXPECT_FALSE(p.object->activeSelf());
}

// Once it has moved the pointer on, a refilled and emptied pile leaves it alone.
TEST_F(TutorStackTest, ItLetsGoOfThePileOnceItHasMovedThePointerOn) {
    auto& pile = TutorialPile(1, next);
    eng.Tick();
    pile.Interact(*player.dude);
    eng.RunSeconds(0.15);
    pile.StopInteraction(*player.dude);
    ASSERT_EQ(p.pointer->Target(), &next->transform());

    auto& elsewhere = scene.CreateObject("Elsewhere");
    TutorialManager::Instance()->SetTarget(&elsewhere);
    pile.AddItem(bagtest::Emitted(scene), false);
    pile.GetOne();
    EXPECT_EQ(p.pointer->Target(), &elsewhere.transform());
}

// Tutorial piles in a row: a pile emptied out of turn leaves the pointer where the road
// stands, and hands it on once its turn has come and it empties again.
TEST_F(TutorStackTest, APileEmptiedOutOfTurnLeavesThePointerAlone) {
    auto& second = TutorialPile(1, next);
    auto& first = TutorialPile(2, &second.gameObject());
    eng.Tick();
    ASSERT_EQ(p.pointer->Target(), &first.transform()) << "the last pile to start holds the pointer";

    second.Interact(*player.dude);
    eng.RunSeconds(0.15);
    second.StopInteraction(*player.dude);
    ASSERT_EQ(second.Count(), 0);
    EXPECT_EQ(p.pointer->Target(), &first.transform()) << "not the first pile's turn to give up yet";

    first.Interact(*player.dude);
    eng.RunSeconds(0.25);
    first.StopInteraction(*player.dude);
    ASSERT_EQ(first.Count(), 0);
    EXPECT_EQ(p.pointer->Target(), &second.transform());

    second.AddItem(bagtest::Emitted(scene), false);
    second.GetOne();
    EXPECT_EQ(p.pointer->Target(), &next->transform());
}

// Piles in a level file cannot name the game scene's hand; the manager's goes instead.
TEST_F(TutorStackTest, APileWithoutAHandHidesTheManagersHand) {
    auto& managerHand = scene.CreateObject("ManagerHand");
    TutorialManager::Instance()->tutorHand = &managerHand;
    auto& pile = TutorialPile(2, next);
    pile.GetComponent<TutorStack>()->tutorHand = nullptr;
    eng.Tick();
    pile.Interact(*player.dude);
    eng.RunSeconds(0.15);
    EXPECT_FALSE(managerHand.activeSelf());
    EXPECT_TRUE(hand->activeSelf());
}
