#include "support/ChildProcess.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {

constexpr int kNoPrivilegeDrop = 97;
constexpr int kReportLost = 98;

// Root writes through any file mode by CAP_DAC_OVERRIDE (and may change a mode by CAP_FOWNER).
// Without the two it still reads and searches everything, so the child reaches the built assets
// wherever the checkout lives (under a 0700 folder too), but writes only where modes let it.
bool giveUpWritingThroughModes() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (syscall(SYS_capget, &header, data) != 0) {
        return false;
    }
    for (unsigned capability : {unsigned(CAP_DAC_OVERRIDE), unsigned(CAP_FOWNER)}) {
        const unsigned mask = 1u << (capability % 32);
        __user_cap_data_struct& set = data[capability / 32];
        set.effective &= ~mask;
        set.permitted &= ~mask;
        set.inheritable &= ~mask;
    }
    return syscall(SYS_capset, &header, data) == 0;
}

ChildResult run(const std::function<std::string()>& body, bool dropRoot) {
    ChildResult result;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        return result;
    }
    pid_t child = fork();
    if (child < 0) {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return result;
    }
    if (child == 0) {
        close(pipeEnds[0]);
        if (dropRoot && geteuid() == 0 && !giveUpWritingThroughModes()) {
            _exit(kNoPrivilegeDrop);
        }
        std::string report = body();
        const char* data = report.data();
        std::size_t left = report.size();
        while (left > 0) {
            ssize_t written = write(pipeEnds[1], data, left);
            if (written <= 0) {
                _exit(kReportLost);
            }
            data += written;
            left -= static_cast<std::size_t>(written);
        }
        // No exit handlers: the parent's test framework and singletons are not the child's.
        _exit(0);
    }
    close(pipeEnds[1]);
    char buffer[4096];
    ssize_t got;
    while ((got = read(pipeEnds[0], buffer, sizeof buffer)) > 0) {
        result.report.append(buffer, static_cast<std::size_t>(got));
    }
    close(pipeEnds[0]);
    int status = 0;
    if (waitpid(child, &status, 0) == child && WIFEXITED(status)) {
        result.exited = true;
        result.status = WEXITSTATUS(status);
        result.noPrivilegeDrop = result.status == kNoPrivilegeDrop;
    }
    return result;
}

} // namespace

ChildResult runInChild(const std::function<std::string()>& body) {
    return run(body, false);
}

ChildResult runUnprivileged(const std::function<std::string()>& body) {
    return run(body, true);
}

} // namespace testsupport
