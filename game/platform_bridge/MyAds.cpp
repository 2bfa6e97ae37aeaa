#include "game/platform_bridge/MyAds.h"

#include <cstdint>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "game/platform_bridge/BridgeNames.h"
#include "engine/log/Log.h"

namespace bridge = game::bridge;
namespace Log = engine::Log;
using engine::java::JavaValue;

namespace {

// Game time from start, and from each timer video's close, to the next timer request.
constexpr float kInterstitialIntervalSeconds = 30.0f;
// How long a first back press waits for the second. [Units: seconds of game time]
constexpr float kExitWindowSeconds = 1.0f;
// Made at start: the name is longer than a string keeps in place.
const std::string kInterVideoMethod = bridge::method::kShowInterVideoAd;

// Calling an empty std::function throws std::bad_function_call, so actions the caller left unset
// are skipped here.
void Run(const MyAds::Action& action) {
    if (action) action();
}

}  // namespace

engine::Ref<MyAds> MyAds::instance;

// ---- proxies ----

MyAds::AdCallback::AdCallback(std::string label, AdActions actions)
    : MainThreadProxy(bridge::kAdCallbackInterface),
      name(std::move(label)),
      actionLoaded(std::move(actions.actionLoaded)),
      actionLoadFailed(std::move(actions.actionLoadFailed)),
      actionShowed(std::move(actions.actionShowed)),
      actionShowFailed(std::move(actions.actionShowFailed)),
      actionClicked(std::move(actions.actionClicked)),
      actionReward(std::move(actions.actionReward)),
      actionClosed(std::move(actions.actionClosed)) {
    line_.reserve(64);  // the longest line, "AdCallback onAdLoadFailed ..." and a label
    namespace cb = bridge::callback;
    // The handlers belong to this proxy, so `this` outlives every call of them.
    auto logged = [this](const char* method, Action AdCallback::*action) {
        On(method, [this, method, action](const std::vector<JavaValue>&) {
            LogCall(method);
            Run(this->*action);
        });
    };
    logged(cb::kOnAdLoaded, &AdCallback::actionLoaded);
    logged(cb::kOnAdLoadFailed, &AdCallback::actionLoadFailed);
    logged(cb::kOnAdShowed, &AdCallback::actionShowed);
    logged(cb::kOnAdShowFailed, &AdCallback::actionShowFailed);
    logged(cb::kOnAdClicked, &AdCallback::actionClicked);
    On(cb::kOnAdClosed, [this](const std::vector<JavaValue>&) {
        LogCall(cb::kOnAdClosed);
        if (!videoOwner_.Raw()) {
            Run(actionClosed);
            return;
        }
        // An interstitial video: its owner may ask for the next one, then the caller's
        // action runs; the timer's request restarts the timer first.
        if (videoOwner_) videoOwner_->InterAdShowing = false;
        if (restartsTimer_) {
            if (videoOwner_) videoOwner_->StartInterstitialTimer();
            Log::Info("ShowInterVideoAd actionClosed ... true");
        }
        Run(actionClosed);
        Log::Info("ShowInterVideoAd actionClosed ... true");
    });
    // The reward text is only logged; the game's action takes no argument.
    On(cb::kOnAdReward, [this](const std::vector<JavaValue>& args) {
        const std::string* text = engine::java::ArgAt<std::string>(args, 0);
        Log::Info("AdCallback onAdReward ..." + name + " || " + (text ? *text : std::string()));
        Run(actionReward);
    });
}

void MyAds::AdCallback::Rearm(AdActions actions) {
    actionLoaded = std::move(actions.actionLoaded);
    actionLoadFailed = std::move(actions.actionLoadFailed);
    actionShowed = std::move(actions.actionShowed);
    actionShowFailed = std::move(actions.actionShowFailed);
    actionClicked = std::move(actions.actionClicked);
    actionReward = std::move(actions.actionReward);
    actionClosed = std::move(actions.actionClosed);
}

void MyAds::AdCallback::LogCall(const char* method) {
    line_.assign("AdCallback ");
    line_ += method;
    line_ += " ...";
    line_ += name;
    Log::Info(line_);
}

MyAds::ExitCallback::ExitCallback(std::string label)
    : MainThreadProxy(bridge::kExitListenerInterface), name(std::move(label)) {
    On(bridge::callback::kOnExit, [this](const std::vector<JavaValue>& args) {
        // A missing argument logs as False, like a real false; the value affects nothing but the
        // log line.
        const bool* result = engine::java::ArgAt<bool>(args, 0);
        Log::Info("ExitCallback onExit ..." + name + " " + (result && *result ? "True" : "False"));
        // Whatever the player chose, the flow is over and the back key may ask again.
        if (instance) instance->canExitApp = true;
    });
}

// ---- lifecycle ----

void MyAds::Awake() {
    if (!instance) {
        InterAdShowing = false;
        instance = this;
        Log::Info("Developer instance is null");
        if (auto holder = engine::java::JavaClass::Find(bridge::kActivityHolderClass))
            joActivity = holder->GetStaticObject(bridge::kCurrentActivityField);
        jcBridgeAdManager = engine::java::JavaClass::Find(bridge::kAdManagerClass);
        jcBridgeExitManager = engine::java::JavaClass::Find(bridge::kExitManagerClass);
        jcAppUtils = engine::java::JavaClass::Find(bridge::kAppUtilsClass);
        // Made now, at load, so the first timer video 30 s on allocates nothing either.
        videoCallback_ = std::make_shared<AdCallback>("showInterVideoAd", AdActions{});
        videoArgs_ = {joActivity, nullptr};
        ShowBannerAd();
        StartInterstitialTimer();
    } else {
        engine::Destroy(&gameObject());
        Log::Info("Developer Destroy ...");
    }
    engine::DontDestroyOnLoad(gameObject());
}

void MyAds::Start() {
    canExitApp = true;
    exitObj = false;
}

// With a first press at 10.0 s of game time the window lasts until about 11.0 s: a press at 10.6 s
// asks to exit, while one at 11.4 s only opens a new window.
void MyAds::Update() {
    // A duplicate lives on until the end of its first frame; only the instance listens.
    if (IsDestroying()) return;
    if (!engine::Input::Current().GetKeyDown(engine::Key::Escape)) return;
    if (!exitObj) {
        // A press inside the window neither restarts nor lengthens it.
        exitObj = true;
        StartCoroutine(ExitWindow());
    } else if (canExitApp) {
        // Cleared before the request, so a third press in the same window sends no second one.
        // Clearing it afterwards could also undo an ExitCallback that had already run during the
        // call.
        canExitApp = false;
        ExitApp();
    }
}

engine::FrameTask MyAds::ExitWindow() {
    co_await engine::WaitForSeconds(kExitWindowSeconds);
    // The window ends by time alone, whether or not an exit request was sent in it.
    exitObj = false;
}

void MyAds::StartInterstitialTimer() { StartCoroutine(InterstitialTimer()); }

engine::FrameTask MyAds::InterstitialTimer() {
    co_await engine::WaitForSeconds(kInterstitialIntervalSeconds);
    // Only this request's close restarts the timer: if a level-end video is still showing
    // the request is dropped, and with it the timer, for the rest of the run.
    ShowInterVideo({}, true);
}

void MyAds::DumpState(nlohmann::ordered_json& out) const {
    out["canExitApp"] = canExitApp;
    out["exitObj"] = exitObj;
    out["interAdShowing"] = InterAdShowing;
}

// ---- requests ----

namespace {
// The handles always come from the instance; a missing one (or no instance) skips the call.
engine::java::JavaClass* AdManager() {
    // The raw pointer is borrowed from the instance's shared_ptr: use it for the call at hand and
    // do not store it.
    return MyAds::instance ? MyAds::instance->jcBridgeAdManager.get() : nullptr;
}
engine::java::JavaClass* ExitManager() {
    return MyAds::instance ? MyAds::instance->jcBridgeExitManager.get() : nullptr;
}
engine::java::JavaClass* AppUtils() { return MyAds::instance ? MyAds::instance->jcAppUtils.get() : nullptr; }
}  // namespace

void MyAds::ShowBannerAd() { ShowBannerAd(AdActions{}); }

void MyAds::ShowBannerAd(AdActions actions) {
    // Must be a shared_ptr, because MainThreadProxy::Invoke locks a weak reference to itself when
    // Java calls from another thread. Without a manager the proxy is released on return and none
    // of its actions run.
    auto callback = std::make_shared<AdCallback>("ShowBannerAd", std::move(actions));
    if (auto* manager = AdManager()) manager->CallStatic(bridge::method::kShowBannerAd, {joActivity, callback});
    Log::Info("ShowBannerAd ...");
}

void MyAds::HideBannerAd() {
    if (auto* manager = AdManager()) manager->CallStatic(bridge::method::kHideBannerAd, {joActivity});
    Log::Info("HideBannerAd ...");
}

void MyAds::ShowInterAd() { ShowInterAd(AdActions{}); }

void MyAds::ShowInterAd(AdActions actions) {
    auto callback = std::make_shared<AdCallback>("ShowInterAd", std::move(actions));
    if (auto* manager = AdManager()) manager->CallStatic(bridge::method::kShowInterAd, {joActivity, callback});
    Log::Info("ShowInterAd ...");
}

void MyAds::ShowInterVideoAd() { ShowInterVideoAd(AdActions{}); }

void MyAds::ShowInterVideoAd(AdActions actions) { ShowInterVideo(std::move(actions), false); }

void MyAds::ShowInterVideo(AdActions actions, bool restartsTimer) {
    if (InterAdShowing) return;
    InterAdShowing = true;
    // Only this component holds the last callback once the bridge is done with it: then it
    // serves this request too. One still held (a flow not ended) is left to it.
    if (!videoCallback_ || videoCallback_.use_count() != 1)
        videoCallback_ = std::make_shared<AdCallback>("showInterVideoAd", AdActions{});
    videoCallback_->Rearm(std::move(actions));
    videoCallback_->videoOwner_ = this;
    videoCallback_->restartsTimer_ = restartsTimer;
    if (auto* manager = AdManager()) {
        videoArgs_.resize(2);
        videoArgs_[0] = joActivity;
        videoArgs_[1] = std::shared_ptr<engine::java::JavaProxy>(videoCallback_);
        manager->CallStatic(kInterVideoMethod, videoArgs_);
        videoArgs_[1] = nullptr;  // the bridge holds its own reference for as long as it needs
    }
    Log::Info("showInterVideoAd ...");
}

void MyAds::ShowRewardAd(const std::string& rewardMsg) { ShowRewardAd(rewardMsg, AdActions{}); }

void MyAds::ShowRewardAd(const std::string& rewardMsg, AdActions actions) {
    auto callback = std::make_shared<AdCallback>("showRewardAd", std::move(actions));
    // No flag guards this request, unlike the interstitial video: a second call before the first
    // has closed also goes to Java.
    if (auto* manager = AdManager())
        manager->CallStatic(bridge::method::kShowRewardAd, {joActivity, rewardMsg, callback});
    Log::Info("showRewardAd ...");
}

void MyAds::PreloadAd(BridgeAdType adType) {
    // The enum's numeric value crosses to Java, so renumbering BridgeAdType changes what is
    // requested; std::int32_t has the width of a Java int.
    if (auto* manager = AdManager())
        manager->CallStatic(bridge::method::kPreloadAd, {joActivity, static_cast<std::int32_t>(adType)});
    Log::Info("PreloadAd ...");
}

void MyAds::ExitApp() {
    Log::Info("ExitApp ...");
    if (auto* exitManager = ExitManager())
        exitManager->CallStatic(bridge::method::kExitApp, {joActivity, std::make_shared<ExitCallback>("exitapp")});
    // Marks the end of the call, not of the exit flow, whose outcome arrives in ExitCallback.
    Log::Info("ExitApp ... done");
}

// Shared body of the four application queries. The answer is the return value, so no proxy is
// involved. Callers can tell nullopt from an empty string, but the log line looks the same for
// both.
std::optional<std::string> MyAds::Query(const char* name, const char* method) {
    Log::Info(std::string(name) + " ...");
    std::optional<std::string> result;
    if (auto* utils = AppUtils()) result = utils->CallStaticString(method, {joActivity});
    Log::Info(std::string(name) + " ... done " + result.value_or(""));
    return result;
}

std::optional<std::string> MyAds::GetPkgName() { return Query("GetPkgName", bridge::method::kGetPkgName); }
std::optional<std::string> MyAds::GetPrivacyUrl() { return Query("GetPrivacyUrl", bridge::method::kGetPrivacyUrl); }
std::optional<std::string> MyAds::GetShareInfo() { return Query("GetShareInfo", bridge::method::kGetShareInfo); }
std::optional<std::string> MyAds::GetScoreUrl() { return Query("GetScoreUrl", bridge::method::kGetScoreUrl); }
