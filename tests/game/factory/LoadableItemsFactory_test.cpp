/*
 * Runs a factory that pays for its product out of input piles and checks when the inputs are
 * taken, what a dropped cycle costs and which costs make or block products. The fixture supplies
 * an empty output pile, five ore and no wood. The tests tick once so the piles hold their items
 * before Smeltery creates the factory, because creation already pays for the first cycle.
 */
#include "game/factory/LoadableItemsFactory.h"

#include <gtest/gtest.h>

#include <vector>

#include "FactoryTestKit.h"
#include "engine/log/Log.h"
#include "engine/loop/Engine.h"

namespace {

using Factory::LoadableItemsFactory;

struct LoadableItemsFactoryTest : ::testing::Test {
    // Costs pair with piles by position: {&ore, &wood} with {2, 1} charges two ore and one wood a
    // cycle.
    LoadableItemsFactory& Smeltery(std::vector<Bag::CollectibleItemStack*> inputs, std::vector<int> costs) {
        return factorytest::MakeFactory<LoadableItemsFactory>(
            scene, output, "ingot",
            [&](LoadableItemsFactory& f) {
                for (auto* p : inputs) f.stacks.emplace_back(p);
                f.costs = costs;
            },
            "Smeltery");
    }

    // Members are initialised top to bottom, so the engine must stay above the scene and the scene
    // above the piles made in it.
    engine::Engine eng;
    engine::Scene& scene = eng.world().CreateScene("T");
    Bag::CollectibleItemStack& output = bagtest::MakePile(scene, 0);
    Bag::CollectibleItemStack& ore = bagtest::MakePile(scene, 5, "ore", {3, 0, 0});
    Bag::CollectibleItemStack& wood = bagtest::MakePile(scene, 0, "wood", {6, 0, 0});
};

}  // namespace

TEST_F(LoadableItemsFactoryTest, APileShortOfItsCostStopsTheCycleBeforeAnythingIsTaken) {
    eng.Tick();  // the input piles take their placed items
    Smeltery({&ore, &wood}, {2, 1});
    eng.RunSeconds(3);
    EXPECT_EQ(ore.Count(), 5);
    EXPECT_EQ(output.Count(), 0);

    wood.AddItem(bagtest::Emitted(scene, "wood"), false);
    eng.RunSeconds(1.1);
    // The added wood completes one cycle's price: 5 - 2 = 3 ore and 1 - 1 = 0 wood are left.
    EXPECT_EQ(output.Count(), 1);
    EXPECT_EQ(ore.Count(), 3);
    EXPECT_EQ(wood.Count(), 0);
}

TEST_F(LoadableItemsFactoryTest, InputsArePaidWhenTheCycleStartsAndConsumedItemsVanish) {
    eng.Tick();
    Smeltery({&ore}, {1});
    EXPECT_EQ(ore.Count(), 4);  // the first cycle, started at creation, is paid for
    EXPECT_EQ(output.Count(), 0);

    eng.Tick();
    EXPECT_EQ(output.Count(), 1);
    eng.Tick();
    EXPECT_EQ(ore.Count(), 3);  // the next cycle pays as it starts
    EXPECT_EQ(factorytest::ItemsUnder(ore.transform()), 3);
}

// A stopped cycle's inputs are lost: the cycle after StartEmission pays again.
TEST_F(LoadableItemsFactoryTest, StoppingAndStartingLosesTheInputsOfTheDroppedCycle) {
    eng.Tick();
    auto& smeltery = Smeltery({&ore}, {1});
    eng.RunFrames(2);
    ASSERT_EQ(output.Count(), 1);
    ASSERT_EQ(ore.Count(), 3);
    smeltery.StopEmission();
    smeltery.StartEmission();
    eng.Tick();
    // Three payments by now: 5 - 1 for the delivered ingot - 1 for the dropped cycle - 1 for the
    // restarted one = 2.
    EXPECT_EQ(ore.Count(), 2);
    eng.RunSeconds(1.1);
    EXPECT_EQ(output.Count(), 2);
}

TEST_F(LoadableItemsFactoryTest, CostsOfZeroOrLessLeaveTheirPilesOut) {
    eng.Tick();
    Smeltery({&wood, &ore}, {0, -1});
    eng.RunSeconds(1.1);
    // The first ingot comes right after creation, so a second one fits into 1.1 seconds.
    EXPECT_EQ(output.Count(), 2);
    EXPECT_EQ(ore.Count(), 5);
}

TEST_F(LoadableItemsFactoryTest, CostsShorterThanItsPilesAreReportedOnceAndNothingIsMade) {
    engine::LogCapture log;
    eng.Tick();
    wood.AddItem(bagtest::Emitted(scene, "wood"), false);
    Smeltery({&ore, &wood}, {1});
    eng.RunSeconds(2);
    EXPECT_EQ(output.Count(), 0);
    EXPECT_EQ(ore.Count(), 5);
    const auto errors = log.Lines(engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0],
              "LoadableItemsFactory on Smeltery: 1 costs for 2 input piles (stacks); give every input pile a cost. "
              "It will not produce");
}
