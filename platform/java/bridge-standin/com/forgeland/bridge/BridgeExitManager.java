package com.forgeland.bridge;

import com.forgeland.bridge.ad.BridgeExitListener;
import com.forgeland.bridge.standin.StandIn;

/** Runs the exit flow; the listener hears how it ended. */
public final class BridgeExitManager {
    private BridgeExitManager() {}

    public static void exitApp(Object activity, BridgeExitListener listener) {
        StandIn.enter("exitApp");
        StandIn.exit(listener);
    }
}
