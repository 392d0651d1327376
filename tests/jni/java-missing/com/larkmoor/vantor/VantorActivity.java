package com.larkmoor.vantor;

/** An activity of an older host: isMusicEnabled has another signature, exitGame is absent. */
public final class VantorActivity {
    public static int isMusicEnabledCalls = 0;

    private VantorActivity() {}

    public static int isMusicEnabled() {
        isMusicEnabledCalls++;
        return 0;
    }
}
