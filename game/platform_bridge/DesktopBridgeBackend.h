#pragma once
// The ad and exit bridge simulated in process, for desktop runs and tests.
//
// It answers for the bridge's classes and the activity holder (names in BridgeNames.h),
// checks each static call against the bridge's methods, and plays the bridge's side in
// simulated real time: an ad loads (onAdLoaded), shows (onAdShowed) and, unless it is the
// banner, closes (onAdClosed) a set time after showing; a reward ad calls onAdReward(msg)
// just before closing. exitApp asks the player (the quit dialog, QuitDialog.h, is up while
// ExitAsking) and ends with onExit: with the player's answer (AnswerExit), or, unless it
// waits for one, with the set result after a set delay.
//
// Callbacks never run inside a static call or inside Update: each is posted to the
// main-thread dispatcher and runs at its next drain. A posted call keeps its proxy alive,
// so a proxy whose flow has ended is freed once its last callback has run.
//
// Main thread only.
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/java/JavaBackend.h"
#include "engine/java/JavaObject.h"
#include "engine/java/JavaValue.h"
#include "engine/tasks/MainThreadDispatcher.h"

namespace game::bridge {

using engine::MainThreadDispatcher;
using engine::java::JavaBackend;
using engine::java::JavaObject;
using engine::java::JavaProxy;
using engine::java::JavaValue;

struct DesktopBridgeSettings {
    // From a request to onAdLoaded; a shown ad's onAdShowed follows at once.
    // [Limits: >= 0] [Units: seconds of real time]
    double loadDelay = 0.5;
    // From onAdShowed to onAdClosed for interstitial, video and reward ads; 0 never closes.
    // The banner stays until hideBannerAd. [Limits: >= 0] [Units: seconds of real time]
    double adCloseAfter = 5.0;
    // From exitApp to onExit. [Limits: >= 0] [Units: seconds of real time]
    double exitDelay = 1.0;
    // What onExit reports: false is the player choosing to stay, so nothing quits by default.
    bool exitResult = false;
    // True: exitApp waits for the player's answer (AnswerExit) and never ends by itself;
    // false: it ends after exitDelay unless answered first.
    bool exitWaitsForAnswer = false;
    // Keep the history of static calls (Calls). A game run turns it off: nothing reads it
    // there, and each record copies three strings, an allocation or more for every call.
    // CallCount counts either way.
    bool keepCallHistory = true;

    // What the AppUtils queries return.
    std::string packageName = "com.forgeland.game";
    std::string privacyUrl = "https://forgeland.example/privacy";
    std::string shareInfo = "Mine, build and battle in Forgeland! https://forgeland.example/get";
    std::string scoreUrl = "https://forgeland.example/rate";
};

// One static call as it reached the backend, valid or not.
struct StaticCallRecord {
    std::string className;  // fully qualified
    std::string method;
    std::string args;  // DescribeArgs of the arguments
};

class DesktopBridgeBackend final : public JavaBackend {
public:
    // Invalid settings are logged and replaced by their defaults.
    explicit DesktopBridgeBackend(MainThreadDispatcher& dispatcher, DesktopBridgeSettings settings = {});

    bool HasClass(const std::string& className) override;
    // A call that matches no bridge method (unknown name, wrong arguments, or a string
    // method called for no result and the reverse) is logged as an error and does nothing,
    // as a missing Java method would.
    void CallStatic(const std::string& className, const std::string& method,
                    const std::vector<JavaValue>& args) override;
    std::optional<std::string> CallStaticString(const std::string& className, const std::string& method,
                                                const std::vector<JavaValue>& args) override;
    JavaObject GetStaticObject(const std::string& className, const std::string& field) override;

    // Advances the simulation to `realTimeSeconds`, the Clock's real time now (never
    // decreasing), and posts the callbacks that fell due, in request order. A request's
    // times count from the last Update before it, or from the first Update if none was.
    void Update(double realTimeSeconds);

    // What the activity holder's static field holds.
    const JavaObject& Activity() const { return activity_; }
    // The most recent static calls (at most kCallHistory), oldest first: a run of any
    // length holds a bounded history (one record per call grew a long run without end).
    // Empty when the settings keep no history.
    static constexpr std::size_t kCallHistory = 1024;
    const std::deque<StaticCallRecord>& Calls() const { return calls_; }
    // Every call of `method` since creation or the last ClearCalls, those the history dropped too.
    std::size_t CallCount(const std::string& method) const;
    void ClearCalls() {
        calls_.clear();
        for (auto& [method, count] : callCounts_) count = 0;
    }
    // Ads requested and not yet ended by closing, failing, hiding or being replaced.
    std::size_t ActiveAdCount() const { return ads_.size(); }
    // True once an exit flow has reported onExit(true): the desktop run may end.
    bool ExitConfirmed() const { return exitConfirmed_; }
    // An exit request not yet answered: what the quit dialog shows.
    bool ExitAsking() const { return !exits_.empty(); }
    // The player's answer to every exit request still open: onExit(quits), posted now.
    void AnswerExit(bool quits);

    // Test hooks. Each applies to requests made after it.
    void FailNextLoad() { failNextLoad_ = true; }
    void FailNextShow() { failNextShow_ = true; }
    void SetLoadDelay(double seconds);
    void SetAdCloseAfter(double seconds);
    void SetExitOutcome(bool result, double delaySeconds);
    void SetExitWaitsForAnswer(bool waits) { settings_.exitWaitsForAnswer = waits; }
    // Posts onAdClicked to every ad on screen, as a player's tap would. Takes effect now,
    // not at the next Update.
    void ClickShownAds();

private:
    enum class Param { Activity, String, Int, AdCallback, ExitListener };
    using Run = std::optional<std::string> (DesktopBridgeBackend::*)(const std::vector<JavaValue>& args);
    struct StaticMethod {
        const char* className;
        const char* name;
        std::vector<Param> params;
        bool returnsString;
        Run run;
    };
    static const std::vector<StaticMethod>& StaticMethods();
    static bool Fits(Param param, const JavaValue& arg);
    static std::string ParamText(Param param);

    enum class AdKind { Banner, Inter, InterVideo, Reward };
    struct AdFlow {
        AdKind kind;
        std::shared_ptr<JavaProxy> callback;  // may be null: Java allows passing none
        std::string rewardMsg;
        std::optional<double> requestedAt;  // empty until the first Update
        double loadDelay;
        double closeAfter;
        bool failLoad;
        bool failShow;
        bool shown = false;
    };
    struct ExitFlow {
        std::shared_ptr<JavaProxy> listener;
        std::optional<double> requestedAt;
        double delay;
        bool result;
        bool waits;  // for AnswerExit only
    };

    std::optional<std::string> Call(const std::string& className, const std::string& method,
                                    const std::vector<JavaValue>& args, bool wantsString);
    void RequestAd(AdKind kind, const std::vector<JavaValue>& args, std::size_t callbackIndex, std::string rewardMsg);
    // Posts what fell due by `now`; true when the flow has ended.
    bool Advance(AdFlow& ad, double now);
    void PostToProxy(const std::shared_ptr<JavaProxy>& proxy, const char* method, std::vector<JavaValue> args = {});

    std::optional<std::string> ShowBannerAd(const std::vector<JavaValue>& args);
    std::optional<std::string> HideBannerAd(const std::vector<JavaValue>& args);
    std::optional<std::string> ShowInterAd(const std::vector<JavaValue>& args);
    std::optional<std::string> ShowInterVideoAd(const std::vector<JavaValue>& args);
    std::optional<std::string> ShowRewardAd(const std::vector<JavaValue>& args);
    std::optional<std::string> PreloadAd(const std::vector<JavaValue>& args);
    std::optional<std::string> ExitApp(const std::vector<JavaValue>& args);
    std::optional<std::string> GetPkgName(const std::vector<JavaValue>& args);
    std::optional<std::string> GetPrivacyUrl(const std::vector<JavaValue>& args);
    std::optional<std::string> GetShareInfo(const std::vector<JavaValue>& args);
    std::optional<std::string> GetScoreUrl(const std::vector<JavaValue>& args);

    MainThreadDispatcher& dispatcher_;
    DesktopBridgeSettings settings_;
    JavaObject activity_;
    std::deque<StaticCallRecord> calls_;
    std::map<std::string, std::size_t> callCounts_;  // by method name
    std::vector<AdFlow> ads_;  // in request order
    std::vector<ExitFlow> exits_;
    std::optional<double> now_;
    bool failNextLoad_ = false;
    bool failNextShow_ = false;
    bool exitConfirmed_ = false;
};

}  // namespace game::bridge
