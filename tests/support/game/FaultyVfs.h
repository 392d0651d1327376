#pragma once

#include <cstdint>

namespace testsupport {

/// A full or failing disk under SQLite, for the data base the game opens: an SQLite VFS that
/// wraps the default one (the real file underneath) and fails writes or syncs on demand. While
/// it lives it is the default VFS, so it must be made before the game opens its store; it
/// unregisters itself when destroyed. One at a time. Main thread only.
class FaultyVfs {
public:
    FaultyVfs();
    ~FaultyVfs();
    FaultyVfs(const FaultyVfs&) = delete;
    FaultyVfs& operator=(const FaultyVfs&) = delete;

    /// The disk is full: every write from now on fails with SQLITE_FULL.
    void fillDisk();
    /// `bytes` more bytes fit; the write that would pass them fails with SQLITE_FULL, and so
    /// does every write after it.
    void fillAfter(std::int64_t bytes);
    /// Every sync from now on fails with SQLITE_IOERR_FSYNC; writes still work.
    void failSyncs();
    /// The next write fails (SQLITE_IOERR_WRITE); the ones after it work again.
    void failNextWrite();
    /// The disk works again.
    void free();

    /// Writes and syncs refused so far.
    int refusedWrites() const;
    int refusedSyncs() const;
};

} // namespace testsupport
