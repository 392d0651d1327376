// The JNI host bridge against an older host whose classes lack the methods the game calls
// (absent, or with another signature, or not static): every call gives its default, logs the
// failed lookup and leaves no Java exception behind.
#include "JvmEnvironment.h"

#include "base/Log.h"
#include "host/HostBridge.h"
#include "host/PlatformInfo.h"
#include "host/jni/JniHostBridge.h"
#include "host/zrAnalysisForAndroid.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using testsupport::LogCapture;

namespace {

const char* const kActivity = "com/larkmoor/vantor/VantorActivity";

class JniMissingMethodTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(JvmEnvironment::env(), nullptr);
        HostBridge::install(std::make_shared<JniHostBridge>());
    }
    void TearDown() override {
        HostBridge::install(nullptr);
        EXPECT_FALSE(JvmEnvironment::env()->ExceptionCheck());
    }
};

TEST_F(JniMissingMethodTest, MusicIsOnWhenTheActivityHasNoBooleanIsMusicEnabled) {
    LogCapture log;
    EXPECT_TRUE(PlatformInfo::isMusicEnabled());
    EXPECT_EQ(log.lines, std::vector<std::string>{"JNI: static method "
                                                  "com/larkmoor/vantor/VantorActivity."
                                                  "isMusicEnabled()Z not found"});
    // The int method of the same name is not called in its place.
    EXPECT_EQ(JvmEnvironment::getStaticInt(kActivity, "isMusicEnabledCalls"), 0);
}

TEST_F(JniMissingMethodTest, ExitGameDoesNothingWhenTheActivityHasNone) {
    LogCapture log;
    PlatformInfo::exitGame();
    EXPECT_EQ(log.lines, std::vector<std::string>{"JNI: static method "
                                                  "com/larkmoor/vantor/VantorActivity."
                                                  "exitGame()V not found"});
}

TEST_F(JniMissingMethodTest, EveryDeviceFactIsEmpty) {
    // getDeviceID exists as an instance method and getVersion returns an int: neither counts.
    const char* const methods[] = {
        "getDeviceID",         "getAndroidVersion", "getPhoneModel",
        "getOperator",         "getAccess",         "getCountry",
        "getTimeZone",         "getLanguage",       "getIMSI",
        "getDeviceIDType",     "getPackageName",    "getVersion",
        "getScreenResolution", "getChannelID",      "getChannelType",
    };
    for (const char* method : methods) {
        SCOPED_TRACE(method);
        LogCapture log(LogCapture::kWithDebug);
        EXPECT_EQ(zrAnalysisForAndroid::getJavaString(method), "");
        const std::vector<std::string> expected = {
            std::string("JNI: static method com/larkmoor/DeviceUtil/AnalysisUtil.") + method +
                "()Ljava/lang/String; not found",
            "debug: " + std::string(method) + ":",
        };
        EXPECT_EQ(log.lines, expected);
        EXPECT_FALSE(JvmEnvironment::env()->ExceptionCheck());
    }
}

} // namespace
