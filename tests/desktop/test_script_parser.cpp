/*
 * Feeds script text to parseScript and checks the commands or errors that come back, without
 * running the commands. Good text goes through parseOk, which turns a parse error into a test
 * failure and returns the script, and the tests then read the command fields. The fields are
 * shared between kinds, so what name, value, seconds or clock means depends on the command's kind.
 * Bad text is parsed directly, and there the number, order and lines of the errors matter, along
 * with the script staying empty.
 */
#include "Script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Kind = ScriptCommand::Kind;

// Records each parse error as a failure but still returns, since gtest's ASSERT macros work only
// in functions that return void. The script may then be short, so check the number of commands
// before indexing into it.
Script parseOk(const std::string& text) {
    Script script;
    std::vector<ScriptError> errors = parseScript(text, "t.vts", script);
    for (const ScriptError& e : errors) {
        ADD_FAILURE() << e.line << ": " << e.message;
    }
    return script;
}

} // namespace

TEST(ScriptParser, ReadsEveryCommandWithItsLineAndText) {
    Script script = parseOk("# a session\n"
                            "wait 1.5\n"
                            "\n"
                            "tap Button_start\n"
                            "touch 540 960\n"
                            "drag 100 200 300.5 -4 0.25\n"
                            "key escape\n"
                            "screenshot out/title.png\n"
                            "  expect scene MainScene\n"
                            "expect text Label_percent \"100 %\"\n"
                            "expect store resetFlag false\n"
                            "expect visible Button_exit\n"
                            "expect hidden Panel_exit\n"
                            "store money_jinbi 5000\n"
                            "quit\n");
    ASSERT_EQ(script.commands.size(), 13u);
    const auto& c = script.commands;
    EXPECT_EQ(c[0].kind, Kind::Wait);
    EXPECT_FLOAT_EQ(c[0].seconds, 1.5f);
    EXPECT_EQ(c[0].line, 2);
    EXPECT_EQ(c[1].kind, Kind::Tap);
    EXPECT_EQ(c[1].name, "Button_start");
    EXPECT_EQ(c[1].line, 4);
    EXPECT_EQ(c[2].kind, Kind::Touch);
    EXPECT_FLOAT_EQ(c[2].x, 540);
    EXPECT_FLOAT_EQ(c[2].y, 960);
    EXPECT_EQ(c[3].kind, Kind::Drag);
    // x and y hold where the drag starts, x2 and y2 where it ends. The -4 shows that a coordinate
    // below zero is accepted.
    EXPECT_FLOAT_EQ(c[3].x2, 300.5f);
    EXPECT_FLOAT_EQ(c[3].y2, -4);
    EXPECT_FLOAT_EQ(c[3].seconds, 0.25f);
    EXPECT_EQ(c[4].kind, Kind::Key);
    // The word escape is stored under the name back, so a runner has one name to handle for both.
    EXPECT_EQ(c[4].name, "back");
    EXPECT_EQ(c[5].kind, Kind::Screenshot);
    EXPECT_EQ(c[5].name, "out/title.png");
    EXPECT_EQ(c[6].kind, Kind::ExpectScene);
    EXPECT_EQ(c[6].name, "MainScene");
    // The text keeps the line as written but without its leading blanks; the runner repeats it in
    // its failure messages.
    EXPECT_EQ(c[6].text, "expect scene MainScene");
    EXPECT_EQ(c[7].kind, Kind::ExpectText);
    EXPECT_EQ(c[7].name, "Label_percent");
    EXPECT_EQ(c[7].value, "100 %");
    EXPECT_EQ(c[8].kind, Kind::ExpectStore);
    // Values stay text: false and 5000 are not turned into a bool or a number.
    EXPECT_EQ(c[8].value, "false");
    EXPECT_EQ(c[9].kind, Kind::ExpectVisible);
    EXPECT_EQ(c[10].kind, Kind::ExpectHidden);
    EXPECT_EQ(c[11].kind, Kind::Store);
    EXPECT_EQ(c[11].name, "money_jinbi");
    EXPECT_EQ(c[11].value, "5000");
    EXPECT_EQ(c[12].kind, Kind::Quit);
    EXPECT_EQ(c[12].line, 15);
}

// The clock field holds seconds in all three kinds: a signed distance for ClockMove, a moment
// counted from the start of 1970 for ClockSet and ExpectClock. No time zone is applied: 2028-02-29
// is day 21243, and 21243 * 86400 = 1835395200.
TEST(ScriptParser, ClockMovesBySignedDurationsAndSetsMoments) {
    struct Case {
        const char* line;
        Kind kind;
        double clock;
    };
    // The parts of a duration add up: +1d2h3m4s is 86400 + 7200 + 180 + 4 = 93784. A date without
    // a time means its midnight, so both forms of 2028-02-29 give the same number, and 23:59:00 on
    // the day before is 60 less.
    const Case cases[] = {
        {"clock +1d", Kind::ClockMove, 86400},
        {"clock +5h", Kind::ClockMove, 5 * 3600},
        {"clock +90s", Kind::ClockMove, 90},
        {"clock +1d2h", Kind::ClockMove, 86400 + 2 * 3600},
        {"clock +1d2h3m4s", Kind::ClockMove, 86400 + 2 * 3600 + 3 * 60 + 4},
        {"clock +0s", Kind::ClockMove, 0},
        {"clock -1d", Kind::ClockMove, -86400},
        {"clock -30m", Kind::ClockMove, -1800},
        {"clock 2028-02-28T23:59:00", Kind::ClockSet, 1835395140},
        {"clock 2028-02-29", Kind::ClockSet, 1835395200},
        {"expect clock 2028-02-29T00:00:00", Kind::ExpectClock, 1835395200},
        {"expect clock 2028-02-29", Kind::ExpectClock, 1835395200},
    };
    for (const Case& c : cases) {
        Script script = parseOk(c.line);
        ASSERT_EQ(script.commands.size(), 1u) << c.line;
        EXPECT_EQ(script.commands[0].kind, c.kind) << c.line;
        EXPECT_DOUBLE_EQ(script.commands[0].clock, c.clock) << c.line;
    }
    // The number is the same for a date and for its midnight, so the text as written has to be
    // kept to tell a check for the whole day from one for the exact second.
    EXPECT_EQ(parseOk("expect clock 2028-02-29").commands[0].value, "2028-02-29");
}

// Lines here end in a carriage return and a newline, and the carriage return must not stick to the
// last word. A tab parts words as a blank does.
TEST(ScriptParser, QuotesHoldBlanksEscapesAndTheEmptyText) {
    Script script = parseOk("expect text t \"say \\\"hi\\\" \\\\ now\"\r\n"
                            "expect store k \"\"\r\n"
                            "expect text t\tplain\r\n");
    ASSERT_EQ(script.commands.size(), 3u);
    EXPECT_EQ(script.commands[0].value, "say \"hi\" \\ now");
    // A quoted empty word counts as a value, while leaving the value out is a syntax error.
    EXPECT_EQ(script.commands[1].value, "");
    EXPECT_EQ(script.commands[2].value, "plain");
}

// The bad lines go into one text and one parse, which shows that the parser goes on after an error
// and reports one per line.
TEST(ScriptParser, ReportsEverySyntaxErrorWithItsLine) {
    struct Case {
        const char* line;
        const char* message;
    };
    // Several lines are near misses of valid ones. To strtod nan is a number, yet it is no usable
    // wait; 99999999999 does not fit a 32-bit int; 2027 has no 29 February while 2028 does.
    // Duration units must go from days down to seconds without repeating, which rules out +2h1d
    // and +1d1d.
    const std::vector<Case> cases = {
        {"tapp Button_start", "unknown command 'tapp'"},
        {"wait", "expected: wait SECONDS"},
        {"wait -1", "wait needs seconds of 0 or more"},
        {"wait soon", "wait needs seconds of 0 or more"},
        {"wait nan", "wait needs seconds of 0 or more"},
        {"wait 1 2", "expected: wait SECONDS"},
        {"tap", "expected: tap NAME"},
        {"touch 1", "expected: touch X Y"},
        {"touch 1 y", "touch needs two numbers"},
        {"drag 0 0 1 1 0", "drag needs a duration above 0 seconds"},
        {"drag 0 0 1 1", "expected: drag X1 Y1 X2 Y2 SECONDS"},
        {"key home", "unknown key 'home'"},
        {"key 7", "unknown key '7'"},
        {"screenshot", "expected: screenshot FILE"},
        {"screenshot \"\"", "screenshot needs a file name"},
        {"expect", "expect needs what to check"},
        {"expect colour red", "unknown check 'colour'"},
        {"expect text Label_percent", "expected: expect text NAME VALUE"},
        {"expect text a b c", "expected: expect text NAME VALUE"},
        {"expect store key", "expected: expect store KEY VALUE"},
        {"expect scene", "expected: expect scene CLASS"},
        {"expect visible", "expected: expect visible NAME"},
        {"quit now", "expected: quit"},
        {"expect text a \"open", "unterminated quote"},
        {"expect text a \"x\"y", "a quoted word must be followed by a blank"},
        {"tap Image_list02//Button_buy", "an empty step in the path Image_list02//Button_buy"},
        {"tap Image_list02/", "an empty step"},
        {"expect visible /Button_buy", "an empty step"},
        {"tap \"\"", "an empty widget name"},
        {"tap #", "a tag is # and a whole number, not '#'"},
        {"tap Image_list/#10x2", "a tag is # and a whole number, not '#10x2'"},
        {"expect hidden #+3", "a tag is # and a whole number"},
        {"expect text #99999999999 x", "a tag is # and a whole number"},
        {"expect window", "expected: expect window KEY"},
        {"expect window notcoin nottili", "expected: expect window KEY"},
        {"expect guide", "expected: expect guide [talk|highlight] STEP, or expect guide none"},
        {"expect guide finger 9", "expected: expect guide [talk|highlight] STEP"},
        {"expect guide talk none", "expected: expect guide [talk|highlight] STEP"},
        {"expect guide 0", "a step number of 1 or more, or none, not '0'"},
        {"expect guide 9x", "a step number of 1 or more, or none, not '9x'"},
        {"expect guide 99999999999", "a step number of 1 or more, or none"},
        {"await", "await needs seconds (more than 0) and a check"},
        {"await 0 scene MainScene", "await needs seconds (more than 0) and a check"},
        {"await 5", "await needs seconds (more than 0) and a check"},
        {"await 5 scene", "expected: expect scene CLASS"},
        {"dump", "expected: dump FILE"},
        {"store money_jinbi", "expected: store KEY VALUE"},
        {"dump \"\"", "dump needs a file name"},
        {"clock", "expected: clock MOMENT or clock +DURATION"},
        {"clock +1d 2h", "expected: clock MOMENT or clock +DURATION"},
        {"clock 2027-02-29T00:00:00", "clock: '2027-02-29T00:00:00' is not a date and time that"},
        {"clock 2027-13-01", "clock: '2027-13-01' is not a date and time that exists"},
        {"clock tomorrow", "clock: a date and time is of the form 2027-02-28T23:59:30"},
        {"clock 1d", "clock: a date and time is of the form"},
        {"clock +", "clock: a duration is + or - and whole days"},
        {"clock +1", "clock: a duration is"},
        {"clock +d", "clock: a duration is"},
        {"clock +2h1d", "clock: a duration is"},
        {"clock +1d1d", "clock: a duration is"},
        {"clock +1.5h", "clock: a duration is"},
        {"clock +1w", "clock: a duration is"},
        {"clock +99999999999d", "clock: a duration is"},
        {"expect clock", "expected: expect clock MOMENT"},
        {"expect clock 2028-02-30", "expect clock: '2028-02-30' is not a date and time that"},
    };
    std::string text = "wait 1\n";
    for (const Case& c : cases) {
        text += c.line;
        text += "\n";
    }
    Script script;
    std::vector<ScriptError> errors = parseScript(text, "t.vts", script);
    // Stops here when a line gave no error or more than one, since the loop pairs errors and cases
    // by index.
    ASSERT_EQ(errors.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(errors[i].line, static_cast<int>(i) + 2) << cases[i].line;
        EXPECT_NE(errors[i].message.find(cases[i].message), std::string::npos)
            << cases[i].line << " gave: " << errors[i].message;
    }
    EXPECT_TRUE(script.commands.empty()) << "a script with errors must not run at all";
}

TEST(ScriptParser, NulByteIsAnErrorAndAnEmptyScriptIsFine) {
    Script script;
    // The length is given because a string built from the literal alone would end at the NUL. Each
    // of the two lines has 7 characters with its newline, which makes 14.
    std::string text = std::string("wait 1\nta\0p x\n", 14);
    std::vector<ScriptError> errors = parseScript(text, "t.vts", script);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].line, 2);

    EXPECT_TRUE(parseScript("", "e.vts", script).empty());
    EXPECT_TRUE(script.commands.empty());
    EXPECT_TRUE(parseScript("# nothing\n\n   \n", "e.vts", script).empty());
    EXPECT_TRUE(script.commands.empty());
}

TEST(ScriptParser, WidgetPathsNameStepsByNameOrTag) {
    struct Case {
        const char* line;
        std::vector<std::pair<std::string, int>> steps; // name, or "#" and the tag
    };
    // A slash splits the path even inside quotes, while blanks stay in the names. A tag may be
    // negative, as in #-1. For a step by name the number 0 is only a filler and is not compared.
    const std::vector<Case> cases = {
        {"tap Button_start", {{"Button_start", 0}}},
        {"tap Image_list02/Button_buy", {{"Image_list02", 0}, {"Button_buy", 0}}},
        {"tap #1002", {{"#", 1002}}},
        {"expect text Panel_shop/#1002/Label_price 100",
         {{"Panel_shop", 0}, {"#", 1002}, {"Label_price", 0}}},
        {"expect visible #-1/Button_ok", {{"#", -1}, {"Button_ok", 0}}},
        {"expect hidden \"Label one/Label two\"", {{"Label one", 0}, {"Label two", 0}}},
    };
    for (const Case& c : cases) {
        Script script = parseOk(std::string(c.line) + "\n");
        ASSERT_EQ(script.commands.size(), 1u) << c.line;
        const ScriptCommand& cmd = script.commands[0];
        ASSERT_EQ(cmd.path.size(), c.steps.size()) << c.line;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const bool byTag = c.steps[i].first == "#";
            EXPECT_EQ(cmd.path[i].byTag, byTag) << c.line << " step " << i;
            if (byTag) {
                EXPECT_EQ(cmd.path[i].tag, c.steps[i].second) << c.line << " step " << i;
            } else {
                EXPECT_EQ(cmd.path[i].name, c.steps[i].first) << c.line << " step " << i;
            }
        }
    }
    Script script = parseOk(
        "expect window notcoin\ndump out/map.json\nexpect guide highlight 9\nexpect guide none\n");
    ASSERT_EQ(script.commands.size(), 4u);
    EXPECT_EQ(script.commands[2].kind, Kind::ExpectGuide);
    // The step number stays text, so that the word none can share the name field with it. The
    // optional talk or highlight goes into value.
    EXPECT_EQ(script.commands[2].name, "9");
    EXPECT_EQ(script.commands[2].value, "highlight");
    EXPECT_EQ(script.commands[3].name, "none");
    EXPECT_EQ(script.commands[3].value, "");
    // A negative await marks a plain check that is decided at once. A script cannot ask for it, as
    // the await command takes only times above 0.
    EXPECT_LT(script.commands[3].await, 0);
    Script awaiting = parseOk("await 12.5 guide highlight 2\nawait 3 store complateLevel 1\n");
    ASSERT_EQ(awaiting.commands.size(), 2u);
    // An await line takes the kind and operands of the check it wraps, and the await field holds
    // the time limit in seconds.
    EXPECT_EQ(awaiting.commands[0].kind, Kind::ExpectGuide);
    EXPECT_FLOAT_EQ(awaiting.commands[0].await, 12.5f);
    EXPECT_EQ(awaiting.commands[0].value, "highlight");
    EXPECT_EQ(awaiting.commands[1].kind, Kind::ExpectStore);
    EXPECT_EQ(awaiting.commands[1].name, "complateLevel");
    EXPECT_EQ(awaiting.commands[1].value, "1");
    EXPECT_EQ(script.commands[0].kind, Kind::ExpectWindow);
    EXPECT_EQ(script.commands[0].name, "notcoin");
    EXPECT_EQ(script.commands[1].kind, Kind::Dump);
    EXPECT_EQ(script.commands[1].name, "out/map.json");
}
