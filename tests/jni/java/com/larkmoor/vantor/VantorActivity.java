package com.larkmoor.vantor;

/** Stands in for the host activity: answers the game's calls and counts them. */
public final class VantorActivity {
    public static boolean musicEnabled = true;
    public static int isMusicEnabledCalls = 0;
    public static int exitGameCalls = 0;
    public static boolean throwFromIsMusicEnabled = false;

    private VantorActivity() {}

    public static boolean isMusicEnabled() {
        isMusicEnabledCalls++;
        if (throwFromIsMusicEnabled) {
            throw new IllegalStateException("settings not ready");
        }
        return musicEnabled;
    }

    public static void exitGame() {
        exitGameCalls++;
    }
}
