/*
 * Covers how a zone moves items one by one from a character's bag to its spots. Interact opens a
 * visit and StopInteraction ends it. In between, the zone waits until the character stands, then
 * serves its spots in their order, and does not start another transfer until the next visit. The
 * tests steer walking through a flag and run on ten-millisecond frames. Each delivery is recorded
 * with its resource and time, so both order and pace can be checked.
 */
#include "game/building/CommitZone.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BuildingTestKit.h"
#include "engine/log/Log.h"
#include "engine/loop/Engine.h"
#include "engine/loop/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefStore.h"
#include "game/GameTestKit.h"
#include "game/building/ResourceSpot.h"

namespace {

struct CommitZoneTest : ::testing::Test {
    CommitZoneTest() {
        engine::PlayerPrefs::Use(&prefs);
        chartest::MakeMainCamera(scene, 0);
        player = chartest::MakeCharacter(scene, chartest::MakeJoystick(scene), "Player", 20);
        // The stick follows the `walking` member, so a test starts or stops the character by
        // assigning the flag between runs.
        player.mover->SetInputResolver(std::make_unique<gametest::HeldStick>(walking));
    }
    Building::ResourceSpot& Spot(const std::string& name, int total) {
        auto& spot = buildingtest::MakeSite<Building::ResourceSpot>(scene, name, total, name + "Spot");
        // Both vectors grow together, so the same index in each means the same delivery.
        spot.ItemAdded.Subscribe([this, &spot] {
            deliveries.push_back(spot.name);
            times.push_back(engine::Time::time());
        });
        return spot;
    }
    Building::CommitZone& Zone(std::vector<Building::AResourcesSpot*> spots, const std::string& name = "Zone") {
        auto& go = bagtest::Dormant(scene, name);
        auto& zone = go.AddComponent<Building::CommitZone>();
        // Filled in before activation, since that is when the zone maps each resource to its spot.
        for (auto* s : spots) zone.counters.emplace_back(s);
        go.SetActive(true);
        return zone;
    }
    void Carry(int n, const std::string& type) { bagtest::Fill(scene, *player.bag, n, type); }

    engine::PrefStore prefs;
    // Fixed short frames make the 0.1 s between items ten frames, which the tight tolerance on the
    // gaps relies on.
    engine::Engine eng{gametest::TenMillisecondFrames()};
    engine::Scene& scene = eng.world().CreateScene("T");
    chartest::Character player;
    bool walking = false;
    std::vector<std::string> deliveries;
    std::vector<double> times;
};

}  // namespace

// Nothing moves while the character walks; once it stands, the first spot's resource goes
// first, then the second's, one item every 0.1 s.
TEST_F(CommitZoneTest, DeliversToAStandingCharacterSpotBySpotATenthOfASecondApart) {
    // Wood goes into the bag first while the ore spot comes first in the zone, so the expected
    // order shows that the spots decide, not the bag.
    Carry(2, "wood");
    Carry(2, "ore");
    auto& zone = Zone({&Spot("ore", 5), &Spot("wood", 5)});
    walking = true;
    // Gets the character moving before the visit opens; one still at rest would count as standing
    // and start the transfer.
    eng.RunSeconds(0.1);
    zone.Interact(*player.dude);
    eng.RunSeconds(1);
    EXPECT_TRUE(deliveries.empty());

    walking = false;
    const double stoodAt = engine::Time::time();
    eng.RunSeconds(1);

    EXPECT_EQ(deliveries, (std::vector<std::string>{"ore", "ore", "wood", "wood"}));
    ASSERT_EQ(times.size(), 4u);
    EXPECT_LE(times[0] - stoodAt, 0.03);  // as soon as the next physics step sees it stand
    // This includes the step from the last ore to the first wood, so changing spots adds no delay.
    for (size_t i = 1; i < times.size(); ++i) EXPECT_NEAR(times[i] - times[i - 1], 0.1, 1e-3) << i;
    EXPECT_EQ(player.bag->GetTotalCount(), 0);
}

TEST_F(CommitZoneTest, ACharacterThatNeverStopsDeliversNothing) {
    Carry(3, "ore");
    auto& zone = Zone({&Spot("ore", 5)});
    walking = true;
    eng.RunSeconds(0.1);
    zone.Interact(*player.dude);
    eng.RunSeconds(2);
    // Leaves while the zone is still waiting for a stop. The second that follows shows that
    // nothing is handed over late.
    zone.StopInteraction(*player.dude);
    eng.RunSeconds(1);
    EXPECT_TRUE(deliveries.empty());
    EXPECT_EQ(player.bag->GetItemsCount("ore"), 3);
}

// One transfer per visit: staying gives nothing more, leaving and coming back does.
TEST_F(CommitZoneTest, ThreeItemsForAFiveItemSpotThenAnotherVisitCompletesIt) {
    Carry(3, "ore");
    auto& spot = Spot("ore", 5);
    auto& zone = Zone({&spot});
    zone.Interact(*player.dude);
    eng.RunSeconds(1);
    EXPECT_EQ(spot.current, 3);

    // The transfer ended when the bag ran out of ore, so ore picked up during the same visit stays
    // in the bag.
    Carry(2, "ore");
    eng.RunSeconds(1);
    EXPECT_EQ(spot.current, 3);

    zone.StopInteraction(*player.dude);
    zone.Interact(*player.dude);
    eng.RunSeconds(1);
    EXPECT_EQ(spot.current, 5);
    EXPECT_TRUE(spot.IsComplete());
}

// Walking on inside the zone does not stop a transfer; leaving does, after the item in hand.
TEST_F(CommitZoneTest, LeavingStopsTheTransferButWalkingOnInsideDoesNot) {
    Carry(5, "ore");
    auto& spot = Spot("ore", 5);
    auto& zone = Zone({&spot});
    zone.Interact(*player.dude);
    eng.RunSeconds(0.05);
    walking = true;
    eng.RunSeconds(0.1);
    // Items go at about 0 and 0.1 s and this is 0.15 s, so the second one left while the character
    // was already walking.
    EXPECT_EQ(spot.current, 2);
    zone.StopInteraction(*player.dude);
    // A third item would have been due at about 0.2 s; ending the visit is what holds it back.
    eng.RunSeconds(1);
    EXPECT_EQ(spot.current, 2);
}

TEST_F(CommitZoneTest, ASecondSpotForTheSameResourceIsReportedAndLeftOutWithTheSpotsAfterIt) {
    // Has to exist before the zone is built, because the duplicate is reported during activation.
    engine::LogCapture log;
    auto& first = Spot("ore", 1);
    auto& zone = Zone({&first, &Spot("ore", 1), &Spot("wood", 1)}, "Smithy");
    // Mapping stops at the second ore spot, so wood is missing too although no other spot asks for
    // it.
    ASSERT_EQ(zone.Map().size(), 1u);
    EXPECT_EQ(zone.Map()[0].second.Get(), &first);
    EXPECT_EQ(log.Count("CommitZone on Smithy: two spots take the resource \"ore\"; give each resource one spot. "
                        "The second is left out"),
              1u);

    auto& plank = Spot("plank", 1);
    zone.AddSpot(plank);
    zone.AddSpot(Spot("plank", 2));
    // Rejected spots stay in `counters`, three from the start and two added, while the map holds
    // just ore and plank. The two lists therefore cannot be matched by index.
    EXPECT_EQ(zone.counters.size(), 5u);
    ASSERT_EQ(zone.Map().size(), 2u);
    EXPECT_EQ(zone.Map()[1].second.Get(), &plank);
    EXPECT_EQ(log.Count("CommitZone on Smithy: two spots take the resource \"plank\"; give each resource one spot. "
                        "The second is left out"),
              1u);
}

TEST_F(CommitZoneTest, ClearStopsTheTransferAndDestroysTheSpots) {
    Carry(4, "ore");
    // Clear destroys the spot, so it is held by a reference that can be tested afterwards.
    engine::Ref<Building::ResourceSpot> spot(&Spot("ore", 4));
    auto& zone = Zone({spot.Get()});
    zone.Interact(*player.dude);
    eng.RunSeconds(0.15);
    ASSERT_EQ(spot->current, 2);
    zone.Clear();
    eng.RunSeconds(1);
    EXPECT_FALSE(spot);
    EXPECT_TRUE(zone.Map().empty());
    // Two of the four were delivered by 0.15 s; the rest stay in the bag, since Clear ends the
    // transfer without taking or returning items.
    EXPECT_EQ(player.bag->GetItemsCount("ore"), 2);
}
