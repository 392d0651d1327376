// The automation script language: the parser the desktop host runs on --script, and the widget
// paths and clock moments inside it.
#include "FuzzTarget.h"

#include "Script.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

void mustHold(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "script: %s\n", what);
        std::abort();
    }
}

} // namespace

VANTOR_FUZZ_TARGET(script, nullptr)(const std::uint8_t* data, std::size_t size) {
    Script script;
    const std::vector<ScriptError> errors =
        parseScript(fuzzing::text(data, size), "fuzz.vts", script);
    for (const ScriptError& error : errors) {
        scriptLocation(script.fileName, error.line);
    }
    if (!errors.empty()) {
        return;
    }
    // What the runner relies on in a script that parsed.
    for (const ScriptCommand& command : script.commands) {
        mustHold(command.line >= 1, "a command has no line");
        mustHold(std::isfinite(command.x) && std::isfinite(command.y) &&
                     std::isfinite(command.x2) && std::isfinite(command.y2),
                 "a position is not a number");
        mustHold(std::isfinite(command.seconds) && command.seconds >= 0,
                 "a duration is negative or not a number");
        mustHold(std::isfinite(command.clock), "a clock value is not a number");
        scriptLocation(script.fileName, command.line);
        std::vector<WidgetStep> path;
        std::string error;
        parseWidgetPath(command.name, path, error);
    }
}
