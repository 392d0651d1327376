#pragma once

namespace engine {

/// The game's application object. The host creates one, calls
/// `applicationDidFinishLaunching` once its view can be made, then runs frames, and forwards
/// the platform's background / foreground events.
class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    /// Runs the start-up sequence; false aborts the launch.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    /// The application object alive in this process, or null.
    static Application* getInstance();

private:
    static Application* sInstance;
};

} // namespace engine
