#pragma once

union SDL_Event;

namespace engine {
class Application;
}

/// Turns the window's SDL events into what a phone would give the game: the left mouse button
/// is one finger (id 0) in design coordinates through the letter-box, closing the window asks
/// the game to quit (`PlatformInfo::exitGame`), Escape is the back key, the digit keys 1 … 6
/// and P or Space are the game's keys (engine/core/KeyPress.h), resizing changes the view's
/// frame size, minimising and restoring send the app to the background and back.
class DesktopInput {
public:
    explicit DesktopInput(engine::Application& app) : _app(app) {}

    /// Handles one event; events of no interest are ignored. Main thread, between frames.
    void handle(const SDL_Event& event);

    bool isFingerDown() const { return _fingerDown; }
    bool isInBackground() const { return _inBackground; }

private:
    void finger(int phase, int x, int y);
    engine::Application& _app;
    bool _fingerDown = false;
    bool _inBackground = false;
};
