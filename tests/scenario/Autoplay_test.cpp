#include <gtest/gtest.h>

#include "support/RunGame.h"

using testing_support::ReadJson;
using testing_support::RunGame;
using testing_support::TempDir;

// The bot plays the real game through the stick: it builds, feeds the facilities, arms the
// arena and wins both regions of the first level, which saves the progress.
TEST(Autoplay, TheBotWinsTheFirstLevel) {
    TempDir dir;
    auto r = RunGame({"--headless", "--autoplay", "--levels", "1", "--seconds", "300", "--data-dir", dir.str()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("[bot] delivering 5 ore, 3 plank to BuildingSite/Site"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("[bot] waiting for the battle at Region1/Arena"), std::string::npos);
    EXPECT_NE(r.out.find(" s: Level1/Region2 started"), std::string::npos);
    EXPECT_NE(r.out.find(" s: Level1 ended"), std::string::npos);
    auto prefs = ReadJson(dir.path() / "prefs.json");
    auto doc = nlohmann::ordered_json::parse(prefs["p"].get<std::string>());
    EXPECT_EQ(doc["cl"], 1);
    EXPECT_EQ(doc["gl"], 2);
}
