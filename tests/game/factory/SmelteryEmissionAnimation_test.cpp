/*
 * Follows one item through the smeltery's emission animation, from the hidden phase to the end of
 * the slide. A small coroutine awaits Animate and raises a flag, which lets the test time the two
 * halves separately.
 */
#include "game/factory/SmelteryEmissionAnimation.h"

#include <gtest/gtest.h>

#include "AnimationTestKit.h"
#include "support/VectorMatchers.h"

// Hidden for half a budget while the clip plays, then shown at rootPosition and slid to
// finPosition during the other half.
TEST(SmelteryEmissionAnimationTest, ShowsTheProductAfterHalfABudgetAndSlidesItForTheOtherHalf) {
    factorytest::AnimationStage stage;
    auto& go = bagtest::Dormant(stage.scene, "Smeltery");
    auto& smeltery = go.AddComponent<Factory::SmelteryEmissionAnimation>();
    smeltery.animator = &stage.animator;
    smeltery.rootPosition = &stage.Marker("Spout", {0, 1, 0});
    smeltery.finPosition = &stage.Marker("Tray", {0, 1, -2});
    go.SetActive(true);

    bool ended = false;
    [](Factory::SmelteryEmissionAnimation& s, engine::Ref<Bag::CollectibleItem> item, bool& done) -> engine::AsyncTask {
        co_await s.Animate(item);
        done = true;
    }(smeltery, &stage.item, ended);

    EXPECT_FALSE(stage.ItemShown());
    EXPECT_TRUE(stage.Fired());
    // The budget is left at its default, whose half is the 500 ms measured below, so the clip runs
    // at 1.333 / 0.5 = 2.666 times its speed to fit that half.
    EXPECT_NEAR(stage.animator.speed, 1.333f / 0.5f, 1e-4f);

    auto shown = stage.MsUntil([&] { return stage.ItemShown(); });
    ASSERT_TRUE(shown);
    EXPECT_NEAR(*shown, 500, 1.01);
    EXPECT_THAT(stage.item.transform().position(), testing_support::WithinDistance(glm::vec3(0, 1, 0), 1e-4f));

    auto slid = stage.MsUntil([&] { return ended; });
    ASSERT_TRUE(slid);
    // Counted from the moment the item was shown, not from the start, so this is the second half
    // alone.
    EXPECT_GE(*slid, 500);
    EXPECT_LE(*slid, 503);
    EXPECT_THAT(stage.item.transform().position(), testing_support::WithinDistance(glm::vec3(0, 1, -2), 1e-4f));
}
