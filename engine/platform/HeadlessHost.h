#pragma once

#include "base/Math.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {

class Application;

/// Runs an application without a window at a fixed time step: the host of headless runs,
/// bots and tests. It owns the engine's process-wide state for the run: `shutdown` (or the
/// destructor) ends the scene and resets every engine singleton, so the next host starts clean.
class HeadlessHost {
public:
    struct Config {
        /// The player's folder (data base, user defaults); created when missing.
        std::string writablePath;
        /// Asset folders, searched in order.
        std::vector<std::string> assetPaths;
        /// With a seed the clock starts at a fixed moment and moves with game time only, so
        /// the run is reproducible frame for frame; without one it is the system clock.
        bool fixedClock = true;
        long seed = 0;
        /// With a fixed clock: its start (seconds since 1970) instead of the seed's moment.
        std::optional<double> clockStart;
        /// Background loads (pictures, skeletal animations) finish before the next frame, so
        /// a headless run depends on game time only, not on the machine's speed: their
        /// completions arrive on the frame after the request, every run alike.
        bool waitForLoads = true;
        /// The frame step in seconds.
        float frameInterval = 1.0f / 60.0f;
        /// Frame size of the (invisible) view in pixels.
        Size frameSize{450, 800};
    };

    HeadlessHost(Application& app, Config config);
    ~HeadlessHost();
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    /// Prepares the engine and calls the application's start-up; its result.
    bool launch();
    /// Steps frames at the configured interval; stops early when the game asked to end.
    void stepFrames(int count);
    /// One frame of `seconds` (a recorded frame's own step), loads waited for as configured.
    void stepFrame(float seconds);
    /// Waits for the background loads in flight, as headless frames do after each frame: a
    /// window that records a run calls it too, so the loads land on the same frames.
    static void waitForLoads();
    /// Steps as many frames as `seconds` takes at the configured interval.
    void stepSeconds(float seconds);
    int framesStepped() const { return _frames; }

    /// Touches in design coordinates (origin bottom-left, y up), delivered at once.
    void touchBegan(const Vec2& point, int id = 0);
    void touchMoved(const Vec2& point, int id = 0);
    void touchEnded(const Vec2& point, int id = 0);
    /// Began, one frame, ended at the same point.
    void tap(const Vec2& point, int id = 0);

    void enterBackground();
    void enterForeground();

    /// Ends the run: the scene exits, every engine singleton is reset. Idempotent.
    void shutdown();

    const Config& config() const { return _config; }

private:
    Application& _app;
    Config _config;
    int _frames = 0;
    bool _launched = false;
    bool _shutDown = false;
};

} // namespace engine
