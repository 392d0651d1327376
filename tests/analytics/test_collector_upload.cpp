// The game's uploads against the reference collector (tools/analytics/collector.py), a real
// server on 127.0.0.1 that checks each document against the pass phrase and stores its events
// in SQLite: what the collector stored is what the game sent.
#include "analytics/zrAnalysis.h"
#include "support/CollectorProcess.h"
#include "support/LocalHttpServer.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "support/game/GameHarness.h"
#include "support/game/ScreenProbe.h"

#include "core/UserDefault.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

using testsupport::CollectorProcess;
using testsupport::ScopedEnv;

namespace {

// Launches the game against a collector process, waits until no request is in flight and then
// counts rows in the collector's SQLite file. The address and the pass phrase reach the game
// through environment variables. One writable folder serves all launches of a test, so starts
// queued by one are there for the next, while the collector's data base lives in a folder of its
// own.
constexpr const char* kPassphrase = "k3y!Pa55";
// Limits each wait for the uploads: when the frames run out, the wait fails the test instead of
// hanging it.
constexpr int kMostFrames = 600;

/// One number the collector's data base answers; -1 when it cannot.
long long count(const std::string& db, const std::string& sql) {
    sqlite3* handle = nullptr;
    // Stays -1 when the file does not open, the statement does not prepare or no row comes back,
    // which keeps a failed query apart from a true count of 0.
    long long result = -1;
    if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(handle, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            result = sqlite3_column_int64(statement, 0);
        }
        sqlite3_finalize(statement);
    }
    // SQLite can hand out a handle even when opening fails, and closing null does nothing, so the
    // close stands outside the test.
    sqlite3_close(handle);
    return result;
}

class CollectorUpload : public ::testing::Test {
protected:
    void launch() {
        GameLaunch game(writable.path());
        ASSERT_TRUE(game.launch());
        ASSERT_TRUE(screenprobe::stepUntil(game, kMostFrames, [] {
            return zrAnalysis::sharedzrAnalysis()->requestsInFlight() == 0;
        }));
        // Copied while the game still runs; the local GameLaunch ends with this method, and the
        // tests compare the copy afterwards.
        pending = engine::UserDefault::getInstance()->getStringForKey("game_start");
    }
    testsupport::TempDir writable;
    testsupport::TempDir server;
    ScopedEnv passphrase{zrAnalysis::kPassphraseVariable, kPassphrase};
    std::string pending;
};

// Three starts wait in the queue, the fourth launch adds its own, and all go out together: 3 + 1 =
// 4 events in 1 document.
TEST_F(CollectorUpload, ThreeLaunchesOfflineThenOneOnlineStoreFourStartsAndEmptyTheQueue) {
    const std::string db = server.file("collected.db3");
    {
        // No server stands behind this address, so the uploads fail and the starts stay queued.
        // The block ends before the online address is set.
        ScopedEnv down(
            zrAnalysis::kUrlVariable,
            ("http://127.0.0.1:" + std::to_string(testsupport::LocalHttpServer::unusedPort()) + "/")
                .c_str());
        for (int i = 0; i < 3; ++i) {
            launch();
        }
    }
    EXPECT_FALSE(pending.empty());
    CollectorProcess collector(db, kPassphrase);
    ASSERT_NE(collector.port(), 0) << "the collector did not start";
    ScopedEnv up(zrAnalysis::kUrlVariable, collector.url().c_str());
    launch();
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM documents"), 1);
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM events WHERE kind = 'game_start' AND start_time "
                        "IS NOT NULL"),
              4);
    EXPECT_EQ(pending, "") << "the queue empties once the collector answers 0";
}

// The launch itself sends a plain document; the second start, made with the flag set, sends an
// encoded one. That gives one document of each encoding and two events.
TEST_F(CollectorUpload, AnEncodedUploadDecodesAtTheCollector) {
    const std::string db = server.file("collected.db3");
    CollectorProcess collector(db, kPassphrase);
    ASSERT_NE(collector.port(), 0);
    ScopedEnv up(zrAnalysis::kUrlVariable, collector.url().c_str());
    GameLaunch game(writable.path());
    ASSERT_TRUE(game.launch());
    zrAnalysis* analysis = zrAnalysis::sharedzrAnalysis();
    ASSERT_TRUE(screenprobe::stepUntil(game, kMostFrames,
                                       [analysis] { return analysis->requestsInFlight() == 0; }));
    analysis->setZrFlag(true);
    analysis->gameLanched();
    // The second upload needs a wait of its own, or the rows could be counted before the collector
    // has them.
    ASSERT_TRUE(screenprobe::stepUntil(game, kMostFrames,
                                       [analysis] { return analysis->requestsInFlight() == 0; }));
    // The flag sits on the shared object, so it is put back for whatever uses that object next.
    analysis->setZrFlag(false);
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM documents WHERE encoding = 'encoded'"), 1);
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM documents WHERE encoding = 'plain'"), 1);
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM events"), 2);
}

// Both pass phrases have eight characters, so the refusal comes from the mismatch and not from the
// length.
TEST_F(CollectorUpload, AWrongPassPhraseIsRefusedAndTheQueueKept) {
    const std::string db = server.file("collected.db3");
    CollectorProcess collector(db, "other!!!");
    ASSERT_NE(collector.port(), 0);
    ScopedEnv up(zrAnalysis::kUrlVariable, collector.url().c_str());
    launch();
    // Accepts 0, an events table without rows, as well as -1, a data base that could not answer.
    EXPECT_LE(count(db, "SELECT COUNT(*) FROM events"), 0);
    EXPECT_FALSE(pending.empty());
}

} // namespace
