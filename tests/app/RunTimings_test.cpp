// --timings: the frame-cost table's figures, and the lines a run prints with the flag.
#include "app/RunTimings.h"

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/RunGame.h"

namespace {

using forgeland::FrameCosts;
using testing_support::RunGame;
using testing_support::TempDir;

// Each case feeds a list of costs to a fresh FrameCosts and compares its figures with ones worked
// out by hand.
TEST(FrameCosts, MeanPercentileAndMax) {
    struct Case {
        const char* name;
        std::vector<double> costs;
        double mean, p50, p99, max;
    };
    std::vector<double> ramp, oneSlow, beyondTheTable;
    for (int i = 1; i <= 100; ++i) ramp.push_back(i);
    for (int i = 0; i < 999; ++i) oneSlow.push_back(0.5);
    // The mean is (999 * 0.5 + 40.5) / 1000 = 0.54, while p99 stays at 0.5: one slow frame in a
    // thousand shows only in the max.
    oneSlow.push_back(40.5);
    beyondTheTable = {1.0, 1000.0};  // slower than the last bin: the max stays exact
    const Case cases[] = {
        {"ramp", ramp, 50.5, 50.0, 99.0, 100.0},
        {"one slow frame in a thousand", oneSlow, 0.54, 0.5, 0.5, 40.5},
        {"beyond the table", beyondTheTable, 500.5, 1.0, 1000.0, 1000.0},
        {"a single frame", {3.25}, 3.25, 3.25, 3.25, 3.25},
    };
    for (const Case& c : cases) {
        FrameCosts costs;
        for (double ms : c.costs) costs.Add(ms);
        EXPECT_EQ(costs.Count(), (long long)c.costs.size()) << c.name;
        // Mean and max are held to far tighter limits than the percentiles, so they cannot be read
        // off the bins.
        EXPECT_NEAR(costs.MeanMs(), c.mean, 1e-9) << c.name;
        EXPECT_DOUBLE_EQ(costs.MaxMs(), c.max) << c.name;
        // A percentile is known to one bin (its upper edge, rounding aside).
        const double bin = 1.01 * FrameCosts::kBinMs;
        EXPECT_NEAR(costs.PercentileMs(0.5), c.p50, bin) << c.name;
        EXPECT_NEAR(costs.PercentileMs(0.99), c.p99, bin) << c.name;
        // A bin's upper edge can lie above the largest cost in it, so the top percentile must not
        // exceed the true max.
        EXPECT_LE(costs.PercentileMs(1.0), costs.MaxMs()) << c.name;
    }
    // With no frames added the figures are plain zeros, not the result of a division by zero.
    FrameCosts none;
    EXPECT_EQ(none.PercentileMs(0.99), 0.0);
    EXPECT_EQ(none.MeanMs(), 0.0);
}

// True when some whole line of the output matches. The pattern is spliced in as a regular
// expression, so literal brackets and dots in it must be escaped.
bool HasLine(const std::string& out, const std::string& pattern) {
    // The explicit newline alternatives let a match begin and end at inner lines without relying
    // on ^ and $ to do so.
    return std::regex_search(out, std::regex("(^|\n)" + pattern + "(\n|$)"));
}

// Exactly two decimals are required: "3.25 ms" matches, "3.2 ms" does not.
const std::string kNumber = "[0-9]+\\.[0-9]{2} ms";

// Every phase the run went through has a line with a figure; the frame lines give mean, p99
// and max. The figures themselves depend on the machine.
TEST(Timings, ARunWithTheFlagSaysWhereItsTimeWent) {
    // The two flags are separate because a headless screenshot makes a renderer yet draws no
    // frames in the loop.
    struct Case {
        const char* name;
        std::vector<std::string> args;
        bool window;      // a renderer was made
        bool loopRender;  // frames drawn every step (a window on screen)
    };
    const Case cases[] = {
        {"headless", {"--headless"}, false, false},
        {"headless screenshot", {"--headless", "--screenshot", "shot.png"}, true, false},
        {"window", {}, true, true},
    };
    for (const Case& c : cases) {
        TempDir dir;
        std::vector<std::string> args = {"--seconds", "0.5", "--data-dir", dir.str(), "--scene", "scenes/RenderDemo.json",
                                         "--timings"};
        // The placeholder name becomes a path in this case's temporary directory, so the picture
        // is not written to the working directory.
        for (std::string a : c.args) args.push_back(a == "shot.png" ? (dir.path() / a).string() : a);
        // The offscreen driver lets SDL make a window on a machine without a display. It is unset
        // after the run so that it does not carry over to later ones.
        if (c.window) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        auto r = RunGame(args);
        unsetenv("SDL_VIDEODRIVER");
        ASSERT_EQ(r.exitCode, 0) << c.name << "\n" << r.err;
        EXPECT_TRUE(HasLine(r.out, "timings: exec to main " + kNumber)) << c.name << "\n" << r.out;
        EXPECT_TRUE(HasLine(r.out, "timings: scene load " + kNumber)) << c.name << "\n" << r.out;
        // Comparing with the flag checks both directions: the line must be there when a renderer
        // was made and must be missing when none was.
        EXPECT_EQ(HasLine(r.out, "timings: window and context " + kNumber), c.window) << c.name << "\n" << r.out;
        EXPECT_EQ(HasLine(r.out, "timings: shaders " + kNumber), c.window) << c.name << "\n" << r.out;
        // With a renderer the line also splits the first frame into logic and render; the doubled
        // backslashes make its brackets literal in the regular expression.
        const std::string firstFrame = c.window ? "timings: first frame " + kNumber + " \\(logic " + kNumber +
                                                      ", render " + kNumber + "\\)"
                                                : "timings: first frame " + kNumber;
        EXPECT_EQ(HasLine(r.out, firstFrame), c.window) << c.name << "\n" << r.out;
        // The count must start with a non-zero digit, so figures over "0 frames" do not pass.
        const std::string frames = " per frame: mean " + kNumber + ", p99 " + kNumber + ", max " + kNumber +
                                   " over [1-9][0-9]* frames";
        // Logic is expected in all three cases, since the game steps whether or not anything is
        // drawn.
        EXPECT_TRUE(HasLine(r.out, "timings: logic" + frames)) << c.name << "\n" << r.out;
        EXPECT_EQ(HasLine(r.out, "timings: render" + frames), c.loopRender) << c.name << "\n" << r.out;
        // The counterpart of the check above: a run that draws nothing in its loop must say so,
        // not print zeros or leave the line out.
        EXPECT_EQ(HasLine(r.out, "timings: render per frame: no frames"), !c.loopRender) << c.name << "\n" << r.out;
    }
    TempDir dir;
    // The same headless scene without the flag: not one timings line may appear, so ordinary
    // output can be compared between runs.
    auto quiet = RunGame({"--headless", "--seconds", "0.5", "--data-dir", dir.str(), "--scene", "scenes/RenderDemo.json"});
    ASSERT_EQ(quiet.exitCode, 0) << quiet.err;
    EXPECT_EQ(quiet.out.find("timings:"), std::string::npos) << "only asked for, the figures change every run";
}

// Guards against the flag being dropped from the help text, which must also exit with 0.
TEST(Timings, TheFlagIsInTheHelp) {
    auto help = RunGame({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--timings"), std::string::npos) << help.out;
}

}  // namespace
