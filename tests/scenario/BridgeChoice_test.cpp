/*
 * Plays the same run once through the desktop bridge and once through the JVM one, then compares
 * what the two processes print and how they exit. The desktop run serves as the expected output,
 * so no transcript is stored here. Builds without JNI compile a different test in its place, which
 * expects the JVM choice to be refused. A bridge name the program does not know is tested in both
 * builds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/RunGame.h"
#if FORGELAND_HAS_JNI
#include "engine/java/jni/JniBackend.h"
#endif

using testing_support::RunGame;
using testing_support::TempDir;

namespace {

testing_support::GameRunResult RunWithBridge(const std::string& bridge, const TempDir& dir,
                                             std::vector<std::string> more = {"--seconds", "70"}) {
    std::vector<std::string> args = {"--headless", "--bridge", bridge, "--data-dir", dir.str()};
    args.insert(args.end(), more.begin(), more.end());
    return RunGame(args);
}

}  // namespace

#if FORGELAND_HAS_JNI
TEST(BridgeChoice, JvmBridgePrintsTheDesktopBridgesLinesInTheSameOrder) {
    std::string why;
    if (!engine::java::DesktopJvmRunsHere(why)) GTEST_SKIP() << why;
    struct Case {
        std::vector<std::string> args;
        std::string mustShow;  // not equal by being empty
    };
    // Esc twice, then "Quit" in the stand-in's dialog: the run ends before the first video.
    TempDir replayDir;
    // The click at 8 s ends this run, far short of its 70 second limit.
    const auto quitReplay = replayDir.path() / "quit.json";
    testing_support::WriteText(quitReplay, R"({"events": [{"t": 5, "key": "Escape", "down": true},
        {"t": 5.05, "key": "Escape", "down": false}, {"t": 5.5, "key": "Escape", "down": true},
        {"t": 5.55, "key": "Escape", "down": false}, {"t": 8, "click": "QuitDialogConfirm"}]})");
    const Case cases[] = {
        // The first timer video comes and goes through the JVM; the second is on screen.
        {{"--seconds", "70"}, "AdCallback onAdClosed ...showInterVideoAd"},
        // The bot wins a level: the level end asks for a video too.
        {{"--autoplay", "--levels", "1"}, "!!!WIN!!!"},
        {{"--replay", quitReplay.string(), "--seconds", "70"}, "ExitCallback onExit ...exitapp True"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        // Each run gets an empty folder of its own: progress saved by the first would change what
        // the second plays and prints.
        TempDir desktopDir, jvmDir;
        auto desktop = RunWithBridge("desktop", desktopDir, c.args);
        auto jvm = RunWithBridge("jvm", jvmDir, c.args);
        ASSERT_EQ(desktop.exitCode, 0) << desktop.err;
        ASSERT_EQ(jvm.exitCode, 0) << jvm.err;
        EXPECT_EQ(jvm.err, desktop.err);
        // Whole lines are compared in order, so a callback that arrives earlier or later than on
        // the desktop fails the test.
        const auto lines = jvm.OutLines();
        EXPECT_EQ(lines, desktop.OutLines());
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.mustShow), lines.end());
        // The replay quits too early for any video, so the count of two holds only for the other
        // cases.
        if (c.args[0] != "--replay") {
            EXPECT_GE(std::count(lines.begin(), lines.end(), "showInterVideoAd ..."), 2);
        }
    }
}
#else
TEST(BridgeChoice, JvmBridgeInABuildWithoutAJdkExitsWithOneAndSaysWhy) {
    TempDir dir;
    auto r = RunWithBridge("jvm", dir);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("no JNI backend"), std::string::npos) << r.err;
}
#endif

TEST(BridgeChoice, UnknownBridgeIsABadArgument) {
    auto r = RunGame({"--headless", "--bridge", "android", "--seconds", "1"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("--bridge"), std::string::npos) << r.err;
}
