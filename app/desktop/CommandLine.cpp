/*
 * Turns the program's arguments into a CommandLine and finds the folders the game writes to.
 * parseCommandLine walks the arguments once, checking each value as it is read with the small
 * number parsers or with parseClockMoment, and tests combinations of options only after the walk,
 * so their order does not matter. The first fault ends the parse with a one-line error. The two
 * folder functions are independent of the parse and return paths that end in "/", except for the
 * empty result when no default is found.
 */
#include "CommandLine.h"

#include "ClockText.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <pwd.h>
#include <unistd.h>

namespace {

// Accepts text only if strtol uses all of it: "12a" stops at the a, and a number too large for
// long sets errno. errno is cleared first because strtol leaves it alone on success, so an old
// error would look like a new one. `value` is untouched on failure.
bool parseLong(const char* text, long& value) {
    if (!text || !*text) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    long parsed = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0') {
        return false;
    }
    value = parsed;
    return true;
}

bool parseSeconds(const char* text, float& value) {
    if (!text || !*text) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    float parsed = std::strtof(text, &end);
    // Written as !(parsed > 0) because strtof also reads "nan", for which every comparison is
    // false; parsed <= 0 would let it through. The upper limit turns away "inf" as well.
    if (errno != 0 || *end != '\0' || !(parsed > 0) || parsed > 1e6f) {
        return false;
    }
    value = parsed;
    return true;
}

/// A number from `least` to `most`, both included.
bool parseNumber(const char* text, float least, float most, float& value) {
    if (!text || !*text) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    float parsed = std::strtof(text, &end);
    // Both bounds are negated comparisons so that "nan" fails them. Unlike parseSeconds, this lets
    // 0 through when `least` is 0.
    if (errno != 0 || *end != '\0' || !(parsed >= least) || !(parsed <= most)) {
        return false;
    }
    value = parsed;
    return true;
}

} // namespace

// The ranges and defaults named here are plain text, repeated from the checks in parseCommandLine
// and the initial values in CommandLine. A change to one of those needs the same change here.
const char* commandLineUsage() {
    return "usage: vantor [options]\n"
           "  --headless        run without a window at a fixed 1/60 s step\n"
           "  --seconds S       stop after S seconds of game time\n"
           "  --frames N        stop after N frames\n"
           "  --writable DIR    the player's folder (default: the user's data folder)\n"
           "  --assets DIR      the built asset folder\n"
           "  --seed N          fixed clock and random sequence, for a reproducible run\n"
           "  --clock MOMENT    start the game clock fixed at MOMENT (2027-02-28T23:59:30 or\n"
           "                    2027-02-28); it then moves with game time only\n"
           "  --mute            no music and no sound effects\n"
           "  --screenshot FILE write a PNG of the last frame when the run ends\n"
           "  --scene NAME      start at a screen by its class name (e.g. MainScene)\n"
           "  --level N         start the battle of main level N (1 to 60)\n"
           "  --side-level K    start the battle of side level K (1 to 4)\n"
           "  --skip-guide      mark the new-player guide done in the profile\n"
           "  --fps             show frames per second in a corner\n"
           "  --window WxH      the window's size in pixels (default 450x800)\n"
           "  --script FILE     play an automation script (see docs/automation.md)\n"
           "  --layout FILE     show one layout file alone (e.g. MainUIXLayer/MainUIXLayer.json)\n"
           "  --animation NAME  with --layout: play that timeline animation of the layout\n"
           "  --dump-level FILE print what the game reads from a level file (see docs/levels.md)\n"
           "  --debug-log       also write the debug lines to the log (standard error)\n"
           "  --autoplay        the autopilot flies the battles (see docs/automation.md)\n"
           "  --autoplay-skill NAME       good (default) or casual\n"
           "  --autoplay-reaction S       its reaction time in seconds (0 to 2)\n"
           "  --autoplay-aim-error P      its aim error in points (0 to 1000)\n"
           "  --autoplay-revives N        revives it accepts per battle (default 0)\n"
           "  --autoplay-report FILE      append a JSON line per battle it flew\n"
           "  --record FILE     record every touch and key of the run, by frame\n"
           "  --replay FILE     replay a recording headless and check that it ends the same\n"
           "  --help            this text\n";
}

bool parseCommandLine(int argc, const char* const* argv, CommandLine& out, std::string& error) {
    // Starts from the defaults, so nothing of an earlier parse stays. After a failure `out` holds
    // whatever was read before the bad argument. An option with a value that is given twice keeps
    // the last one.
    out = CommandLine();
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Only a look ahead: the next argument is used up when needValue() moves `i` past it. An
        // option without a value never calls it, so the next argument is then read as an option of
        // its own.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        // Must run before `value` is used, since `value` is null after the last argument. It does
        // not look at the text: in "--seconds --mute" the value is "--mute", which parseSeconds
        // then turns down.
        auto needValue = [&]() {
            if (!value) {
                error = arg + " needs a value";
                return false;
            }
            ++i;
            return true;
        };
        if (arg == "--headless") {
            out.headless = true;
        } else if (arg == "--mute") {
            out.mute = true;
        } else if (arg == "--skip-guide") {
            out.skipGuide = true;
        } else if (arg == "--debug-log") {
            out.debugLog = true;
        } else if (arg == "--help" || arg == "-h") {
            // Only sets the flag. The walk goes on, so a bad argument after --help still makes the
            // parse fail.
            out.help = true;
        } else if (arg == "--seconds") {
            if (!needValue()) {
                return false;
            }
            if (!parseSeconds(value, out.seconds)) {
                error = "--seconds needs a positive number, not '" + std::string(value) + "'";
                return false;
            }
        } else if (arg == "--frames") {
            long frames = 0;
            if (!needValue()) {
                return false;
            }
            // The upper limit also keeps the number within int for the cast below.
            if (!parseLong(value, frames) || frames <= 0 || frames > 100000000) {
                error = "--frames needs a positive whole number, not '" + std::string(value) + "'";
                return false;
            }
            out.frames = static_cast<int>(frames);
        } else if (arg == "--seed") {
            long seed = 0;
            if (!needValue()) {
                return false;
            }
            if (!parseLong(value, seed) || seed < 0) {
                error =
                    "--seed needs a whole number of 0 or more, not '" + std::string(value) + "'";
                return false;
            }
            // Kept as an optional, so --seed 0 is a real seed and differs from no --seed at all.
            out.seed = seed;
        } else if (arg == "--clock") {
            if (!needValue()) {
                return false;
            }
            double start = 0;
            // The reason comes from parseClockMoment, which knows nothing of options, so the
            // option's name is put in front of it.
            std::string why;
            if (!parseClockMoment(value, start, why)) {
                error = "--clock: " + why;
                return false;
            }
            out.clockStart = start;
        } else if (arg == "--writable") {
            if (!needValue()) {
                return false;
            }
            out.writablePath = value;
        } else if (arg == "--assets") {
            if (!needValue()) {
                return false;
            }
            out.assetsPath = value;
        } else if (arg == "--level" || arg == "--side-level") {
            bool side = arg == "--side-level";
            long level = 0;
            if (!needValue()) {
                return false;
            }
            // The lower limit of 1 matters beyond the range itself: 0 in either field means "not
            // set", and the checks after the loop rely on that.
            if (!parseLong(value, level) || level < 1 || level > (side ? 4 : 60)) {
                error = arg +
                        (side ? " needs a side level from 1 to 4" : " needs a level from 1 to 60") +
                        ", not '" + std::string(value) + "'";
                return false;
            }
            (side ? out.sideLevel : out.level) = static_cast<int>(level);
        } else if (arg == "--autoplay") {
            out.autoplay = true;
        } else if (arg == "--autoplay-skill") {
            if (!needValue()) {
                return false;
            }
            if (std::strcmp(value, "good") != 0 && std::strcmp(value, "casual") != 0) {
                error = "--autoplay-skill needs good or casual, not '" + std::string(value) + "'";
                return false;
            }
            out.autoplaySkill = value;
        } else if (arg == "--autoplay-reaction" || arg == "--autoplay-aim-error") {
            const bool reaction = arg == "--autoplay-reaction";
            const float most = reaction ? 2.0f : 1000.0f;
            if (!needValue()) {
                return false;
            }
            // Parsed into a local first because the targets are optionals. An explicit 0 is thus
            // stored as a value and stays distinct from an option that was not given.
            float parsed = 0;
            if (!parseNumber(value, 0, most, parsed)) {
                error = arg + " needs a number from 0 to " + (reaction ? "2" : "1000") + ", not '" +
                        std::string(value) + "'";
                return false;
            }
            (reaction ? out.autoplayReaction : out.autoplayAimError) = parsed;
        } else if (arg == "--autoplay-revives") {
            long revives = 0;
            if (!needValue()) {
                return false;
            }
            if (!parseLong(value, revives) || revives < 0 || revives > 100) {
                error = "--autoplay-revives needs a whole number from 0 to 100, not '" +
                        std::string(value) + "'";
                return false;
            }
            out.autoplayRevives = static_cast<int>(revives);
        } else if (arg == "--fps") {
            out.showFps = true;
        } else if (arg == "--window") {
            if (!needValue()) {
                return false;
            }
            const std::string size = value;
            // Splits at the first x: "450x800" gives "450" and "800". parseLong rejects what a
            // wrong form leaves over, such as the empty half of "x800" or the "800x2" of
            // "450x800x2". The npos test comes first, so the two substr calls only see a real
            // position.
            const std::size_t x = size.find('x');
            long w = 0, h = 0;
            if (x == std::string::npos || !parseLong(size.substr(0, x).c_str(), w) ||
                !parseLong(size.substr(x + 1).c_str(), h) || w < 1 || h < 1 || w > 16384 ||
                h > 16384) {
                error = "--window needs a size like 450x800 (1 to 16384 each), not '" + size + "'";
                return false;
            }
            out.windowWidth = static_cast<int>(w);
            out.windowHeight = static_cast<int>(h);
        } else if (arg == "--screenshot" || arg == "--scene" || arg == "--script" ||
                   arg == "--dump-level" || arg == "--layout" || arg == "--animation" ||
                   arg == "--autoplay-report" || arg == "--record" || arg == "--replay") {
            if (!needValue()) {
                return false;
            }
            // An empty string in these fields means "not given", so an empty value would otherwise
            // be dropped without a word.
            if (!*value) {
                error = arg + " needs a non-empty value";
                return false;
            }
            // Picks the field by the option's name, with --dump-level as the fall-through. An
            // option added to the condition above also needs its line here, or its value ends up
            // in dumpLevelPath.
            std::string& field = arg == "--screenshot"        ? out.screenshotPath
                                 : arg == "--scene"           ? out.sceneName
                                 : arg == "--script"          ? out.scriptPath
                                 : arg == "--layout"          ? out.layoutPath
                                 : arg == "--animation"       ? out.animationName
                                 : arg == "--autoplay-report" ? out.autoplayReportPath
                                 : arg == "--record"          ? out.recordPath
                                 : arg == "--replay"          ? out.replayPath
                                                              : out.dumpLevelPath;
            field = value;
        } else {
            error = "unknown option '" + arg + "'";
            return false;
        }
    }
    // From here on the options are checked against each other, which needs the whole command line.
    // Both numbers are 1 or more when given, so they can be tested as flags.
    if (out.level && out.sideLevel) {
        error = "--level and --side-level cannot be given together";
        return false;
    }
    if (!out.animationName.empty() && out.layoutPath.empty()) {
        error = "--animation needs --layout";
        return false;
    }
    if (!out.layoutPath.empty() && (!out.sceneName.empty() || out.level || out.sideLevel)) {
        error = "--layout shows a layout alone: it cannot be given with --scene or a level";
        return false;
    }
    if (!out.replayPath.empty()) {
        // A replay's input is the recording's alone, and it runs as it was recorded.
        if (!out.recordPath.empty() || !out.scriptPath.empty() || out.autoplay) {
            error = "--replay plays a recording's input alone: not with --record, --script or "
                    "--autoplay";
            return false;
        }
        // Set here instead of being asked for: --replay alone already means a run without a
        // window.
        out.headless = true;
    }
    // A scene named with --scene wins: "--level 12" alone starts "battle", while "--level 12
    // --scene MainScene" keeps MainScene and the level number.
    if ((out.level || out.sideLevel) && out.sceneName.empty()) {
        out.sceneName = "battle";
    }
    return true;
}

// Tries the sources in order and takes the first that holds an absolute path. An unset, empty or
// relative variable counts as missing and leads on to the next source.
std::string defaultWritablePath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg == '/') {
        return std::string(xdg) + "/vantor/";
    }
    const char* home = std::getenv("HOME");
    if (!home || *home != '/') {
        // Null when the user has no entry in the password data base. The pw_dir it points to
        // belongs to the C library, so the path is copied into a string before returning.
        const passwd* user = getpwuid(getuid());
        home = user ? user->pw_dir : nullptr;
    }
    if (home && *home == '/') {
        return std::string(home) + "/.local/share/vantor/";
    }
    return "";
}

std::string absoluteFolder(const std::string& path) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    // lexically_normal works on the text alone, without looking at the disk: from /home/me,
    // "saves/../play" becomes "/home/me/play", and the slash is added below. If no absolute path
    // can be formed, the path is kept as it was given.
    std::string folder = error ? path : absolute.lexically_normal().string();
    if (folder.empty() || folder.back() != '/') {
        folder += '/';
    }
    return folder;
}
