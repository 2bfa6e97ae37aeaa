#include "game/battle/WinBanner.h"

#include <gtest/gtest.h>

#include "BattleTestKit.h"
#include "engine/loop/Engine.h"
#include "engine/ui/CanvasGroup.h"

namespace battle_test {
namespace {

struct WinBannerTest : ::testing::Test {
    WinBannerTest() {
        auto& root = Dormant(scene, "WinBanner");
        ribbon = &Dormant(scene, "Ribbon", &root.transform());
        ribbon->SetActive(true);  // hidden by the banner at creation
        fade = &ribbon->AddComponent<engine::CanvasGroup>();
        banner = &root.AddComponent<Brawl::WinBanner>();
        banner->banner = ribbon;
        banner->fade = fade;
        root.SetActive(true);
    }

    engine::Engine eng;
    engine::Scene& scene = eng.world().CreateScene("T");
    engine::GameObject* ribbon = nullptr;
    engine::CanvasGroup* fade = nullptr;
    Brawl::WinBanner* banner = nullptr;
};

}  // namespace

// It pops in past its size, holds, fades and hides, on real time: a game ten times as
// fast shows it just as long.
TEST_F(WinBannerTest, PopsInHoldsAndFadesOutOnRealTime) {
    EXPECT_EQ(Brawl::WinBanner::Instance(), banner);
    EXPECT_FALSE(banner->Showing());
    eng.time().timeScale = 10;
    banner->Show();
    EXPECT_TRUE(banner->Showing());
    EXPECT_LT(ribbon->transform().localScale().x, 0.5f);
    eng.RunSeconds(Brawl::WinBanner::kPopSeconds);
    EXPECT_GT(ribbon->transform().localScale().x, 1.05f) << "past its size";
    eng.RunSeconds(Brawl::WinBanner::kSettleSeconds + Brawl::WinBanner::kHoldSeconds / 2);
    EXPECT_NEAR(ribbon->transform().localScale().x, 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(fade->alpha(), 1.0f);
    eng.RunSeconds(Brawl::WinBanner::kHoldSeconds / 2 + Brawl::WinBanner::kFadeSeconds / 2);
    EXPECT_GT(fade->alpha(), 0.0f);
    EXPECT_LT(fade->alpha(), 1.0f);
    EXPECT_TRUE(banner->Showing());
    eng.RunSeconds(Brawl::WinBanner::kFadeSeconds / 2 + 0.05);
    EXPECT_FALSE(banner->Showing());
    eng.time().timeScale = 1;
}

// A second win while it shows starts it over, and the first one's end does not cut it.
TEST_F(WinBannerTest, ASecondShowStartsItOver) {
    banner->Show();
    eng.RunSeconds(Brawl::WinBanner::kShownSeconds - 0.2);
    banner->Show();
    eng.RunSeconds(0.4);
    EXPECT_TRUE(banner->Showing());
    EXPECT_FLOAT_EQ(fade->alpha(), 1.0f);
    eng.RunSeconds(Brawl::WinBanner::kShownSeconds);
    EXPECT_FALSE(banner->Showing());
}

}  // namespace battle_test
