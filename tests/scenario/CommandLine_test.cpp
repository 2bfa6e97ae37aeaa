#include <gtest/gtest.h>

#include "support/RunGame.h"

using testing_support::RunGame;
using testing_support::TempDir;

TEST(CommandLine, BadArgumentsExitWithTwoAndNameTheFlag) {
    struct Case {
        std::vector<std::string> args;
        std::string flag;
    };
    const std::vector<Case> cases = {
        {{"--fps", "abc"}, "--fps"},
        {{"--fps", "0"}, "--fps"},
        {{"--seconds", "-3"}, "--seconds"},
        {{"--no-such-flag"}, "--no-such-flag"},
        {{"--replay", "/nonexistent/replay.json"}, "--replay"},
    };
    for (auto& c : cases) {
        auto r = RunGame(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.flag;
        EXPECT_NE(r.err.find(c.flag), std::string::npos) << r.err;
    }
}

TEST(CommandLine, HelpAndVersion) {
    auto help = RunGame({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--dump-state"), std::string::npos);
    auto version = RunGame({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out.rfind("forgeland ", 0), 0u);
}

TEST(CommandLine, BrokenSceneExitsWithOneBeforeTheFirstFrame) {
    TempDir dir;
    testing_support::WriteText(dir.path() / "bad.json",
                               R"({"name": "Bad", "objects": [{"name": "A", "components": [{"type": "NoSuchThing"}]}]})");
    auto r = RunGame({"--headless", "--seconds", "1", "--data-dir", dir.str(), "--scene", (dir.path() / "bad.json").string()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("NoSuchThing"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("bad.json"), std::string::npos) << r.err;
}

TEST(CommandLine, ValidateReportsEveryFileAndExitCode) {
    TempDir dir;
    testing_support::WriteText(dir.path() / "bad.json", R"({"name": "Bad", "objects": [{"name": 3}]})");
    auto good = RunGame({"--validate", std::string(FORGELAND_SOURCE_ASSETS) + "/scenes/RenderDemo.json"});
    EXPECT_EQ(good.exitCode, 0) << good.err;
    auto bad = RunGame({"--validate", (dir.path() / "bad.json").string()});
    EXPECT_EQ(bad.exitCode, 1);
}
