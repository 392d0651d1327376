// The desktop host bridge: the sound setting from the command line and "settings.ini", quitting
// through the director, device facts from the machine, and the log line of every fact.
#include "base/Log.h"
#include "core/Director.h"
#include "core/FileUtils.h"
#include "host/DesktopHostBridge.h"
#include "host/HostBridge.h"
#include "host/PlatformInfo.h"
#include "host/zrAnalysisForAndroid.h"
#include "platform/GLView.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using testsupport::LogCapture;

namespace {

using testsupport::ScopedEnv;
using testsupport::TempDir;

// The music override, the installed bridge, the director and the file utilities are shared by the
// whole process, so they are reset around each test. Each test also gets a writable folder of its
// own, which is where "settings.ini" is looked for.
class DesktopBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::getInstance()->setWritablePath(dir.path());
        DesktopHostBridge::clearMusicOverride();
        HostBridge::install(nullptr);
    }
    void TearDown() override {
        DesktopHostBridge::clearMusicOverride();
        HostBridge::install(nullptr);
        // ExitGameEndsTheFrameLoop leaves an end request in the director, and a test that needs a
        // fresh one would otherwise inherit it.
        engine::Director::destroyInstance();
        engine::FileUtils::destroyInstance();
    }

    // Writes both files into the test's folder and returns their paths in the order Sources
    // expects: machine id first, time zone second.
    DesktopHostBridge::Sources machineFiles(const std::string& machineId,
                                            const std::string& timeZone) {
        testsupport::writeFile(dir.file("machine-id"), machineId);
        testsupport::writeFile(dir.file("timezone"), timeZone);
        return {dir.file("machine-id"), dir.file("timezone")};
    }

    TempDir dir;
};

struct MusicCase {
    const char* name;
    std::optional<bool> flag;        // --mute gives false; absent: no flag
    std::optional<std::string> file; // "settings.ini"; absent: no file
    bool expected;
    const char* logged; // a log line the case must give, or null
};

TEST_F(DesktopBridgeTest, MusicSettingFromFlagThenFileThenOn) {
    // The flag beats the file, and the file beats the default, which is on. Spaces, capitals,
    // section headers and Windows line ends do not disturb a music line. The binary row gives its
    // length of 16 because it starts with a zero byte, where a plain C string would already end.
    const std::vector<MusicCase> cases = {
        {"nothing", {}, {}, true, nullptr},
        {"file off", {}, "music=off\n", false, nullptr},
        {"file on", {}, "music=on\n", true, nullptr},
        {"file off among other lines",
         {},
         "# Vantor\r\n[audio]\r\nvolume=3\r\n  Music = OFF \r\n",
         false,
         nullptr},
        {"last music line wins", {}, "music=off\nmusic=on", true, nullptr},
        {"commented out", {}, "# music=off\n; music=off\n", true, nullptr},
        {"empty file", {}, "", true, nullptr},
        {"unknown value",
         {},
         "music=maybe\n",
         true,
         "settings.ini: music=maybe is neither on nor off, ignored"},
        {"binary garbage", {}, std::string("\0\xff\x13music\0=off\n\x80=", 16), true, nullptr},
        {"flag off, no file", false, {}, false, nullptr},
        {"flag off beats file on", false, "music=on\n", false, nullptr},
        {"flag on beats file off", true, "music=off\n", true, nullptr},
    };
    for (const MusicCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each row, so that a row without a file does not find the one written by
        // the row before.
        testsupport::TempDir folder;
        engine::FileUtils::getInstance()->setWritablePath(folder.path());
        if (c.file) {
            testsupport::writeFile(folder.file("settings.ini"), *c.file);
        }
        // An override outlives the row that set it and would win over the next row's file.
        DesktopHostBridge::clearMusicOverride();
        if (c.flag) {
            DesktopHostBridge::setMusicOverride(*c.flag);
        }
        // The capture has to exist before the call, since the complaint about an unknown value is
        // logged while the file is read.
        LogCapture log;
        EXPECT_EQ(PlatformInfo::isMusicEnabled(), c.expected);
        if (c.logged) {
            EXPECT_TRUE(log.contains(c.logged)) << ::testing::PrintToString(log.lines);
        }
    }
}

// The second answer differs although nothing was reset in between, so the setting must not be kept
// from the first call.
TEST_F(DesktopBridgeTest, TheSettingsFileIsReadAtEveryCall) {
    EXPECT_TRUE(PlatformInfo::isMusicEnabled());
    testsupport::writeFile(dir.file("settings.ini"), "music=off\n");
    EXPECT_FALSE(PlatformInfo::isMusicEnabled());
}

TEST_F(DesktopBridgeTest, ExitGameEndsTheFrameLoop) {
    engine::Director* director = engine::Director::getInstance();
    ASSERT_FALSE(director->isEndRequested());
    PlatformInfo::exitGame();
    EXPECT_TRUE(director->isEndRequested());
}

TEST_F(DesktopBridgeTest, DeviceFactsComeFromTheMachine) {
    // TZ comes before the time zone file, so it is removed here to let the file answer.
    ScopedEnv tz("TZ", nullptr);
    ScopedEnv lang("LANG", "de_DE.UTF-8@euro");
    DesktopHostBridge bridge(machineFiles("0123456789abcdef\n", "Europe/Berlin\n"));

    EXPECT_EQ(bridge.deviceString("getDeviceID"), "0123456789abcdef");
    EXPECT_EQ(bridge.deviceString("getTimeZone"), "Europe/Berlin");
    // The encoding and the modifier are cut off: "de_DE.UTF-8@euro" becomes "de_DE".
    EXPECT_EQ(bridge.deviceString("getLanguage"), "de_DE");
    EXPECT_EQ(bridge.deviceString("getPackageName"), "com.larkmoor.vantor");
    // No view is set in this test, so this is the size given without one.
    EXPECT_EQ(bridge.deviceString("getScreenResolution"), "1080x1920");
    // These three depend on the machine or the build, so the test asks no more than that they are
    // not empty.
    EXPECT_NE(bridge.deviceString("getAndroidVersion"), "");
    EXPECT_NE(bridge.deviceString("getPhoneModel"), "");
    EXPECT_NE(bridge.deviceString("getVersion"), "");
    // A fact the desktop does not have and a name nobody knows get the same answer, an empty
    // string and no failure.
    for (const char* none : {"getOperator", "getAccess", "getCountry", "getIMSI", "getDeviceIDType",
                             "getChannelID", "getChannelType", "getNoSuchFact", ""}) {
        SCOPED_TRACE(none);
        EXPECT_EQ(bridge.deviceString(none), "");
    }
}

TEST_F(DesktopBridgeTest, TimeZoneAndLanguageFollowTheEnvironment) {
    DesktopHostBridge bridge(machineFiles("", "Europe/Berlin\n"));
    {
        // The variable wins over the file, which says Europe/Berlin, and its leading colon is
        // dropped.
        ScopedEnv tz("TZ", ":Asia/Tokyo");
        EXPECT_EQ(bridge.deviceString("getTimeZone"), "Asia/Tokyo");
    }
    {
        // "C" is a locale without a language, so it gives the same empty answer as a missing
        // variable.
        ScopedEnv lang("LANG", "C");
        EXPECT_EQ(bridge.deviceString("getLanguage"), "");
    }
    {
        ScopedEnv lang("LANG", nullptr);
        EXPECT_EQ(bridge.deviceString("getLanguage"), "");
    }
}

TEST_F(DesktopBridgeTest, ScreenResolutionIsTheViewsFrameSize) {
    engine::GLView* view = engine::GLView::createWithRect("test", engine::Rect(0, 0, 720, 1280));
    // Once a view is set, its frame size replaces the 1080x1920 reported without one.
    engine::Director::getInstance()->setOpenGLView(view);
    EXPECT_EQ(DesktopHostBridge().deviceString("getScreenResolution"), "720x1280");
}

TEST_F(DesktopBridgeTest, MissingMachineFilesGiveEmptyFacts) {
    ScopedEnv tz("TZ", nullptr);
    // Neither file exists; a fact that cannot be read is empty, not an error.
    DesktopHostBridge bridge({dir.file("no-machine-id"), dir.file("no-timezone")});
    EXPECT_EQ(bridge.deviceString("getDeviceID"), "");
    EXPECT_EQ(bridge.deviceString("getTimeZone"), "");
}

TEST_F(DesktopBridgeTest, GetJavaStringLogsEachAnswerWithIdentifiersMasked) {
    // getJavaString asks whichever bridge is installed, so it is installed here and not just built
    // as in the tests above.
    HostBridge::install(std::make_shared<DesktopHostBridge>(
        machineFiles("0123456789abcdef0123456789abcdef\n", "Europe/Berlin\n")));
    // The answers are logged at debug level, which the capture has to be told to keep.
    LogCapture log(LogCapture::kWithDebug);
    EXPECT_EQ(zrAnalysisForAndroid::getJavaString("getPackageName"), "com.larkmoor.vantor");
    // The caller gets the full id; the mask applies to the log line alone. Of the 32 characters 28
    // become asterisks and the last four stay readable.
    EXPECT_EQ(zrAnalysisForAndroid::getJavaString("getDeviceID"),
              "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(zrAnalysisForAndroid::getJavaString("getOperator"), "");
    EXPECT_EQ(log.lines, (std::vector<std::string>{
                             "debug: getPackageName:com.larkmoor.vantor",
                             "debug: getDeviceID:" + std::string(28, '*') + "cdef",
                             "debug: getOperator:",
                         }));
}

// With four characters, leaving the last four readable would show the whole id, so all of them are
// masked.
TEST_F(DesktopBridgeTest, AShortDeviceIdIsMaskedWhole) {
    HostBridge::install(std::make_shared<DesktopHostBridge>(machineFiles("abcd\n", "")));
    LogCapture log(LogCapture::kWithDebug);
    EXPECT_EQ(zrAnalysisForAndroid::getJavaString("getDeviceID"), "abcd");
    EXPECT_EQ(log.lines, std::vector<std::string>{"debug: getDeviceID:****"});
}

} // namespace
