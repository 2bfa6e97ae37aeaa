/*
 * Checks the lifetime of items loaded into the smeltery: each flies on its own and is destroyed at
 * the end, and one still in flight goes when the animation component is destroyed. The tests watch
 * the items through engine references, which test false once their object is gone.
 */
#include "game/factory/SmelteryLoadAnimation.h"

#include <gtest/gtest.h>

#include "AnimationTestKit.h"

namespace {

struct SmelteryLoadStage : factorytest::AnimationStage {
    SmelteryLoadStage() {
        auto& go = bagtest::Dormant(scene, "Smeltery");
        load = &go.AddComponent<Factory::SmelteryLoadAnimation>();
        load->loadTo = &Marker("Mouth", {0, 2, 0});
        go.SetActive(true);
    }
    Factory::SmelteryLoadAnimation* load = nullptr;
};

}  // namespace

// Two items loaded 100 ms apart: each is destroyed when its own flight ends.
TEST(SmelteryLoadAnimationTest, EachLoadedItemIsDestroyedWhenItsOwnFlightEnds) {
    SmelteryLoadStage stage;
    engine::Ref<Bag::CollectibleItem> first(&stage.item);
    engine::Ref<Bag::CollectibleItem> second(&bagtest::MakeItem(stage.scene, "ore", {3, 0, 0}));
    stage.load->Load(*first);
    stage.eng.RunSeconds(0.1);
    stage.load->Load(*second);

    auto firstGone = stage.MsUntil([&] { return !first; });
    ASSERT_TRUE(firstGone);
    // 100 ms have already passed since the first load, so its flight takes at most about 185 ms.
    EXPECT_LE(*firstGone, 85);
    EXPECT_TRUE(second);
    auto secondGone = stage.MsUntil([&] { return !second; });
    ASSERT_TRUE(secondGone);
    // The gap between the two ends matches the 100 ms between the loads, so the second load
    // neither cut short nor delayed the first.
    EXPECT_GE(*secondGone, 95);
    EXPECT_LE(*secondGone, 105);
}

TEST(SmelteryLoadAnimationTest, DestroyingTheAnimationTakesTheLastLoadedItemWithIt) {
    SmelteryLoadStage stage;
    engine::Ref<Bag::CollectibleItem> item(&stage.item);
    stage.load->Load(*item);
    // Still in mid-flight: the timings in the test above put a flight at 95 ms or more.
    stage.eng.RunSeconds(0.05);
    engine::Destroy(stage.load);
    stage.eng.Tick();
    EXPECT_FALSE(item);
}
