#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

/// An HTTP/1.1 server on 127.0.0.1 on a free port, serving one connection at a time from its
/// own thread with the reply it was last told to give. Every connection is closed after its
/// answer. The collector tools and the engine's client are tested against it.
class LocalHttpServer {
public:
    enum class Mode {
        Answer,      // read the request, then answer `status` + headers + body
        NeverAnswer, // accept and keep the connection open, silent, until the server stops
        CloseAtOnce, // accept and close without reading or answering
    };

    struct Reply {
        Mode mode = Mode::Answer;
        int status = 200;
        std::vector<std::string> headers; // "Name: value"
        std::string body;
        /// False sends no Content-Length: the body ends when the connection closes.
        bool sendLength = true;
    };

    struct Request {
        std::string method;
        std::string target;
        std::vector<std::string> headers; // as received, "Name: value"
        std::string body;
        /// The value of the first header named `name` (case-insensitive), empty if none.
        std::string header(const std::string& name) const;
    };

    LocalHttpServer();
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    int port() const { return _port; }
    std::string url(const std::string& path = "/") const;

    void setReply(const Reply& reply);
    /// The requests read so far (a NeverAnswer or CloseAtOnce connection records nothing).
    std::vector<Request> requests() const;
    /// Connections accepted so far, whatever their mode.
    int connections() const { return _connections.load(); }

    /// A port on 127.0.0.1 that nobody listens on (bound, then closed).
    static int unusedPort();

private:
    void run();
    void serve(int client, const Reply& reply);

    int _listener = -1;
    int _port = 0;
    std::atomic<bool> _stop{false};
    std::atomic<int> _connections{0};
    mutable std::mutex _mutex;
    Reply _reply;
    std::vector<Request> _requests;
    std::vector<int> _silent; // NeverAnswer connections, closed at the end
    std::thread _thread;
};

} // namespace testsupport
