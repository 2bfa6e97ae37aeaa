/*
 * Simulates the Java bridge in process: a static call is looked up in one table, checked against
 * that row's parameters and run by a member function. Ad and exit requests become flows in ads_
 * and exits_, and Update moves them on by comparing the given time with their due times. Callbacks
 * go to the Java proxies through the dispatcher. A flow copies its delays and outcome from the
 * settings when it is requested, so a later change of settings reaches later requests alone.
 */
#include "game/platform_bridge/DesktopBridgeBackend.h"

#include <utility>

#include "engine/log/Assert.h"
#include "game/platform_bridge/BridgeNames.h"
#include "engine/java/JavaProxy.h"
#include "engine/log/Log.h"

namespace game::bridge {

using engine::java::DescribeArgs;
namespace Log = engine::Log;
namespace {

// Real time summed from frame lengths lands a hair below whole values (300 frames of 1/60 s
// fall short of 5 s); without slack a callback would slip one frame late.
constexpr double kTimeSlack = 1e-9;

// For a due time of 5, a now of 4.9999999995 counts as reached: the gap of 5e-10 is smaller than
// the slack.
bool Reached(double now, double due) { return now + kTimeSlack >= due; }

// Each field is judged by itself, so a loadDelay of -1 falls back to the default while a valid
// exitDelay beside it is kept. NaN fails the comparison too and is replaced.
DesktopBridgeSettings Checked(DesktopBridgeSettings settings) {
    const DesktopBridgeSettings defaults;
    if (!FL_CHECK(settings.loadDelay >= 0, "DesktopBridgeSettings.loadDelay must be >= 0; using the default"))
        settings.loadDelay = defaults.loadDelay;
    if (!FL_CHECK(settings.adCloseAfter >= 0,
                  "DesktopBridgeSettings.adCloseAfter must be >= 0 (0 never closes); using the default"))
        settings.adCloseAfter = defaults.adCloseAfter;
    if (!FL_CHECK(settings.exitDelay >= 0, "DesktopBridgeSettings.exitDelay must be >= 0; using the default"))
        settings.exitDelay = defaults.exitDelay;
    return settings;
}

}  // namespace

// The one table behind both Call's dispatch and the call counters. It is built on first use and
// shared by all instances, which works because its rows hold member function pointers rather than
// bound objects.
const std::vector<DesktopBridgeBackend::StaticMethod>& DesktopBridgeBackend::StaticMethods() {
    using P = Param;
    // The bool says whether the method returns a String. The parameter positions must agree with
    // the indexes the handlers read: the callback is argument 1 for showInterAd but 2 for
    // showRewardAd, where the message comes first.
    static const std::vector<StaticMethod> methods = {
        {kAdManagerClass, method::kShowBannerAd, {P::Activity, P::AdCallback}, false, &DesktopBridgeBackend::ShowBannerAd},
        {kAdManagerClass, method::kHideBannerAd, {P::Activity}, false, &DesktopBridgeBackend::HideBannerAd},
        {kAdManagerClass, method::kShowInterAd, {P::Activity, P::AdCallback}, false, &DesktopBridgeBackend::ShowInterAd},
        {kAdManagerClass, method::kShowInterVideoAd, {P::Activity, P::AdCallback}, false,
         &DesktopBridgeBackend::ShowInterVideoAd},
        {kAdManagerClass, method::kShowRewardAd, {P::Activity, P::String, P::AdCallback}, false,
         &DesktopBridgeBackend::ShowRewardAd},
        {kAdManagerClass, method::kPreloadAd, {P::Activity, P::Int}, false, &DesktopBridgeBackend::PreloadAd},
        {kExitManagerClass, method::kExitApp, {P::Activity, P::ExitListener}, false, &DesktopBridgeBackend::ExitApp},
        {kAppUtilsClass, method::kGetPkgName, {P::Activity}, true, &DesktopBridgeBackend::GetPkgName},
        {kAppUtilsClass, method::kGetPrivacyUrl, {P::Activity}, true, &DesktopBridgeBackend::GetPrivacyUrl},
        {kAppUtilsClass, method::kGetShareInfo, {P::Activity}, true, &DesktopBridgeBackend::GetShareInfo},
        {kAppUtilsClass, method::kGetScoreUrl, {P::Activity}, true, &DesktopBridgeBackend::GetScoreUrl},
    };
    return methods;
}

// Gives the wording for Call's mismatch message. The final return covers a value outside the enum.
std::string DesktopBridgeBackend::ParamText(Param param) {
    switch (param) {
        case Param::Activity: return "activity";
        case Param::String: return "String";
        case Param::Int: return "int";
        case Param::AdCallback: return bridge::kAdCallbackInterface;
        case Param::ExitListener: return bridge::kExitListenerInterface;
    }
    return "?";
}

// Java's null fits every reference parameter; a proxy must implement the parameter's interface.
bool DesktopBridgeBackend::Fits(Param param, const JavaValue& arg) {
    // Settled before the switch, because an untyped null holds none of the types tested there.
    // Java's int is a primitive and has no null.
    if (std::holds_alternative<std::nullptr_t>(arg)) return param != Param::Int;
    switch (param) {
        case Param::Activity: return std::holds_alternative<JavaObject>(arg);
        case Param::String: return std::holds_alternative<std::string>(arg);
        case Param::Int: return std::holds_alternative<std::int32_t>(arg);
        case Param::AdCallback:
        case Param::ExitListener: {
            const auto* proxy = std::get_if<std::shared_ptr<JavaProxy>>(&arg);
            if (!proxy) return false;
            // A proxy pointer can be empty as well. It has no interface name to compare and counts
            // as Java's null.
            if (!*proxy) return true;
            return (*proxy)->InterfaceName() ==
                   (param == Param::AdCallback ? bridge::kAdCallbackInterface : bridge::kExitListenerInterface);
        }
    }
    return false;
}

// The activity is a mere token: one allocated byte gives the handle something non-null to point
// at, and the class name goes with it.
DesktopBridgeBackend::DesktopBridgeBackend(MainThreadDispatcher& dispatcher, DesktopBridgeSettings settings)
    : dispatcher_(dispatcher),
      settings_(Checked(std::move(settings))),
      activity_(std::make_shared<char>(), bridge::kActivityHolderClass) {
    // Room for the usual flows and a count for every method, made now: a request in the
    // middle of play then allocates nothing here.
    ads_.reserve(8);
    exits_.reserve(2);
    for (const auto& known : StaticMethods()) callCounts_.emplace(known.name, 0);
}

// The activity holder is known for its static field and the two interfaces for their proxies; none
// of the three has a row in the method table.
bool DesktopBridgeBackend::HasClass(const std::string& className) {
    for (const char* known : {kActivityHolderClass, kAdManagerClass, kExitManagerClass, kAppUtilsClass,
                              kAdCallbackInterface, kExitListenerInterface})
        if (className == known) return true;
    return false;
}

void DesktopBridgeBackend::CallStatic(const std::string& className, const std::string& method,
                                      const std::vector<JavaValue>& args) {
    // The false tells Call that no String is expected, so a method that returns one is logged and
    // not run.
    Call(className, method, args, false);
}

std::optional<std::string> DesktopBridgeBackend::CallStaticString(const std::string& className,
                                                                  const std::string& method,
                                                                  const std::vector<JavaValue>& args) {
    return Call(className, method, args, true);
}

// Counts by method name alone, whatever the class. Refused calls are included, since Call counts
// before it checks anything.
std::size_t DesktopBridgeBackend::CallCount(const std::string& method) const {
    auto it = callCounts_.find(method);
    return it == callCounts_.end() ? 0 : it->second;
}

// Every successful lookup hands out the same activity. Another class or field is logged and gives
// an empty object.
JavaObject DesktopBridgeBackend::GetStaticObject(const std::string& className, const std::string& field) {
    if (className == bridge::kActivityHolderClass && field == bridge::kCurrentActivityField) return activity_;
    Log::Error("Desktop bridge: no static object field " + className + "." + field);
    return {};
}

// Records and counts the call, then checks that the method exists, that the kind of result matches
// and that the arguments fit. A failed check is logged and returns no value without starting a
// flow, so handlers run only on arguments that passed Fits.
std::optional<std::string> DesktopBridgeBackend::Call(const std::string& className, const std::string& method,
                                                      const std::vector<JavaValue>& args, bool wantsString) {
    if (settings_.keepCallHistory) {
        calls_.push_back({className, method, DescribeArgs(args)});
        // Dropping the oldest entry after each push caps the history at kCallHistory calls.
        if (calls_.size() > kCallHistory) calls_.pop_front();
    }
    ++callCounts_[method];
    // Only an error line needs the call's text.
    auto call = [&] { return className + "." + method + "(" + DescribeArgs(args) + ")"; };

    // Class and method name pick the row and parameters play no part, so overloads cannot be told
    // apart: of two rows with equal names the last would win.
    const StaticMethod* found = nullptr;
    for (const auto& candidate : StaticMethods())
        if (className == candidate.className && method == candidate.name) found = &candidate;
    if (!found) {
        Log::Error("Desktop bridge: no static method " + call());
        return std::nullopt;
    }
    // In JNI the return type is part of a method's signature, and the same strictness holds here:
    // getScoreUrl through CallStatic is refused, and so is showBannerAd through CallStaticString.
    if (found->returnsString != wantsString) {
        Log::Error("Desktop bridge: " + call() + (found->returnsString ? " returns a String: call it for a string result"
                                                                    : " returns nothing: call it for no result"));
        return std::nullopt;
    }
    // The counts are compared first so that one index can walk both lists. showRewardAd with two
    // arguments fails at 2 against 3, and no argument is looked at.
    bool fits = args.size() == found->params.size();
    for (std::size_t i = 0; fits && i < args.size(); ++i) fits = Fits(found->params[i], args[i]);
    if (!fits) {
        std::string expected;
        for (Param p : found->params) expected += (expected.empty() ? "" : ", ") + ParamText(p);
        Log::Error("Desktop bridge: " + call() + " does not match " + method + "(" + expected + ")");
        return std::nullopt;
    }
    return (this->*found->run)(args);
}

// Takes the time once per frame. A repeated time is accepted, but an earlier one is refused before
// any flow moves. The first call has nothing to compare with and accepts any time.
void DesktopBridgeBackend::Update(double realTimeSeconds) {
    if (now_ && !FL_CHECK(realTimeSeconds >= *now_,
                          "DesktopBridgeBackend::Update: real time went back; pass the Clock's real time"))
        return;
    now_ = realTimeSeconds;

    // Finished flows leave in place (order kept), so a frame with flows still waiting
    // allocates nothing.
    size_t keep = 0;
    for (size_t i = 0; i < ads_.size(); ++i) {
        AdFlow& ad = ads_[i];
        // A request made before the first Update copied an empty now_, so its delay starts with
        // this frame: if the first time is 12 and the load delay 1, the ad is due at 13.
        if (!ad.requestedAt) ad.requestedAt = realTimeSeconds;
        if (Advance(ad, realTimeSeconds)) continue;
        // With flows A, B and C of which B has finished, A stays, C moves into slot 1 and keep
        // ends at 2, so the erase below drops the last slot. The test avoids moving a flow onto
        // itself, which could empty it.
        if (keep != i) ads_[keep] = std::move(ad);
        ++keep;
    }
    ads_.erase(ads_.begin() + static_cast<std::ptrdiff_t>(keep), ads_.end());

    keep = 0;
    for (size_t i = 0; i < exits_.size(); ++i) {
        ExitFlow& exit = exits_[i];
        if (!exit.requestedAt) exit.requestedAt = realTimeSeconds;
        // A waiting flow ignores its delay and stays until AnswerExit ends it.
        if (exit.waits || !Reached(realTimeSeconds, *exit.requestedAt + exit.delay)) {
            if (keep != i) exits_[keep] = std::move(exit);
            ++keep;
            continue;
        }
        // A false result leaves an earlier confirmation standing.
        if (exit.result) exitConfirmed_ = true;
        PostToProxy(exit.listener, bridge::callback::kOnExit, {exit.result});
    }
    exits_.erase(exits_.begin() + static_cast<std::ptrdiff_t>(keep), exits_.end());
}

// Returns true once the flow has ended and can be dropped. One call may pass several stages: an
// interstitial requested at 10 with a load delay of 1 and a close time of 5 is due to show at 11
// and close at 16, so a first look at 20 posts loaded, showed and closed in that order.
bool DesktopBridgeBackend::Advance(AdFlow& ad, double now) {
    using namespace callback;
    // Both due times are counted from the request, not from the frame that noticed them, so long
    // frames do not add up to a later close.
    const double shownAt = *ad.requestedAt + ad.loadDelay;
    if (!ad.shown) {
        if (!Reached(now, shownAt)) return false;
        // A failed load ends the flow with no show or close callback. It wins when failShow is set
        // too, and that flag is then spent on the same ad.
        if (ad.failLoad) {
            PostToProxy(ad.callback, kOnAdLoadFailed);
            return true;
        }
        PostToProxy(ad.callback, kOnAdLoaded);
        if (ad.failShow) {
            PostToProxy(ad.callback, kOnAdShowFailed);
            return true;
        }
        PostToProxy(ad.callback, kOnAdShowed);
        // Keeps later updates from posting the load and show callbacks again, and marks the ad for
        // HideBannerAd and ClickShownAds.
        ad.shown = true;
    }
    // Banners do not close by time. A closeAfter of 0 has to be tested separately, since as a
    // plain delay it would close the ad in the frame that shows it.
    if (ad.kind == AdKind::Banner || ad.closeAfter == 0 || !Reached(now, shownAt + ad.closeAfter)) return false;
    // The reward is posted just before the close, so a reward ad that never closes never pays out.
    if (ad.kind == AdKind::Reward) PostToProxy(ad.callback, kOnAdReward, {ad.rewardMsg});
    PostToProxy(ad.callback, kOnAdClosed);
    return true;
}

void DesktopBridgeBackend::PostToProxy(const std::shared_ptr<JavaProxy>& proxy, const char* method,
                                       std::vector<JavaValue> args) {
    // A request without a callback still runs its whole flow, silently. Otherwise the posted call
    // holds its own share of the proxy, so the flow may be erased right after posting.
    if (!proxy) return;
    // `method` is one of the callback names, which live for the whole run; kept as a
    // pointer the posted call fits the dispatcher's inline storage.
    dispatcher_.Post([proxy, method, args = std::move(args)] { proxy->Invoke(method, args); });
}

void DesktopBridgeBackend::RequestAd(AdKind kind, const std::vector<JavaValue>& args, std::size_t callbackIndex,
                                     std::string rewardMsg) {
    const auto* callback = ArgAt<std::shared_ptr<JavaProxy>>(args, callbackIndex);
    // The start time is that of the latest Update. The failure flags are taken and cleared
    // together, so a set flag hits one ad, the next requested, whatever its kind.
    ads_.push_back(AdFlow{
        .kind = kind,
        .callback = callback ? *callback : nullptr,
        .rewardMsg = std::move(rewardMsg),
        .requestedAt = now_,
        .loadDelay = settings_.loadDelay,
        .closeAfter = settings_.adCloseAfter,
        .failLoad = std::exchange(failNextLoad_, false),
        .failShow = std::exchange(failNextShow_, false),
    });
}

std::optional<std::string> DesktopBridgeBackend::ShowBannerAd(const std::vector<JavaValue>& args) {
    // One banner slot: a new request takes it over and the old callback hears nothing more.
    std::erase_if(ads_, [](const AdFlow& ad) { return ad.kind == AdKind::Banner; });
    RequestAd(AdKind::Banner, args, 1, {});
    return std::nullopt;
}

std::optional<std::string> DesktopBridgeBackend::HideBannerAd(const std::vector<JavaValue>&) {
    // The predicate also posts, which works because erase_if tests each flow exactly once. A
    // banner still loading goes without a close callback, as it was never shown.
    std::erase_if(ads_, [this](const AdFlow& ad) {
        if (ad.kind != AdKind::Banner) return false;
        if (ad.shown) PostToProxy(ad.callback, bridge::callback::kOnAdClosed);
        return true;
    });
    return std::nullopt;
}

std::optional<std::string> DesktopBridgeBackend::ShowInterAd(const std::vector<JavaValue>& args) {
    RequestAd(AdKind::Inter, args, 1, {});
    return std::nullopt;
}

std::optional<std::string> DesktopBridgeBackend::ShowInterVideoAd(const std::vector<JavaValue>& args) {
    RequestAd(AdKind::InterVideo, args, 1, {});
    return std::nullopt;
}

std::optional<std::string> DesktopBridgeBackend::ShowRewardAd(const std::vector<JavaValue>& args) {
    const auto* msg = ArgAt<std::string>(args, 1);
    // The message sits between activity and callback, hence index 2. It is kept in the flow and
    // handed back with onAdReward; a null message is stored as an empty string.
    RequestAd(AdKind::Reward, args, 2, msg ? *msg : std::string());
    return std::nullopt;
}

// No flow or setting changes here, so a later show request still waits its full load delay.
std::optional<std::string> DesktopBridgeBackend::PreloadAd(const std::vector<JavaValue>&) {
    // Simulated ads are always ready; the call is only recorded.
    return std::nullopt;
}

std::optional<std::string> DesktopBridgeBackend::ExitApp(const std::vector<JavaValue>& args) {
    const auto* listener = ArgAt<std::shared_ptr<JavaProxy>>(args, 1);
    // A second request while one is open adds another flow, and each listener gets its own answer.
    exits_.push_back(ExitFlow{
        .listener = listener ? *listener : nullptr,
        .requestedAt = now_,
        .delay = settings_.exitDelay,
        .result = settings_.exitResult,
        .waits = settings_.exitWaitsForAnswer,
    });
    return std::nullopt;
}

// This and the three getters below answer at once from the settings, with no flow and no need for
// an Update.
std::optional<std::string> DesktopBridgeBackend::GetPkgName(const std::vector<JavaValue>&) {
    return settings_.packageName;
}
std::optional<std::string> DesktopBridgeBackend::GetPrivacyUrl(const std::vector<JavaValue>&) {
    return settings_.privacyUrl;
}
std::optional<std::string> DesktopBridgeBackend::GetShareInfo(const std::vector<JavaValue>&) {
    return settings_.shareInfo;
}
std::optional<std::string> DesktopBridgeBackend::GetScoreUrl(const std::vector<JavaValue>&) {
    return settings_.scoreUrl;
}

void DesktopBridgeBackend::SetLoadDelay(double seconds) {
    // A refused value leaves the present delay in force, unlike in the constructor, which falls
    // back to the default.
    if (FL_CHECK(seconds >= 0, "DesktopBridgeBackend::SetLoadDelay: the delay must be >= 0"))
        settings_.loadDelay = seconds;
}

// Ads already requested keep the time they copied: a change from 5 to 0 does not hold them open.
void DesktopBridgeBackend::SetAdCloseAfter(double seconds) {
    if (FL_CHECK(seconds >= 0, "DesktopBridgeBackend::SetAdCloseAfter: the time must be >= 0 (0 never closes)"))
        settings_.adCloseAfter = seconds;
}

void DesktopBridgeBackend::SetExitOutcome(bool result, double delaySeconds) {
    // Checked before either assignment, so a bad delay leaves the result unchanged as well.
    if (!FL_CHECK(delaySeconds >= 0, "DesktopBridgeBackend::SetExitOutcome: the delay must be >= 0")) return;
    settings_.exitResult = result;
    settings_.exitDelay = delaySeconds;
}

// Answers every open flow, timed ones included, with the given value in place of the flow's own
// result. With no flow open, even a yes confirms nothing.
void DesktopBridgeBackend::AnswerExit(bool quits) {
    if (exits_.empty()) return;
    if (quits) exitConfirmed_ = true;
    for (const ExitFlow& exit : exits_) PostToProxy(exit.listener, bridge::callback::kOnExit, {quits});
    // Without this, Update would answer the timed flows a second time.
    exits_.clear();
}

// Reaches every ad on show, banners included, and skips those still loading. A click does not end
// the flow, so the same ad can be clicked again.
void DesktopBridgeBackend::ClickShownAds() {
    for (const auto& ad : ads_)
        if (ad.shown) PostToProxy(ad.callback, bridge::callback::kOnAdClicked);
}

}  // namespace game::bridge
