#pragma once

#include "host/HostBridge.h"

#include <string>

/// The host bridge of the Android build: static Java methods called over JNI on the calling
/// thread. Class and method are looked up afresh at every call. A missing class or method, or
/// a Java exception, gives the default (music on, no quitting, empty text) and a log line.
class JniHostBridge : public HostBridge {
public:
    /// The host activity: static boolean isMusicEnabled() and static void exitGame().
    static constexpr const char* kActivityClass = "com/larkmoor/vantor/VantorActivity";
    /// The device utility: one static String method per device fact.
    static constexpr const char* kDeviceUtilClass = "com/larkmoor/DeviceUtil/AnalysisUtil";

    /// Other class names are for tests that need a class the VM does not have.
    explicit JniHostBridge(std::string activityClass = kActivityClass,
                           std::string deviceUtilClass = kDeviceUtilClass);

    bool isMusicEnabled() override;
    void exitGame() override;
    std::string deviceString(const std::string& method) override;

private:
    std::string _activityClass;
    std::string _deviceUtilClass;
};
