#pragma once
// MyAds: the game's only gateway to the Android ad and exit bridge. It calls the bridge's
// static Java methods by name and hears back through proxies (AdCallback, ExitCallback).
//
// The first MyAds becomes `instance` for the whole run and survives scene changes: it asks
// for the banner at creation, asks for an interstitial video 30 s of game time after start
// and again 30 s after each of those has closed, and turns two presses of the back key
// within one second into one exit request. A later MyAds destroys its own object.
//
// Every request writes its log line whether or not the bridge class was found; a missing
// class only skips the Java call. Main thread only (the proxies see to their callbacks).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/java/JavaClass.h"
#include "engine/java/JavaObject.h"
#include "game/platform_bridge/BridgeAdType.h"
#include "game/platform_bridge/MainThreadProxy.h"

class MyAds : public engine::Behaviour {
public:
    using Action = std::function<void()>;

    // A caller's callbacks for one ad request, in the bridge's order; any may be left empty.
    struct AdActions {
        Action actionLoaded{};
        Action actionLoadFailed{};
        Action actionShowed{};
        Action actionShowFailed{};
        Action actionClicked{};
        Action actionReward{};
        Action actionClosed{};
    };

    // Implements the bridge's BridgeAdCallback: logs each call with its label and runs the
    // matching action if there is one. One per request; the bridge holds the only reference.
    class AdCallback final : public MainThreadProxy {
    public:
        AdCallback(std::string label, AdActions actions);

        // Takes new actions for the next request through this callback (the label stays).
        void Rearm(AdActions actions);

        std::string name;  // the request's label, for log lines only
        Action actionLoaded;
        Action actionLoadFailed;
        Action actionShowed;
        Action actionShowFailed;
        Action actionClicked;
        Action actionReward;
        Action actionClosed;

    private:
        friend class MyAds;
        void LogCall(const char* method);

        std::string line_;  // the log line's text, kept so a reused callback logs without allocating
        // Set for an interstitial video: its close lets the owner ask for the next one,
        // and the timer's own request restarts the timer.
        engine::Ref<MyAds> videoOwner_;
        bool restartsTimer_ = false;
    };

    // Implements the bridge's BridgeExitListener: the end of the exit flow lets the back
    // key ask again.
    class ExitCallback final : public MainThreadProxy {
    public:
        explicit ExitCallback(std::string label);

        std::string name;  // for its log line
    };

    // The first MyAds created; never cleared. Absent only before that (or once the engine
    // that held it is gone).
    static engine::Ref<MyAds> instance;

    bool canExitApp = false;  // an exit request may be sent; true from the first frame
    bool exitObj = false;     // inside the one-second window after a first back press
    engine::java::JavaObject joActivity;
    std::shared_ptr<engine::java::JavaClass> jcBridgeAdManager;
    std::shared_ptr<engine::java::JavaClass> jcBridgeExitManager;
    std::shared_ptr<engine::java::JavaClass> jcAppUtils;

    // The requests. The activity is this component's; the class handles are `instance`'s.
    // The overloads without arguments are the ones scene data may bind.
    void ShowBannerAd();
    void ShowBannerAd(AdActions actions);
    void HideBannerAd();
    void ShowInterAd();
    void ShowInterAd(AdActions actions);
    // Dropped silently, callbacks and all, while an interstitial video is showing.
    void ShowInterVideoAd();
    void ShowInterVideoAd(AdActions actions);
    void ShowRewardAd(const std::string& rewardMsg);
    void ShowRewardAd(const std::string& rewardMsg, AdActions actions);
    void PreloadAd(BridgeAdType adType);
    void ExitApp();
    // Application queries; nothing when the class is missing or Java returned null.
    std::optional<std::string> GetPkgName();
    std::optional<std::string> GetPrivacyUrl();
    std::optional<std::string> GetShareInfo();
    std::optional<std::string> GetScoreUrl();
    // Kept for scene data that binds it; the bridge initialises itself.
    void InitSdk() {}

    void Awake() override;
    void Start() override;
    void Update() override;
    void DumpState(nlohmann::ordered_json& out) const override;

private:
    void StartInterstitialTimer();
    void ShowInterVideo(AdActions actions, bool restartsTimer);
    engine::FrameTask InterstitialTimer();
    engine::FrameTask ExitWindow();
    std::optional<std::string> Query(const char* name, const char* method);

    // From the moment an interstitial video is requested until the bridge reports it closed.
    bool InterAdShowing = false;
    // The interstitial video's callback, used again once the bridge holds it no more, and
    // the call's argument list, refilled each time: an interstitial every 30 s allocates
    // nothing after the first.
    std::shared_ptr<AdCallback> videoCallback_;
    std::vector<engine::java::JavaValue> videoArgs_;
};
