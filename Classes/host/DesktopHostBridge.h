#pragma once

#include "host/HostBridge.h"

#include <string>

/// The host bridge of the desktop build (and of tests): the default until a host installs
/// another.
///
/// Sound setting, strongest first: the command line's `--mute` (the desktop host calls
/// `setMusicOverride(false)`), then a line "music=off" or "music=on" in "settings.ini" in the
/// writable directory, then on. The file is read at every call; a missing file means on, an
/// unreadable value is logged and means on.
///
/// Quitting asks the director to end the frame loop. Device facts come from the machine; a
/// fact it cannot find is the empty text.
class DesktopHostBridge : public HostBridge {
public:
    /// Where the machine's facts are read; tests point them at their own files.
    struct Sources {
        std::string machineIdFile = "/etc/machine-id";
        std::string timeZoneFile = "/etc/timezone";
    };

    DesktopHostBridge() = default;
    explicit DesktopHostBridge(Sources sources) : _sources(std::move(sources)) {}

    /// The command line's choice, shared by every desktop bridge of the process; it overrides
    /// the settings file. `clearMusicOverride` forgets it.
    static void setMusicOverride(bool enabled);
    static void clearMusicOverride();

    bool isMusicEnabled() override;
    void exitGame() override;
    /// "getDeviceID": /etc/machine-id. "getAndroidVersion": the OS name and release.
    /// "getPhoneModel": the machine type. "getLanguage": LANG without its encoding.
    /// "getTimeZone": TZ, else /etc/timezone. "getScreenResolution": the view's frame size,
    /// "1080x1920" without a view. "getPackageName": "com.larkmoor.vantor". "getVersion": the
    /// build's version. Everything else: empty.
    std::string deviceString(const std::string& method) override;

private:
    Sources _sources;
};
