package com.forgeland.bridge.common;

import com.forgeland.bridge.standin.StandIn;

/** Application queries. */
public final class AppUtils {
    private AppUtils() {}

    public static String getPkgName(Object activity) {
        StandIn.enter("getPkgName");
        return StandIn.answer(0);
    }

    public static String getPrivacyUrl(Object activity) {
        StandIn.enter("getPrivacyUrl");
        return StandIn.answer(1);
    }

    public static String getShareInfo(Object activity) {
        StandIn.enter("getShareInfo");
        return StandIn.answer(2);
    }

    public static String getScoreUrl(Object activity) {
        StandIn.enter("getScoreUrl");
        return StandIn.answer(3);
    }
}
