package com.larkmoor.DeviceUtil;

import android.content.Context;
import android.content.pm.PackageInfo;
import android.content.pm.PackageManager;
import android.net.ConnectivityManager;
import android.net.NetworkInfo;
import android.os.Build;
import android.provider.Settings;
import android.telephony.TelephonyManager;
import android.util.DisplayMetrics;

import java.util.Locale;
import java.util.TimeZone;

/**
 * Device and build facts for the game's analytics, one static String method each. Every
 * method answers with the empty text rather than failing: the game sends what it gets.
 */
public final class AnalysisUtil {
    private static final String CHANNEL_ID = "1001";
    private static final String CHANNEL_TYPE = "official";

    private static Context sContext;

    private AnalysisUtil() {}

    /** Called once by the activity before the native game starts. */
    public static void init(Context context) {
        sContext = context.getApplicationContext();
    }

    public static String getDeviceID() {
        if (sContext == null) {
            return "";
        }
        String id = Settings.Secure.getString(sContext.getContentResolver(),
                Settings.Secure.ANDROID_ID);
        return id == null ? "" : id;
    }

    public static String getAndroidVersion() {
        return Build.VERSION.RELEASE;
    }

    public static String getPhoneModel() {
        return Build.MODEL;
    }

    public static String getOperator() {
        TelephonyManager telephony = telephony();
        String operator = telephony == null ? null : telephony.getNetworkOperator();
        return operator == null ? "" : operator;
    }

    public static String getAccess() {
        if (sContext == null) {
            return "";
        }
        ConnectivityManager connectivity =
                (ConnectivityManager) sContext.getSystemService(Context.CONNECTIVITY_SERVICE);
        NetworkInfo network = connectivity == null ? null : connectivity.getActiveNetworkInfo();
        if (network == null || !network.isConnected()) {
            return "none";
        }
        return network.getType() == ConnectivityManager.TYPE_WIFI ? "wifi" : "mobile";
    }

    public static String getCountry() {
        return Locale.getDefault().getCountry();
    }

    public static String getTimeZone() {
        return TimeZone.getDefault().getID();
    }

    public static String getLanguage() {
        return Locale.getDefault().getLanguage();
    }

    /** The subscriber id needs a permission the game does not ask for: always empty. */
    public static String getIMSI() {
        return "";
    }

    public static String getDeviceIDType() {
        return "android_id";
    }

    public static String getPackageName() {
        return sContext == null ? "" : sContext.getPackageName();
    }

    public static String getVersion() {
        if (sContext == null) {
            return "";
        }
        try {
            PackageInfo info =
                    sContext.getPackageManager().getPackageInfo(sContext.getPackageName(), 0);
            return info.versionName == null ? "" : info.versionName;
        } catch (PackageManager.NameNotFoundException e) {
            return "";
        }
    }

    public static String getScreenResolution() {
        if (sContext == null) {
            return "";
        }
        DisplayMetrics metrics = sContext.getResources().getDisplayMetrics();
        return metrics.widthPixels + "x" + metrics.heightPixels;
    }

    public static String getChannelID() {
        return CHANNEL_ID;
    }

    public static String getChannelType() {
        return CHANNEL_TYPE;
    }

    private static TelephonyManager telephony() {
        if (sContext == null) {
            return null;
        }
        return (TelephonyManager) sContext.getSystemService(Context.TELEPHONY_SERVICE);
    }
}
