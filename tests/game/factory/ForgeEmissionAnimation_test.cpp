#include "game/factory/ForgeEmissionAnimation.h"

#include <gtest/gtest.h>

#include "AnimationTestKit.h"
#include "support/VectorMatchers.h"

namespace {

struct ForgeStage : factorytest::AnimationStage {
    ForgeStage() {
        auto& go = bagtest::Dormant(scene, "Forge");
        ingot.transform().SetPosition({-2, 1, 0});
        forge = &go.AddComponent<Factory::ForgeEmissionAnimation>();
        forge->ingot = &ingot;
        forge->ingotEndPosTransform = &Marker("Anvil", {0, 1, 0});
        forge->animator = &animator;
        go.SetActive(true);
    }
    engine::GameObject& ingot = scene.CreateObject("Ingot");
    Factory::ForgeEmissionAnimation* forge = nullptr;
};

}  // namespace

TEST(ForgeEmissionAnimationTest, TheIngotRestsHiddenUntilAnAnimationShowsIt) {
    ForgeStage stage;
    EXPECT_FALSE(stage.ingot.activeSelf());
}

// The ingot slides for half a budget, the forge strikes, and the product shows up 0.65 of a
// half-budget later where the ingot stopped: 0.825 x TimeBudget in all.
TEST(ForgeEmissionAnimationTest, SlideStrikeAndProductFollowTheBudget) {
    struct Case {
        float budget;
        double slideMs;   // from the call to the strike
        double strikeMs;  // from the strike to the product, truncated to whole ms
    };
    for (const Case c : {Case{1.0f, 500, 325}, Case{0.3333f, 166.65, 108}}) {
        ForgeStage stage;
        stage.forge->TimeBudget = c.budget;
        stage.forge->Animate(&stage.item);

        EXPECT_FALSE(stage.ItemShown());
        EXPECT_TRUE(stage.ingot.activeSelf());
        EXPECT_THAT(stage.item.transform().position(), testing_support::WithinDistance(glm::vec3(0, 1, 0), 1e-5f));
        EXPECT_THAT(stage.item.transform().localEulerAngles(),
                    testing_support::WithinDistance(glm::vec3(0, 90, 0), 1e-3f));

        auto slide = stage.MsUntil([&] { return stage.Fired(); });
        ASSERT_TRUE(slide) << c.budget;
        // The tween starts on the frame after the call and its end is seen a frame later.
        EXPECT_GE(*slide, c.slideMs) << c.budget;
        EXPECT_LE(*slide, c.slideMs + 3) << c.budget;
        EXPECT_THAT(stage.ingot.transform().position(), testing_support::WithinDistance(glm::vec3(0, 1, 0), 1e-4f));
        EXPECT_NEAR(stage.animator.speed, 1.33f / (c.budget * 0.5f), 1e-4f) << c.budget;
        EXPECT_FALSE(stage.ItemShown());

        auto strike = stage.MsUntil([&] { return stage.ItemShown(); });
        ASSERT_TRUE(strike) << c.budget;
        EXPECT_NEAR(*strike, c.strikeMs, 1.01) << c.budget;
        EXPECT_GE(*strike, c.strikeMs) << c.budget;
        EXPECT_FALSE(stage.ingot.activeSelf());
        EXPECT_THAT(stage.ingot.transform().position(), testing_support::WithinDistance(glm::vec3(-2, 1, 0), 1e-5f));
    }
}

// The resting place is taken at creation: moving the forge later moves neither point.
TEST(ForgeEmissionAnimationTest, ThePointsStayWhereTheyWereAtCreation) {
    ForgeStage stage;
    stage.ingot.transform().SetPosition({5, 5, 5});
    stage.forge->Animate(&stage.item);
    ASSERT_TRUE(stage.MsUntil([&] { return stage.ItemShown(); }));
    EXPECT_THAT(stage.ingot.transform().position(), testing_support::WithinDistance(glm::vec3(-2, 1, 0), 1e-5f));
    EXPECT_THAT(stage.item.transform().position(), testing_support::WithinDistance(glm::vec3(0, 1, 0), 1e-5f));
}
