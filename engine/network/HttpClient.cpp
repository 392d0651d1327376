/*
 * Runs HTTP transfers with curl on one background thread and hands the answers back through the
 * scheduler. `send` queues a job under the mutex, `run` takes jobs off the front, `perform` does
 * one blocking transfer, and the result travels in a closure that the scheduler runs on the main
 * thread. The queue and the stopping flag are guarded by the mutex, while the atomic abort flag
 * reaches into a transfer under way. The shared alive flag outlives the client, so a closure still
 * waiting in the scheduler can tell that the client is gone.
 */
#include "network/HttpClient.h"

#include "core/Director.h"
#include "core/Scheduler.h"

#include <curl/curl.h>

#include <cmath>
#include <mutex>
#include <utility>

namespace engine::network {

namespace {

HttpClient* gInstance = nullptr;

// In milliseconds this is 3,600,000, which fits even a 32-bit long.
constexpr double kMaxTimeoutSeconds = 3600.0;

long timeoutMillis(double seconds, double fallback) {
    if (!std::isfinite(seconds) || seconds <= 0.0) {
        seconds = fallback;
    }
    if (seconds > kMaxTimeoutSeconds) {
        seconds = kMaxTimeoutSeconds;
    }
    // At least 1 ms: curl reads 0 as "never time out".
    long millis = static_cast<long>(std::lround(seconds * 1000.0));
    return millis < 1 ? 1 : millis;
}

// Lives on the stack of `perform` and is the user pointer of both curl callbacks, so it must stay
// in place until curl_easy_perform returns.
struct Transfer {
    std::string body;
    // Curl reports a refused write only as a general write error; this flag lets `perform` name
    // the real cause.
    bool tooLarge = false;
    const std::atomic<bool>* abort = nullptr;
};

// Curl delivers the body in pieces, so the total is checked before each append and the stored body
// never passes the limit: 1048576 bytes in all are accepted, one more ends the transfer.
size_t writeBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    if (transfer->body.size() + bytes > HttpClient::kMaxBodyBytes) {
        transfer->tooLarge = true;
        return 0; // curl stops with a write error
    }
    transfer->body.append(data, bytes);
    return bytes;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // curl calls this at least about once a second even while the peer is silent, so a
    // destroy aborts a transfer that hangs.
    const auto* transfer = static_cast<const Transfer*>(user);
    // A nonzero result makes curl end the transfer with an error.
    return transfer->abort->load() ? 1 : 0;
}

} // namespace

HttpClient* HttpClient::getInstance() {
    static std::once_flag once;
    // The curl set-up and the hook are needed once per process, although the client itself may be
    // destroyed and created again.
    std::call_once(once, [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        // The director's end is the engine's: no answer can reach the main loop after it.
        Director::addTeardownHook([] { HttpClient::destroyInstance(); });
    });
    if (!gInstance) {
        gInstance = new HttpClient();
    }
    return gInstance;
}

void HttpClient::destroyInstance() {
    delete gInstance;
    gInstance = nullptr;
}

// The thread starts last because `run` uses the scheduler and the alive flag, which must both be
// set by then.
HttpClient::HttpClient() : _alive(std::make_shared<bool>(true)) {
    _scheduler = Director::getInstance()->getScheduler();
    _scheduler->retain();
    _worker = std::thread([this] { run(); });
}

// The stopping flag ends a worker that waits for work, the abort flag one that is inside a
// transfer. After the join no further answer can be posted, so clearing the alive flag covers
// every closure, and only then is the scheduler released.
HttpClient::~HttpClient() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stopping = true;
        _queue.clear();
    }
    _abort = true;
    _wake.notify_all();
    _worker.join();
    *_alive = false;
    _scheduler->release();
}

void HttpClient::send(HttpRequest request, Callback callback) {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _queue.push_back(Job{std::move(request), std::move(callback)});
    }
    _wake.notify_one();
}

void HttpClient::run() {
    for (;;) {
        Job job;
        {
            // The lock covers only the wait and the pop; held during the transfer, it would block
            // `send` on the main thread.
            std::unique_lock<std::mutex> lock(_mutex);
            _wake.wait(lock, [this] { return _stopping || !_queue.empty(); });
            if (_stopping) {
                return;
            }
            job = std::move(_queue.front());
            _queue.pop_front();
        }
        HttpResponse response = perform(job.request);
        if (_abort) {
            return;
        }
        if (!job.callback) {
            continue;
        }
        // The closure holds its own share of the flag instead of `this`, since it may run after
        // the client was deleted.
        std::shared_ptr<bool> alive = _alive;
        _scheduler->performFunctionInMainThread(
            [alive, callback = std::move(job.callback), response = std::move(response)] {
                if (*alive) {
                    callback(response);
                }
            });
    }
}

HttpResponse HttpClient::perform(const HttpRequest& request) {
    HttpResponse response;
    response.tag = request.tag;
    const bool post = request.method == "POST";
    if (!post && request.method != "GET") {
        response.error = "unsupported method \"" + request.method + "\"";
        return response;
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
        response.error = "could not start a transfer";
        return response;
    }
    Transfer transfer;
    transfer.abort = &_abort;
    char curlError[CURL_ERROR_SIZE] = {};
    curl_slist* headers = nullptr;
    bool expectGiven = false;
    for (const std::string& header : request.headers) {
        headers = curl_slist_append(headers, header.c_str());
        expectGiven = expectGiven || header.rfind("Expect:", 0) == 0;
    }
    if (!expectGiven) {
        // Without this curl holds a larger POST body back for a second waiting for a
        // "100 Continue" that many small servers never send.
        headers = curl_slist_append(headers, "Expect:");
    }

    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    // A settings value must not make curl read a file or speak another protocol.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are not followed: a POST never lands on a host the caller did not name.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // Signals cannot time out a transfer on a worker thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                     timeoutMillis(request.connectTimeoutSeconds, 3.0));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMillis(request.totalTimeoutSeconds, 15.0));
    // Lets curl refuse an answer whose announced length is too big before reading it; `writeBody`
    // catches those that announce none.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxBodyBytes));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    // Progress callbacks are off by default in curl, and without them a destroy could not
    // interrupt the transfer.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, curlError);
    if (post) {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // With an explicit size the body may contain zero bytes. Curl does not copy the data, so
        // the request has to outlive the transfer; the job in `run` does.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(request.body.size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
    } else {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    }

    const CURLcode code = curl_easy_perform(curl);
    // Read even after a failure, since the status line may have arrived before the transfer broke
    // off.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
    if (code == CURLE_OK) {
        if (response.status >= 300 && response.status < 400) {
            response.error = "redirect " + std::to_string(response.status) + " not followed";
        } else {
            response.succeeded = true;
            response.body = std::move(transfer.body);
        }
    } else if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        response.error = "answer larger than " + std::to_string(kMaxBodyBytes) + " bytes";
    } else {
        // The buffer holds the more specific text, but curl does not fill it for every error.
        const std::string detail = curlError[0] != '\0' ? curlError : curl_easy_strerror(code);
        response.error = code == CURLE_OPERATION_TIMEDOUT ? "timed out: " + detail : detail;
    }
    // Curl keeps only a pointer to the list, so it is freed after the transfer.
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return response;
}

} // namespace engine::network
