// The JNI host bridge against the full stand-in host: every call reaches Java, answers come
// back as UTF-8, and odd answers (null, a Java exception, a missing class) give the defaults.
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
#include <thread>
#include <vector>

using testsupport::LogCapture;

namespace {

// JNI's FindClass wants slashes between the package parts, not dots.
const char* const kActivity = "com/larkmoor/vantor/VantorActivity";

// Installs a fresh bridge for each test and puts the activity's static fields back to known
// values. The VM lives as long as the test program, so a flag or counter set by one test would
// otherwise still be there in the next.
class JniHostBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to come first: the setters below use the JNIEnv without checking it.
        ASSERT_NE(JvmEnvironment::env(), nullptr);
        JvmEnvironment::setStaticBoolean(kActivity, "musicEnabled", true);
        JvmEnvironment::setStaticBoolean(kActivity, "throwFromIsMusicEnabled", false);
        JvmEnvironment::setStaticInt(kActivity, "isMusicEnabledCalls", 0);
        JvmEnvironment::setStaticInt(kActivity, "exitGameCalls", 0);
        HostBridge::install(std::make_shared<JniHostBridge>());
    }
    void TearDown() override {
        HostBridge::install(nullptr);
        // A Java exception left pending would break the next JNI call of the game.
        EXPECT_FALSE(JvmEnvironment::env()->ExceptionCheck());
    }
    static int calls(const char* counter) {
        return JvmEnvironment::getStaticInt(kActivity, counter);
    }
};

TEST_F(JniHostBridgeTest, MusicSettingIsAskedOfTheActivityAtEveryCall) {
    // The setting changes between two calls of one test, so an answer kept from the first call
    // would fail the second. The counter confirms that Java was asked both times.
    JvmEnvironment::setStaticBoolean(kActivity, "musicEnabled", false);
    EXPECT_FALSE(PlatformInfo::isMusicEnabled());
    JvmEnvironment::setStaticBoolean(kActivity, "musicEnabled", true);
    EXPECT_TRUE(PlatformInfo::isMusicEnabled());
    EXPECT_EQ(calls("isMusicEnabledCalls"), 2);
    EXPECT_EQ(calls("exitGameCalls"), 0);
}

TEST_F(JniHostBridgeTest, ExitGameCallsTheActivityOnce) {
    PlatformInfo::exitGame();
    EXPECT_EQ(calls("exitGameCalls"), 1);
    EXPECT_EQ(calls("isMusicEnabledCalls"), 0);
}

TEST_F(JniHostBridgeTest, ASettingThatThrowsMeansMusicOn) {
    // With the field at false, the true expected below can only be the default and not the
    // activity's own answer.
    JvmEnvironment::setStaticBoolean(kActivity, "musicEnabled", false);
    JvmEnvironment::setStaticBoolean(kActivity, "throwFromIsMusicEnabled", true);
    LogCapture log;
    EXPECT_TRUE(PlatformInfo::isMusicEnabled());
    // One counted call shows that the method was found and entered before it threw; a failed
    // lookup would give the same default but leave 0.
    EXPECT_EQ(calls("isMusicEnabledCalls"), 1);
    EXPECT_TRUE(log.hasLine("JNI: isMusicEnabled threw an exception"));
}

struct DeviceFact {
    const char* method;
    const char* value;  // as the game receives it (UTF-8)
    const char* logged; // the value in the log line
};

TEST_F(JniHostBridgeTest, EveryDeviceFactArrivesAsUtf8AndIsLogged) {
    // The device ID and the IMSI reach the caller in full but are masked in the log: of 15 digits
    // the first 11 become asterisks and the last four stay. The phone model has a character
    // outside the basic plane, which standard UTF-8 writes in four bytes, while JNI's modified
    // UTF-8 would use six.
    const std::vector<DeviceFact> facts = {
        {"getDeviceID", "358240051111110", "***********1110"},
        {"getAndroidVersion", "13", "13"},
        {"getPhoneModel", "Pixel \xE6\xB5\x8B\xE8\xAF\x95 \xF0\x9F\x9A\x80",
         "Pixel \xE6\xB5\x8B\xE8\xAF\x95 \xF0\x9F\x9A\x80"},
        {"getOperator", "46001", "46001"},
        {"getAccess", "wifi", "wifi"},
        {"getCountry", "CN", "CN"},
        {"getTimeZone", "Asia/Shanghai", "Asia/Shanghai"},
        {"getLanguage", "zh", "zh"},
        {"getIMSI", "460011234567890", "***********7890"},
        {"getDeviceIDType", "imei", "imei"},
        {"getPackageName", "com.larkmoor.vantor", "com.larkmoor.vantor"},
        {"getVersion", "1.2.3", "1.2.3"},
        {"getScreenResolution", "1080x2340", "1080x2340"},
        {"getChannelID", "1001", "1001"},
        {"getChannelType", "official", "official"},
    };
    for (const DeviceFact& fact : facts) {
        SCOPED_TRACE(fact.method);
        // A new capture for each fact, so the comparison with a single line also proves that no
        // error was logged beside it.
        LogCapture log(LogCapture::kWithDebug);
        EXPECT_EQ(zrAnalysisForAndroid::getJavaString(fact.method), fact.value);
        EXPECT_EQ(log.lines, std::vector<std::string>{"debug: " + std::string(fact.method) + ":" +
                                                      fact.logged});
    }
}

TEST_F(JniHostBridgeTest, OddAnswersGiveTextNotFaults) {
    // These rows leave the logged field empty, since this loop compares the returned text alone.
    // The surrogate's text is written as two literals because a b right after \xBD would be read
    // as one more hex digit.
    const std::vector<DeviceFact> answers = {
        {"getNothing", "", ""}, // a null String
        {"getLoneSurrogate",
         "a\xEF\xBF\xBD"
         "b",
         ""},                  // half a pair: the replacement character
        {"getBroken", "", ""}, // throws
    };
    for (const DeviceFact& answer : answers) {
        SCOPED_TRACE(answer.method);
        EXPECT_EQ(zrAnalysisForAndroid::getJavaString(answer.method), answer.value);
        EXPECT_FALSE(JvmEnvironment::env()->ExceptionCheck());
    }
    // A throwing method leaves two lines: the error, and the usual debug line with nothing after
    // the colon.
    LogCapture log(LogCapture::kWithDebug);
    zrAnalysisForAndroid::getJavaString("getBroken");
    EXPECT_TRUE(log.hasLine("JNI: getBroken threw an exception"));
    EXPECT_TRUE(log.hasLine("debug: getBroken:"));
}

TEST_F(JniHostBridgeTest, AnUnknownFactIsEmptyAndTheLookupIsLogged) {
    LogCapture log(LogCapture::kWithDebug);
    EXPECT_EQ(zrAnalysisForAndroid::getJavaString("getFavouriteColour"), "");
    // The logged signature tells a maintainer what the lookup wants: a static method without
    // parameters that returns a String.
    EXPECT_TRUE(log.hasLine("JNI: static method com/larkmoor/DeviceUtil/AnalysisUtil."
                            "getFavouriteColour()Ljava/lang/String; not found"));
    EXPECT_TRUE(log.hasLine("debug: getFavouriteColour:"));
}

TEST_F(JniHostBridgeTest, MissingClassesGiveTheDefaults) {
    // Replaces the bridge that SetUp installed; TearDown removes this one in the same way.
    HostBridge::install(std::make_shared<JniHostBridge>("com/larkmoor/vantor/NoSuchActivity",
                                                        "com/larkmoor/NoSuchUtil"));
    LogCapture log;
    EXPECT_TRUE(PlatformInfo::isMusicEnabled());
    PlatformInfo::exitGame();
    EXPECT_EQ(zrAnalysisForAndroid::getJavaString("getDeviceID"), "");
    EXPECT_TRUE(log.hasLine("JNI: class com/larkmoor/vantor/NoSuchActivity not found"));
    EXPECT_TRUE(log.hasLine("JNI: class com/larkmoor/NoSuchUtil not found"));
    // The real activity was not reached instead.
    EXPECT_EQ(calls("isMusicEnabledCalls"), 0);
    EXPECT_EQ(calls("exitGameCalls"), 0);
}

// Counts the live Java threads in the caller's thread group and its subgroups. A native thread
// that stayed attached would still be among them.
int javaThreadCount(JNIEnv* env) {
    jclass thread = env->FindClass("java/lang/Thread");
    const jint count =
        env->CallStaticIntMethod(thread, env->GetStaticMethodID(thread, "activeCount", "()I"));
    EXPECT_FALSE(env->ExceptionCheck());
    env->DeleteLocalRef(thread);
    return count;
}

// The worker starts unattached, so the bridge has to attach it before it can call Java. GetEnv is
// asked after that call has returned and still succeeds: the attachment lasts until the thread
// ends, not just for the one call.
TEST_F(JniHostBridgeTest, AnotherThreadIsAttachedForTheCallAndDetachedWhenItEnds) {
    const int threadsBefore = javaThreadCount(JvmEnvironment::env());
    std::string answer;
    bool attachedDuringCall = false;
    std::thread worker([&] {
        answer = HostBridge::current().deviceString("getPackageName");
        void* env = nullptr;
        attachedDuringCall = JvmEnvironment::vm()->GetEnv(&env, JNI_VERSION_1_6) == JNI_OK;
    });
    // The join makes the two results safe to read and waits for the end of the thread, where the
    // detach happens; counting threads earlier could still find the worker.
    worker.join();
    EXPECT_EQ(answer, "com.larkmoor.vantor");
    EXPECT_TRUE(attachedDuringCall);
    EXPECT_EQ(javaThreadCount(JvmEnvironment::env()), threadsBefore);
}

} // namespace
