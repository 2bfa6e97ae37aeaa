#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/RunGame.h"
#if FORGELAND_HAS_JNI
#include "engine/java/jni/JniBackend.h"
#endif

using testing_support::RunGame;
using testing_support::TempDir;

namespace {

testing_support::GameRunResult RunWithBridge(const std::string& bridge, const TempDir& dir) {
    return RunGame({"--headless", "--bridge", bridge, "--seconds", "70", "--data-dir", dir.str()});
}

}  // namespace

#if FORGELAND_HAS_JNI
TEST(BridgeChoice, JvmBridgePrintsTheDesktopBridgesLinesInTheSameOrder) {
    std::string why;
    if (!engine::java::DesktopJvmRunsHere(why)) GTEST_SKIP() << why;
    TempDir desktopDir, jvmDir;
    auto desktop = RunWithBridge("desktop", desktopDir);
    auto jvm = RunWithBridge("jvm", jvmDir);
    ASSERT_EQ(desktop.exitCode, 0) << desktop.err;
    ASSERT_EQ(jvm.exitCode, 0) << jvm.err;
    EXPECT_EQ(jvm.err, "");
    const auto lines = jvm.OutLines();
    EXPECT_EQ(lines, desktop.OutLines());
    // Not equal by being empty: the first timer video came and went through the JVM, the second shows.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "AdCallback onAdClosed ...showInterVideoAd"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "AdCallback onAdShowed ...showInterVideoAd"), 2);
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
