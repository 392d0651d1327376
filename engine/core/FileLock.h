#pragma once

#include <string>

namespace engine {

/// An exclusive lock on a file (created when missing), held from `acquire` until `release` or
/// the object goes away. The system drops it when the process ends in any way, a kill
/// included, so a stale lock never keeps the next start out. Advisory: it only keeps out
/// those who ask for it too.
class FileLock {
public:
    enum class Result {
        Held,     // this object holds the lock
        Taken,    // another holder has it (another process, or another FileLock here)
        Unusable, // the file cannot be opened or locked (a read-only folder, say)
    };

    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    /// Tries once, without waiting. Holding a lock already releases it first.
    Result acquire(const std::string& path);
    void release();
    bool isHeld() const { return _fd >= 0; }

private:
    int _fd = -1;
};

} // namespace engine
