/*
 * Runs the real program with different flags and checks its exit code, its output and the files it
 * leaves. Code 2 stands for arguments that cannot be accepted, code 1 for a file that was named
 * properly but has bad content. Most tests need a single run; the window test chains several over
 * one data folder, where each run starts from the prefs.json the previous one left.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/RunGame.h"

using testing_support::RunGame;
using testing_support::TempDir;

TEST(CommandLine, BadArgumentsExitWithTwoAndNameTheFlag) {
    struct Case {
        std::vector<std::string> args;
        std::string flag;
    };
    // The window cases each break one rule: "540x" has no height, "0x960" has a zero side,
    // "540x960x2" has a third number, and 99999 is above the 16384 limit for a side. A replay path
    // that does not exist counts as a bad argument, while an existing replay with broken content
    // exits with 1.
    const std::vector<Case> cases = {
        {{"--fps", "abc"}, "--fps"},
        {{"--fps", "0"}, "--fps"},
        {{"--seconds", "-3"}, "--seconds"},
        {{"--no-such-flag"}, "--no-such-flag"},
        {{"--replay", "/nonexistent/replay.json"}, "--replay"},
        {{"--window", "big"}, "--window"},
        {{"--window", "540x"}, "--window"},
        {{"--window", "0x960"}, "--window"},
        {{"--window", "540x960x2"}, "--window"},
        {{"--window", "540x99999"}, "--window"},
    };
    for (auto& c : cases) {
        auto r = RunGame(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.flag;
        EXPECT_NE(r.err.find(c.flag), std::string::npos) << r.err;
    }
}

// Whichever way the folder was named, the run's first line gives it as a full path.
TEST(CommandLine, TheAssetsFolderInUseIsTheFirstLineAsAFullPath) {
    TempDir data;
    // The "/scenes/.." tail leads back to the assets folder, so the check passes only if the
    // program resolves the path and does not echo it.
    auto r = RunGame({"--headless", "--seconds", "0", "--data-dir", data.str(), "--assets",
                      std::string(FORGELAND_SOURCE_ASSETS) + "/scenes/.."});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto lines = r.OutLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "forgeland: assets from " + std::filesystem::canonical(FORGELAND_SOURCE_ASSETS).string());
}

TEST(CommandLine, HelpAndVersion) {
    auto help = RunGame({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--dump-state"), std::string::npos);
    auto version = RunGame({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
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
    // The name is a number where a string belongs: the JSON parses, and only validation can reject
    // it.
    testing_support::WriteText(dir.path() / "bad.json", R"({"name": "Bad", "objects": [{"name": 3}]})");
    auto good = RunGame({"--validate", std::string(FORGELAND_SOURCE_ASSETS) + "/scenes/RenderDemo.json"});
    EXPECT_EQ(good.exitCode, 0) << good.err;
    auto bad = RunGame({"--validate", (dir.path() / "bad.json").string()});
    EXPECT_EQ(bad.exitCode, 1);
}

// Not headless: a real window, on SDL's offscreen video driver since tests have no display.
TEST(CommandLine, WindowSizeAndModeAreRememberedInTheDataFolder) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    TempDir data;
    auto run = [&](std::vector<std::string> flags) {
        std::vector<std::string> args = {"--seconds", "0.3", "--data-dir", data.str(), "--scene", "scenes/RenderDemo.json"};
        args.insert(args.end(), flags.begin(), flags.end());
        auto r = RunGame(args);
        // EXPECT, since ASSERT returns without a value and cannot be used in a lambda that returns
        // the result.
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return r;
    };
    // Reads the file again on every call, so each check sees what the latest run saved.
    auto prefs = [&] { return testing_support::ReadJson(data.path() / "prefs.json"); };

    auto first = run({"--window", "600x800"});
    EXPECT_NE(first.out.find("Window: 600x800, windowed"), std::string::npos) << first.out;
    EXPECT_EQ(prefs()["windowWidth"], 600);
    EXPECT_EQ(prefs()["windowHeight"], 800);
    EXPECT_EQ(prefs()["fullscreen"], 0);

    // With no window flags, the size can only come from the store.
    auto second = run({});  // as it was left
    EXPECT_NE(second.out.find("Window: 600x800, windowed"), std::string::npos) << second.out;

    run({"--fullscreen"});
    EXPECT_EQ(prefs()["fullscreen"], 1);
    EXPECT_EQ(prefs()["windowWidth"], 600) << "the windowed size is kept for leaving fullscreen";
    auto fourth = run({});
    EXPECT_NE(fourth.out.find("Window: 600x800, fullscreen"), std::string::npos) << fourth.out;

    // A damaged store opens the default window, says so, and is repaired at exit.
    testing_support::WriteText(data.path() / "prefs.json", R"({"windowWidth": -4, "windowHeight": "tall", "fullscreen": 1})");
    // Both sizes are unusable, one negative and one text, so they fall back to 540x960 together.
    // The valid fullscreen value beside them is still honoured.
    auto damaged = run({});
    EXPECT_NE(damaged.err.find("remembered window size"), std::string::npos) << damaged.err;
    EXPECT_NE(damaged.out.find("Window: 540x960, fullscreen"), std::string::npos) << damaged.out;
    EXPECT_EQ(prefs()["windowWidth"], 540);
    EXPECT_EQ(prefs()["windowHeight"], 960);
    // The variable belongs to the whole test process and would otherwise carry over into later
    // tests.
    unsetenv("SDL_VIDEODRIVER");
}
