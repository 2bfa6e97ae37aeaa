package com.forgeland.bridge.ad;

/** What the bridge tells about one ad request. */
public interface BridgeAdCallback {
    void onAdLoaded();
    void onAdLoadFailed();
    void onAdShowed();
    void onAdShowFailed();
    void onAdClicked();
    void onAdReward(String message);
    void onAdClosed();
}
