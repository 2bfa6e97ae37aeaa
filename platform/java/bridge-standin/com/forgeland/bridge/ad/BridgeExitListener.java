package com.forgeland.bridge.ad;

/** The end of the exit flow: `quit` is true when the player chose to leave. */
public interface BridgeExitListener {
    void onExit(boolean quit);
}
