#include "game/bag/StashOutlet.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "StackTestKit.h"
#include "engine/loop/Engine.h"
#include "engine/loop/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefStore.h"
#include "game/GameTestKit.h"
#include "game/bag/StashIntake.h"

namespace {

// An intake and its outlet with their triggers, away from where the character walks, and a
// character with a bag of 10 that stands until `walking` is set. Every item the bag
// receives is recorded by type and time.
struct StashOutletTest : ::testing::Test {
    StashOutletTest() {
        engine::PlayerPrefs::Use(&prefs);
        chartest::MakeMainCamera(scene, 0);
        player = chartest::MakeCharacter(scene, chartest::MakeJoystick(scene), "Player", 10);
        player.mover->SetInputResolver(std::make_unique<gametest::HeldStick>(walking));

        auto& intakeObject = bagtest::Dormant(scene, "Intake");
        intakeObject.transform().SetPosition({-2, 0, -20});
        intakeObject.AddComponent<engine::BoxCollider>().isTrigger = true;
        auto& outletObject = bagtest::Dormant(scene, "Outlet");
        outletObject.transform().SetPosition({2, 0, -20});
        outletObject.AddComponent<engine::BoxCollider>().isTrigger = true;
        intake = &intakeObject.AddComponent<Bag::StashIntake>();
        outlet = &outletObject.AddComponent<Bag::StashOutlet>();
        outlet->stashIntake = intake;
        intake->outlet = outlet;
        intakeObject.SetActive(true);
        outletObject.SetActive(true);
        eng.Tick();

        player.bag->CountChanged.Subscribe([this] {
            for (const char* type : {"ore", "wood"}) {
                const int now = player.bag->GetItemsCount(type);
                if (now > carried[type]) {
                    received.push_back(type);
                    times.push_back(engine::Time::time());
                }
                carried[type] = now;
            }
        });
    }

    // Items put away in the stash earlier, in this order.
    std::vector<engine::Ref<Bag::CollectibleItem>> Store(int n, const std::string& type) {
        std::vector<engine::Ref<Bag::CollectibleItem>> stored;
        for (int i = 0; i < n; ++i) {
            auto& item = bagtest::MakeItem(scene, type, {20, 0, 20});
            item.Disable(true);
            intake->AddItem(item);
            stored.emplace_back(&item);
        }
        return stored;
    }

    engine::PrefStore prefs;
    engine::Engine eng{gametest::TenMillisecondFrames()};
    engine::Scene& scene = eng.world().CreateScene("T");
    chartest::Character player;
    bool walking = false;
    Bag::StashIntake* intake = nullptr;
    Bag::StashOutlet* outlet = nullptr;
    std::map<std::string, int> carried;
    std::vector<std::string> received;
    std::vector<double> times;
};

// Back in the order of most first, ties to the type stored first, onto the character.
TEST_F(StashOutletTest, GivesTheStoredItemsBackMostFirstOneEveryTenthOfASecond) {
    auto ore = Store(3, "ore");
    auto wood = Store(2, "wood");
    outlet->Interact(*player.dude);
    eng.RunSeconds(1);

    EXPECT_EQ(received, (std::vector<std::string>{"ore", "ore", "wood", "ore", "wood"}));
    ASSERT_EQ(times.size(), 5u);
    for (size_t i = 1; i < times.size(); ++i) EXPECT_NEAR(times[i] - times[i - 1], 0.1, 1e-3) << i;
    EXPECT_EQ(intake->GetTotalCount(), 0);
    EXPECT_EQ(player.bag->GetItemsCount("ore"), 3);
    EXPECT_EQ(player.bag->GetItemsCount("wood"), 2);
    for (auto& item : ore) EXPECT_EQ(item->transform().parent(), &player.bag->transform());
    for (auto& item : wood) EXPECT_EQ(item->transform().parent(), &player.bag->transform());
}

// A bag without room takes nothing; one with some room takes that much; nothing is lost
// on the way and what the bag cannot take stays in the stash.
TEST_F(StashOutletTest, TheBagTakesWhatItHasRoomForAndTheStashKeepsTheRest) {
    struct Case {
        int carried, stored;
        int bagAfter, stashAfter;
    };
    for (const Case& c : std::vector<Case>{{10, 4, 10, 4}, {8, 5, 10, 3}, {0, 3, 3, 0}}) {
        SCOPED_TRACE("carried " + std::to_string(c.carried) + ", stored " + std::to_string(c.stored));
        player.dude->Clear();
        eng.Tick();
        bagtest::Fill(scene, *player.bag, c.carried, "wood");
        auto stored = Store(c.stored, "ore");

        outlet->Interact(*player.dude);
        eng.RunSeconds(1);
        outlet->StopInteraction(*player.dude);

        EXPECT_EQ(player.bag->GetTotalCount(), c.bagAfter);
        EXPECT_EQ(intake->GetTotalCount(), c.stashAfter);
        int inStash = 0;
        for (auto& item : stored) {
            ASSERT_TRUE(item);
            if (item->transform().parent() == &intake->transform()) ++inStash;
        }
        EXPECT_EQ(inStash, c.stashAfter);
        intake->Clear();
        eng.Tick();
    }
}

// An empty stash ends the transfer at once, but it stays recorded: items stored meanwhile
// are not handed out, and the intake stays off, until the character leaves.
TEST_F(StashOutletTest, OnAnEmptyStashTheTransferEndsAtOnceAndTheIntakeStaysOffUntilLeaving) {
    EXPECT_FALSE(intake->block());
    outlet->Interact(*player.dude);
    EXPECT_TRUE(intake->block());
    Store(2, "ore");
    eng.RunSeconds(1);
    EXPECT_EQ(player.bag->GetTotalCount(), 0);
    EXPECT_TRUE(intake->block());

    outlet->StopInteraction(*player.dude);
    EXPECT_FALSE(intake->block());
    outlet->Interact(*player.dude);
    eng.RunSeconds(1);
    EXPECT_EQ(player.bag->GetTotalCount(), 2);
}

TEST_F(StashOutletTest, NothingComesOutUntilTheCharacterStandsAndLeavingStopsIt) {
    Store(5, "ore");
    walking = true;
    eng.RunSeconds(0.1);
    outlet->Interact(*player.dude);
    eng.RunSeconds(1);
    EXPECT_TRUE(received.empty());

    walking = false;
    const double stoodAt = engine::Time::time();
    eng.RunSeconds(0.2);  // the first item once the next physics step sees it stand, then one more
    ASSERT_EQ(received.size(), 2u);
    EXPECT_GE(times[0], stoodAt);
    outlet->StopInteraction(*player.dude);
    eng.RunSeconds(1);
    EXPECT_EQ(player.bag->GetItemsCount("ore"), 2);
    EXPECT_EQ(intake->GetItemsCount("ore"), 3);
}

}  // namespace
