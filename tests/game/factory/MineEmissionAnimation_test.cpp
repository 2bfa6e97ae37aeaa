/*
 * Plays the mine's emission animation on a stage and checks that the item is shown at once at the
 * root marker, turned 90 degrees about y, and reaches the end marker when the awaited Animate call
 * finishes.
 */
#include "game/factory/MineEmissionAnimation.h"

#include <gtest/gtest.h>

#include "AnimationTestKit.h"
#include "support/VectorMatchers.h"

TEST(MineEmissionAnimationTest, SlidesTheItemAlongItsPathOverOneBudget) {
    factorytest::AnimationStage stage;
    auto& go = bagtest::Dormant(stage.scene, "Mine");
    auto& mine = go.AddComponent<Factory::MineEmissionAnimation>();
    mine.rootPosition = &stage.Marker("Tunnel", {0, 0.5f, 1});
    mine.finPosition = &stage.Marker("Mouth", {0, 0.5f, -1});
    go.SetActive(true);
    mine.TimeBudget = 0.4f;

    bool ended = false;
    // The item and the flag are passed as parameters, not captured: a coroutine keeps its
    // parameters in its frame, while captures would die with this temporary lambda.
    [](Factory::MineEmissionAnimation& m, engine::Ref<Bag::CollectibleItem> item, bool& done) -> engine::AsyncTask {
        co_await m.Animate(item);
        done = true;
    }(mine, &stage.item, ended);

    EXPECT_THAT(stage.item.transform().position(), testing_support::WithinDistance(glm::vec3(0, 0.5f, 1), 1e-5f));
    EXPECT_THAT(stage.item.transform().localEulerAngles(), testing_support::WithinDistance(glm::vec3(0, 90, 0), 1e-3f));
    EXPECT_TRUE(stage.ItemShown());

    auto slid = stage.MsUntil([&] { return ended; });
    ASSERT_TRUE(slid);
    // A budget of 0.4 s is 400 ms; the slide may not end early and may run at most 3 ms over.
    EXPECT_GE(*slid, 400);
    EXPECT_LE(*slid, 403);
    EXPECT_THAT(stage.item.transform().position(), testing_support::WithinDistance(glm::vec3(0, 0.5f, -1), 1e-4f));
}
