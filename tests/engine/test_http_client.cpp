/*
 * Runs the HTTP client against a small server on the local machine and checks both ends: what the
 * server received and what the caller was told. Answers arrive only while a frame is stepped, so a
 * test sets the server's reply, sends, and then steps frames until the callback has added to
 * `deliveries`. Later tests cover time-outs, the order of queued requests, and destroying the
 * client while a transfer hangs or an answer still waits for its frame.
 */
#include "support/EngineFixture.h"
#include "support/LocalHttpServer.h"

#include "core/Director.h"
#include "network/HttpClient.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using engine::network::HttpClient;
using engine::network::HttpRequest;
using engine::network::HttpResponse;
using testsupport::LocalHttpServer;

namespace {

using Mode = LocalHttpServer::Mode;

// An answer together with the thread its callback ran on, so that a test can tell whether it was
// handed over on the main thread.
struct Delivery {
    HttpResponse response;
    std::thread::id thread;
};

class HttpClientTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        runScene();
    }
    // The callbacks write into this fixture's `deliveries`, so the client and its pending answers
    // go first, while the fixture and the engine still exist.
    void TearDown() override {
        HttpClient::destroyInstance();
        EngineFixture::TearDown();
    }

    // Sends `request`; its answer lands in `deliveries`.
    void send(HttpRequest request) {
        HttpClient::getInstance()->send(std::move(request), [this](const HttpResponse& response) {
            deliveries.push_back({response, std::this_thread::get_id()});
        });
    }

    // Steps frames (answers only arrive inside one) until `done` or 20 s of real time.
    static bool stepUntil(const std::function<bool()>& done) {
        // A steady clock, so a change of the system time can neither cut the wait short nor
        // stretch it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            stepFrames(1);
            // Transfer and server need real time to get on; without the pause this loop would just
            // burn through frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    // Sends one request and returns its answer, checking it came on this thread.
    std::optional<HttpResponse> exchange(HttpRequest request) {
        // Waiting for growth beyond this count keeps earlier answers from being taken for the new
        // one. It relies on no other request being under way, as back() is then the answer to this
        // one.
        const std::size_t before = deliveries.size();
        send(std::move(request));
        if (!stepUntil([&] { return deliveries.size() > before; })) {
            // No answer in time. Callers assert on the optional before using it, so a lost
            // callback fails the test instead of hanging it.
            return std::nullopt;
        }
        EXPECT_EQ(deliveries.back().thread, std::this_thread::get_id());
        return deliveries.back().response;
    }

    // Leaves `method` at its default, which the first test sees arrive as POST. The fixed tag lets
    // a test check that it comes back with the answer.
    static HttpRequest post(const std::string& url, const std::string& body = "{}") {
        HttpRequest request;
        request.url = url;
        request.body = body;
        request.tag = "answer";
        return request;
    }

    LocalHttpServer server;
    std::vector<Delivery> deliveries;
};

TEST_F(HttpClientTest, APostArrivesWithItsHeadersAndBodyAndIsAnsweredOnTheMainThread) {
    server.setReply({Mode::Answer, 200, {"Content-Type: text/plain"}, "0", true});
    // Long enough that curl would otherwise hold it back for a "100 Continue".
    const std::string body = "{\"start_time\":\"" + std::string(4000, '7') + "\"}";
    HttpRequest request = post(server.url("/upload"), body);
    request.headers = {"Content-Type: application/json; charset=utf-8", "X-Probe: seven"};

    const std::optional<HttpResponse> response = exchange(request);
    ASSERT_TRUE(response);
    EXPECT_TRUE(response->succeeded) << response->error;
    EXPECT_EQ(response->status, 200);
    EXPECT_EQ(response->body, "0");
    EXPECT_EQ(response->tag, "answer");
    EXPECT_EQ(response->error, "");

    const std::vector<LocalHttpServer::Request> got = server.requests();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].method, "POST");
    EXPECT_EQ(got[0].target, "/upload");
    // The caller's type has to replace the form type that curl gives a POST by default.
    EXPECT_EQ(got[0].header("Content-Type"), "application/json; charset=utf-8");
    EXPECT_EQ(got[0].header("X-Probe"), "seven");
    // No Expect value reaches the server, so the body of about 4000 bytes was sent without waiting
    // for an interim reply.
    EXPECT_EQ(got[0].header("Expect"), "");
    EXPECT_EQ(got[0].body, body);
}

TEST_F(HttpClientTest, AnswersThatArriveWholeSucceedWithTheirStatus) {
    struct Case {
        const char* name;
        LocalHttpServer::Reply reply;
        std::string method;
    };
    // Exactly the cap, to show that the limit is inclusive; the failure test below goes one byte
    // further.
    const std::string fullSize(HttpClient::kMaxBodyBytes, 'b');
    // The last field of a reply says whether the body's length is announced. With false the end of
    // the connection marks the end of the body, so the client can only enforce its cap by counting
    // what arrives.
    const Case cases[] = {
        {"a GET", {Mode::Answer, 200, {}, "fetched", true}, "GET"},
        {"an error status is the caller's to judge",
         {Mode::Answer, 500, {}, "broken", true},
         "POST"},
        {"a body of exactly the cap, ended by the close",
         {Mode::Answer, 200, {}, fullSize, false},
         "POST"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.setReply(c.reply);
        HttpRequest request = post(server.url("/x"), c.method == "GET" ? "" : "{}");
        request.method = c.method;
        const std::optional<HttpResponse> response = exchange(request);
        ASSERT_TRUE(response);
        EXPECT_TRUE(response->succeeded) << response->error;
        // `succeeded` means that a whole answer arrived, so a 500 passes with its status and body
        // intact.
        EXPECT_EQ(response->status, c.reply.status);
        EXPECT_EQ(response->body, c.reply.body);
        // The server keeps the requests of all cases, so the latest is at the back.
        EXPECT_EQ(server.requests().back().method, c.method);
    }
}

// Each failure must still reach the callback, with an error text, the tag and an empty body. The
// connection count tells failures met on the wire from requests that are turned down before any
// connection is made.
TEST_F(HttpClientTest, FailuresComeBackAsFailedAnswersWithAnError) {
    struct Case {
        const char* name;
        LocalHttpServer::Reply reply;
        std::string url;    // empty: the server's
        std::string method; // empty: POST
        int connections;    // that the server sees
    };
    const std::string tooLarge(HttpClient::kMaxBodyBytes + 1, 'x');
    const std::string elsewhere = "Location: " + server.url("/elsewhere");
    // The file address, the ftp address and DELETE expect 0 connections. The ftp address names
    // this server's own port, so an attempt to connect would be counted. The cap is tested twice
    // because an announced length can be refused early, while an unannounced one shows only as the
    // bytes come in.
    const Case cases[] = {
        {"a refused connection",
         {},
         "http://127.0.0.1:" + std::to_string(LocalHttpServer::unusedPort()) + "/",
         "",
         0},
        {"a redirect is not followed", {Mode::Answer, 302, {elsewhere}, "0", true}, "", "", 1},
        {"a body over the cap, announced", {Mode::Answer, 200, {}, tooLarge, true}, "", "", 1},
        {"a body over the cap, unannounced", {Mode::Answer, 200, {}, tooLarge, false}, "", "", 1},
        {"a connection closed at once", {Mode::CloseAtOnce, 200, {}, "", true}, "", "", 1},
        {"a file address", {}, "file:///etc/hostname", "", 0},
        {"another scheme", {}, "ftp://127.0.0.1:" + std::to_string(server.port()) + "/", "", 0},
        {"another method", {}, "", "DELETE", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.setReply(c.reply);
        // The server's count runs on across the cases, so only the difference belongs to this one.
        const int connectionsBefore = server.connections();
        HttpRequest request = post(c.url.empty() ? server.url("/upload") : c.url);
        if (!c.method.empty()) {
            request.method = c.method;
        }
        const std::optional<HttpResponse> response = exchange(request);
        ASSERT_TRUE(response);
        EXPECT_FALSE(response->succeeded);
        EXPECT_NE(response->error, "");
        // Bytes received before the failure are not passed on, so a caller cannot mistake part of
        // a body for all of it.
        EXPECT_EQ(response->body, "");
        EXPECT_EQ(response->tag, "answer");
        EXPECT_EQ(server.connections() - connectionsBefore, c.connections);
        // A redirect fails but keeps its status, so the caller can see what happened.
        if (c.reply.status == 302) {
            EXPECT_EQ(response->status, 302);
        }
    }
}

TEST_F(HttpClientTest, ASilentServerIsGivenUpAfterTheTotalTimeOut) {
    server.setReply({Mode::NeverAnswer, 200, {}, "", true});
    HttpRequest request = post(server.url());
    request.totalTimeoutSeconds = 0.3;
    const std::optional<HttpResponse> response = exchange(request);
    ASSERT_TRUE(response);
    EXPECT_FALSE(response->succeeded);
    // rfind with position 0 matches only at the start, so this asks whether the error begins with
    // "timed out".
    EXPECT_EQ(response->error.rfind("timed out", 0), 0u) << response->error;
    EXPECT_EQ(server.connections(), 1);
}

TEST_F(HttpClientTest, AConnectionNeverAcceptedIsGivenUpAfterTheConnectTimeOut) {
    // A listener whose backlog is full drops further connection attempts unanswered.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0, so the system picks a free one; getsockname reads it back for the URL.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 0), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    std::vector<int> fillers;
    // These connections are never accepted and fill the listener's short queue. They are
    // non-blocking because a connect to a full queue would otherwise stall the test itself.
    for (int i = 0; i < 4; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        fillers.push_back(fd);
    }
    // Gives the handshakes that still fit time to finish, so the queue is full before the client
    // tries.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));

    HttpRequest request = post("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/");
    // The two limits lie far apart, 0.3 s and 60 s, so the time waited shows which one applied.
    request.connectTimeoutSeconds = 0.3;
    request.totalTimeoutSeconds = 60;
    const auto start = std::chrono::steady_clock::now();
    const std::optional<HttpResponse> response = exchange(request);
    const auto waited = std::chrono::steady_clock::now() - start;
    // Closed before the first assertion, since a failing ASSERT returns at once and would leak the
    // sockets.
    for (int fd : fillers) {
        ::close(fd);
    }
    ::close(listener);
    ASSERT_TRUE(response);
    EXPECT_FALSE(response->succeeded);
    EXPECT_EQ(response->error.rfind("timed out", 0), 0u) << response->error;
    // The connect time-out, not the total one, ended it.
    EXPECT_LT(waited, std::chrono::seconds(30));
}

TEST_F(HttpClientTest, QueuedRequestsAreSentAndAnsweredInOrder) {
    server.setReply({Mode::Answer, 200, {}, "0", true});
    const std::vector<std::string> tags = {"first", "second", "third", "fourth", "fifth"};
    for (const std::string& tag : tags) {
        // The tag doubles as the body, so the order can be checked on the server by body and at
        // the callback by tag.
        HttpRequest request = post(server.url(), tag);
        request.tag = tag;
        send(request);
    }
    ASSERT_TRUE(stepUntil([&] { return deliveries.size() == tags.size(); }));
    const std::vector<LocalHttpServer::Request> got = server.requests();
    ASSERT_EQ(got.size(), tags.size());
    for (std::size_t i = 0; i < tags.size(); ++i) {
        EXPECT_EQ(got[i].body, tags[i]);
        EXPECT_EQ(deliveries[i].response.tag, tags[i]);
        EXPECT_TRUE(deliveries[i].response.succeeded);
    }
}

TEST_F(HttpClientTest, TearingDownWhileARequestHangsStopsAtOnceAndCallsNothingBack) {
    // Destroying the director alone must also stop the client, so both ways run through the same
    // steps.
    const std::pair<const char*, void (*)()> teardowns[] = {
        {"the client's", &HttpClient::destroyInstance},
        {"the director's", &engine::Director::destroyInstance},
    };
    for (const auto& [name, teardown] : teardowns) {
        SCOPED_TRACE(name);
        // A new server for each teardown, so its connection count starts at zero.
        LocalHttpServer silent;
        silent.setReply({Mode::NeverAnswer, 200, {}, "", true});
        HttpRequest request = post(silent.url());
        // Far longer than the test may take: the transfer cannot end by itself and make the
        // teardown look quick.
        request.totalTimeoutSeconds = 600;
        send(request);
        send(request); // queued behind the hanging one
        // Waits until the server has seen the connection, so that the teardown hits a transfer
        // already under way.
        ASSERT_TRUE(stepUntil([&] { return silent.connections() == 1; }));

        // A teardown that waited for the transfer would hang for minutes: fail fast instead.
        std::atomic<bool> returned{false};
        // Looks every 10 ms, 2000 times, so for about 20 s. It aborts the process because a main
        // thread stuck in the teardown could not report a failure.
        std::thread watchdog([&returned] {
            for (int i = 0; i < 2000 && !returned; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            if (!returned) {
                std::fprintf(stderr, "the teardown did not return within 20 s\n");
                std::abort();
            }
        });
        teardown();
        // Set before the join, or the watchdog would run to its limit and abort.
        returned = true;
        watchdog.join();
        // Gives a callback that wrongly survived the chance to run.
        stepFrames(10);
        EXPECT_TRUE(deliveries.empty());
        // Still one connection, so the queued request was not sent after the teardown.
        EXPECT_EQ(silent.connections(), 1);
    }
}

TEST_F(HttpClientTest, AnAnswerWaitingForTheNextFrameIsDroppedByTheTeardown) {
    server.setReply({Mode::Answer, 200, {}, "0", true});
    send(post(server.url()));
    // No frame runs meanwhile, so the answer waits in the scheduler.
    for (int i = 0; i < 1000 && server.requests().empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(server.requests().size(), 1u);
    // The server has the request by now; this leaves time for its answer to travel back and be
    // queued for a frame.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    HttpClient::destroyInstance();
    stepFrames(3);
    EXPECT_TRUE(deliveries.empty());

    // A new client works as the first did.
    const std::optional<HttpResponse> response = exchange(post(server.url()));
    ASSERT_TRUE(response);
    EXPECT_EQ(response->body, "0");
}

} // namespace
