#pragma once

#include <string>
#include <sys/types.h>

namespace testsupport {

/// The reference analytics collector (tools/analytics/collector.py) as a real process on
/// 127.0.0.1, on a free port, storing into `db`; stopped (and waited for) on destruction.
/// `answer` is its --answer mode ("0", "1", "empty", "hang", "close"). Only its first line
/// (where it listens) is read: a test posts a few documents, whose short lines the pipe holds.
class CollectorProcess {
public:
    CollectorProcess(const std::string& db, const std::string& passphrase,
                     const std::string& answer = "0");
    ~CollectorProcess();
    CollectorProcess(const CollectorProcess&) = delete;
    CollectorProcess& operator=(const CollectorProcess&) = delete;

    /// 0 when it did not start (the test then fails on it).
    int port() const { return _port; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(_port) + "/"; }

private:
    pid_t _pid = -1;
    int _out = -1;
    int _port = 0;
};

} // namespace testsupport
