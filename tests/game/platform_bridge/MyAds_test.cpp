#include "game/platform_bridge/MyAds.h"
#include "game/registry.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "BridgeFixture.h"
#include "engine/EngineTypes.h"
#include "engine/assets/LoadError.h"
#include "engine/assets/SceneLoader.h"
#include "engine/ui/Button.h"
#include "engine/core/World.h"
#include "engine/loop/Time.h"

namespace bridge_test {
namespace {

namespace names = game::bridge;

// The bridge describes the activity argument by the name of its holder class and a proxy argument
// as "proxy " plus its interface name. The expected argument texts below are built from these
// three strings.
const std::string kActivity = names::kActivityHolderClass;
const std::string kAdCallback = std::string("proxy ") + names::kAdCallbackInterface;
const std::string kExitListener = std::string("proxy ") + names::kExitListenerInterface;

using MyAdsTest = BridgeFixture;

// ---- exit flow ----

TEST_F(MyAdsTest, SecondBackPressWithinASecondSendsOneExitRequestAndNoMoreUntilOnExit) {
    auto& bridge = UseDesktopBridge();
    // The bridge will answer false, 3 s after the request. The delay leaves room for further
    // presses while the request is still open.
    bridge.SetExitOutcome(false, 3.0);
    AddAds(scene);
    eng.Tick();

    PressBack();
    eng.Tick();
    EXPECT_EQ(DesktopCalls(names::method::kExitApp), 0) << "one press does nothing visible";
    // Half a second keeps the next press inside the one-second window that the first press opened.
    eng.RunSeconds(0.5);
    PressBack();
    eng.Tick();
    EXPECT_EQ(DesktopCalls(names::method::kExitApp), 1);
    EXPECT_EQ(log.Count("ExitApp ..."), 2u) << "\"ExitApp ...\" and \"ExitApp ... done\"";
    EXPECT_EQ(log.Count("ExitApp ... done"), 1u);

    // While the bridge runs its flow: a press in the same window, then a new double press.
    PressBack();
    eng.Tick();
    // Waiting 1.2 s lets the window of the press above run out, so the next two presses, 0.3 s
    // apart, are a fresh pair that would send a request if none were open.
    eng.RunSeconds(1.2);
    PressBack();
    eng.Tick();
    eng.RunSeconds(0.3);
    PressBack();
    eng.Tick();
    EXPECT_EQ(DesktopCalls(names::method::kExitApp), 1) << "no request before the bridge calls onExit";

    // The waits since the request add up to 1.2 + 0.3 + 1.6 = 3.1 s, just past the 3 s delay.
    eng.RunSeconds(1.6);  // onExit falls due 3 s after the request
    EXPECT_TRUE(log.Contains("ExitCallback onExit ...exitapp False"));

    // After onExit, with either answer, a new double press asks again.
    bridge.SetExitOutcome(true, 0.5);
    PressBack();
    eng.Tick();
    eng.RunSeconds(0.2);
    PressBack();
    eng.Tick();
    EXPECT_EQ(DesktopCalls(names::method::kExitApp), 2);
    // One second outlasts the 0.5 s answer delay, and it also puts the next press too far from the
    // last one to pair with it.
    eng.RunSeconds(1.0);
    EXPECT_TRUE(log.Contains("ExitCallback onExit ...exitapp True"));
    PressBack();
    eng.Tick();
    eng.RunSeconds(0.2);
    PressBack();
    eng.Tick();
    EXPECT_EQ(DesktopCalls(names::method::kExitApp), 3);
    EXPECT_TRUE(log.Lines(engine::LogLevel::Error).empty());
}

TEST_F(MyAdsTest, PressesMoreThanASecondApartNeverSendAnExitRequest) {
    UseDesktopBridge();
    AddAds(scene);
    eng.Tick();
    // Each gap is longer than the one-second window. The loop makes four presses and the one after
    // it makes the fifth, so that the last gap is tested too.
    for (double gap : {1.1, 2.5, 1.1, 1.1}) {
        PressBack();
        eng.Tick();
        eng.RunSeconds(gap);
    }
    PressBack();
    eng.Tick();
    EXPECT_EQ(DesktopCalls(names::method::kExitApp), 0);
    // Without a valid pair of presses not even the log line of a request may appear.
    EXPECT_FALSE(log.Contains("ExitApp ..."));
}

// ---- interstitial timer ----

TEST_F(MyAdsTest, TimerAsksForAVideoThirtySecondsAfterStartAndAfterEachClose) {
    UseDesktopBridge();  // shows 0.5 s after a request, closes 5 s after showing
    AddAds(scene);
    std::vector<double> requestedAt;
    // The hook compares the bridge's call count with the moments noted so far, so a new request is
    // stamped with the clock of the frame in which it was made.
    eng.AddHook(engine::Phase::EndFrame, [&] {
        if (DesktopCalls(names::method::kShowInterVideoAd) > static_cast<int>(requestedAt.size()))
            requestedAt.push_back(eng.clock().NowSeconds());
    });
    // The first video is requested at 30 s and closes at 35.5 s, the second is requested at 65.5 s
    // and closes at 71 s. Running to 72 s takes in the second close and stops well before a third
    // request.
    eng.RunSeconds(72);

    ASSERT_EQ(requestedAt.size(), 2u);
    EXPECT_NEAR(requestedAt[0], 30.0, 1.0 / 60);
    EXPECT_NEAR(requestedAt[1], 30.0 + 5.5 + 30.0, 1.0 / 60);
    // One whole round of a timer video. The close is logged twice here, whereas a video requested
    // directly logs it once.
    const Lines video = {
        "showInterVideoAd ...",
        "AdCallback onAdLoaded ...showInterVideoAd",
        "AdCallback onAdShowed ...showInterVideoAd",
        "AdCallback onAdClosed ...showInterVideoAd",
        "ShowInterVideoAd actionClosed ... true",  // the timer's own callback
        "ShowInterVideoAd actionClosed ... true",  // the request's wrapper
    };
    // The startup lines come first. The whole log is compared in order, so a stray or repeated
    // line fails the test as well.
    Lines expected = {
        "Developer instance is null",
        "ShowBannerAd ...",
        "AdCallback onAdLoaded ...ShowBannerAd",
        "AdCallback onAdShowed ...ShowBannerAd",
    };
    expected.insert(expected.end(), video.begin(), video.end());
    expected.insert(expected.end(), video.begin(), video.end());
    EXPECT_EQ(InfoLines(), expected);
    EXPECT_TRUE(log.Lines(engine::LogLevel::Warning).empty());
    EXPECT_TRUE(log.Lines(engine::LogLevel::Error).empty());
}

TEST_F(MyAdsTest, VideoRequestWhileOneIsShowingIsDroppedWithItsCallbacks) {
    UseDesktopBridge();
    auto& ads = AddAds(scene);
    // The timer asks at 30 s and the video shows at 30.5 s, so at 31 s it is up and will close at
    // 35.5 s.
    eng.RunSeconds(31);  // the timer's video is on screen
    log.Clear();

    int droppedClosed = 0;
    ads.ShowInterVideoAd({.actionClosed = [&] { ++droppedClosed; }});
    // The count stays at 1, the timer's own request, so the second one was stopped before it
    // reached the bridge.
    EXPECT_EQ(DesktopCalls(names::method::kShowInterVideoAd), 1);
    EXPECT_TRUE(InfoLines().empty()) << "a dropped request writes no line";

    // This runs to 36 s, past the close at 35.5 s. The close must run the timer's callback and not
    // the one given with the dropped request.
    eng.RunSeconds(5);  // the timer's video closes at 35.5 s
    EXPECT_EQ(droppedClosed, 0);
    EXPECT_EQ(log.Count("ShowInterVideoAd actionClosed ... true"), 2u);

    // Nothing showing now: a level-end request goes through and its close logs once.
    log.Clear();
    int closed = 0;
    // Asked at 36 s, this video closes at 41.5 s, within the 6 s run below. The timer is not due
    // again until 65.5 s and cannot add lines of its own.
    ads.ShowInterVideoAd({.actionClosed = [&] { ++closed; }});
    EXPECT_EQ(DesktopCalls(names::method::kShowInterVideoAd), 2);
    eng.RunSeconds(6);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(log.Count("ShowInterVideoAd actionClosed ... true"), 1u);
}

TEST_F(MyAdsTest, TimerRequestDroppedByALevelEndVideoEndsTheTimerButNotLevelEndRequests) {
    auto& bridge = UseDesktopBridge();
    // With 10 s on screen, a video asked for at 25 s shows at 25.5 s and closes at 35.5 s, which
    // covers the timer's request at 30 s.
    bridge.SetAdCloseAfter(10);
    auto& ads = AddAds(scene);
    eng.RunSeconds(25);
    ads.ShowInterVideoAd();  // a level end: on screen until 35.5 s, over the timer's 30 s
    // The timer starts its next wait from the close of its own video. Its dropped request never
    // gets that callback, so the count is still 1 at 125 s.
    eng.RunSeconds(100);
    EXPECT_EQ(DesktopCalls(names::method::kShowInterVideoAd), 1);
    ads.ShowInterVideoAd();
    EXPECT_EQ(DesktopCalls(names::method::kShowInterVideoAd), 2);
}

// ---- single instance ----

TEST_F(MyAdsTest, LaterMyAdsDestroysItsOwnObjectAndTheFirstKeepsWorking) {
    UseDesktopBridge();
    auto& first = AddAds(scene);
    // The first MyAds moves its object into the persistent scene while it is being added. That is
    // why it survives the unloading of its scene below.
    EXPECT_EQ(first.gameObject().scene(), &eng.world().PersistentScene());
    eng.Tick();

    eng.world().UnloadScene(scene);  // the game moves on to another scene
    auto& next = eng.world().CreateScene("Next");
    auto& second = AddAds(next, "Ads (2)");
    // The Ref is taken while the object still exists and turns false once it is destroyed. The
    // plain reference second must not be used after the next Tick.
    engine::Ref<engine::GameObject> secondObject(&second.gameObject());
    EXPECT_TRUE(log.Contains("Developer Destroy ..."));
    eng.Tick();

    EXPECT_FALSE(secondObject);
    EXPECT_EQ(MyAds::instance.Get(), &first);
    // Only the first MyAds found no instance. The later one wrote the destroy line instead and
    // left the instance pointer alone.
    EXPECT_EQ(log.Count("Developer instance is null"), 1u);
    EXPECT_EQ(DesktopCalls(names::method::kShowBannerAd), 1) << "only the first asks for the banner";

    // A double press shows that the first MyAds still listens after the scene change, and the
    // count of exactly one shows that the second adds no request.
    PressBack();
    eng.Tick();
    PressBack();
    eng.Tick();
    EXPECT_EQ(DesktopCalls(names::method::kExitApp), 1);
}

// ---- callbacks reach the game on the main thread ----

TEST_F(MyAdsTest, SimulatedCloseRunsOnTheMainThreadInTheFrameAfterItFires) {
    // The frame loop does not step this bridge, so the test decides when callbacks fire and can
    // look at the state between the firing and the next frame.
    auto& bridge = UseDesktopBridge(/*stepEachFrame=*/false);
    auto& ads = AddAds(scene);
    std::optional<std::thread::id> ranOn;
    // No frame has the number -1, so this value means that the action has not run yet.
    long ranInFrame = -1;
    ads.ShowInterAd({.actionClosed = [&] {
        ranOn = std::this_thread::get_id();
        ranInFrame = engine::Time::frameCount();
    }});

    bridge.Update(0);
    // The time is the 0.5 s until the ad shows plus the 5 s until it closes.
    bridge.Update(5.5);  // loaded, showed and closed all fall due here
    EXPECT_EQ(ranInFrame, -1) << "the action ran inside the bridge's call";
    EXPECT_FALSE(log.Contains("AdCallback onAdClosed ...ShowInterAd"));

    // Read after the callbacks fired and before the Tick. The queued action runs in the frame that
    // Tick starts, hence firedIn + 1 below.
    const long firedIn = engine::Time::frameCount();
    eng.Tick();
    EXPECT_EQ(ranInFrame, firedIn + 1);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_TRUE(log.Contains("AdCallback onAdClosed ...ShowInterAd"));
}

TEST_F(MyAdsTest, CallbacksFromAnotherThreadWaitForTheMainThread) {
    auto& bridge = UseCapturingBridge();
    auto& ads = AddAds(scene);
    eng.Tick();

    // Each row makes a request, names the callback to fire on its proxy, and tells through handled
    // whether the effect has reached the game.
    struct Case {
        const char* what;
        std::function<void()> request;
        const char* method;
        std::vector<java::JavaValue> args;
        const char* line;
        std::function<bool()> handled;
    };
    // The close action writes here by reference, so this is declared outside the table and
    // outlives both rows.
    std::optional<std::thread::id> closedOn;
    const Case cases[] = {
        {"ad closed", [&] { ads.ShowInterAd({.actionClosed = [&] { closedOn = std::this_thread::get_id(); }}); },
         names::callback::kOnAdClosed, {}, "AdCallback onAdClosed ...ShowInterAd", [&] { return closedOn.has_value(); }},
        {"exit ended",
         [&] {
             // The flag is cleared by hand so that onExit setting it back to true can be seen.
             // Left true, handled would hold before the callback came.
             ads.canExitApp = false;
             ads.ExitApp();
         },
         names::callback::kOnExit, {true}, "ExitCallback onExit ...exitapp True", [&] { return ads.canExitApp; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.request();
        // Taken right after the request, because adding MyAds has already made the banner's proxy
        // and each request replaces the last one.
        auto proxy = bridge.LastProxy();
        ASSERT_TRUE(proxy);
        std::thread javaThread([&] { proxy->Invoke(c.method, c.args); });
        // Joining first means that Invoke has returned. A handler run directly on that thread
        // would have left its line by now, so the checks below do not depend on timing.
        javaThread.join();
        EXPECT_FALSE(log.Contains(c.line)) << "a handler ran on the Java thread";
        EXPECT_FALSE(c.handled());

        eng.Tick();
        EXPECT_TRUE(log.Contains(c.line));
        EXPECT_TRUE(c.handled());
    }
    // The id was stored by the action itself in the first row, so it proves on which thread the
    // game's code ran.
    EXPECT_EQ(closedOn, std::this_thread::get_id());
}

// ---- the calls, their arguments and their lines ----

struct Operation {
    // Serves as the trace label and, for queries, as the key into the table of expected results,
    // so the two spellings must agree.
    const char* name;
    // Gives the answer of a query. Operations that return nothing are wrapped to give nullopt.
    std::function<std::optional<std::string>(MyAds&)> run;
    const char* className;
    const char* method;
    // Strings appear in quotes and the ad type as its number: PreloadAd with REWARD is expected as
    // the activity followed by 4.
    std::string args;  // as the bridge describes them
    // The text does not always repeat the operation's name: ShowInterVideoAd writes
    // "showInterVideoAd ...", with a small first letter.
    Lines lines;       // a query's second line is completed with its result
    bool query = false;
};

// The table is built once and returned by reference. Tests that complete a row's lines must
// therefore copy them first.
const std::vector<Operation>& Operations() {
    // Adapts a function without a result to the type of run, so that both kinds of operation fit
    // in one table.
    auto none = [](std::function<void(MyAds&)> fn) {
        return [fn](MyAds& ads) -> std::optional<std::string> {
            fn(ads);
            return std::nullopt;
        };
    };
    using namespace names;
    static const std::vector<Operation> operations = {
        {"ShowBannerAd", none([](MyAds& a) { a.ShowBannerAd(); }), kAdManagerClass, method::kShowBannerAd,
         kActivity + ", " + kAdCallback, {"ShowBannerAd ..."}},
        {"HideBannerAd", none([](MyAds& a) { a.HideBannerAd(); }), kAdManagerClass, method::kHideBannerAd, kActivity,
         {"HideBannerAd ..."}},
        {"ShowInterAd", none([](MyAds& a) { a.ShowInterAd(); }), kAdManagerClass, method::kShowInterAd,
         kActivity + ", " + kAdCallback, {"ShowInterAd ..."}},
        {"ShowInterVideoAd", none([](MyAds& a) { a.ShowInterVideoAd(); }), kAdManagerClass, method::kShowInterVideoAd,
         kActivity + ", " + kAdCallback, {"showInterVideoAd ..."}},
        {"ShowRewardAd", none([](MyAds& a) { a.ShowRewardAd("50 coins"); }), kAdManagerClass, method::kShowRewardAd,
         kActivity + ", \"50 coins\", " + kAdCallback, {"showRewardAd ..."}},
        {"PreloadAd", none([](MyAds& a) { a.PreloadAd(BridgeAdType::REWARD); }), kAdManagerClass, method::kPreloadAd,
         kActivity + ", 4", {"PreloadAd ..."}},
        {"ExitApp", none([](MyAds& a) { a.ExitApp(); }), kExitManagerClass, method::kExitApp,
         kActivity + ", " + kExitListener, {"ExitApp ...", "ExitApp ... done"}},
        {"GetPkgName", [](MyAds& a) { return a.GetPkgName(); }, kAppUtilsClass, method::kGetPkgName, kActivity,
         {"GetPkgName ...", "GetPkgName ... done "}, true},
        {"GetPrivacyUrl", [](MyAds& a) { return a.GetPrivacyUrl(); }, kAppUtilsClass, method::kGetPrivacyUrl,
         kActivity, {"GetPrivacyUrl ...", "GetPrivacyUrl ... done "}, true},
        {"GetShareInfo", [](MyAds& a) { return a.GetShareInfo(); }, kAppUtilsClass, method::kGetShareInfo, kActivity,
         {"GetShareInfo ...", "GetShareInfo ... done "}, true},
        {"GetScoreUrl", [](MyAds& a) { return a.GetScoreUrl(); }, kAppUtilsClass, method::kGetScoreUrl, kActivity,
         {"GetScoreUrl ...", "GetScoreUrl ... done "}, true},
    };
    return operations;
}

TEST_F(MyAdsTest, EachOperationMakesItsBridgeCallAndWritesItsLines) {
    auto& bridge = UseDesktopBridge();
    auto& ads = AddAds(scene);
    eng.Tick();
    // A default-made settings object holds the same answers that the desktop bridge gives, so the
    // expected texts are not written out twice.
    const game::bridge::DesktopBridgeSettings answers;
    const std::map<std::string, std::string> results = {
        {"GetPkgName", answers.packageName},
        {"GetPrivacyUrl", answers.privacyUrl},
        {"GetShareInfo", answers.shareInfo},
        {"GetScoreUrl", answers.scoreUrl},
    };
    // No frame runs inside this loop. The simulated ads therefore never advance, and no callback
    // lines mix with those of the operation under test.
    for (const auto& op : Operations()) {
        SCOPED_TRACE(op.name);
        // Clears away the previous operation, and on the first pass the banner call made at
        // startup, so that exactly one call is left to compare.
        bridge.ClearCalls();
        log.Clear();
        auto result = op.run(ads);

        ASSERT_EQ(bridge.Calls().size(), 1u);
        EXPECT_EQ(bridge.Calls()[0].className, op.className);
        EXPECT_EQ(bridge.Calls()[0].method, op.method);
        EXPECT_EQ(bridge.Calls()[0].args, op.args);
        Lines lines = op.lines;
        // Only queries have an entry in results, and at would throw for other names.
        if (op.query) {
            lines.back() += results.at(op.name);
            EXPECT_EQ(result, results.at(op.name));
        }
        EXPECT_EQ(InfoLines(), lines);
        EXPECT_TRUE(log.Lines(engine::LogLevel::Error).empty()) << "the bridge refused the call";
    }
}

// Buttons reach every request a control may make through scene data alone, RateUs of
// the analytics included.
TEST_F(MyAdsTest, ButtonsBoundInSceneDataReachEveryRequest) {
    // Both registrations come before loading, since the scene text names its components by type,
    // "MyAds" and "Button".
    engine::RegisterEngineTypes();
    game::RegisterGameTypes();
    auto& bridge = UseDesktopBridge();
    // Pairs each operation with the Java method it must reach. RateUs and GetScoreUrl end in the
    // same one.
    const std::vector<std::pair<std::string, std::string>> bound = {
        {"ShowBannerAd", names::method::kShowBannerAd}, {"HideBannerAd", names::method::kHideBannerAd},
        {"ShowInterAd", names::method::kShowInterAd}, {"ShowInterVideoAd", names::method::kShowInterVideoAd},
        {"ShowRewardAd", names::method::kShowRewardAd}, {"ExitApp", names::method::kExitApp},
        {"GetPkgName", names::method::kGetPkgName}, {"GetPrivacyUrl", names::method::kGetPrivacyUrl},
        {"GetShareInfo", names::method::kGetShareInfo}, {"GetScoreUrl", names::method::kGetScoreUrl},
        {"RateUs", names::method::kGetScoreUrl},
    };
    // Makes one object per operation, named after it, such as "ExitAppButton", which is the name
    // clicked below. The binding holds only target, component and operation, so ShowRewardAd is
    // called without a reward text.
    std::string buttons;
    for (const auto& [operation, javaMethod] : bound) {
        (void)javaMethod;
        if (!buttons.empty()) buttons += ",";
        buttons += R"({"name": ")" + operation + R"(Button", "components": [{"type": "Button", "fields": {"onClick": [)" +
                   R"({"target": {"ref": "ads"}, "component": "MyAds", "operation": ")" + operation + R"("}]}}]})";
    }
    const std::string text = R"({"objects": [{"name": "Ads", "id": "ads", "components": [{"type": "MyAds"}]},)" +
                             buttons + "]}";
    auto result = engine::SceneLoader::LoadSceneText(text, "scenes/Buttons.json");
    // Stops here on a load error, since the scene is moved out of the result on the next line.
    ASSERT_TRUE(result.ok()) << engine::JoinErrors(result.errors);
    eng.world().AddScene(std::move(result.scene));
    eng.Tick();

    for (const auto& [operation, javaMethod] : bound) {
        SCOPED_TRACE(operation);
        bridge.ClearCalls();
        log.Clear();
        ASSERT_TRUE(engine::Button::ClickByName(operation + "Button"));
        // Exactly one call also shows that a click runs nothing besides its bound operation.
        ASSERT_EQ(bridge.Calls().size(), 1u);
        EXPECT_EQ(bridge.Calls()[0].method, javaMethod);
        EXPECT_TRUE(log.Lines(engine::LogLevel::Warning).empty()) << "the operation was not found";
    }
}

// A bridge class that cannot be found (or no Java layer at all).
struct Missing {
    const char* what;
    // Java class names that the capturing bridge will pretend not to know.
    std::vector<std::string> hidden;
    // Takes away the whole Java layer, in which case every class counts as missing whatever hidden
    // holds.
    bool noBackend = false;
};

class MyAdsMissingClassTest : public BridgeFixture, public ::testing::WithParamInterface<Missing> {};

TEST_P(MyAdsMissingClassTest, CallThroughAMissingClassIsSkippedButItsLinesAreWritten) {
    const Missing& missing = GetParam();
    auto& bridge = UseCapturingBridge();
    // Classes are hidden before MyAds is added, because adding it already looks them up and writes
    // the warning checked below.
    for (const auto& name : missing.hidden) bridge.hidden.insert(name);
    if (missing.noBackend) java::SetBackend(nullptr);
    auto& ads = AddAds(scene);
    EXPECT_TRUE(log.Contains("ShowBannerAd ..."));
    EXPECT_FALSE(log.Lines(engine::LogLevel::Warning).empty()) << "a missing class is told once, when looked up";

    auto isMissing = [&](const std::string& className) {
        return missing.noBackend || bridge.hidden.contains(className);
    };
    for (const auto& op : Operations()) {
        SCOPED_TRACE(op.name);
        bridge.calls.clear();
        log.Clear();
        auto result = op.run(ads);

        // An operation is skipped only when its own class is missing. With just the activity
        // holder hidden, the calls still go out, but their first argument is a null object.
        const bool skipped = isMissing(op.className);
        EXPECT_EQ(bridge.calls.size(), skipped ? 0u : 1u);
        if (!skipped && !bridge.calls.empty()) {
            const auto* activity = java::ArgAt<java::JavaObject>(bridge.calls[0].args, 0);
            ASSERT_TRUE(activity);
            EXPECT_EQ(activity->IsNull(), isMissing(names::kActivityHolderClass)) << "the activity goes first";
        }
        Lines lines = op.lines;
        // A skipped query gives nullopt and its last line ends right after "done ". Otherwise the
        // capturing bridge answers with the method's name and " answer", which closes the line.
        if (op.query) {
            std::optional<std::string> answer;
            if (!skipped) answer = std::string(op.method) + " answer";
            lines.back() += answer.value_or("");
            EXPECT_EQ(result, answer);
        }
        EXPECT_EQ(InfoLines(), lines);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Bridge, MyAdsMissingClassTest,
    ::testing::Values(Missing{"ad manager", {names::kAdManagerClass}},
                      Missing{"exit manager", {names::kExitManagerClass}},
                      Missing{"app utils", {names::kAppUtilsClass}},
                      Missing{"activity holder", {names::kActivityHolderClass}},
                      Missing{"no Java backend", {}, true}),
    [](const auto& tp) {
        std::string name = tp.param.what;
        // GoogleTest takes only letters, digits and underscores in these names, so "ad manager"
        // becomes "ad_manager". The cast is needed because isalnum is undefined for negative char
        // values.
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

// ---- what the proxies do with the bridge's calls ----

TEST_F(MyAdsTest, AdCallbacksLogEveryCallWithTheLabelAndRunOnlyThePresentActions) {
    auto& bridge = UseDesktopBridge();
    // Ads now show after 0.5 s and close at 1.5 s, so the 2 s run of each row covers a whole ad
    // and leaves nothing on screen for the next row.
    bridge.SetAdCloseAfter(1);
    auto& ads = AddAds(scene);
    // Lets the banner load and show before the log is first cleared. With the six rows the test
    // lasts about 14 s, well short of the timer's first video at 30 s.
    eng.RunSeconds(1);
    ads.HideBannerAd();  // so that clicks reach only the ad under test
    eng.Tick();

    std::vector<std::string> ran;
    // Fills in all seven actions by position, so the names here must keep the order of the fields
    // in AdActions. Each action notes its name in ran when it runs.
    auto recording = [&ran] {
        auto note = [&ran](const char* what) { return [&ran, what] { ran.push_back(what); }; };
        return MyAds::AdActions{note("loaded"), note("loadFailed"), note("showed"), note("showFailed"),
                                note("clicked"), note("reward"), note("closed")};
    };
    struct Case {
        const char* what;
        std::function<void()> request;
        Lines lines;
        std::vector<std::string> ran;
    };
    // A failed load or show ends the sequence: no close follows. An empty reward text still runs
    // the reward action, and its line then ends in "|| ".
    const Case cases[] = {
        {"reward ad",
         [&] { ads.ShowRewardAd("50 coins", recording()); },
         {"showRewardAd ...", "AdCallback onAdLoaded ...showRewardAd", "AdCallback onAdShowed ...showRewardAd",
          "AdCallback onAdReward ...showRewardAd || 50 coins", "AdCallback onAdClosed ...showRewardAd"},
         {"loaded", "showed", "reward", "closed"}},
        {"reward with an empty text",
         [&] { ads.ShowRewardAd("", recording()); },
         {"showRewardAd ...", "AdCallback onAdLoaded ...showRewardAd", "AdCallback onAdShowed ...showRewardAd",
          "AdCallback onAdReward ...showRewardAd || ", "AdCallback onAdClosed ...showRewardAd"},
         {"loaded", "showed", "reward", "closed"}},
        {"load fails",
         [&] {
             // The failure is armed before the request, as it applies to the next load.
             bridge.FailNextLoad();
             ads.ShowInterAd(recording());
         },
         {"ShowInterAd ...", "AdCallback onAdLoadFailed ...ShowInterAd"},
         {"loadFailed"}},
        {"show fails",
         [&] {
             bridge.FailNextShow();
             ads.ShowInterAd(recording());
         },
         {"ShowInterAd ...", "AdCallback onAdLoaded ...ShowInterAd", "AdCallback onAdShowFailed ...ShowInterAd"},
         {"loaded", "showFailed"}},
        {"clicked",
         [&] {
             ads.ShowInterAd(recording());
             // At 0.6 s the ad has been up since 0.5 s and will not close until 1.5 s, so the
             // click finds it showing.
             eng.RunSeconds(0.6);
             bridge.ClickShownAds();
         },
         {"ShowInterAd ...", "AdCallback onAdLoaded ...ShowInterAd", "AdCallback onAdShowed ...ShowInterAd",
          "AdCallback onAdClicked ...ShowInterAd", "AdCallback onAdClosed ...ShowInterAd"},
         {"loaded", "showed", "clicked", "closed"}},
        {"no actions",
         [&] { ads.ShowInterAd(); },
         {"ShowInterAd ...", "AdCallback onAdLoaded ...ShowInterAd", "AdCallback onAdShowed ...ShowInterAd",
          "AdCallback onAdClosed ...ShowInterAd"},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        log.Clear();
        ran.clear();
        c.request();
        eng.RunSeconds(2);
        EXPECT_EQ(InfoLines(), c.lines);
        EXPECT_EQ(ran, c.ran);
    }
}

}  // namespace
}  // namespace bridge_test
