#pragma once

#include <optional>
#include <string>

/// What the desktop host was asked to do.
struct CommandLine {
    bool headless = false;
    /// Stop after this much game time / this many frames (headless runs; 0 = not set).
    float seconds = 0;
    int frames = 0;
    /// The player's folder; empty: the user's data folder for the game.
    std::string writablePath;
    /// The built asset folder; empty: the one this build made.
    std::string assetsPath;
    /// Fixed clock and random sequence for a reproducible run.
    std::optional<long> seed;
    /// `--clock`: the game clock starts fixed at this moment (seconds since 1970) and moves with
    /// game time only; the date and time typed are what the game's calendar shows.
    std::optional<double> clockStart;
    bool mute = false;
    bool help = false;
    /// Write a PNG of the last frame here when the run ends; empty: none.
    std::string screenshotPath;
    /// Start at this screen (a class name of the scene registry) instead of the loading screen.
    std::string sceneName;
    /// Show frames per second in a corner (and print the average at exit).
    bool showFps = false;
    /// `--window WxH`: the window's size in pixels (and the offscreen frame's, headless).
    int windowWidth = 450;
    int windowHeight = 800;
    /// An automation script to play (docs/automation.md); empty: none.
    std::string scriptPath;
    /// A layout file to show alone (`--layout`), and one of its animations to play
    /// (`--animation`, needs `--layout`); empty: none. Not with --scene or a battle.
    std::string layoutPath;
    std::string animationName;
    /// A level file to print as the game reads it, then exit (no game runs); empty: none.
    std::string dumpLevelPath;
    /// Battle to start: main level 1 … 60 (`--level`) or side level 1 … 4 (`--side-level`);
    /// 0 = not set. Either one starts the battle screen unless --scene names another screen.
    int level = 0;
    int sideLevel = 0;
    /// Marks the new-player guide done in the profile (guide stage 5) before the first screen,
    /// so a battle shows every skill button and the pause button at once.
    bool skipGuide = false;
    /// Writes the engine's debug lines to the log (engine::logDebug); off by default.
    bool debugLog = false;

    /// `--autoplay`: the autopilot flies every battle of the run through the touch input.
    bool autoplay = false;
    /// `--autoplay-skill`: "good" or "casual", the preset reaction time and aim error.
    std::string autoplaySkill = "good";
    /// `--autoplay-reaction` (seconds) and `--autoplay-aim-error` (points) override the
    /// preset's; unset: the preset's.
    std::optional<float> autoplayReaction;
    std::optional<float> autoplayAimError;
    /// `--autoplay-revives`: revives the autopilot accepts per battle when offered (0: gives up).
    int autoplayRevives = 0;
    /// `--autoplay-report`: a JSON line per battle flown is appended here; empty: none.
    std::string autoplayReportPath;

    /// `--record`: every touch and key of the run is written here, by frame; empty: none.
    std::string recordPath;
    /// `--replay`: plays a recording headless and checks that it ends as recorded; empty: none.
    std::string replayPath;
};

/// Parses `argv`. On a bad argument returns false and sets `error` to a one-line message.
bool parseCommandLine(int argc, const char* const* argv, CommandLine& out, std::string& error);

/// The usage text printed by --help and after a bad argument.
const char* commandLineUsage();

/// The default writable folder: $XDG_DATA_HOME/vantor, else $HOME/.local/share/vantor, else
/// the same under the user's home folder from the password data base; only absolute folders
/// count (a relative one would depend on where the game is started). Empty when none is
/// found.
std::string defaultWritablePath();

/// `path` made absolute against the current folder, ending in "/": the folder a relative
/// --writable names, fixed once at start.
std::string absoluteFolder(const std::string& path);
