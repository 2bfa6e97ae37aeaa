/*
 * Checks the sawmill's emission animation: Animate hides the item and fires the animator at once,
 * and the item appears at the emission point one budget later. Two cases run on a fresh stage, one
 * with a clip length and one without.
 */
#include "game/factory/SawmillEmissionAnimation.h"

#include <gtest/gtest.h>

#include "AnimationTestKit.h"
#include "support/VectorMatchers.h"

TEST(SawmillEmissionAnimationTest, TheProductShowsUpAtTheEmissionPointAfterOneBudget) {
    struct Case {
        float budget;
        float clipLength;
        double waitMs;
        float speed;
    };
    // A clip length left at 0 plays the clip at speed 0; the product still comes.
    for (const Case c : {Case{1.0f, 2.0f, 1000, 2.0f}, Case{0.3333f, 0.0f, 333, 0.0f}}) {
        factorytest::AnimationStage stage;
        // Switched off first, so that finding it enabled below shows that activating the sawmill
        // turned it on.
        stage.animator.SetEnabled(false);
        auto& go = bagtest::Dormant(stage.scene, "Sawmill");
        auto& sawmill = go.AddComponent<Factory::SawmillEmissionAnimation>();
        sawmill.animator = &stage.animator;
        sawmill.clipLength = c.clipLength;
        sawmill.emissionPoint = &stage.Marker("Out", {1, 0.5f, -1});
        go.SetActive(true);
        EXPECT_TRUE(stage.animator.enabled());

        sawmill.TimeBudget = c.budget;
        sawmill.Animate(&stage.item);
        EXPECT_FALSE(stage.ItemShown());
        EXPECT_TRUE(stage.Fired());
        // The speed fits the clip into the budget: 2.0 / 1.0 = 2 in the first case, 0 / 0.3333 = 0
        // in the second.
        EXPECT_FLOAT_EQ(stage.animator.speed, c.speed);

        auto shown = stage.MsUntil([&] { return stage.ItemShown(); });
        ASSERT_TRUE(shown) << c.budget;
        EXPECT_NEAR(*shown, c.waitMs, 1.01) << c.budget;
        EXPECT_THAT(stage.item.transform().position(), testing_support::WithinDistance(glm::vec3(1, 0.5f, -1), 1e-5f));
        EXPECT_THAT(stage.item.transform().localEulerAngles(),
                    testing_support::WithinDistance(glm::vec3(0, 90, 0), 1e-3f));
    }
}
