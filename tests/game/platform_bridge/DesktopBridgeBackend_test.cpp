/*
 * Drives the in-process bridge backend with hand-picked clock times and checks which callbacks it
 * delivers, when and in what order. Requests go in as static Java-style calls, and recording
 * proxies keep what they hear as strings. A timed callback takes two steps: Update(t) posts what
 * has fallen due, then Drain runs it. Frame does both, while tests that care where a callback runs
 * call them apart. Times are absolute seconds that only move forward within a test, so tables of
 * timed cases sharing one backend start 200 s apart.
 */
#include "game/platform_bridge/DesktopBridgeBackend.h"

#include <gtest/gtest.h>

#include "RecordingProxy.h"
#include "game/platform_bridge/BridgeNames.h"
#include "engine/log/Log.h"
#include "engine/tasks/MainThreadDispatcher.h"

namespace game::bridge {
using namespace engine::java;
using engine::LogCapture;
using engine::LogLevel;
using engine::MainThreadDispatcher;
namespace {

using testing::MakeAdCallback;
using testing::MakeExitListener;
using testing::RecordingProxy;
using Calls = std::vector<std::string>;

// GoogleTest builds a new fixture for each test, so the clock, the active ads, the pending hooks
// and the call record all start fresh.
class DesktopBridgeTest : public ::testing::Test {
protected:
    // One frame at real time `t`: the backend steps, then posted work runs, as in the loop.
    void Frame(double t) {
        // Update goes first so that work falling due at `t` runs in this same frame; the other way
        // round it would wait for the next one.
        backend.Update(t);
        dispatcher.Drain();
    }

    // Requests an ad of `method` (a BridgeAdManager method taking a callback) for `callback`.
    void RequestAd(const std::string& method, const std::shared_ptr<JavaProxy>& callback) {
        // The reward ad takes its reward text between the activity and the callback. The argument
        // list must fit the method exactly, or the call is only logged and no ad starts.
        if (method == bridge::method::kShowRewardAd)
            backend.CallStatic(bridge::kAdManagerClass, method, {backend.Activity(), "50 coins", callback});
        else
            backend.CallStatic(bridge::kAdManagerClass, method, {backend.Activity(), callback});
    }

    // Declared before the backend, which is constructed from it; members are built in this order
    // and destroyed in reverse.
    MainThreadDispatcher dispatcher;
    // Defaults: the ad loads and shows 0.5 s after the request, closes 5 s after showing.
    DesktopBridgeBackend backend{dispatcher};
};

TEST_F(DesktopBridgeTest, FullScreenAdCallbacksRunOnlyWhenDrainedAfterTheyFellDue) {
    struct Case {
        const char* method;
        Calls closing;  // what the close adds after onAdShowed
    };
    const Case cases[] = {
        {bridge::method::kShowInterAd, {"onAdClosed"}},
        {bridge::method::kShowInterVideoAd, {"onAdClosed"}},
        {bridge::method::kShowRewardAd, {"onAdReward(\"50 coins\")", "onAdClosed"}},
    };
    double t = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        // Requests are timed from the latest Update, so the clock is brought to `t` first.
        // Otherwise the second case, at 200, would count from the 100 left by the first and be
        // overdue at its first check.
        Frame(t);
        auto callback = MakeAdCallback();
        RequestAd(c.method, callback);

        Frame(t + 0.4);
        EXPECT_TRUE(callback->calls.empty());

        backend.Update(t + 0.5);
        EXPECT_TRUE(callback->calls.empty()) << "a callback ran inside Update";
        dispatcher.Drain();
        EXPECT_EQ(callback->calls, (Calls{"onAdLoaded", "onAdShowed"}));

        Frame(t + 5.4);
        EXPECT_EQ(callback->calls.size(), 2u);

        backend.Update(t + 5.5);
        EXPECT_EQ(callback->calls.size(), 2u) << "a callback ran inside Update";
        dispatcher.Drain();
        Calls expected = {"onAdLoaded", "onAdShowed"};
        expected.insert(expected.end(), c.closing.begin(), c.closing.end());
        EXPECT_EQ(callback->calls, expected);
        EXPECT_EQ(backend.ActiveAdCount(), 0u);

        // The ad is no longer active, so even a much later frame must add nothing.
        Frame(t + 100);
        EXPECT_EQ(callback->calls, expected) << "callbacks after the close";
        t += 200;
    }
}

// A single step from 0 to 60 s passes both the show at 0.5 and the close at 5.5. Everything due
// must come out of that one frame in flow order, with the reward before the close.
TEST_F(DesktopBridgeTest, OneLongFrameDeliversTheWholeFlowInOrder) {
    Frame(0);
    auto callback = MakeAdCallback();
    RequestAd(bridge::method::kShowRewardAd, callback);
    Frame(60);
    EXPECT_EQ(callback->calls, (Calls{"onAdLoaded", "onAdShowed", "onAdReward(\"50 coins\")", "onAdClosed"}));
}

// Zero means that the ad stays up, not that it closes at once; it still counts as active after a
// million seconds.
TEST_F(DesktopBridgeTest, CloseTimeZeroNeverCloses) {
    backend.SetAdCloseAfter(0);
    Frame(0);
    auto callback = MakeAdCallback();
    RequestAd(bridge::method::kShowInterVideoAd, callback);
    Frame(1);
    Frame(1e6);
    EXPECT_EQ(callback->calls, (Calls{"onAdLoaded", "onAdShowed"}));
    EXPECT_EQ(backend.ActiveAdCount(), 1u);
}

// Both ads are requested at 0 and shown at 0.5. The first keeps the default 5 s and closes at 5.5,
// although the setting changes while it is loading; the second takes 2 s and closes at 2.5.
TEST_F(DesktopBridgeTest, CloseTimeIsTakenWhenTheAdIsRequested) {
    Frame(0);
    auto first = MakeAdCallback();
    RequestAd(bridge::method::kShowInterAd, first);
    backend.SetAdCloseAfter(2);
    auto second = MakeAdCallback();
    RequestAd(bridge::method::kShowInterAd, second);
    Frame(2.5);  // 2 s after showing
    // Two calls are the load and the show, so the first ad is still open.
    EXPECT_EQ(first->calls.size(), 2u);
    EXPECT_EQ(second->calls.back(), "onAdClosed");
    Frame(5.5);
    EXPECT_EQ(first->calls.back(), "onAdClosed");
}

TEST_F(DesktopBridgeTest, CloseArrivesOnTheFrameThatReachesItWithSummedFrameTimes) {
    // Without a load delay the ad shows at 0 and its close is due at exactly 5 s, which is frame 5
    // * 60 = 300.
    backend.SetLoadDelay(0);
    Frame(0);
    auto callback = MakeAdCallback();
    RequestAd(bridge::method::kShowInterVideoAd, callback);
    double t = 0;
    int closedAtFrame = -1;
    // The time is summed as a game loop would sum it. 1/60 has no exact binary form, so the total
    // at frame 300 can miss 5 by a rounding error, and the close must not slip to frame 301 for
    // that. The cap of 400 ends the loop if no close comes, leaving -1 to fail the check.
    for (int frame = 1; frame <= 400 && closedAtFrame < 0; ++frame) {
        t += 1.0 / 60.0;
        Frame(t);
        if (!callback->calls.empty() && callback->calls.back() == "onAdClosed") closedAtFrame = frame;
    }
    EXPECT_EQ(closedAtFrame, 300);  // 5 s at 60 frames a second
}

TEST_F(DesktopBridgeTest, FailureHooksEndTheFlowAndApplyToOneRequestOnly) {
    struct Case {
        const char* name;
        // A pointer to member lets the same loop arm either hook.
        void (DesktopBridgeBackend::*hook)();
        Calls calls;
    };
    const Case cases[] = {
        {"load", &DesktopBridgeBackend::FailNextLoad, {"onAdLoadFailed"}},
        {"show", &DesktopBridgeBackend::FailNextShow, {"onAdLoaded", "onAdShowFailed"}},
    };
    double t = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Frame(t);
        (backend.*c.hook)();
        auto failing = MakeAdCallback();
        auto next = MakeAdCallback();
        // The order matters: the first request after the hook uses it up, and the second, made in
        // the same frame, must run its normal flow.
        RequestAd(bridge::method::kShowInterVideoAd, failing);
        RequestAd(bridge::method::kShowInterVideoAd, next);
        Frame(t + 0.5);
        EXPECT_EQ(failing->calls, c.calls);
        EXPECT_EQ(next->calls, (Calls{"onAdLoaded", "onAdShowed"}));
        Frame(t + 100);
        // A failure is the end of the flow, so no close may follow it, even long after the other
        // ad has closed.
        EXPECT_EQ(failing->calls, c.calls);
        EXPECT_EQ(next->calls.back(), "onAdClosed");
        t += 200;
    }
}

TEST_F(DesktopBridgeTest, TheBridgeHoldsTheOnlyReferenceUntilTheLastCallbackHasRun) {
    Frame(0);
    // A weak pointer sees when the proxy is freed without keeping it alive. Once the inner scope
    // ends, only the bridge holds the callback.
    std::weak_ptr<RecordingProxy> watch;
    {
        auto callback = MakeAdCallback();
        watch = callback;
        RequestAd(bridge::method::kShowInterAd, callback);
    }
    Frame(1);
    EXPECT_FALSE(watch.expired()) << "the proxy of a showing ad was freed";
    // The close is due at 0.5 + 5 = 5.5. After this step it is posted but has not run, so the
    // posted work itself must keep the proxy alive until the drain.
    backend.Update(5.5);
    EXPECT_FALSE(watch.expired()) << "the proxy was freed before its close callback ran";
    dispatcher.Drain();
    EXPECT_TRUE(watch.expired()) << "the proxy outlived its ad";
}

// Before the first Update the bridge has no time to count from, so the request waits for it: a
// first frame at 1000 makes the ad due at 1000.5. Counting from zero would make it overdue at
// once.
TEST_F(DesktopBridgeTest, TimesCountFromTheFirstUpdateWhenRequestedBeforeAny) {
    auto callback = MakeAdCallback();
    RequestAd(bridge::method::kShowInterAd, callback);
    dispatcher.Drain();
    EXPECT_TRUE(callback->calls.empty()) << "a callback ran inside the static call";
    Frame(1000);  // a steady clock does not start at zero
    EXPECT_TRUE(callback->calls.empty());
    Frame(1000.5);
    EXPECT_EQ(callback->calls, (Calls{"onAdLoaded", "onAdShowed"}));
}

TEST_F(DesktopBridgeTest, BannerStaysUntilHiddenAndANewRequestTakesItsSlot) {
    Frame(0);
    auto first = MakeAdCallback();
    RequestAd(bridge::method::kShowBannerAd, first);
    // Far past the 5 s after which a full-screen ad closes; a banner has no such limit.
    Frame(1000);
    EXPECT_EQ(first->calls, (Calls{"onAdLoaded", "onAdShowed"}));

    auto second = MakeAdCallback();
    // The new banner replaces the old one without telling it: the first callback never gets
    // onAdClosed, and one ad stays active instead of two.
    RequestAd(bridge::method::kShowBannerAd, second);
    Frame(1001);
    EXPECT_EQ(second->calls, (Calls{"onAdLoaded", "onAdShowed"}));
    EXPECT_EQ(backend.ActiveAdCount(), 1u);

    // Hiding reaches only the banner now in the slot, and its close is delivered with the next
    // frame.
    backend.CallStatic(bridge::kAdManagerClass, bridge::method::kHideBannerAd, {backend.Activity()});
    Frame(1002);
    EXPECT_EQ(first->calls, (Calls{"onAdLoaded", "onAdShowed"}));
    EXPECT_EQ(second->calls, (Calls{"onAdLoaded", "onAdShowed", "onAdClosed"}));
    EXPECT_EQ(backend.ActiveAdCount(), 0u);
}

TEST_F(DesktopBridgeTest, ClickReachesOnlyAdsOnScreen) {
    Frame(0);
    auto shown = MakeAdCallback();
    RequestAd(bridge::method::kShowInterAd, shown);
    Frame(1);
    // Requested at 1, so it is not on screen until 1.5, while the first ad has been showing since
    // 0.5.
    auto loading = MakeAdCallback();
    RequestAd(bridge::method::kShowInterAd, loading);
    backend.ClickShownAds();
    // Draining without an Update is enough because a click is posted directly. It also keeps the
    // clock at 1, so the second ad is still loading when checked.
    dispatcher.Drain();
    EXPECT_EQ(shown->calls, (Calls{"onAdLoaded", "onAdShowed", "onAdClicked"}));
    EXPECT_TRUE(loading->calls.empty());
}

TEST_F(DesktopBridgeTest, ExitFlowReportsThroughTheDispatcherAfterItsDelay) {
    struct Case {
        bool result;
        double delay;
        const char* onExit;
    };
    // The false case runs first, so ExitConfirmed is seen to stay false after a finished flow
    // before the second case turns it true.
    const Case cases[] = {{false, 1.0, "onExit(false)"}, {true, 2.0, "onExit(true)"}};
    double t = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.onExit);
        // Set before the request, which then reports this result after this delay: the second
        // case, starting at 200, is silent at 201.9 and due at 202.
        backend.SetExitOutcome(c.result, c.delay);
        Frame(t);
        auto listener = MakeExitListener();
        backend.CallStatic(bridge::kExitManagerClass, bridge::method::kExitApp, {backend.Activity(), listener});
        Frame(t + c.delay - 0.1);
        EXPECT_TRUE(listener->calls.empty());
        backend.Update(t + c.delay);
        EXPECT_TRUE(listener->calls.empty()) << "onExit ran inside Update";
        dispatcher.Drain();
        EXPECT_EQ(listener->calls, (Calls{c.onExit}));
        EXPECT_EQ(backend.ExitConfirmed(), c.result);
        Frame(t + 100);
        EXPECT_EQ(listener->calls.size(), 1u);
        t += 200;
    }
}

// Arguments are recorded as text: objects by class name, strings in quotes, proxies by their
// interface. The expected names are spelled out instead of using the constants, so a changed
// constant fails here too.
TEST_F(DesktopBridgeTest, RecordsEveryStaticCallWithItsArguments) {
    auto callback = MakeAdCallback();
    backend.CallStatic(bridge::kAdManagerClass, bridge::method::kShowRewardAd, {backend.Activity(), "gem", callback});
    backend.CallStaticString(bridge::kAppUtilsClass, bridge::method::kGetScoreUrl, {backend.Activity()});
    const auto& calls = backend.Calls();
    // Stops the test on a wrong count, since the lines below index into the record.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].className, "com.forgeland.bridge.BridgeAdManager");
    EXPECT_EQ(calls[0].method, "showRewardAd");
    EXPECT_EQ(calls[0].args,
              "com.forgeland.app.GameActivity, \"gem\", proxy com.forgeland.bridge.ad.BridgeAdCallback");
    EXPECT_EQ(calls[1].className, "com.forgeland.bridge.common.AppUtils");
    EXPECT_EQ(calls[1].method, "getScoreUrl");
    EXPECT_EQ(calls[1].args, "com.forgeland.app.GameActivity");
}

// A call must match a known method in class, name, argument types and kind of result. Each case
// breaks one of these, and must log one error and start nothing.
TEST_F(DesktopBridgeTest, CallsMatchingNoBridgeMethodAreLoggedAndDoNothing) {
    auto adCallback = MakeAdCallback();
    auto exitListener = MakeExitListener();
    const JavaObject activity = backend.Activity();
    struct Case {
        const char* why;
        const char* className;
        const char* method;
        std::vector<JavaValue> args;
        bool forString;
    };
    const Case cases[] = {
        {"unknown method", bridge::kAdManagerClass, "showSplashAd", {activity, adCallback}, false},
        {"missing callback", bridge::kAdManagerClass, bridge::method::kShowInterAd, {activity}, false},
        {"arguments swapped", bridge::kAdManagerClass, bridge::method::kShowInterAd, {adCallback, activity}, false},
        {"wrong interface", bridge::kAdManagerClass, bridge::method::kShowInterAd, {activity, exitListener}, false},
        {"int as string", bridge::kAdManagerClass, bridge::method::kPreloadAd, {activity, "3"}, false},
        {"string method for no result", bridge::kAppUtilsClass, bridge::method::kGetPkgName, {activity}, false},
        {"void method for a string", bridge::kAdManagerClass, bridge::method::kHideBannerAd, {activity}, true},
        {"method of another class", bridge::kExitManagerClass, bridge::method::kShowInterAd, {activity, adCallback},
         false},
    };
    Frame(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // A new capture for each case, so the count of one error belongs to that case alone.
        LogCapture log;
        if (c.forString) {
            EXPECT_EQ(backend.CallStaticString(c.className, c.method, c.args), std::nullopt);
        }
        else
            backend.CallStatic(c.className, c.method, c.args);
        EXPECT_EQ(log.Lines(LogLevel::Error).size(), 1u);
    }
    // Leaves time for the callbacks of any flow that was started by mistake to show up before the
    // checks.
    Frame(100);
    EXPECT_EQ(backend.ActiveAdCount(), 0u);
    EXPECT_TRUE(adCallback->calls.empty());
    EXPECT_TRUE(exitListener->calls.empty());
    // Rejected calls are recorded as well, so the record shows what was asked for and not just
    // what worked.
    EXPECT_EQ(backend.Calls().size(), std::size(cases));
}

// In Java null fits any parameter of a reference type, so these calls match their methods. The ads
// run and close as usual with no callback to tell.
TEST_F(DesktopBridgeTest, NullActivityAndNullCallbackAreAcceptedAsJavaWould) {
    LogCapture log;
    Frame(0);
    backend.CallStatic(bridge::kAdManagerClass, bridge::method::kShowInterAd, {nullptr, nullptr});
    backend.CallStatic(bridge::kAdManagerClass, bridge::method::kShowRewardAd, {JavaObject(), nullptr, nullptr});
    EXPECT_EQ(backend.ActiveAdCount(), 2u);
    Frame(100);
    EXPECT_EQ(backend.ActiveAdCount(), 0u);
    EXPECT_TRUE(log.Lines(LogLevel::Error).empty());
}

// An unknown field gives a null object and one logged error, so a caller has to check IsNull
// before using the result.
TEST_F(DesktopBridgeTest, UnknownStaticFieldIsNullAndLogged) {
    LogCapture log;
    EXPECT_TRUE(backend.GetStaticObject(bridge::kActivityHolderClass, "lastActivity").IsNull());
    EXPECT_EQ(log.Lines(LogLevel::Error).size(), 1u);
}

// A long run calls the bridge every 30 seconds and at every level end: the record of the
// calls keeps the latest, the counts keep them all, and its size stays put.
TEST_F(DesktopBridgeTest, TheCallRecordStaysBoundedWhileTheCountsGoOn) {
    // Three times the capacity, so the oldest entries must have been dropped: the record stops at
    // kCallHistory while CallCount reaches the full number. Hiding with no banner up is still a
    // valid call, so it fills the record without starting ads.
    const std::size_t calls = DesktopBridgeBackend::kCallHistory * 3;
    for (std::size_t i = 0; i < calls; ++i)
        backend.CallStatic(bridge::kAdManagerClass, bridge::method::kHideBannerAd, {backend.Activity()});
    EXPECT_EQ(backend.Calls().size(), DesktopBridgeBackend::kCallHistory);
    EXPECT_EQ(backend.CallCount(bridge::method::kHideBannerAd), calls);
    EXPECT_EQ(backend.Calls().back().method, bridge::method::kHideBannerAd);
    // The counts are kept apart from the bounded record, so clearing has to reset them too.
    backend.ClearCalls();
    EXPECT_EQ(backend.CallCount(bridge::method::kHideBannerAd), 0u);
}

}  // namespace
}  // namespace game::bridge
