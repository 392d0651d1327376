#pragma once

#include "core/FileLock.h"
#include "platform/Application.h"

#include <cstddef>
#include <string>

/// Writes `length` bytes of `data` to `path`. The bytes go to a temporary file that replaces
/// `path` only once everything was written, so a full disk never leaves half a save behind.
/// Returns 1 on success, 0 (with a log line) on failure.
int copyFile(const void* data, std::size_t length, const std::string& path);

/// What the last start-up did; the desktop host prints it and tests read it.
struct StartupReport {
    bool seedCopied = false;  // the seed data base was copied into the writable directory
    bool seedMissing = false; // no seed asset to copy
    bool copyFailed = false;  // the copy was tried and failed
    bool presetRan = false;   // first-run preset
    bool resetRan = false;    // full profile reset
    bool flagUnread = false;  // "preSetFlag" or "resetFlag" could not be read: its step waits
    bool folderInUse = false; // another game holds the writable folder: this one did not start
    std::string dataBasePath; // where the store was opened
};

/// The game's application object: the start-up sequence and the background/foreground
/// lifecycle. It holds no game state of its own.
class AppDelegate : public engine::Application {
public:
    /// Closes the player's data base: the application object lives as long as the game does.
    ~AppDelegate() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    const StartupReport& getStartupReport() const { return _report; }

    /// Name of the player's data base, in the assets (the seed) and in the writable directory.
    static constexpr const char* kDataBaseName = "vantor.db3";
    /// The lock file that keeps a second game off the same writable directory.
    static constexpr const char* kLockFileName = "vantor.lock";

private:
    bool lockWritableFolder(const std::string& folder);
    void seedDataBase(const std::string& path);
    bool stepPending(const char* flag);
    StartupReport _report;
    engine::FileLock _folderLock; // held for the life of the game
};
