package com.forgeland.bridge;

import com.forgeland.bridge.ad.BridgeAdCallback;
import com.forgeland.bridge.standin.StandIn;

/** Loads, shows and hides ads; every answer comes later, through the request's callback. */
public final class BridgeAdManager {
    private BridgeAdManager() {}

    public static void showBannerAd(Object activity, BridgeAdCallback callback) {
        StandIn.enter("showBannerAd");
        StandIn.showBanner(callback);
    }

    public static void hideBannerAd(Object activity) {
        StandIn.enter("hideBannerAd");
        StandIn.hideBanner();
    }

    public static void showInterAd(Object activity, BridgeAdCallback callback) {
        StandIn.enter("showInterAd");
        StandIn.request(StandIn.Kind.INTER, callback, "");
    }

    public static void showInterVideoAd(Object activity, BridgeAdCallback callback) {
        StandIn.enter("showInterVideoAd");
        StandIn.request(StandIn.Kind.INTER_VIDEO, callback, "");
    }

    public static void showRewardAd(Object activity, String rewardMsg, BridgeAdCallback callback) {
        StandIn.enter("showRewardAd");
        StandIn.request(StandIn.Kind.REWARD, callback, rewardMsg == null ? "" : rewardMsg);
    }

    /** The stand-in's ads are always ready: the call is only checked. */
    public static void preloadAd(Object activity, int adType) {
        StandIn.enter("preloadAd");
    }
}
