// The key-value store on real SQLite files: round trips, the exact log lines, and the files it
// must survive (random bytes, a missing folder, a read-only file).
#include "storage/DataConfigManager.h"
#include "storage/LocalStorage.h"
#include "support/TempDir.h"

#include "base/Log.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using testsupport::TempDir;

using testsupport::LogCapture;

namespace {

// Rows of the data table, read through a second connection of our own.
int countRows(const std::string& path) {
    // The result stays -1 when the file or table cannot be read, which keeps that case apart from
    // 0 for an empty table.
    sqlite3* db = nullptr;
    int rows = -1;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        // The step runs only after a successful prepare; COUNT(*) then yields exactly one row.
        if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM data;", -1, &statement, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            rows = sqlite3_column_int(statement, 0);
        }
        // Must come before the close, since sqlite3_close refuses a connection that still has open
        // statements.
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return rows;
}

// Bytes that no SQLite header starts with, the same on every run.
std::string garbage(size_t length) {
    std::string bytes(length, '\0');
    // A fixed start value makes the bytes repeatable, and unsigned arithmetic wraps at 32 bits by
    // definition. The first state is 3554416254, whose top byte is 0xD3, while an SQLite header
    // starts with 'S' (0x53).
    unsigned state = 12345;
    for (char& c : bytes) {
        state = state * 1103515245u + 12345u;
        // Takes the top byte because the low bits of this kind of generator repeat after very
        // short cycles.
        c = static_cast<char>(state >> 24);
    }
    return bytes;
}

// The store is one connection shared by the whole process, and an init while it is open is
// ignored. Each test therefore starts and ends with it closed, or it would go on working in the
// file of the test before.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override { localStorageFree(); }
    // Runs before the fixture's members are destroyed, so the connection is closed while its
    // folder still exists.
    void TearDown() override { localStorageFree(); }
    TempDir dir;
};

} // namespace

TEST_F(StoreTest, ValuesRoundTripThroughTheFile) {
    struct Case {
        const char* name;
        std::string key;
        std::string value;
    };
    // The quote case would break the table if text were pasted into SQL. The zero-byte case passes
    // its length of 3, as a plain literal would stop after "a"; it proves that lengths, not
    // terminators, decide what is stored.
    const std::vector<Case> cases = {
        {"plain", "money_jinbi", "800"},
        {"empty value", "empty", ""},
        {"quotes", "it's \"quoted\"", "a'b\"c;DROP TABLE data;"},
        {"utf-8", "名字", "第一关 ✓"},
        {"zero byte", "bytes", std::string("a\0b", 3)},
        {"long", "long", std::string(100000, 'x')},
    };
    const std::string path = dir.file("vantor.db3");
    LogCapture log;
    localStorageInit(path);
    for (const Case& c : cases) {
        // Everything is written before anything is read, so a key that overwrote another one would
        // be noticed.
        localStorageSetItem(c.key, c.value);
    }
    // Read back through a fresh connection, so the values came from the file.
    localStorageFree();
    localStorageInit(path);
    for (const Case& c : cases) {
        EXPECT_EQ(localStorageGetItem(c.key), c.value) << c.name;
    }
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(StoreTest, NeverWrittenKeyReadsEmptyAndLogsNothing) {
    LogCapture log;
    localStorageInit(dir.file("vantor.db3"));
    EXPECT_EQ(localStorageGetItem("resetFlag"), "");
    // The manager gives the same empty answer as the store. Callers cannot tell a key that was
    // never written from one stored with an empty value.
    EXPECT_EQ(DataConfigManager::sharedDataConfigManager()->loadDataFromSql("preSetFlag"), "");
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(StoreTest, SecondWriteReplacesTheOneRow) {
    const std::string path = dir.file("vantor.db3");
    localStorageInit(path);
    localStorageSetItem("currentLevel", "1");
    localStorageSetItem("currentLevel", "7");
    EXPECT_EQ(localStorageGetItem("currentLevel"), "7");
    // Counted through a second connection while the store is still open, so the writes must
    // already be committed when setItem returns.
    EXPECT_EQ(countRows(path), 1);
}

TEST_F(StoreTest, RemoveDeletesOnlyThatKey) {
    localStorageInit(dir.file("vantor.db3"));
    localStorageSetItem("a", "1");
    localStorageSetItem("b", "2");
    LogCapture log;
    localStorageRemoveItem("a");
    // Removing a key that does not exist is no error and leaves no log line.
    localStorageRemoveItem("never-written");
    EXPECT_EQ(localStorageGetItem("a"), "");
    EXPECT_EQ(localStorageGetItem("b"), "2");
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(StoreTest, SecondOpenKeepsTheFirstConnection) {
    localStorageInit(dir.file("first.db3"));
    localStorageSetItem("k", "first");
    // Has no effect while a connection is open: "k2" below goes to first.db3, and second.db3 is
    // never created.
    localStorageInit(dir.file("second.db3"));
    localStorageSetItem("k2", "also first");
    EXPECT_FALSE(testsupport::fileExists(dir.file("second.db3")));
    // Without this free the next init would be ignored too, and the values would not be read back
    // from the file.
    localStorageFree();
    EXPECT_FALSE(localStorageIsOpen());
    localStorageInit(dir.file("first.db3"));
    EXPECT_EQ(localStorageGetItem("k"), "first");
    EXPECT_EQ(localStorageGetItem("k2"), "also first");
}

TEST_F(StoreTest, EmptyPathOpensAMemoryStore) {
    LogCapture log;
    localStorageInit("");
    localStorageSetItem("k", "v");
    EXPECT_EQ(localStorageGetItem("k"), "v");
    // Freeing discards this store's contents, so the same init afterwards starts with no rows.
    localStorageFree();
    localStorageInit("");
    EXPECT_EQ(localStorageGetItem("k"), "");
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(StoreTest, UseBeforeOpenAndFreeTwiceDoNotCrash) {
    LogCapture log;
    // The fixture has just closed the store, so these calls run without a connection: each logs
    // one line, and the read returns empty.
    EXPECT_EQ(localStorageGetItem("k"), "");
    localStorageSetItem("k", "v");
    localStorageFree();
    localStorageFree();
    // The exact list also shows that neither of the two frees logs anything.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Error in localStorage.getItem()",
                                                   "Error in localStorage.setItem()"}));
}

// A file that is not a data base, a folder that does not exist, a folder in the file's place:
// opening logs, every later call logs its error and reads empty, nothing is written anywhere.
TEST_F(StoreTest, UnusableFileLogsEveryCallAndIsLeftAlone) {
    struct Case {
        const char* name;
        std::string path;
        bool randomBytes;
    };
    const std::vector<Case> cases = {
        {"random bytes", dir.file("vantor.db3"), true},
        {"missing folder", dir.file("missing/vantor.db3"), false},
        {"folder", dir.path(), false},
    };
    const std::string original = garbage(4096);
    for (const Case& c : cases) {
        if (c.randomBytes) {
            testsupport::writeFile(c.path, original);
        }
        // Each pass gets its own capture, so its list starts empty and must match in full.
        LogCapture log;
        localStorageInit(c.path);
        // A failed init still leaves the store marked open. Callers cannot use this flag to learn
        // whether the file is usable.
        EXPECT_TRUE(localStorageIsOpen()) << c.name;
        localStorageSetItem("money_jinbi", "800");
        EXPECT_EQ(localStorageGetItem("money_jinbi"), "") << c.name;
        localStorageRemoveItem("money_jinbi");
        // Needed between passes: the store counts as open, so the next path would otherwise be
        // ignored.
        localStorageFree();
        // Order matters here: the first two lines come from the init, then one line for each call.
        // The free adds none.
        EXPECT_EQ(log.lines,
                  (std::vector<std::string>{"Error in CREATE TABLE", "Error initializing DB",
                                            "Error in localStorage.setItem()",
                                            "Error in localStorage.getItem()",
                                            "Error in localStorage.removeItem()"}))
            << c.name;
    }
    EXPECT_EQ(testsupport::readFile(dir.file("vantor.db3")), original);
    // SQLite creates a missing file but not a missing folder, and the store does not create one
    // either.
    EXPECT_FALSE(testsupport::fileExists(dir.file("missing")));
}

// A data base the process may read but not write: reads work, writes log and change nothing.
// Root writes through any file mode, so the scenario runs in a child that gives root up.
TEST_F(StoreTest, ReadOnlyFileReadsAndRefusesWrites) {
    const std::string path = dir.file("vantor.db3");
    localStorageInit(path);
    localStorageSetItem("money_jinbi", "800");
    // Closed before the fork, because an SQLite connection must not be carried into a child
    // process.
    localStorageFree();
    const std::string before = testsupport::readFile(path);
    // The folder is locked as well as the file, since SQLite puts its journal next to the data
    // base when it writes.
    ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);

    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child uses no test assertions. It sends its findings through the pipe and an exit code:
    // 0 for done, 2 when root could not be given up, 3 for an incomplete report.
    if (child == 0) {
        close(pipeEnds[0]);
        // The group goes first, because after setuid the process would no longer have the right to
        // change it. A run that is not root skips both calls.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
            _exit(2);
        }
        std::string report;
        // Log lines and read results go into the same string, so the parent can check their order
        // too.
        engine::setLogSink([&report](const std::string& line) { report += line + "\n"; });
        localStorageInit(path);
        report += "read " + localStorageGetItem("money_jinbi") + "\n";
        localStorageSetItem("money_jinbi", "0");
        report += "read " + localStorageGetItem("money_jinbi") + "\n";
        localStorageFree();
        // The expected report is only 50 bytes, far below what a pipe buffers, so the write does
        // not wait for the parent.
        ssize_t written = write(pipeEnds[1], report.data(), report.size());
        // _exit skips destructors and exit handlers; a normal return would run the rest of the
        // tests a second time in the child and clean up the parent's folder.
        _exit(written == static_cast<ssize_t>(report.size()) ? 0 : 3);
    }
    // The parent must drop its own write end, or the read loop below would never see the end of
    // the data.
    close(pipeEnds[1]);
    std::string report;
    char buffer[256];
    ssize_t got;
    // A read may deliver only part of the report, so the pieces are joined until the child's end
    // closes and read returns 0.
    while ((got = read(pipeEnds[0], buffer, sizeof buffer)) > 0) {
        report.append(buffer, static_cast<size_t>(got));
    }
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // Restored before the first check that can leave the test, so that the folder can be cleaned
    // up on every path from here.
    chmod(dir.path().c_str(), 0755);
    // The exit code means something only if the child ended by itself and not through a signal.
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 2) {
        GTEST_SKIP() << "cannot drop root privileges here";
    }
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(report, "read 800\nError in localStorage.setItem()\nread 800\n");
    EXPECT_EQ(testsupport::readFile(path), before);
}

TEST(ConvertToString, StreamGeneralFormat) {
    struct Case {
        double number;
        const char* text;
    };
    // Six significant digits, with an exponent from a million upwards and below 0.0001. So 999999
    // stays whole, but 1234567 becomes "1.23457e+06", which reads back as 1234570: larger amounts
    // lose their last digits when stored this way.
    const std::vector<Case> cases = {
        {5, "5"},
        {800, "800"},
        {0.5, "0.5"},
        {-1, "-1"},
        {0, "0"},
        {999999, "999999"},
        {1e6, "1e+06"},
        {1234567, "1.23457e+06"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3, "0.333333"},
        {0.0001, "0.0001"},
        {0.00001, "1e-05"},
        {-2.5e7, "-2.5e+07"},
    };
    DataConfigManager* manager = DataConfigManager::sharedDataConfigManager();
    for (const Case& c : cases) {
        EXPECT_EQ(manager->convertToString(c.number), c.text) << c.number;
    }
}
