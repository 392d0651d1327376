#pragma once

/// The game's two questions to its host, answered by the installed `HostBridge`.
/// Only static operations, no state.
class PlatformInfo {
public:
    PlatformInfo() = delete;

    /// The host's sound setting; true when the host cannot say. Read once at start-up.
    static bool isMusicEnabled();
    /// Asks the host to close the application (the title screen's exit window); nothing
    /// happens when the host cannot.
    static void exitGame();
};
