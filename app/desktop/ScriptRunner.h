#pragma once

#include "Script.h"

#include "base/Math.h"

#include <functional>
#include <string>

namespace engine {
class Node;
}

/// Plays a parsed script against the running game, one frame at a time, the way a player would:
/// touches go to the director's event dispatcher, keys to the engine's back-key notification,
/// checks read the scene tree and the key-value store.
///
/// The host calls `advance` between frames with the game seconds of the frame that has just run
/// (the desktop starts after the first frame, so the first screen is on stage). Commands that
/// take no time run at once; `wait`, `tap` and `touch` (one frame between began and ended) and
/// `drag` hold the script until enough frames have run.
class ScriptRunner {
public:
    enum class Status {
        Running,  ///< more frames needed
        Finished, ///< every command ran
        Quit,     ///< a `quit` command ran
        Failed,   ///< a check failed or a command could not be carried out: see `failure`
    };

    /// Writes the frame drawn last to `path` as a PNG; false (with `error`) when it cannot.
    using Screenshot = std::function<bool(const std::string& path, std::string& error)>;

    ScriptRunner(Script script, Screenshot screenshot);

    /// Runs the script on; `elapsed` is the frame time in seconds since the previous call.
    Status advance(float elapsed);
    Status status() const { return _status; }
    /// "file:line: the line: what was expected, what was found" once Failed.
    const std::string& failure() const { return _failure; }
    /// The command being run or next to run; null once the script has ended.
    const ScriptCommand* current() const;
    /// A screenshot is the command in progress or the one after it: a headless host need only
    /// draw the frames until then.
    bool screenshotSoon() const;

private:
    /// Starts the command at `_next`; false when it holds the script for frames.
    bool start(const ScriptCommand& cmd);
    /// Continues the command in progress with `elapsed`; false while it needs frames.
    bool resume(float elapsed);
    bool fail(const ScriptCommand& cmd, const std::string& what);
    bool check(const ScriptCommand& cmd, const std::string& expected, const std::string& found);
    engine::Node* widget(const ScriptCommand& cmd, bool shownOnly);
    /// `await`: runs the check; while it fails and time is left, holds the script for another
    /// frame (the failure is kept only on the last try).
    bool awaitCheck(const ScriptCommand& cmd, bool lastTry);
    /// `expect guide ...`: the new-player guide's step on screen (its talk or highlight).
    bool checkGuide(const ScriptCommand& cmd);
    /// `expect window KEY`: the message window in front shows the text of KEY.
    bool checkWindow(const ScriptCommand& cmd);

    Script _script;
    Screenshot _screenshot;
    std::size_t _next = 0;
    Status _status = Status::Running;
    std::string _failure;

    // The command in progress.
    bool _busy = false;
    double _elapsed = 0;
    engine::Vec2 _from, _to;
};
