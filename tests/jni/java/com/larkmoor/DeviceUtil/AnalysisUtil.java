package com.larkmoor.DeviceUtil;

/** Stands in for the device utility: fixed answers the tests know. */
public final class AnalysisUtil {
    private AnalysisUtil() {}

    public static String getDeviceID() { return "358240051111110"; }
    public static String getAndroidVersion() { return "13"; }
    // Non-ASCII on purpose: CJK (three UTF-8 bytes) and a rocket outside the basic plane.
    public static String getPhoneModel() { return "Pixel \u6D4B\u8BD5 \uD83D\uDE80"; }
    public static String getOperator() { return "46001"; }
    public static String getAccess() { return "wifi"; }
    public static String getCountry() { return "CN"; }
    public static String getTimeZone() { return "Asia/Shanghai"; }
    public static String getLanguage() { return "zh"; }
    public static String getIMSI() { return "460011234567890"; }
    public static String getDeviceIDType() { return "imei"; }
    public static String getPackageName() { return "com.larkmoor.vantor"; }
    public static String getVersion() { return "1.2.3"; }
    public static String getScreenResolution() { return "1080x2340"; }
    public static String getChannelID() { return "1001"; }
    public static String getChannelType() { return "official"; }

    // Odd answers a real host can give.
    public static String getNothing() { return null; }
    public static String getLoneSurrogate() { return "a\uD800b"; }
    public static String getBroken() { throw new RuntimeException("no telephony service"); }
}
