/*
 * Turns the text of an automation script into a list of commands, without running any of them.
 * Each line is cut into words, the first word picks the command, and its arguments are checked and
 * stored in the fields that command uses. Checks after `expect` and `await` share one parser, and
 * widget names are split into path steps as they are read. Helpers return false with a reason, to
 * which the outer loop adds the line number before going on, so one pass reports the errors of all
 * lines. A single bad line leaves the script without commands.
 */
#include "Script.h"

#include "ClockText.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// The upper limit for `wait`, `drag` and `await`, about eleven and a half days; the limit itself
// is still accepted.
constexpr float kMaxSeconds = 1e6f;

/// Splits a line into words; false (and `error`) on an unterminated quote.
bool splitWords(const std::string& line, std::vector<std::string>& words, std::string& error) {
    // Words are appended, so the caller passes an empty list. A pair of quotes with nothing
    // between them gives an empty word, which is why some commands check for one later.
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) {
            ++i;
        }
        // Trailing blanks end here; without this stop they would add an empty word and upset the
        // argument counts.
        if (i >= line.size()) {
            break;
        }
        std::string word;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                // A backslash escapes only a quote or another backslash. Before any other
                // character it stays in the word as written, so "a\b" keeps all three characters.
                if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
                    c = line[i++];
                }
                word += c;
            }
            if (!closed) {
                error = "unterminated quote";
                return false;
            }
            // Refuses "a"b, which would otherwise fall apart into two words with no blank between
            // them.
            if (i < line.size() && line[i] != ' ' && line[i] != '\t') {
                error = "a quoted word must be followed by a blank";
                return false;
            }
        } else {
            // Quotes have no special meaning once an unquoted word has begun: ab"c is one word
            // with the quote in it.
            while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
                word += line[i++];
            }
        }
        words.push_back(word);
    }
    return true;
}

bool parseNumber(const std::string& text, float& value) {
    // `strtof` converts nothing in an empty string and leaves `end` at the terminator, which would
    // pass the test below as the number 0.
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    float parsed = std::strtof(text.c_str(), &end);
    // The whole word has to be used up, so "1.5s" fails. `strtof` also reads "inf" and "nan",
    // which the finite test turns away, and errno catches values out of range. `value` is written
    // only on success.
    if (errno != 0 || *end != '\0' || !std::isfinite(parsed)) {
        return false;
    }
    value = parsed;
    return true;
}

// `value` is set before the range is tested, so it may hold a refused number when the result is
// false.
bool parseSeconds(const std::string& text, float& value, bool allowZero) {
    return parseNumber(text, value) && (allowZero ? value >= 0 : value > 0) && value <= kMaxSeconds;
}

/// Checks the number of arguments; `usage` is the command's form for the message.
bool expectArgs(const std::vector<std::string>& words, std::size_t first, std::size_t count,
                const char* usage, std::string& error) {
    // `first` is the number of words before the arguments: 1 after a plain command, 2 after
    // `expect` and its check.
    if (words.size() - first != count) {
        error = std::string("expected: ") + usage;
        return false;
    }
    return true;
}

/// Takes `word` as the widget path of `cmd`.
bool takePath(const std::string& word, ScriptCommand& cmd, std::string& error) {
    // Keeps the path as written next to its parsed steps; the name is set even when the path does
    // not read.
    cmd.name = word;
    return parseWidgetPath(word, cmd.path, error);
}

// Expects the check at index 1 and its arguments from index 2. `await` rebuilds its words into
// this layout before calling.
bool parseExpect(const std::vector<std::string>& words, ScriptCommand& cmd, std::string& error) {
    if (words.size() < 2) {
        error = "expect needs what to check: scene, text, store, visible, hidden, window, guide or "
                "clock";
        return false;
    }
    const std::string& what = words[1];
    if (what == "scene") {
        cmd.kind = ScriptCommand::Kind::ExpectScene;
        if (!expectArgs(words, 2, 1, "expect scene CLASS", error)) {
            return false;
        }
    } else if (what == "text" || what == "store") {
        cmd.kind =
            what == "text" ? ScriptCommand::Kind::ExpectText : ScriptCommand::Kind::ExpectStore;
        if (!expectArgs(words, 2, 2,
                        what == "text" ? "expect text NAME VALUE" : "expect store KEY VALUE",
                        error)) {
            return false;
        }
        cmd.value = words[3];
    } else if (what == "visible" || what == "hidden") {
        cmd.kind = what == "visible" ? ScriptCommand::Kind::ExpectVisible
                                     : ScriptCommand::Kind::ExpectHidden;
        if (!expectArgs(words, 2, 1,
                        what == "visible" ? "expect visible NAME" : "expect hidden NAME", error)) {
            return false;
        }
    } else if (what == "window") {
        cmd.kind = ScriptCommand::Kind::ExpectWindow;
        if (!expectArgs(words, 2, 1, "expect window KEY", error)) {
            return false;
        }
    } else if (what == "guide") {
        cmd.kind = ScriptCommand::Kind::ExpectGuide;
        const char* usage = "expect guide [talk|highlight] STEP, or expect guide none";
        // Four words mean the form with talk or highlight. "expect guide talk 3" stores "talk" as
        // the value and "3" as the step; "expect guide 3" leaves the value empty.
        if (words.size() == 4) {
            if (words[2] != "talk" && words[2] != "highlight") {
                error = std::string("expected: ") + usage;
                return false;
            }
            cmd.value = words[2];
        } else if (!expectArgs(words, 2, 1, usage, error)) {
            return false;
        }
        // The step is the last word in both forms.
        const std::string& step = words.back();
        int number = 0;
        const char* end = step.data() + step.size();
        const auto [stop, failed] = std::from_chars(step.data(), end, number);
        // `from_chars` stops at the first character that does not fit, so "3a" is caught by
        // comparing `stop` with the end. "none" fails to convert as well and is let through by
        // name.
        if (step != "none" && (failed != std::errc() || stop != end || number < 1)) {
            error = "expect guide needs a step number of 1 or more, or none, not '" + step + "'";
            return false;
        }
        // "expect guide talk none" is refused: the kind of step can be given only along with a
        // number.
        if (step == "none" && !cmd.value.empty()) {
            error = std::string("expected: ") + usage;
            return false;
        }
        // The step stays text so that a number and "none" fit the same field. Returning here skips
        // the shared ending below, where `words[2]` would be "talk" in the longer form.
        cmd.name = step;
        return true;
    } else if (what == "clock") {
        cmd.kind = ScriptCommand::Kind::ExpectClock;
        if (!expectArgs(words, 2, 1, "expect clock MOMENT", error)) {
            return false;
        }
        // The moment is kept both as written and as the parsed clock value.
        cmd.value = words[2];
        if (!parseClockMoment(cmd.value, cmd.clock, error)) {
            error = "expect clock: " + error;
            return false;
        }
    } else {
        error = "unknown check '" + what +
                "' (scene, text, store, visible, hidden, window, guide or clock)";
        return false;
    }
    // Shared ending of the checks other than guide: the argument counts tested above guarantee
    // that `words[2]` exists.
    cmd.name = words[2];
    // These three name a widget, so the word must also read as a path; a scene class, store key or
    // window key is taken as it is.
    if (cmd.kind == ScriptCommand::Kind::ExpectText ||
        cmd.kind == ScriptCommand::Kind::ExpectVisible ||
        cmd.kind == ScriptCommand::Kind::ExpectHidden) {
        return takePath(words[2], cmd, error);
    }
    return true;
}

// Needs at least one word; the caller skips blank lines before it splits. The command word must
// match exactly, in lower case.
bool parseCommand(const std::vector<std::string>& words, ScriptCommand& cmd, std::string& error) {
    const std::string& verb = words[0];
    using Kind = ScriptCommand::Kind;
    if (verb == "wait") {
        cmd.kind = Kind::Wait;
        if (!expectArgs(words, 1, 1, "wait SECONDS", error)) {
            return false;
        }
        if (!parseSeconds(words[1], cmd.seconds, true)) {
            error = "wait needs seconds of 0 or more, not '" + words[1] + "'";
            return false;
        }
        return true;
    }
    if (verb == "await") {
        // The count is tested first, so `words[1]` is read only when it exists. Zero seconds are
        // refused here, unlike for `wait`.
        if (words.size() < 3 || !parseSeconds(words[1], cmd.await, false)) {
            error = "await needs seconds (more than 0) and a check: await SECONDS scene CLASS";
            return false;
        }
        // "await 5 scene MainScene" becomes "expect scene MainScene" with `await` set to 5. The
        // command therefore has the same kind as a plain check, and a plain `expect` differs only
        // by keeping the negative default.
        std::vector<std::string> check = {"expect"};
        check.insert(check.end(), words.begin() + 2, words.end());
        return parseExpect(check, cmd, error);
    }
    if (verb == "tap") {
        cmd.kind = Kind::Tap;
        if (!expectArgs(words, 1, 1, "tap NAME", error)) {
            return false;
        }
        return takePath(words[1], cmd, error);
    }
    if (verb == "touch") {
        cmd.kind = Kind::Touch;
        if (!expectArgs(words, 1, 2, "touch X Y", error)) {
            return false;
        }
        // Any finite number passes, negative ones included; no screen bounds are applied.
        if (!parseNumber(words[1], cmd.x) || !parseNumber(words[2], cmd.y)) {
            error = "touch needs two numbers (design coordinates)";
            return false;
        }
        return true;
    }
    if (verb == "drag") {
        cmd.kind = Kind::Drag;
        if (!expectArgs(words, 1, 5, "drag X1 Y1 X2 Y2 SECONDS", error)) {
            return false;
        }
        if (!parseNumber(words[1], cmd.x) || !parseNumber(words[2], cmd.y) ||
            !parseNumber(words[3], cmd.x2) || !parseNumber(words[4], cmd.y2)) {
            error = "drag needs four numbers (design coordinates)";
            return false;
        }
        if (!parseSeconds(words[5], cmd.seconds, false)) {
            error = "drag needs a duration above 0 seconds, not '" + words[5] + "'";
            return false;
        }
        return true;
    }
    if (verb == "key") {
        cmd.kind = Kind::Key;
        if (!expectArgs(words, 1, 1, "key NAME", error)) {
            return false;
        }
        static const char* const names[] = {"1", "2", "3", "4", "5", "6", "pause"};
        // Both spellings are stored as "back", so whoever runs the command has one name to handle.
        if (words[1] == "back" || words[1] == "escape") {
            cmd.name = "back";
            return true;
        }
        for (const char* name : names) {
            if (words[1] == name) {
                cmd.name = name;
                return true;
            }
        }
        error = "unknown key '" + words[1] + "' (back, escape, 1 to 6 or pause)";
        return false;
    }
    if (verb == "screenshot") {
        cmd.kind = Kind::Screenshot;
        if (!expectArgs(words, 1, 1, "screenshot FILE", error)) {
            return false;
        }
        cmd.name = words[1];
        // The count alone does not rule this out, since a quoted empty word counts as an argument.
        if (cmd.name.empty()) {
            error = "screenshot needs a file name";
            return false;
        }
        return true;
    }
    if (verb == "dump") {
        cmd.kind = Kind::Dump;
        if (!expectArgs(words, 1, 1, "dump FILE", error)) {
            return false;
        }
        cmd.name = words[1];
        if (cmd.name.empty()) {
            error = "dump needs a file name";
            return false;
        }
        return true;
    }
    if (verb == "store") {
        cmd.kind = Kind::Store;
        if (!expectArgs(words, 1, 2, "store KEY VALUE", error)) {
            return false;
        }
        cmd.name = words[1];
        cmd.value = words[2];
        // Only the key must not be empty; storing an empty value is allowed.
        if (cmd.name.empty()) {
            error = "store needs a key";
            return false;
        }
        return true;
    }
    if (verb == "clock") {
        if (!expectArgs(words, 1, 1, "clock MOMENT or clock +DURATION", error)) {
            return false;
        }
        const std::string& what = words[1];
        // A leading sign makes it a move of the clock, anything else a moment to set. The sign
        // stays in the word handed to the duration parser. An empty word goes to the moment
        // parser.
        const bool move = !what.empty() && (what[0] == '+' || what[0] == '-');
        cmd.kind = move ? Kind::ClockMove : Kind::ClockSet;
        if (!(move ? parseClockDuration(what, cmd.clock, error)
                   : parseClockMoment(what, cmd.clock, error))) {
            error = "clock: " + error;
            return false;
        }
        return true;
    }
    if (verb == "expect") {
        return parseExpect(words, cmd, error);
    }
    if (verb == "quit") {
        cmd.kind = Kind::Quit;
        return expectArgs(words, 1, 0, "quit", error);
    }
    error = "unknown command '" + verb + "'";
    return false;
}

} // namespace

// Clears `path` first, but a failure at a later step leaves the steps read before it, so the
// result counts only when true is returned.
bool parseWidgetPath(const std::string& text, std::vector<WidgetStep>& path, std::string& error) {
    path.clear();
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find('/', start);
        // For "a/b" the first round takes "a" and moves the start to 2; the second finds no slash
        // and takes the rest. After a closing slash, as in "a/", the rest is empty and is refused
        // like a doubled slash.
        std::string step = text.substr(start, end == std::string::npos ? end : end - start);
        if (step.empty()) {
            error = text.empty() ? "an empty widget name" : "an empty step in the path " + text;
            return false;
        }
        WidgetStep parsed;
        if (step[0] == '#') {
            char* after = nullptr;
            errno = 0;
            long tag = std::strtol(step.c_str() + 1, &after, 10);
            // `strtol` would skip blanks and take a plus sign, so the character after # has to be
            // a digit or a minus. A lone "#-" passes this test but fails the next, as nothing is
            // converted.
            const bool digits =
                step.size() > 1 &&
                (std::isdigit(static_cast<unsigned char>(step[1])) != 0 || step[1] == '-');
            // `long` can be wider than `int`, so the range is tested before the cast; errno
            // reports numbers too large even for `long`.
            if (!digits || *after != '\0' || errno != 0 || tag < INT_MIN || tag > INT_MAX) {
                error = "a tag is # and a whole number, not '" + step + "'";
                return false;
            }
            parsed.byTag = true;
            parsed.tag = static_cast<int>(tag);
        } else {
            parsed.name = step;
        }
        path.push_back(parsed);
        if (end == std::string::npos) {
            return true;
        }
        start = end + 1;
    }
}

std::string scriptLocation(const std::string& fileName, int line) {
    return fileName + ":" + std::to_string(line);
}

std::vector<ScriptError> parseScript(const std::string& text, const std::string& fileName,
                                     Script& out) {
    out = Script();
    out.fileName = fileName;
    std::vector<ScriptError> errors;
    std::size_t start = 0;
    int lineNumber = 0;
    // With "quit" and a line break the size is 5: the first round leaves the start at 5, the
    // second reads an empty last line and moves it to 6, which ends the loop. An empty text takes
    // one round in the same way.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(start, end - start);
        start = end + 1;
        // Counted before any line is skipped, so blank lines and comments keep the numbers true to
        // the file.
        ++lineNumber;
        // Drops the carriage return of files with Windows line ends, which would otherwise stick
        // to the last word.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // The number conversions stop at a NUL, so a 5 followed by NUL and more characters would
        // pass as 5.
        if (line.find('\0') != std::string::npos) {
            errors.push_back({lineNumber, "the line holds a NUL byte"});
            continue;
        }
        std::size_t first = line.find_first_not_of(" \t");
        // A # starts a comment only as the first non-blank character; later in the line it belongs
        // to a word, as in "tap #1002".
        if (first == std::string::npos || line[first] == '#') {
            continue;
        }
        std::vector<std::string> words;
        std::string error;
        // Made anew for each line, so no field carries over from the command before.
        ScriptCommand cmd;
        if (!splitWords(line, words, error) || !parseCommand(words, cmd, error)) {
            errors.push_back({lineNumber, error});
            continue;
        }
        cmd.line = lineNumber;
        cmd.text = line.substr(first);
        out.commands.push_back(cmd);
    }
    // Drops the good commands as well, so a caller cannot run part of a faulty script; the file
    // name stays set for messages.
    if (!errors.empty()) {
        out.commands.clear();
    }
    return errors;
}
