package com.forgeland.app;

/**
 * The desktop's stand-in for the host activity holder: on a phone the host's activity class
 * keeps the running activity here; on the desktop there is one plain object for it.
 */
public final class GameActivity {
    public static GameActivity currentActivity = new GameActivity();

    @Override
    public String toString() {
        return "desktop GameActivity";
    }
}
