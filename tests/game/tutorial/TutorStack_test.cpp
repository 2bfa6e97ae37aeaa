#include "game/tutorial/TutorStack.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "TutorialTestKit.h"
#include "engine/loop/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefStore.h"
#include "engine/physics/BoxCollider.h"
#include "game/GameTestKit.h"
#include "game/bag/StackTestKit.h"
#include "game/building/CommitZone.h"
#include "game/building/ResourceSpot.h"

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

    // A delivery zone at `position` wanting each of `needs` (type, count), on a trigger.
    engine::GameObject& Site(glm::vec3 position, std::vector<std::pair<std::string, int>> needs) {
        auto& go = gametest::Dormant(scene, "Site");
        go.transform().SetPosition(position);
        auto& box = go.AddComponent<engine::BoxCollider>();
        box.isTrigger = true;
        box.size = {1.5f, 1, 1.5f};
        auto& zone = go.AddComponent<Building::CommitZone>();
        for (auto& [type, count] : needs) {
            auto& spotObject = gametest::Dormant(scene, type + "Spot", &go);
            auto& spot = spotObject.AddComponent<Building::ResourceSpot>();
            spot.name = type;
            spot.total = count;
            spotObject.SetActive(true);
            zone.counters.emplace_back(&spot);
        }
        go.SetActive(true);
        return go;
    }
    // The character steps to `position` (standing still there) and stays `seconds`.
    void StandAt(glm::vec3 position, double seconds) {
        player.object->transform().SetPosition(position);
        eng.RunSeconds(seconds);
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

// The first pile holds more than the bag. The pointer stays with what the character can
// act on: the site once the bag is full and carried away, the pile again when the bag is
// emptied at a site that still needs ore, and the site when the pile runs out.
TEST_F(TutorStackTest, APointerOnAPileTheCharacterCannotUseMovesToWhereItCan) {
    const glm::vec3 atPile{0, 0, 3}, away{-6, 0, 0}, atSite{6, 0, 0};
    auto& site = Site(atSite, {{"ore", 12}, {"plank", 3}});
    auto& pile = TutorialPile(15, &site);
    player.object->transform().SetPosition(away);
    eng.Tick();
    ASSERT_EQ(p.pointer->Target(), &pile.transform());

    StandAt(atPile, 1.2);
    ASSERT_EQ(player.bag->GetItemsCount("ore"), 10);
    ASSERT_EQ(pile.Count(), 5);
    EXPECT_EQ(p.pointer->Target(), &pile.transform()) << "still standing on it";

    StandAt(away, 0.1);
    EXPECT_EQ(p.pointer->Target(), &site.transform()) << "left with a full bag";

    StandAt(atSite, 1.5);
    ASSERT_EQ(player.bag->GetTotalCount(), 0);
    EXPECT_EQ(p.pointer->Target(), &pile.transform()) << "the site still needs 2 ore";

    StandAt(atPile, 0.8);
    ASSERT_EQ(pile.Count(), 0);
    EXPECT_EQ(p.pointer->Target(), &site.transform()) << "the pile ran out";

}

// Leaving with room in the bag while the pile has more keeps the pointer on the pile: it
// can still be used. Once the site wants only planks, an empty bag leaves the pointer there.
TEST_F(TutorStackTest, ThePointerStaysWhereTheCharacterCanStillAct) {
    const glm::vec3 atPile{0, 0, 3}, away{-6, 0, 0}, atSite{6, 0, 0};
    auto& site = Site(atSite, {{"ore", 4}, {"plank", 3}});
    auto& pile = TutorialPile(12, &site);
    player.object->transform().SetPosition(away);
    eng.Tick();

    StandAt(atPile, 0.45);
    ASSERT_EQ(player.bag->GetItemsCount("ore"), 4);
    StandAt(away, 0.2);
    EXPECT_EQ(p.pointer->Target(), &pile.transform());

    StandAt(atPile, 1.0);  // fills up
    StandAt(atSite, 1.0);  // 4 ore delivered, 6 left: still wanted nowhere
    ASSERT_EQ(player.bag->GetItemsCount("ore"), 6);
    player.bag->Clear();
    eng.RunSeconds(0.2);
    ASSERT_GT(pile.Count(), 0);
    EXPECT_EQ(p.pointer->Target(), &site.transform()) << "only planks are missing";
}
