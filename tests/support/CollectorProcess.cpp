/*
 * Runs the Python collector as a child process with its standard output on a pipe, and learns the
 * port from the first line it prints. A start that fails at some step leaves the port at 0. The
 * destructor uses the process id and the pipe end to tell how far the start got.
 */
#include "support/CollectorProcess.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace testsupport {

namespace {
constexpr int kStartMilliseconds = 10000;
const std::string kListening = "listening on 127.0.0.1:";
} // namespace

CollectorProcess::CollectorProcess(const std::string& db, const std::string& passphrase,
                                   const std::string& answer) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    const std::string script = std::string(VANTOR_SOURCE_DIR) + "/tools/analytics/collector.py";
    // Python's -u turns off output buffering; otherwise the line with the port could sit in the
    // child while the constructor waits for it.
    std::vector<std::string> args = {"python3",  "-u",       script, "--db",
                                     db,         "--port",   "0",    "--passphrase",
                                     passphrase, "--answer", answer};
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    if (posix_spawnp(&_pid, "python3", &actions, nullptr, argv.data(), environ) != 0) {
        // The id is not specified after a failed spawn, and the destructor signals any positive
        // one.
        _pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's write end closed, a child that dies early ends the read at once instead of
    // running into the timeout.
    close(pipeEnds[1]);
    _out = pipeEnds[0];
    if (_pid < 0) {
        return;
    }
    // Its first line says where it listens.
    std::string line;
    pollfd wait{_out, POLLIN, 0};
    char c = 0;
    // The time limit applies to each byte, not to the whole line.
    while (line.find('\n') == std::string::npos && poll(&wait, 1, kStartMilliseconds) > 0 &&
           read(_out, &c, 1) == 1) {
        line += c;
    }
    const std::size_t at = line.find(kListening);
    if (at != std::string::npos) {
        _port = std::atoi(line.c_str() + at + kListening.size());
    }
}

CollectorProcess::~CollectorProcess() {
    if (_pid > 0) {
        kill(_pid, SIGTERM);
        int status = 0;
        waitpid(_pid, &status, 0);
    }
    if (_out >= 0) {
        close(_out);
    }
}

} // namespace testsupport
