package com.larkmoor.vantor;

import android.app.Activity;
import android.content.Context;
import android.content.SharedPreferences;
import android.os.Bundle;

import com.larkmoor.DeviceUtil.AnalysisUtil;

/**
 * The host activity. Starts the native game and answers its two calls over JNI. Both are
 * static because the game finds them by class and method name at every call.
 */
public class VantorActivity extends Activity {
    private static final String PREFERENCES = "vantor";
    private static final String KEY_MUSIC = "music";

    private static VantorActivity sInstance;

    static {
        System.loadLibrary("vantor");
    }

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        super.onCreate(savedInstanceState);
        sInstance = this;
        AnalysisUtil.init(this);
        // The GL surface view and the engine's frame loop are set up by the engine's host
        // classes; they forward touches and the pause / resume events to the native side.
    }

    @Override
    protected void onDestroy() {
        if (sInstance == this) {
            sInstance = null;
        }
        super.onDestroy();
    }

    /** The player's sound setting: on unless turned off in the host's settings. */
    public static boolean isMusicEnabled() {
        VantorActivity activity = sInstance;
        if (activity == null) {
            return true;
        }
        SharedPreferences preferences =
                activity.getSharedPreferences(PREFERENCES, Context.MODE_PRIVATE);
        return preferences.getBoolean(KEY_MUSIC, true);
    }

    /** Called from the native main thread; the activity must be finished on the UI thread. */
    public static void exitGame() {
        final VantorActivity activity = sInstance;
        if (activity == null) {
            return;
        }
        activity.runOnUiThread(new Runnable() {
            @Override
            public void run() {
                activity.finish();
                System.exit(0);
            }
        });
    }
}
