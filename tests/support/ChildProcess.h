#pragma once

#include <functional>
#include <string>

namespace testsupport {

/// How a forked child ended and what it reported.
struct ChildResult {
    bool exited = false;          // ended by _exit, not by a signal
    int status = -1;              // its exit status when it exited
    bool noPrivilegeDrop = false; // root could not give root up here
    std::string report;           // what `body` returned
};

/// Runs `body` in a forked child and hands back the text it returns (a test checks it in the
/// parent, where its expectations count). Fork before the test starts a game of its own: the
/// child gets only the calling thread.
ChildResult runInChild(const std::function<std::string()>& body);

/// The same in a child that, when run as root, first gives up root's power to write through
/// file modes (it keeps reading everything): the read-only-folder cases then run in CI, which
/// runs as root. A test skips when `noPrivilegeDrop` is set.
ChildResult runUnprivileged(const std::function<std::string()>& body);

} // namespace testsupport
