#pragma once

#include <memory>
#include <string>

/// What the game asks of the application that hosts it: the host's sound setting, quitting,
/// and device facts for analytics. The desktop host answers from the machine and its command
/// line; the Android host from Java, over JNI. The bridge is chosen at run time, so both can
/// live in one binary and be tested side by side.
///
/// Nothing here is an error for the game: a host that cannot answer gives the defaults
/// (music on, no quitting, empty text). Called on the main thread.
class HostBridge {
public:
    virtual ~HostBridge() = default;

    /// The host's sound setting; start-up copies it into both sound switches.
    virtual bool isMusicEnabled() = 0;
    /// Asks the host to close the application.
    virtual void exitGame() = 0;
    /// The device or build fact named by `method` ("getDeviceID", "getPackageName", ...);
    /// empty when the host has no such fact.
    virtual std::string deviceString(const std::string& method) = 0;

    /// Makes `bridge` answer every later call; null goes back to the desktop bridge.
    static void install(std::shared_ptr<HostBridge> bridge);
    /// The installed bridge; the desktop bridge until a host installs another.
    static HostBridge& current();
};
