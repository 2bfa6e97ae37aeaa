// The bridge's scenarios as one table, each run against every backend this build has: the
// same log lines, at the same frames, from the in-process simulation and from the Java
// stand-in behind JNI.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "BridgeBackends.h"

namespace bridge_test {
namespace {

using Lines = std::vector<std::string>;

// Every scenario's expected log begins with these lines, because the ads object asks for its
// banner as soon as it is created.
const Lines kBanner = {
    "Developer instance is null",
    "ShowBannerAd ...",
    "AdCallback onAdLoaded ...ShowBannerAd",
    "AdCallback onAdShowed ...ShowBannerAd",
};

// Takes `first` by value, so the shared lists stay intact and calls can nest: the timer scenario
// joins 4 + 6 + 6 lines into 16.
Lines Then(Lines first, const Lines& more) {
    first.insert(first.end(), more.begin(), more.end());
    return first;
}

// `expected` is the whole Info log in order, so an extra line fails a scenario just as a missing
// one does.
struct Scenario {
    const char* name;
    std::function<void(BridgeRig&, MyAds&)> play;
    Lines expected;
};

// The Tick between the presses gives the first one a frame of its own. In the scenarios one such
// pair makes one exit request, unless a flow is already pending.
void DoublePressBack(BridgeRig& rig) {
    rig.PressBack();
    rig.eng.Tick();
    rig.eng.RunSeconds(0.5);
    rig.PressBack();
    rig.eng.Tick();
}

// One timer video from request to close. With a 0.5 s load, 5 s on screen and a 30 s wait after
// each close, videos start at about 30 s and 65.5 s and end at 35.5 s and 71 s, so a 72 s run
// holds exactly two.
const Lines kTimerVideo = {
    "showInterVideoAd ...",
    "AdCallback onAdLoaded ...showInterVideoAd",
    "AdCallback onAdShowed ...showInterVideoAd",
    "AdCallback onAdClosed ...showInterVideoAd",
    "ShowInterVideoAd actionClosed ... true",  // the timer's own callback
    "ShowInterVideoAd actionClosed ... true",  // the request's wrapper
};

// Built during static initialization by calling Then, so kBanner and kTimerVideo must stay defined
// above it in this file.
const Scenario kScenarios[] = {
    {"BannerAtStartThenHidden",
     [](BridgeRig& rig, MyAds& ads) {
         rig.eng.RunSeconds(2);
         ads.HideBannerAd();
         // The close callback is posted rather than run inside HideBannerAd, so a frame has to
         // pass before its line appears.
         rig.eng.Tick();
     },
     Then(kBanner, {"HideBannerAd ...", "AdCallback onAdClosed ...ShowBannerAd"})},
    {"VideoTimerAtThirtySecondsAndAfterEachClose", [](BridgeRig& rig, MyAds&) { rig.eng.RunSeconds(72); },
     Then(Then(kBanner, kTimerVideo), kTimerVideo)},
    {"LevelEndVideoClosesOnceAndBlocksAnother",
     [](BridgeRig& rig, MyAds& ads) {
         rig.eng.RunSeconds(5);
         ads.ShowInterVideoAd();
         ads.ShowInterVideoAd();  // dropped: one is showing
         // Outlasts the 0.5 s load and 5 s showing, yet ends long before the 30 s timer. The
         // single actionClosed line shows that the dropped request left nothing behind.
         rig.eng.RunSeconds(6);
     },
     Then(kBanner, {"showInterVideoAd ...", "AdCallback onAdLoaded ...showInterVideoAd",
                    "AdCallback onAdShowed ...showInterVideoAd", "AdCallback onAdClosed ...showInterVideoAd",
                    "ShowInterVideoAd actionClosed ... true"})},
    {"BackKeyExitFlowPlayerStaysThenAsksAgain",
     [](BridgeRig& rig, MyAds&) {
         rig.eng.Tick();
         DoublePressBack(rig);
         DoublePressBack(rig);  // no second request before onExit
         // The second pair of presses took about 0.5 s, less than the flow's 1 s delay, so it fell
         // on a pending request. This wait lets onExit arrive and frees the next pair to ask
         // again.
         rig.eng.RunSeconds(1.5);
         DoublePressBack(rig);
         rig.eng.RunSeconds(1.5);
     },
     Then(kBanner, {"ExitApp ...", "ExitApp ... done", "ExitCallback onExit ...exitapp False", "ExitApp ...",
                    "ExitApp ... done", "ExitCallback onExit ...exitapp False"})},
    {"OnExitTrue",
     [](BridgeRig& rig, MyAds&) {
         // Has to come before the key presses, so that the request they make gets this result and
         // delay.
         rig.driver().SetExitOutcome(true, 0.5);
         rig.eng.Tick();
         DoublePressBack(rig);
         rig.eng.RunSeconds(1);
     },
     Then(kBanner, {"ExitApp ...", "ExitApp ... done", "ExitCallback onExit ...exitapp True"})},
    // The quit dialog's answers: a flow that waits hears nothing until the player answers;
    // one that would end by itself ends at the answer, and only then.
    {"ExitFlowEndsWithThePlayersAnswer",
     [](BridgeRig& rig, MyAds&) {
         rig.driver().SetExitWaitsForAnswer(true);
         rig.eng.Tick();
         EXPECT_FALSE(rig.driver().ExitAsking());
         DoublePressBack(rig);
         // Far longer than the usual exit delay, so a flow still asking afterwards is really
         // waiting for the answer.
         rig.eng.RunSeconds(5);
         EXPECT_TRUE(rig.driver().ExitAsking()) << "a waiting flow ended by itself";
         rig.driver().AnswerExit(false);
         EXPECT_FALSE(rig.driver().ExitAsking());
         rig.eng.RunSeconds(1.5);
         // From here the flow would end by itself with the default result, false. The True in the
         // expected lines can therefore only come from the answer given below.
         rig.driver().SetExitWaitsForAnswer(false);
         DoublePressBack(rig);
         EXPECT_TRUE(rig.driver().ExitAsking());
         rig.driver().AnswerExit(true);
         rig.eng.RunSeconds(2);  // past the delay it would have answered at
         rig.driver().AnswerExit(false);  // nothing is open: no answer
         rig.eng.Tick();
     },
     Then(kBanner, {"ExitApp ...", "ExitApp ... done", "ExitCallback onExit ...exitapp False", "ExitApp ...",
                    "ExitApp ... done", "ExitCallback onExit ...exitapp True"})},
    {"RewardTextAndQueriesCrossTheBoundary",
     [](BridgeRig& rig, MyAds& ads) {
         rig.eng.RunSeconds(1);
         // The gem is one character of four UTF-8 bytes. JNI's modified UTF-8 writes such
         // characters differently, so this text fails if the conversion takes the bytes as they
         // are.
         ads.ShowRewardAd("50 gems \xF0\x9F\x92\x8E");
         rig.eng.RunSeconds(6);
         // Empty text must arrive as an empty string and still give a reward line, one that ends
         // right after the separator.
         ads.ShowRewardAd("");
         rig.eng.RunSeconds(6);
         // No frame runs after the two queries: their answers are logged before the calls return.
         ads.GetPkgName();
         ads.GetShareInfo();
     },
     Then(kBanner,
          {"showRewardAd ...", "AdCallback onAdLoaded ...showRewardAd", "AdCallback onAdShowed ...showRewardAd",
           "AdCallback onAdReward ...showRewardAd || 50 gems \xF0\x9F\x92\x8E", "AdCallback onAdClosed ...showRewardAd",
           "showRewardAd ...", "AdCallback onAdLoaded ...showRewardAd", "AdCallback onAdShowed ...showRewardAd",
           "AdCallback onAdReward ...showRewardAd || ", "AdCallback onAdClosed ...showRewardAd", "GetPkgName ...",
           "GetPkgName ... done com.forgeland.game", "GetShareInfo ...",
           "GetShareInfo ... done Mine, build and battle in Forgeland! https://forgeland.example/get"})},
    {"FailedLoadFailedShowAndAClick",
     [](BridgeRig& rig, MyAds& ads) {
         rig.eng.RunSeconds(1);
         rig.driver().ClickShownAds();
         // Set just before the request because it applies to the next one only; the second
         // ShowInterAd below loads normally.
         rig.driver().FailNextLoad();
         ads.ShowInterAd();
         rig.eng.RunSeconds(1);
         rig.driver().FailNextShow();
         ads.ShowInterAd();
         rig.eng.RunSeconds(1);
     },
     // The click is posted at once and runs at the next drain, after the request's line.
     Then(kBanner, {"ShowInterAd ...", "AdCallback onAdClicked ...ShowBannerAd", "AdCallback onAdLoadFailed ...ShowInterAd",
                    "ShowInterAd ...", "AdCallback onAdLoaded ...ShowInterAd",
                    "AdCallback onAdShowFailed ...ShowInterAd"})},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in Scenario's namespace.
// Without it a failure would print the struct as raw bytes.
void PrintTo(const Scenario& scenario, std::ostream* os) { *os << scenario.name; }

class BridgeScenario : public ::testing::TestWithParam<Scenario> {};

// Plays one scenario on a fresh rig per backend. The text is checked against the table, and the
// times are checked between backends, since the table holds none.
TEST_P(BridgeScenario, EveryBackendGivesTheSameLinesAtTheSameFrames) {
    const Scenario& scenario = GetParam();
    std::vector<std::pair<double, std::string>> first;
    for (Backend backend : BuiltBackends()) {
        SCOPED_TRACE(BackendName(backend));
        // Lives for one pass of the loop, so each backend is torn down before the next is set up.
        BridgeRig rig(backend);
        ASSERT_TRUE(rig.ok());
        MyAds& ads = rig.AddAds();
        scenario.play(rig, ads);
        EXPECT_EQ(rig.InfoLines(), scenario.expected);
        EXPECT_TRUE(rig.log.Lines(engine::LogLevel::Warning).empty());
        EXPECT_TRUE(rig.log.Lines(engine::LogLevel::Error).empty());
        // The first backend's lines become the reference. Times are compared as exact doubles, so
        // a callback that is one frame late on another backend fails here.
        if (first.empty()) first = rig.TimedLines();
        else EXPECT_EQ(rig.TimedLines(), first) << "lines at other times than on the first backend";
    }
}

// GoogleTest accepts only letters, digits and underscores in these names, and each must be unique,
// which limits what a scenario may be called.
INSTANTIATE_TEST_SUITE_P(Backends, BridgeScenario, ::testing::ValuesIn(kScenarios),
                         [](const ::testing::TestParamInfo<Scenario>& tp) { return tp.param.name; });

}  // namespace
}  // namespace bridge_test
