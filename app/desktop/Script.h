#pragma once

#include <string>
#include <vector>

/// One step of a widget path: a node name, or a tag written "#1002".
struct WidgetStep {
    std::string name; ///< empty for a tag
    bool byTag = false;
    int tag = 0;
};

/// Reads a widget path: steps separated by '/', each a name or "#" and a whole number (a tag),
/// each step a descendant of the one before. False with `error` for an empty path or step or a
/// tag that is not a number.
bool parseWidgetPath(const std::string& text, std::vector<WidgetStep>& path, std::string& error);

/// One command of an automation script (see docs/automation.md).
struct ScriptCommand {
    enum class Kind {
        Wait,          ///< seconds
        Tap,           ///< name (a widget path)
        Touch,         ///< x, y
        Drag,          ///< x, y, x2, y2, seconds
        Key,           ///< name ("back", "1" … "6", "pause")
        Screenshot,    ///< name: the file
        ExpectScene,   ///< name: the class
        ExpectText,    ///< name, value
        ExpectStore,   ///< name: the key, value
        ExpectVisible, ///< name
        ExpectHidden,  ///< name
        ExpectWindow,  ///< name: the text key
        ExpectGuide,   ///< name: the step or "none"; value: "talk", "highlight" or empty (either)
        Dump,          ///< name: the file
        Store,         ///< name: the key, value
        ClockSet,      ///< clock: the moment
        ClockMove,     ///< clock: the seconds to add (negative: back)
        ExpectClock,   ///< value: the moment or the date alone, as written
        Quit,
    };
    Kind kind = Kind::Quit;
    int line = 0;     ///< 1-based line in the file
    std::string text; ///< the line as written, for messages
    std::string name;
    /// `name` read as a widget path (tap and the widget checks).
    std::vector<WidgetStep> path;
    std::string value;
    float x = 0, y = 0, x2 = 0, y2 = 0;
    /// Game seconds (wait, drag), >= 0.
    float seconds = 0;
    /// The game clock's moment or move in seconds (clock).
    double clock = 0;
    /// `await`: the longest game time in seconds to wait for the check (an expect kind) to
    /// hold; negative for every other command.
    float await = -1;
};

struct Script {
    /// For messages: the file as given on the command line.
    std::string fileName;
    std::vector<ScriptCommand> commands;
};

/// A syntax error: where and what.
struct ScriptError {
    int line = 0;
    std::string message;
};

/// Parses the whole text of a script. Returns every syntax error found (empty: `out` holds the
/// script). Lines are commands, blank lines and lines starting with '#' are skipped; words are
/// separated by blanks and a word in double quotes may hold blanks (\" and \\ inside).
std::vector<ScriptError> parseScript(const std::string& text, const std::string& fileName,
                                     Script& out);

/// "file:line: message" for the messages of the runner and the parser.
std::string scriptLocation(const std::string& fileName, int line);
