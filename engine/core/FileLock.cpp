#include "core/FileLock.h"

#include "base/Log.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace engine {

FileLock::~FileLock() {
    release();
}

FileLock::Result FileLock::acquire(const std::string& path) {
    release();
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        log("FileLock: cannot open %s: %s", path.c_str(), std::strerror(errno));
        return Result::Unusable;
    }
    // flock, not fcntl: its lock belongs to this open file, so a second FileLock in the same
    // process is kept out too, and closing some other descriptor of the file does not drop it.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) {
            return Result::Taken;
        }
        log("FileLock: cannot lock %s: %s", path.c_str(), std::strerror(error));
        return Result::Unusable;
    }
    _fd = fd;
    return Result::Held;
}

void FileLock::release() {
    if (_fd >= 0) {
        ::close(_fd);
        _fd = -1;
    }
}

} // namespace engine
