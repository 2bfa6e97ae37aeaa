#include "game/factory/BaseItemsFactory.h"

#include <gtest/gtest.h>

#include <string>

#include "FactoryTestKit.h"
#include "engine/log/Log.h"
#include "engine/loop/Engine.h"
#include "game/GameTestKit.h"
#include "support/VectorMatchers.h"

namespace {

struct BaseItemsFactoryTest : ::testing::Test {
    engine::Engine eng;
    engine::Scene& scene = eng.world().CreateScene("T");
    Bag::CollectibleItemStack& pile = bagtest::MakePile(scene, 0);
};

using Factory::BaseItemsFactory;

}  // namespace

TEST_F(BaseItemsFactoryTest, TheFirstProductComesAtOnceThenOnePerCycle) {
    auto& factory = factorytest::MakeFactory<BaseItemsFactory>(scene, pile, "ingot", [](BaseItemsFactory& f) {
        f.itemsPerSec = 2;
    });
    EXPECT_FLOAT_EQ(factory.Counter(), 0.99f);

    eng.Tick();
    EXPECT_EQ(pile.Count(), 1);
    eng.RunSeconds(0.45);
    EXPECT_EQ(pile.Count(), 1);
    eng.RunSeconds(0.1);
    EXPECT_EQ(pile.Count(), 2);
    eng.RunSeconds(1.0);
    EXPECT_EQ(pile.Count(), 4);
}

// An item in its emission animation is not on the pile yet, so the cycle after the last
// counted emission still starts: one item over the limit with an animation, none without.
TEST_F(BaseItemsFactoryTest, ItemsStillInTheirAnimationAreNotCountedAgainstTheLimit) {
    struct Case {
        bool animated;
        int expected;
    };
    for (const Case c : {Case{false, 3}, Case{true, 4}}) {
        engine::Engine e;
        auto& s = e.world().CreateScene("T");
        auto& output = bagtest::MakePile(s, 0);
        auto& animation = s.CreateObject("Anim").AddComponent<factorytest::BudgetShareAnimation>();
        factorytest::MakeFactory<BaseItemsFactory>(s, output, "ingot", [&](BaseItemsFactory& f) {
            f.itemsPerSec = 10;
            f.maxItems = 3;
            if (c.animated) f.animation = &animation;
        });
        e.RunSeconds(3);
        EXPECT_EQ(output.Count(), c.expected) << (c.animated ? "animated" : "plain");
    }
}

// The choice of layout for the output pile: a rack wins, a zero constraint stacks columns
// by item height, anything else is a grid.
TEST_F(BaseItemsFactoryTest, TheOutputPileIsLaidOutByRackColumnsOrGrid) {
    enum class Layout { Columns, Grid, Rack };
    struct Case {
        Layout layout;
        glm::vec3 third;  // where the third item lands
    };
    for (const Case c : {Case{Layout::Columns, {0, 0.30f, 0}}, Case{Layout::Grid, {0.5f, 0, 0}},
                         Case{Layout::Rack, {1, 0, 0}}}) {
        engine::Engine e;
        auto& s = e.world().CreateScene("T");
        auto& output = bagtest::MakePile(s, 0);
        auto& rack = output.gameObject().AddComponent<Bag::ItemsRack>();
        for (float x : {1.0f, 2.0f}) {
            auto& slot = s.CreateObject("Slot");
            slot.transform().SetParent(&output.transform(), false);
            slot.transform().SetLocalPosition({x, 0, 0});
            rack.positions.emplace_back(&slot.transform());
        }
        factorytest::MakeFactory<BaseItemsFactory>(s, output, "ingot", [&](BaseItemsFactory& f) {
            f.itemsPerSec = 10;
            f.maxItems = 3;
            if (c.layout == Layout::Grid) {
                f.stackPadding = {0.5f, 0.25f, 0.5f};
                f.stackConstraint = {0.5f, 0.5f, 0.5f};
            }
            if (c.layout == Layout::Rack) f.rack = &rack;
        });
        e.RunSeconds(1);
        ASSERT_EQ(output.Count(), 3);
        engine::Ref<Bag::CollectibleItem> third = output.GetOne();
        // Item templates made in code have the default height 0.12.
        EXPECT_THAT(third->transform().localPosition(),
                    testing_support::WithinDistance(c.third, 1e-4f)) << int(c.layout);
    }
}

TEST_F(BaseItemsFactoryTest, StopEmissionDropsTheCycleButLetsTheAnimatedItemLand) {
    auto& animation = scene.CreateObject("Anim").AddComponent<factorytest::BudgetShareAnimation>();
    auto& factory = factorytest::MakeFactory<BaseItemsFactory>(scene, pile, "ingot", [&](BaseItemsFactory& f) {
        f.animation = &animation;
    });
    eng.RunSeconds(0.1);  // the first item is in its half-second animation
    factory.StopEmission();
    EXPECT_EQ(factory.Counter(), 0);

    eng.RunSeconds(2);
    EXPECT_EQ(pile.Count(), 1);
    EXPECT_EQ(factory.Counter(), 0);

    factory.StartEmission();
    eng.RunSeconds(1.6);
    EXPECT_EQ(pile.Count(), 2);
}

// The rest of a cycle runs at the new rate; an animation already running keeps the budget
// it started with.
TEST_F(BaseItemsFactoryTest, ANewSpeedAppliesToTheRestOfTheCycleAndToLaterAnimations) {
    auto& animation = scene.CreateObject("Anim").AddComponent<factorytest::BudgetShareAnimation>();
    animation.share = 0.9f;
    auto& factory = factorytest::MakeFactory<BaseItemsFactory>(scene, pile, "ingot", [&](BaseItemsFactory& f) {
        f.animation = &animation;
    });
    EXPECT_FLOAT_EQ(animation.TimeBudget, 1.0f);
    eng.RunSeconds(0.5);  // the second cycle is about half done
    factory.SetSpeedPerSecond(2);
    EXPECT_FLOAT_EQ(animation.TimeBudget, 0.5f);

    eng.RunSeconds(0.3);  // half a cycle left at 2 per second: done after 0.25 s
    ASSERT_EQ(animation.budgets.size(), 2u);
    EXPECT_FLOAT_EQ(animation.budgets[0], 1.0f);
    EXPECT_FLOAT_EQ(animation.budgets[1], 0.5f);
    EXPECT_EQ(pile.Count(), 0);  // the first animation still lasts 0.9 s
    eng.RunSeconds(0.2);
    EXPECT_EQ(pile.Count(), 1);
}

TEST_F(BaseItemsFactoryTest, AFrameLongerThanACycleMakesOneProduct) {
    engine::EngineConfig config = gametest::FramesPerSecond(1);
    config.maximumDeltaTime = 5;
    engine::Engine e(config);
    auto& s = e.world().CreateScene("T");
    auto& output = bagtest::MakePile(s, 0);
    factorytest::MakeFactory<BaseItemsFactory>(s, output, "ingot", [](BaseItemsFactory& f) { f.itemsPerSec = 3; });
    e.RunFrames(3);
    EXPECT_EQ(output.Count(), 3);
}

TEST_F(BaseItemsFactoryTest, AFactoryWithoutAnItemTemplateSaysSoOnceAndMakesNothing) {
    engine::LogCapture log;
    auto& go = bagtest::Dormant(scene, "Mine");
    go.AddComponent<BaseItemsFactory>().stack = &pile;
    go.SetActive(true);
    eng.RunSeconds(2);
    EXPECT_EQ(pile.Count(), 0);
    EXPECT_EQ(log.Count("BaseItemsFactory on Mine: no item template (itemToEmitPrefab); it will not produce"), 1u);
}

// An emission whose pile goes away during the animation ends quietly.
TEST_F(BaseItemsFactoryTest, AnEmissionWhosePileIsGoneEndsQuietly) {
    engine::LogCapture log;
    auto& animation = scene.CreateObject("Anim").AddComponent<factorytest::BudgetShareAnimation>();
    factorytest::MakeFactory<BaseItemsFactory>(scene, pile, "ingot", [&](BaseItemsFactory& f) {
        f.animation = &animation;
    });
    eng.RunSeconds(0.1);
    engine::Destroy(&pile.gameObject());
    eng.RunSeconds(1);
    EXPECT_TRUE(log.Lines(engine::LogLevel::Error).empty());
}
