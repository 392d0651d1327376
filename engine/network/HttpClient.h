#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {
class Scheduler;
}

namespace engine::network {

struct HttpRequest {
    std::string url;
    /// "POST" or "GET"; anything else fails the request.
    std::string method = "POST";
    /// Each one "Name: value".
    std::vector<std::string> headers;
    std::string body;
    /// Copied into the response, so one callback can tell its requests apart.
    std::string tag;
    /// A time-out that is not a positive finite number counts as its default; both are held
    /// to at most an hour.
    double connectTimeoutSeconds = 3.0;
    double totalTimeoutSeconds = 15.0;
};

struct HttpResponse {
    /// True when an HTTP answer arrived whole: not for a transport failure, a redirect (never
    /// followed) or a body over `kMaxBodyBytes`. Any status of 100-299 or 400-599 counts; the
    /// caller judges it.
    bool succeeded = false;
    /// The HTTP status, 0 when none arrived.
    long status = 0;
    std::string body;
    /// Empty when succeeded; otherwise a short line for the log.
    std::string error;
    std::string tag;
};

/// Sends requests one at a time on a single worker thread (in the order sent) and hands each
/// answer to the main thread through the director's scheduler, so a callback runs inside a
/// frame. Only http and https are spoken; https certificates and host names are verified.
/// Main thread only: `getInstance`, `send`, `destroyInstance`.
class HttpClient {
public:
    using Callback = std::function<void(const HttpResponse&)>;

    /// Answers are kept in memory; one larger than this fails the request.
    static constexpr std::size_t kMaxBodyBytes = 1024 * 1024;

    static HttpClient* getInstance();
    /// Stops the worker (a transfer under way is aborted) and drops every request not yet
    /// answered: their callbacks never run, not even one already handed to the scheduler.
    /// Director::destroyInstance calls it too.
    static void destroyInstance();

    /// Queues `request`; `callback` (may be empty) runs on the main thread with the answer.
    void send(HttpRequest request, Callback callback);

    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

private:
    struct Job {
        HttpRequest request;
        Callback callback;
    };

    HttpClient();
    ~HttpClient();

    void run();
    HttpResponse perform(const HttpRequest& request);

    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<Job> _queue;
    bool _stopping = false;
    /// Read by the transfer's progress callback to abort it.
    std::atomic<bool> _abort{false};
    /// Flipped on the main thread at destroy; answers already queued on the scheduler check it.
    std::shared_ptr<bool> _alive;
    /// Retained while the client lives; the worker only calls its thread-safe queue.
    Scheduler* _scheduler = nullptr;
    std::thread _worker;
};

} // namespace engine::network
