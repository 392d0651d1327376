package com.larkmoor.DeviceUtil;

/** A device utility with none of the static String methods the game asks for. */
public final class AnalysisUtil {
    public AnalysisUtil() {}

    // An instance method and a wrong return type: neither is the static String method.
    public String getDeviceID() { return "instance"; }
    public static int getVersion() { return 7; }
}
