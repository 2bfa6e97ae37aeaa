// The player profiles' data file and the generator their chances come from.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "game/bot/BotProfile.h"
#include "game/bot/BotRandom.h"

namespace game {
namespace {

// The generator is ours, not the standard library's: these are SplitMix64's first outputs
// for seed 0 and seed 1 on every compiler, so a seed replays the same run anywhere.
TEST(BotRandom, GivesTheFixedSequenceOfItsAlgorithm) {
    BotRandom zero(0);
    EXPECT_EQ(zero.Next(), 0xE220A8397B1DCDAFull);
    EXPECT_EQ(zero.Next(), 0x6E789E6AA1B965F4ull);
    EXPECT_EQ(zero.Next(), 0x06C45D188009454Full);
    BotRandom one(1);
    EXPECT_EQ(one.Next(), 0x910A2DEC89025CC1ull);
}

TEST(BotRandom, ChancesOfNoneAndAllDrawNothing) {
    // Both start from the same seed, so if Chance(0) or Chance(1) used up a number, a would be
    // ahead of b and the next outputs would differ.
    BotRandom a(42), b(42);
    EXPECT_FALSE(a.Chance(0));
    EXPECT_TRUE(a.Chance(1));
    EXPECT_EQ(a.Next(), b.Next());  // a drew nothing above
    // Between excludes its upper bound and Below(3) gives 0, 1 or 2. The seed is fixed, so a
    // failure here repeats on each run.
    for (int i = 0; i < 1000; ++i) {
        const double u = a.Between(2, 5);
        ASSERT_GE(u, 2);
        ASSERT_LT(u, 5);
        ASSERT_LT(a.Below(3), 3u);
    }
}

TEST(BotProfiles, TheShippedFileHoldsTheThreePlayersAndTheExpertIsTheBot) {
    // The root has to be set before LoadShipped, which reads the profiles from the source assets.
    engine::AssetDatabase::SetRoot(FORGELAND_SOURCE_ASSETS);
    std::string error;
    auto profiles = BotProfiles::LoadShipped(error);
    ASSERT_TRUE(profiles) << error;
    EXPECT_EQ(profiles->Names(), "novice, casual, expert");
    ASSERT_TRUE(profiles->Find("expert"));
    EXPECT_TRUE(profiles->Find("expert")->Perfect());
    EXPECT_FALSE(profiles->Find("casual")->Perfect());
    EXPECT_FALSE(profiles->Find("novice")->Perfect());
    EXPECT_EQ(profiles->Find("nobody"), nullptr);
}

TEST(BotProfiles, CheckNamesTheProfileAndTheFieldOfEachBadValue) {
    struct Case {
        const char* what;
        void (*spoil)(BotProfile&);
        std::string error;  // the one line expected
    };
    // 1.5 and -0.25 are exact in binary, so they print just as written. The two ranges break
    // different parts of the rule: [2, 1] is out of order, while [5, 45] is in order but passes
    // 30.
    const std::vector<Case> cases = {
        {"chance above 1", [](BotProfile& p) { p.pauseChance = 1.5f; },
         "profiles[0] (slow).pauseChance: 1.5 is not a chance from 0 to 1"},
        {"negative chance", [](BotProfile& p) { p.planning = -0.25f; },
         "profiles[0] (slow).planning: -0.25 is not a chance from 0 to 1"},
        {"range upside down", [](BotProfile& p) { p.reactionSeconds = {2, 1}; },
         "profiles[0] (slow).reactionSeconds: [2, 1] is not a range [low, high] with 0 <= low <= high <= 30"},
        {"pause past the stuck limit's half", [](BotProfile& p) { p.pauseSeconds = {5, 45}; },
         "profiles[0] (slow).pauseSeconds: [5, 45] is not a range [low, high] with 0 <= low <= high <= 30"},
        {"no name", [](BotProfile& p) { p.name.clear(); }, "profiles[0].name: a profile needs a name"},
    };
    for (const Case& c : cases) {
        BotProfiles profiles;
        BotProfile p;
        // The name is set before spoil runs, so that the last case can clear it. Everything else
        // keeps its default, and expecting exactly one error therefore also proves that the
        // defaults pass Check.
        p.name = "slow";
        c.spoil(p);
        profiles.profiles = {p};
        EXPECT_EQ(profiles.Check(), std::vector<std::string>{c.error}) << c.what;
    }
    BotProfiles twice;
    // Two default profiles are both named "expert"; only the second, at index 1, is reported.
    twice.profiles.resize(2);
    EXPECT_EQ(twice.Check(), std::vector<std::string>{"profiles[1] (expert).name: \"expert\" is named twice"});
    EXPECT_EQ(BotProfiles{}.Check(), std::vector<std::string>{"profiles: no profile is listed"});
}

}  // namespace
}  // namespace game
