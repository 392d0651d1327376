/*
 * Answers HTTP requests on a loopback socket from a background thread, so that a client can be
 * tested without a network. The thread polls the listener, takes a copy of the current reply for
 * each connection, and then serves, drops or holds the connection by the reply's mode. The test's
 * thread and the server's share the reply and the recorded requests under one mutex, while the
 * stop flag and the connection counter are atomic.
 */
#include "support/LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <stdexcept>

namespace testsupport {

namespace {

// Binds to port 0 so that the system picks a free port, then reads the choice back into `port`. A
// negative backlog skips listening, which is how unusedPort() gets a number without serving on it.
// Throws when a step fails, closing the socket first if there is one.
int listenOnLoopback(int backlog, int* port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        throw std::runtime_error("socket failed");
    }
    int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        (backlog >= 0 && ::listen(fd, backlog) != 0)) {
        ::close(fd);
        throw std::runtime_error("could not listen on 127.0.0.1");
    }
    *port = ntohs(address.sin_port);
    return fd;
}

std::string lower(std::string text) {
    for (char& c : text) {
        // The cast matters: tolower is undefined for negative values, which a plain char above 127
        // may be.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// Reads until `done` says the text is whole, the peer closes, or 5 s of silence.
bool readMore(int fd, std::string& into) {
    pollfd entry{fd, POLLIN, 0};
    if (::poll(&entry, 1, 5000) <= 0) {
        return false;
    }
    char buffer[16384];
    const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
    if (got <= 0) {
        return false;
    }
    into.append(buffer, static_cast<std::size_t>(got));
    return true;
}

void sendAll(int fd, const std::string& text) {
    std::size_t sent = 0;
    while (sent < text.size()) {
        // Without MSG_NOSIGNAL, writing to a connection the client has closed would raise SIGPIPE
        // and could end the whole test process.
        const ssize_t n = ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            return; // the client gave up (a body too large for it); nothing to report
        }
        sent += static_cast<std::size_t>(n);
    }
}

const char* reason(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

} // namespace

std::string LocalHttpServer::Request::header(const std::string& name) const {
    // The colon is part of the match, so asking for "Content" does not find "Content-Length: 5".
    const std::string wanted = lower(name) + ":";
    for (const std::string& line : headers) {
        if (lower(line.substr(0, wanted.size())) == wanted) {
            std::string value = line.substr(wanted.size());
            const std::size_t start = value.find_first_not_of(' ');
            return start == std::string::npos ? std::string() : value.substr(start);
        }
    }
    return {};
}

LocalHttpServer::LocalHttpServer() {
    _listener = listenOnLoopback(16, &_port);
    // Started last, once the listener and port are set. Clients that connect before the thread
    // runs wait in the listen backlog.
    _thread = std::thread([this] { run(); });
}

LocalHttpServer::~LocalHttpServer() {
    // The thread must be joined before any socket is closed, since it uses the listener and fills
    // `_silent` without a lock. An idle thread sees the flag within about 20 ms; one that is
    // waiting for a client's bytes can take up to 5 s of silence.
    _stop = true;
    _thread.join();
    for (int fd : _silent) {
        ::close(fd);
    }
    ::close(_listener);
}

std::string LocalHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(_port) + path;
}

void LocalHttpServer::setReply(const Reply& reply) {
    std::lock_guard<std::mutex> lock(_mutex);
    _reply = reply;
}

std::vector<LocalHttpServer::Request> LocalHttpServer::requests() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _requests;
}

int LocalHttpServer::unusedPort() {
    int port = 0;
    const int fd = listenOnLoopback(-1, &port);
    ::close(fd);
    return port;
}

void LocalHttpServer::run() {
    while (!_stop) {
        pollfd entry{_listener, POLLIN, 0};
        if (::poll(&entry, 1, 20) <= 0) {
            continue;
        }
        const int client = ::accept4(_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            continue;
        }
        ++_connections;
        Reply reply;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            // Copied so that the lock is not held while serving; a setReply() in the meantime
            // applies from the next connection.
            reply = _reply;
        }
        if (reply.mode == Mode::NeverAnswer) {
            _silent.push_back(client);
            continue;
        }
        if (reply.mode == Mode::Answer) {
            serve(client, reply);
        }
        ::close(client);
    }
}

void LocalHttpServer::serve(int client, const Reply& reply) {
    std::string text;
    std::size_t headerEnd = std::string::npos;
    // A client that closes or falls silent before the blank line gets no answer and is not
    // recorded.
    while ((headerEnd = text.find("\r\n\r\n")) == std::string::npos) {
        if (!readMore(client, text)) {
            return;
        }
    }
    Request request;
    std::size_t lineStart = 0;
    bool first = true;
    while (lineStart < headerEnd) {
        std::size_t lineEnd = text.find("\r\n", lineStart);
        const std::string line = text.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 2;
        if (first) {
            const std::size_t space = line.find(' ');
            request.method = line.substr(0, space);
            // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so the target is the 6 - 3 - 1 = 2
            // characters from position 4: "/a".
            request.target = line.substr(space + 1, line.find(' ', space + 1) - space - 1);
            first = false;
        } else {
            request.headers.push_back(line);
        }
    }
    const std::string length = request.header("Content-Length");
    const std::size_t wanted = length.empty() ? 0 : std::strtoul(length.c_str(), nullptr, 10);
    // The last read may have gone past the headers, so the body starts with what is already here,
    // after the 4 bytes of the blank line.
    std::string body = text.substr(headerEnd + 4);
    while (body.size() < wanted && readMore(client, body)) {
    }
    // Bytes beyond the announced length are cut off; if the client stops early, the shorter body
    // is recorded as it is.
    request.body = body.substr(0, wanted);
    {
        // Recorded before the answer goes out, so a test that has its answer already finds the
        // request in requests().
        std::lock_guard<std::mutex> lock(_mutex);
        _requests.push_back(request);
    }

    std::string answer = "HTTP/1.1 " + std::to_string(reply.status) + " " + reason(reply.status) +
                         "\r\nConnection: close\r\n";
    for (const std::string& header : reply.headers) {
        answer += header + "\r\n";
    }
    if (reply.sendLength) {
        answer += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
    }
    answer += "\r\n" + reply.body;
    sendAll(client, answer);
    ::shutdown(client, SHUT_WR);
}

} // namespace testsupport
