/*
 * Feeds option lists to parseCommandLine and checks either the filled CommandLine or the error
 * text, then checks how the writable folder is chosen and made absolute. A small helper puts a
 * program name in front of each list, so the tests write options alone. Two tests parse twice into
 * one CommandLine, which pins that values from an earlier parse do not survive the next. The test
 * of the default folder changes the process environment step by step, and its later checks build
 * on what the earlier ones left set.
 */
#include "CommandLine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <pwd.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Takes the list by value, so inserting the program name never touches the caller's table row. The
// array has no null pointer after its last entry, so the parser has to stop by the count: a lone
// "--seconds" arrives as a count of 2.
bool parse(std::vector<const char*> args, CommandLine& out, std::string& error) {
    args.insert(args.begin(), "vantor");
    return parseCommandLine(static_cast<int>(args.size()), args.data(), out, error);
}

} // namespace

TEST(CommandLine, ReadsEveryOption) {
    CommandLine cl;
    std::string error;
    // ASSERT ends the test on a failed parse, so the checks below never read half-filled options,
    // and the parser's own message is printed.
    ASSERT_TRUE(parse({"--headless", "--seconds", "2.5", "--frames", "90", "--writable", "/tmp/w",
                       "--assets", "/tmp/a", "--seed", "42", "--mute"},
                      cl, error))
        << error;
    EXPECT_TRUE(cl.headless);
    EXPECT_FLOAT_EQ(cl.seconds, 2.5f);
    EXPECT_EQ(cl.frames, 90);
    EXPECT_EQ(cl.writablePath, "/tmp/w");
    EXPECT_EQ(cl.assetsPath, "/tmp/a");
    // Reading an empty optional is undefined, so its presence is asserted before the value is
    // read.
    ASSERT_TRUE(cl.seed.has_value());
    EXPECT_EQ(*cl.seed, 42);
    EXPECT_TRUE(cl.mute);
}

TEST(CommandLine, ReadsTheDevelopmentOptions) {
    CommandLine cl;
    std::string error;
    ASSERT_TRUE(parse({"--screenshot", "out/title.png", "--scene", "MainScene", "--fps", "--script",
                       "play.vts", "--skip-guide", "--debug-log", "--window", "1080x1920"},
                      cl, error))
        << error;
    EXPECT_TRUE(cl.skipGuide);
    EXPECT_TRUE(cl.debugLog);
    EXPECT_EQ(cl.screenshotPath, "out/title.png");
    EXPECT_EQ(cl.sceneName, "MainScene");
    EXPECT_TRUE(cl.showFps);
    EXPECT_EQ(cl.scriptPath, "play.vts");
    EXPECT_EQ(cl.windowWidth, 1080);
    EXPECT_EQ(cl.windowHeight, 1920);

    // Parses into the same object on purpose: sceneName still holds "MainScene" from the first
    // call, and the check below passes only if the parser clears it.
    ASSERT_TRUE(parse({"--layout", "MainUIXLayer/MainUIXLayer.json", "--animation", "Animation0"},
                      cl, error))
        << error;
    EXPECT_EQ(cl.layoutPath, "MainUIXLayer/MainUIXLayer.json");
    EXPECT_EQ(cl.animationName, "Animation0");
    EXPECT_TRUE(cl.sceneName.empty()) << "a layout is shown alone";
}

TEST(CommandLine, LevelStartsTheBattleUnlessAnotherScreenIsNamed) {
    struct Case {
        std::vector<const char*> args;
        int level;
        int sideLevel;
        const char* scene;
    };
    // A level or side level alone selects the "battle" scene, while a named scene wins and keeps
    // the level: "--scene GameScene --level 60" gives GameScene with level 60. The number that was
    // not given stays 0, which is outside both accepted ranges.
    const Case cases[] = {
        {{"--level", "7"}, 7, 0, "battle"},
        {{"--side-level", "3"}, 0, 3, "battle"},
        {{"--scene", "GameScene", "--level", "60"}, 60, 0, "GameScene"},
    };
    for (const Case& c : cases) {
        CommandLine cl;
        std::string error;
        ASSERT_TRUE(parse(c.args, cl, error)) << error;
        EXPECT_EQ(cl.level, c.level);
        EXPECT_EQ(cl.sideLevel, c.sideLevel);
        EXPECT_EQ(cl.sceneName, c.scene);
    }
}

TEST(CommandLine, ClockStartsAtTheMomentGivenWithOrWithoutASeed) {
    struct Case {
        std::vector<const char*> args;
        double start;
        std::optional<long> seed;
    };
    // The start is in seconds since 1970 in UTC. 2027-02-28 is day 20877, so 20877 * 86400 + 86370
    // for 23:59:30 gives 1803859170. A date without a time means midnight, so the two 2028-02-29
    // rows share one value.
    const Case cases[] = {
        {{"--clock", "2027-02-28T23:59:30"}, 1803859170, std::nullopt},
        {{"--clock", "2028-02-29"}, 1835395200, std::nullopt},
        {{"--seed", "7", "--clock", "2028-02-29T00:00:00"}, 1835395200, 7},
    };
    for (const Case& c : cases) {
        CommandLine cl;
        std::string error;
        ASSERT_TRUE(parse(c.args, cl, error)) << error;
        ASSERT_TRUE(cl.clockStart.has_value()) << c.args[1];
        EXPECT_DOUBLE_EQ(*cl.clockStart, c.start) << c.args[1];
        // Compares the optionals themselves, so the rows with nullopt also prove that giving a
        // clock does not set a seed.
        EXPECT_EQ(cl.seed, c.seed) << c.args[1];
    }
}

TEST(CommandLine, ReadsTheAutopilotAndRecordingOptions) {
    CommandLine cl;
    std::string error;
    ASSERT_TRUE(parse({"--autoplay", "--autoplay-skill", "casual", "--autoplay-reaction", "0.4",
                       "--autoplay-aim-error", "60", "--autoplay-revives", "2", "--autoplay-report",
                       "battles.jsonl", "--record", "run.vtr"},
                      cl, error))
        << error;
    EXPECT_TRUE(cl.autoplay);
    EXPECT_EQ(cl.autoplaySkill, "casual");
    // An unset option falls back to -1, which the parser refuses as input, so a missing value
    // fails the check instead of reading an empty optional.
    EXPECT_FLOAT_EQ(cl.autoplayReaction.value_or(-1), 0.4f);
    EXPECT_FLOAT_EQ(cl.autoplayAimError.value_or(-1), 60.0f);
    EXPECT_EQ(cl.autoplayRevives, 2);
    EXPECT_EQ(cl.autoplayReportPath, "battles.jsonl");
    EXPECT_EQ(cl.recordPath, "run.vtr");

    // The second parse reuses the object, so autoplay going back to false and the skill from
    // "casual" to "good" shows that defaults are restored. It also keeps the earlier --record path
    // from clashing with --replay, a pair that is refused when given together.
    ASSERT_TRUE(parse({"--replay", "run.vtr"}, cl, error)) << error;
    EXPECT_EQ(cl.replayPath, "run.vtr");
    EXPECT_TRUE(cl.headless) << "a replay runs headless";
    EXPECT_FALSE(cl.autoplay);
    EXPECT_EQ(cl.autoplaySkill, "good");
}

TEST(CommandLine, DefaultsLeaveEverythingUnset) {
    CommandLine cl;
    std::string error;
    // An empty list still carries the program name, so the parser sees a count of 1.
    ASSERT_TRUE(parse({}, cl, error));
    EXPECT_FALSE(cl.headless);
    EXPECT_FALSE(cl.seed.has_value());
    EXPECT_FALSE(cl.clockStart.has_value());
    // "--frames 0" is refused as input, so 0 can only mean that no limit was given.
    EXPECT_EQ(cl.frames, 0);
    EXPECT_TRUE(cl.writablePath.empty());
    EXPECT_EQ(cl.windowWidth, 450);
    EXPECT_EQ(cl.windowHeight, 800);
}

TEST(CommandLine, RejectsBadArgumentsWithAMessage) {
    struct Case {
        std::vector<const char*> args;
        const char* message;
    };
    // Rows cover missing and empty values, trailing characters ("12x"), the first number past a
    // limit (0 and 61 for levels 1 to 60) and options that exclude each other. A negative number
    // after an option is read as its value, so "-0.1" gets the range message. "nan" parses as a
    // number yet compares false with both limits, so a plain below-or-above test would let it
    // through. 2027-02-29 is refused because 2027 is no leap year, while the clock test accepts
    // 2028-02-29.
    const std::vector<Case> cases = {
        {{"--seconds"}, "--seconds needs a value"},
        {{"--seconds", "abc"}, "--seconds needs a positive number"},
        {{"--seconds", "-1"}, "--seconds needs a positive number"},
        {{"--frames", "0"}, "--frames needs a positive whole number"},
        {{"--frames", "12x"}, "--frames needs a positive whole number"},
        {{"--seed", "-3"}, "--seed needs a whole number"},
        {{"--writable"}, "--writable needs a value"},
        {{"--fly"}, "unknown option '--fly'"},
        {{"--screenshot"}, "--screenshot needs a value"},
        {{"--scene", ""}, "--scene needs a non-empty value"},
        {{"--script", ""}, "--script needs a non-empty value"},
        {{"--level", "0"}, "--level needs a level from 1 to 60, not '0'"},
        {{"--level", "61"}, "--level needs a level from 1 to 60, not '61'"},
        {{"--side-level", "5"}, "--side-level needs a side level from 1 to 4, not '5'"},
        {{"--level", "2", "--side-level", "1"},
         "--level and --side-level cannot be given together"},
        {{"--animation", "Animation0"}, "--animation needs --layout"},
        {{"--layout", "A/A.json", "--scene", "MainScene"}, "--layout shows a layout alone"},
        {{"--layout", "A/A.json", "--level", "3"}, "--layout shows a layout alone"},
        {{"--layout", ""}, "--layout needs a non-empty value"},
        {{"--clock"}, "--clock needs a value"},
        {{"--window", "1080"}, "--window needs a size like 450x800 (1 to 16384 each), not '1080'"},
        {{"--window", "0x800"}, "--window needs a size like"},
        {{"--window", "1080x"}, "--window needs a size like"},
        {{"--window", "20000x1920"}, "--window needs a size like"},
        {{"--clock", "2027-02-29T12:00:00"},
         "--clock: '2027-02-29T12:00:00' is not a date and time that exists"},
        {{"--clock", "2027-13-01"}, "--clock: '2027-13-01' is not a date and time that exists"},
        {{"--clock", "2027-02-28T24:00:00"}, "is not a date and time that exists"},
        {{"--clock", "tomorrow"}, "--clock: a date and time is of the form 2027-02-28T23:59:30"},
        {{"--clock", "2027-02-28 23:59:30"}, "a date and time is of the form"},
        {{"--clock", "2027-02-28T23:59:30Z"}, "a date and time is of the form"},
        {{"--clock", "2027-2-28"}, "a date and time is of the form"},
        {{"--autoplay-skill", "expert"}, "--autoplay-skill needs good or casual, not 'expert'"},
        {{"--autoplay-reaction", "-0.1"}, "--autoplay-reaction needs a number from 0 to 2"},
        {{"--autoplay-reaction", "nan"}, "--autoplay-reaction needs a number from 0 to 2"},
        {{"--autoplay-aim-error", "1001"}, "--autoplay-aim-error needs a number from 0 to 1000"},
        {{"--autoplay-revives", "1.5"}, "--autoplay-revives needs a whole number from 0 to 100"},
        {{"--record", ""}, "--record needs a non-empty value"},
        {{"--replay", "a.vtr", "--autoplay"}, "--replay plays a recording's input alone"},
        {{"--replay", "a.vtr", "--script", "s.vts"}, "--replay plays a recording's input alone"},
        {{"--replay", "a.vtr", "--record", "b.vtr"}, "--replay plays a recording's input alone"},
    };
    for (const Case& c : cases) {
        CommandLine cl;
        std::string error;
        EXPECT_FALSE(parse(c.args, cl, error)) << c.args[0];
        // Looks for the expected text anywhere in the message, so a row may give only the telling
        // part.
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(CommandLine, DefaultWritableFolderFollowsXdg) {
    // XDG_DATA_HOME is set before HOME is looked at, since an absolute value there takes
    // precedence.
    setenv("XDG_DATA_HOME", "/data/home", 1);
    EXPECT_EQ(defaultWritablePath(), "/data/home/vantor/");
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", "/home/pilot", 1);
    EXPECT_EQ(defaultWritablePath(), "/home/pilot/.local/share/vantor/");
    // Never a folder relative to where the game is started: the password data base's home.
    const passwd* user = getpwuid(getuid());
    // getpwuid returns null when the user has no entry, and the next line reads through the
    // pointer.
    ASSERT_NE(user, nullptr);
    // Copied into a string at once, because getpwuid's result may be overwritten by a later call.
    const std::string fromPasswd = std::string(user->pw_dir) + "/.local/share/vantor/";
    // The cast gives the list one element type; a bare nullptr next to string literals would not
    // compile. Null stands for an unset HOME, which setenv cannot express.
    for (const char* home : {static_cast<const char*>(nullptr), "", "relative/home"}) {
        if (home) {
            setenv("HOME", home, 1);
        } else {
            unsetenv("HOME");
        }
        EXPECT_EQ(defaultWritablePath(), fromPasswd) << (home ? home : "unset");
    }
    // HOME is still "relative/home" from the last round of the loop, so both variables are
    // relative here and the password entry is what remains.
    setenv("XDG_DATA_HOME", "relative/data", 1);
    EXPECT_EQ(defaultWritablePath(), fromPasswd);
    unsetenv("XDG_DATA_HOME");
}

TEST(CommandLine, ARelativeWritableFolderIsTakenFromTheCurrentFolder) {
    const std::string here = std::filesystem::current_path().string();
    EXPECT_EQ(absoluteFolder("save"), here + "/save/");
    // The "." and "a/.." parts are folded away, and a slash already at the end is not doubled.
    EXPECT_EQ(absoluteFolder("./a/../save/"), here + "/save/");
    EXPECT_EQ(absoluteFolder("/data/vantor"), "/data/vantor/");
}
