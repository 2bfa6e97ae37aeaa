#pragma once
// Names of the ad and exit bridge's Java classes, methods and callbacks, and of the host
// activity holder: one list shared by the game's calls and the desktop simulation.
namespace game::bridge {

// The class that owns the game's Android activity, and its static field holding it.
inline constexpr char kActivityHolderClass[] = "com.forgeland.app.GameActivity";
inline constexpr char kCurrentActivityField[] = "currentActivity";

inline constexpr char kAdManagerClass[] = "com.forgeland.bridge.BridgeAdManager";
inline constexpr char kExitManagerClass[] = "com.forgeland.bridge.BridgeExitManager";
inline constexpr char kAppUtilsClass[] = "com.forgeland.bridge.common.AppUtils";
inline constexpr char kAdCallbackInterface[] = "com.forgeland.bridge.ad.BridgeAdCallback";
inline constexpr char kExitListenerInterface[] = "com.forgeland.bridge.ad.BridgeExitListener";

// Static methods. The activity comes first in every call.
namespace method {
inline constexpr char kShowBannerAd[] = "showBannerAd";          // (activity, BridgeAdCallback)
inline constexpr char kHideBannerAd[] = "hideBannerAd";          // (activity)
inline constexpr char kShowInterAd[] = "showInterAd";            // (activity, BridgeAdCallback)
inline constexpr char kShowInterVideoAd[] = "showInterVideoAd";  // (activity, BridgeAdCallback)
inline constexpr char kShowRewardAd[] = "showRewardAd";          // (activity, String msg, BridgeAdCallback)
inline constexpr char kPreloadAd[] = "preloadAd";                // (activity, int adType)
inline constexpr char kExitApp[] = "exitApp";                    // (activity, BridgeExitListener)
inline constexpr char kGetPkgName[] = "getPkgName";              // (activity) -> String
inline constexpr char kGetPrivacyUrl[] = "getPrivacyUrl";        // (activity) -> String
inline constexpr char kGetShareInfo[] = "getShareInfo";          // (activity) -> String
inline constexpr char kGetScoreUrl[] = "getScoreUrl";            // (activity) -> String
}  // namespace method

// Methods the bridge calls on BridgeAdCallback and BridgeExitListener proxies.
namespace callback {
inline constexpr char kOnAdLoaded[] = "onAdLoaded";
inline constexpr char kOnAdLoadFailed[] = "onAdLoadFailed";
inline constexpr char kOnAdShowed[] = "onAdShowed";
inline constexpr char kOnAdShowFailed[] = "onAdShowFailed";
inline constexpr char kOnAdClicked[] = "onAdClicked";
inline constexpr char kOnAdReward[] = "onAdReward";  // (String)
inline constexpr char kOnAdClosed[] = "onAdClosed";
inline constexpr char kOnExit[] = "onExit";  // (boolean), on BridgeExitListener
}  // namespace callback

}  // namespace game::bridge
