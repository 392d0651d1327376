// The analytics reporter as the game runs it: a launch queues its game-start event in the user
// defaults and posts every pending event to the server named by the settings; only the answer
// "0" empties the queue. Against a real HTTP server on 127.0.0.1.
#include "analytics/zrAnalysis.h"
#include "analytics/zrDataVector.h"
#include "host/zrAnalysisForAndroid.h"
#include "storage/Base64.h"
#include "storage/Md5.h"
#include "storage/simpleEncode.h"
#include "support/LocalHttpServer.h"
#include "support/LogCapture.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "support/game/GameHarness.h"
#include "support/game/ScreenProbe.h"

#include "base/JsonText.h"
#include "core/UserDefault.h"
#include "network/HttpClient.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using testsupport::LocalHttpServer;
using testsupport::ScopedEnv;

namespace {

// Checks the reporter from two sides: how the stored queue of starts grows and empties over
// launches, and what the document built from it holds. The Reporter tests choose a server reply
// and the environment, call launch() and compare lastStarts with what the server recorded. The
// Document tests keep one game running and call buildDocument with a fixed time, so that exact
// strings can be expected. Both go through one shared reporter object, so a flag set on it must be
// put back.
constexpr const char* kPassphrase = "k3y!Pa55";
constexpr int kMostFrames = 600;

zrAnalysis* analysis() {
    return zrAnalysis::sharedzrAnalysis();
}

/// The stored "game_start" array; null when it does not read.
Json::Value storedStarts() {
    Json::Value parsed;
    std::string error;
    const std::string text = engine::UserDefault::getInstance()->getStringForKey("game_start");
    // No stored text means an empty queue, not an error. It is answered here because an empty text
    // is not valid JSON and would come back as null.
    if (text.empty()) {
        return Json::Value(Json::arrayValue);
    }
    return engine::parseJson(text, parsed, error) ? parsed : Json::Value();
}

// Folder and server last for the whole test, so a queue left by one launch meets the next.
// GoogleTest makes a new fixture for each test, so nothing queued passes between tests.
class Reporter : public ::testing::Test {
protected:
    /// One start of the game in the test's folder, its upload answered (or failed) within the
    /// frames it takes; then the run ends, as a player closing the game.
    void launch() {
        GameLaunch game(writable.path());
        ASSERT_TRUE(game.launch());
        ASSERT_TRUE(screenprobe::stepUntil(game, kMostFrames,
                                           [] { return analysis()->requestsInFlight() == 0; }));
        // Taken before the local GameLaunch ends, so the tests can look at the queue after the run
        // is over.
        lastStarts = storedStarts();
    }
    LocalHttpServer server;
    testsupport::TempDir writable;
    ScopedEnv passphrase{zrAnalysis::kPassphraseVariable, kPassphrase};
    Json::Value lastStarts;
};

TEST_F(Reporter, LaunchesWithoutTheServerQueueAndTheFirstAnsweredUploadCarriesThemAll) {
    {
        // Nothing listens at this address, so each upload fails and its start stays in the user
        // defaults.
        ScopedEnv down(
            zrAnalysis::kUrlVariable,
            ("http://127.0.0.1:" + std::to_string(LocalHttpServer::unusedPort()) + "/").c_str());
        for (int i = 1; i <= 3; ++i) {
            launch();
            // One start is added per launch and none is lost: the size is 1, then 2, then 3.
            EXPECT_EQ(lastStarts.size(), static_cast<unsigned>(i)) << "launch " << i;
        }
    }
    ScopedEnv up(zrAnalysis::kUrlVariable, server.url("/upload").c_str());
    server.setReply({LocalHttpServer::Mode::Answer, 200, {}, "0"});
    launch();
    const std::vector<LocalHttpServer::Request> requests = server.requests();
    // One request for four starts: the three queued and the one of this launch travel in the same
    // document.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/upload");
    EXPECT_EQ(requests[0].header("Content-Type"), "application/json; charset=utf-8");
    Json::Value document;
    std::string error;
    ASSERT_TRUE(engine::parseJson(requests[0].body, document, error)) << error;
    const Json::Value& starts = document["POST_DATA"]["game_start"];
    ASSERT_EQ(starts.size(), 4u);
    for (const Json::Value& start : starts) {
        EXPECT_TRUE(start["start_time"].isString());
    }
    EXPECT_EQ(lastStarts.size(), 0u) << "the queue empties on the answer 0";
}

// The replies are tried one after another in the same folder, so the queue is never reset and its
// size also shows that no earlier case emptied it: 1, 2, 3, 4.
TEST_F(Reporter, AnyAnswerButZeroKeepsTheQueue) {
    ScopedEnv up(zrAnalysis::kUrlVariable, server.url().c_str());
    const struct {
        const char* what;
        LocalHttpServer::Reply reply;
    } cases[] = {
        {"1", {LocalHttpServer::Mode::Answer, 200, {}, "1"}},
        {"empty", {LocalHttpServer::Mode::Answer, 200, {}, ""}},
        {"0 with an error status", {LocalHttpServer::Mode::Answer, 500, {}, "0"}},
        {"closed", {LocalHttpServer::Mode::CloseAtOnce, 200, {}, ""}},
    };
    unsigned pending = 0;
    for (const auto& c : cases) {
        server.setReply(c.reply);
        launch();
        EXPECT_EQ(lastStarts.size(), ++pending) << c.what;
    }
    // Four launches make four connections, so a failed upload is not tried again within the same
    // launch.
    EXPECT_EQ(server.connections(), 4);
}

// Each case spoils one setting and leaves the other good, so the log line expected can be traced
// to that setting.
TEST_F(Reporter, WithoutAnAddressOrAGoodPassPhraseNothingIsSent) {
    const struct {
        const char* what;
        const char* url;
        const char* passphrase;
        const char* logged;
    } cases[] = {
        {"no address", "", kPassphrase, "no server address"},
        {"a short pass phrase", nullptr, "short", "must be 8 characters"},
    };
    unsigned pending = 0;
    for (const auto& c : cases) {
        testsupport::LogCapture logs;
        // A null url in the table stands for the test server's own address, known only at run
        // time; the empty string is passed on as an empty address.
        ScopedEnv url(zrAnalysis::kUrlVariable, c.url ? c.url : server.url().c_str());
        ScopedEnv phrase(zrAnalysis::kPassphraseVariable, c.passphrase);
        launch();
        // The start is queued although nothing can be sent, so it is still there once the settings
        // are put right.
        EXPECT_EQ(lastStarts.size(), ++pending) << c.what;
        EXPECT_TRUE(logs.contains(c.logged)) << c.what;
    }
    // Counted after both cases: the server was reachable in the second, yet not even a connection
    // was opened.
    EXPECT_EQ(server.connections(), 0);
}

TEST_F(Reporter, TheSettingsFileNamesTheServerAndTheEnvironmentWins) {
    // The address has blanks around its equals sign, which must not end up in the address used.
    // The pass phrase is the same as in the environment, so only the address tells the two sources
    // apart.
    testsupport::writeFile(writable.file("settings.ini"),
                           "music=on\nanalytics_url = " + server.url("/from-file") +
                               "\nanalytics_passphrase=" + kPassphrase + "\n");
    server.setReply({LocalHttpServer::Mode::Answer, 200, {}, "0"});
    {
        // Takes the address out of the environment, which leaves the one in the file. The file
        // stays in place for the second launch, where both name an address.
        ScopedEnv none(zrAnalysis::kUrlVariable, nullptr);
        launch();
    }
    ScopedEnv env(zrAnalysis::kUrlVariable, server.url("/from-environment").c_str());
    launch();
    const std::vector<LocalHttpServer::Request> requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].target, "/from-file");
    EXPECT_EQ(requests[1].target, "/from-environment");
}

TEST_F(Reporter, AServerThatNeverAnswersHoldsNeitherTheTitleNorTheExit) {
    // Frames to the title screen: with no server at all, then with one that accepts the
    // upload and never answers. The wait is the worker's; the frames are the same.
    auto framesToTitle = [](const std::string& url, bool expectHanging) {
        ScopedEnv address(zrAnalysis::kUrlVariable, url.c_str());
        // A new folder for each call: in a shared one the second run would begin with the start
        // queued by the first, and the frame counts would not compare like with like.
        testsupport::TempDir folder;
        GameLaunch game(folder.path());
        EXPECT_TRUE(game.launch());
        int frames = 0;
        // Ends at the title screen or at the frame limit, whichever comes first.
        while (frames < kMostFrames && !screenprobe::screen<engine::Node>("MainScene")) {
            screenprobe::stepFrame(game);
            ++frames;
        }
        // Without a server the failed request is over by the time the title shows; with the silent
        // one it is still in flight.
        EXPECT_EQ(analysis()->requestsInFlight(), expectHanging ? 1 : 0);
        return frames;
        // The game ends here, the upload still hanging: the test goes on only if it may.
    };
    const int offline = framesToTitle(
        "http://127.0.0.1:" + std::to_string(LocalHttpServer::unusedPort()) + "/", false);
    server.setReply({LocalHttpServer::Mode::NeverAnswer, 200, {}, ""});
    const int hanging = framesToTitle(server.url(), true);
    // Needed beside the next check: two runs that both missed the title would return 600 each and
    // count as equal.
    EXPECT_LT(offline, kMostFrames);
    EXPECT_EQ(hanging, offline);
    EXPECT_EQ(server.connections(), 1);
}

// --- The document --------------------------------------------------------------------------

class Document : public ::testing::Test {
protected:
    // Fixes the device, subscriber and application facts so that the expected strings can be
    // written out. This fixture sets no environment variable, so the pass phrase is given straight
    // to the reporter.
    void SetUp() override {
        game = std::make_unique<GameLaunch>(writable.path());
        ASSERT_TRUE(game->launch());
        analysis()->setZrPassWordMd5(kPassphrase);
        analysis()->setFact("device_id", "device-0123456789");
        analysis()->setFact("imsi", "460001234567890");
        analysis()->setFact("appname", "com.larkmoor.vantor");
    }
    // GoogleTest runs this after a failed assertion too, so the encoding flag does not leak into
    // the next test.
    void TearDown() override { analysis()->setZrFlag(false); }
    testsupport::TempDir writable;
    // Declared after the folder and so destroyed before it: the game ends while its writable
    // folder still exists.
    std::unique_ptr<GameLaunch> game;
};

TEST_F(Document, PlainMembersComeInTheServersOrderWithTheCheckOverTheLaunch) {
    analysis()->setZrFlag(false);
    const std::string text = analysis()->buildDocument(1767225600, false);
    const std::vector<std::string> order = {"post_id",        "post_device_time",
                                            "appname",        "MD5",
                                            "os_type",        "os_version",
                                            "device_id",      "phone_model",
                                            "operators",      "channel_type",
                                            "channel_id",     "version",
                                            "sdk_version",    "imsi",
                                            "device_id_type", "access",
                                            "idfv",           "idfa",
                                            "country",        "language",
                                            "resolution",     "isdebug",
                                            "time_zone"};
    std::size_t at = text.find("\"POST_INFO\":{");
    ASSERT_NE(at, std::string::npos) << text;
    for (const std::string& name : order) {
        // Each search starts where the last name was found, so a name that stands earlier than its
        // place in the list is not found and the test fails. Parsing could not show this, since a
        // parsed object does not keep the order of the text.
        const std::size_t next = text.find("\"" + name + "\":", at);
        ASSERT_NE(next, std::string::npos) << name << " after offset " << at;
        at = next;
    }
    // The last name found, time_zone, must still lie ahead of the second block, which places the
    // whole list inside POST_INFO.
    EXPECT_LT(at, text.find("\"POST_DATA\":"));
    Json::Value document;
    std::string error;
    ASSERT_TRUE(engine::parseJson(text, document, error)) << error;
    const Json::Value& info = document["POST_INFO"];
    // The id joins the device id and the time given to buildDocument with an underscore.
    EXPECT_EQ(info["post_id"].asString(), "device-0123456789_1767225600");
    EXPECT_EQ(info["os_type"].asString(), "android");
    EXPECT_EQ(info["idfv"].asString(), "zzzz");
    // The check is the MD5 of the post id, six asterisks, the application name, six asterisks and
    // the pass phrase. The phrase goes into the hash only, so a server that knows it can compute
    // the same value.
    EXPECT_EQ(info["MD5"].asString(),
              md5Hex(std::string("device-0123456789_1767225600******com.larkmoor.vantor******") +
                     kPassphrase));
}

TEST_F(Document, EncodedNamesAndValuesDecodeBack) {
    analysis()->setZrFlag(true);
    const std::string text = analysis()->buildDocument(1767225600, false);
    Json::Value document;
    std::string error;
    ASSERT_TRUE(engine::parseJson(text, document, error)) << error;
    // Names pass through MD5 and cannot be decoded, so the test encodes the plain name the same
    // way and looks it up. Values skip the hash, which is why they can be decoded back below.
    auto name = [](const char* plain) { return Base64Encode(md5Hex(simple_encode(plain))); };
    const Json::Value& info = document[name("POST_INFO")];
    ASSERT_TRUE(info.isObject()) << text;
    EXPECT_EQ(simple_decode(Base64Decode(info[name("device_id")].asString())), "device-0123456789");
    EXPECT_EQ(simple_decode(Base64Decode(info[name("os_type")].asString())), "android");
    // The check is sent as it is: the server computes it the same way.
    EXPECT_EQ(info[name("MD5")].asString().size(), 32u);
    EXPECT_TRUE(document[name("POST_DATA")].isObject());
}

TEST_F(Document, TheLoggedDocumentMasksTheDeviceAndTheSubscriber) {
    const std::string logged = analysis()->buildDocument(1767225600, true);
    EXPECT_EQ(logged.find("device-0123456789"), std::string::npos);
    EXPECT_EQ(logged.find("460001234567890"), std::string::npos);
    // The last four characters stay readable: the 17 characters of the device id become 13
    // asterisks and 6789. The post id contains the device id, so it is masked there as well, while
    // the time after it is kept.
    EXPECT_NE(logged.find("*************6789_1767225600"), std::string::npos) << logged;
    EXPECT_NE(logged.find("***********7890"), std::string::npos) << logged;
}

TEST_F(Document, ThePendingQueueKeepsTheNewestLaunches) {
    testsupport::LogCapture logs;
    // Pushes five starts more than the queue may hold, with times from 1000 upwards. The five
    // oldest, 1000 to 1004, fall out, so the first one kept is 1005; a start queued by the launch
    // in SetUp is older still and goes before them.
    for (int i = 0; i < static_cast<int>(zrDataVector::kMostPending) + 5; ++i) {
        analysis()->game_start_push(1000 + i);
    }
    const Json::Value& starts = zrDataVector::sharedzrDataVector()->events(0);
    ASSERT_EQ(starts.size(), zrDataVector::kMostPending);
    EXPECT_EQ(starts[0]["start_time"].asString(), "1005");
    // The stored copy is held to the same limit as the one in memory.
    EXPECT_EQ(storedStarts().size(), zrDataVector::kMostPending);
    // Each push beyond the limit drops a single start, hence the 1 in the message rather than a
    // total.
    EXPECT_TRUE(logs.contains("the oldest 1 dropped"));
}

} // namespace
