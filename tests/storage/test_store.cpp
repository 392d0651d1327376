// The key-value store on real SQLite files: round trips, the exact log lines, and the files it
// must survive (random bytes, a missing folder, a read-only file).
#include "storage/DataConfigManager.h"
#include "storage/LocalStorage.h"
#include "support/TempDir.h"

#include "base/Log.h"

#include "support/ChildProcess.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

using testsupport::TempDir;

using testsupport::LogCapture;

namespace {

// Rows of the data table, read through a second connection of our own.
int countRows(const std::string& path) {
    sqlite3* db = nullptr;
    // Stays -1 when the open, the prepare or the step fails, so a failure can't pass for the 0 of
    // an empty table.
    int rows = -1;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM data;", -1, &statement, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            rows = sqlite3_column_int(statement, 0);
        }
        // Finalizing a null statement does nothing, so a failed prepare needs no branch; it has to
        // come before the close, which SQLite refuses while a statement is still alive.
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return rows;
}

// Bytes that no SQLite header starts with, the same on every run.
std::string garbage(size_t length) {
    std::string bytes(length, '\0');
    unsigned state = 12345;
    for (char& c : bytes) {
        // Unsigned arithmetic wraps, so the sequence is the same wherever unsigned has 32 bits.
        // The first state is 3554416254, whose top byte is 211, not the 'S' (83) that a SQLite
        // header starts with. The top byte is taken because the low bits of such a generator
        // repeat after short cycles.
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 24);
    }
    return bytes;
}

// The store is reached through free functions without a handle, so its connection is shared by the
// whole test program. Closing it before and after each test keeps one test's file from serving the
// next, since an init on an open store keeps the old connection. TearDown also runs before `dir`
// is destroyed, so the file is closed by then.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override { localStorageFree(); }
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
    // The keys differ, so no case overwrites another. The quoted value would break a statement
    // built by pasting text together, and the zero byte needs its explicit length of 3 because a
    // plain literal would end at "a".
    const std::vector<Case> cases = {
        {"plain", "money_jinbi", "800"},
        {"empty value", "empty", ""},
        {"quotes", "it's \"quoted\"", "a'b\"c;DROP TABLE data;"},
        {"utf-8", "名字", "第一关 ✓"},
        {"zero byte", "bytes", std::string("a\0b", 3)},
        {"long", "long", std::string(100000, 'x')},
    };
    const std::string path = dir.file("vantor.db3");
    // Starts before the first init, so the log lines of both opens count, not just those of the
    // reads and writes.
    LogCapture log;
    localStorageInit(path);
    for (const Case& c : cases) {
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
    EXPECT_EQ(DataConfigManager::sharedDataConfigManager()->loadDataFromSql("preSetFlag"), "");
    // A failed read gives an empty string too; the empty log is what shows that these reads
    // succeeded and found no row.
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(StoreTest, SecondWriteReplacesTheOneRow) {
    const std::string path = dir.file("vantor.db3");
    localStorageInit(path);
    localStorageSetItem("currentLevel", "1");
    localStorageSetItem("currentLevel", "7");
    EXPECT_EQ(localStorageGetItem("currentLevel"), "7");
    // Reading "7" back would not rule out a leftover row with "1"; the count does.
    EXPECT_EQ(countRows(path), 1);
}

TEST_F(StoreTest, RemoveDeletesOnlyThatKey) {
    localStorageInit(dir.file("vantor.db3"));
    localStorageSetItem("a", "1");
    localStorageSetItem("b", "2");
    LogCapture log;
    localStorageRemoveItem("a");
    // Deleting a key that has no row is a success, not an error, so it must add nothing to the
    // log.
    localStorageRemoveItem("never-written");
    EXPECT_EQ(localStorageGetItem("a"), "");
    EXPECT_EQ(localStorageGetItem("b"), "2");
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(StoreTest, SecondOpenKeepsTheFirstConnection) {
    localStorageInit(dir.file("first.db3"));
    localStorageSetItem("k", "first");
    // An init while the store is open changes nothing: "k2" below goes to first.db3, and
    // second.db3 is not even created. Switching files takes a localStorageFree first.
    localStorageInit(dir.file("second.db3"));
    localStorageSetItem("k2", "also first");
    EXPECT_FALSE(testsupport::fileExists(dir.file("second.db3")));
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
    localStorageFree();
    localStorageInit("");
    // What was stored under an empty path is gone after the close, and the second open starts with
    // no rows: "k" reads empty without an error.
    EXPECT_EQ(localStorageGetItem("k"), "");
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(StoreTest, UseBeforeOpenAndFreeTwiceDoNotCrash) {
    LogCapture log;
    EXPECT_EQ(localStorageGetItem("k"), "");
    localStorageSetItem("k", "v");
    localStorageFree();
    localStorageFree();
    // One line for the read and one for the write, in call order; neither localStorageFree adds
    // any, though the store was never opened.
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
        LogCapture log;
        localStorageInit(c.path);
        // Open means here that a connection is held, not that it works: this is true even after an
        // init that logged errors, so it can't be used to check that the store is usable.
        EXPECT_TRUE(localStorageIsOpen()) << c.name;
        localStorageSetItem("money_jinbi", "800");
        EXPECT_EQ(localStorageGetItem("money_jinbi"), "") << c.name;
        localStorageRemoveItem("money_jinbi");
        localStorageFree();
        // The whole list is compared, so the order counts as well: two lines from the init, then
        // one for each of the three calls, and none from the close.
        EXPECT_EQ(log.lines,
                  (std::vector<std::string>{"Error in CREATE TABLE", "Error initializing DB",
                                            "Error in localStorage.setItem()",
                                            "Error in localStorage.getItem()",
                                            "Error in localStorage.removeItem()"}))
            << c.name;
    }
    EXPECT_EQ(testsupport::readFile(dir.file("vantor.db3")), original);
    EXPECT_FALSE(testsupport::fileExists(dir.file("missing")));
}

// Runs SQL on the file through a connection of our own.
void execute(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    // ASSERT_EQ may be used here because the function returns void; it leaves this function but
    // not the test that called it. sqlite3_open creates the file if there is none, which lets a
    // test build a data base from nothing.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    sqlite3_close(db);
}

TEST_F(StoreTest, TransactionWritesReachTheFileTogetherAtTheOutermostEnd) {
    const std::string path = dir.file("vantor.db3");
    LogCapture log;
    localStorageInit(path);
    {
        DataConfigManager::Transaction outer;
        localStorageSetItem("money_jinbi", "750");
        {
            DataConfigManager::Transaction inner;
            localStorageSetItem("money_items_baodan", "2");
            // An inner commit reports success but just brings the depth from 2 to 1; the writes
            // become lasting with the outer commit.
            EXPECT_TRUE(inner.commit());
        }
        EXPECT_EQ(localStorageTransactionDepth(), 1);
        EXPECT_EQ(localStorageGetItem("money_items_baodan"), "2") << "seen inside";
        // 0 and not -1: the table was created when the store opened, outside the transaction, so
        // the second connection can query it but finds no rows.
        EXPECT_EQ(countRows(path), 0) << "another connection sees nothing yet";
        EXPECT_TRUE(outer.commit());
    }
    EXPECT_EQ(localStorageTransactionDepth(), 0);
    EXPECT_EQ(countRows(path), 2);
    EXPECT_TRUE(log.lines.empty());
}

// A write the file refuses (here a trigger, as a full disk would) dooms the whole transaction:
// the writes before it are rolled back, those after it are not tried, the store works on.
TEST_F(StoreTest, AFailedWriteRollsTheWholeTransactionBack) {
    const std::string path = dir.file("vantor.db3");
    localStorageInit(path);
    localStorageSetItem("money_jinbi", "800");
    // ABORT undoes the refused INSERT alone and leaves SQLite's transaction open, so undoing the
    // earlier write of "0" is up to the store.
    execute(path, "CREATE TRIGGER refuse BEFORE INSERT ON data WHEN NEW.key='poison' "
                  "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    LogCapture log;
    {
        DataConfigManager::Transaction saving;
        localStorageSetItem("money_jinbi", "0");
        localStorageSetItem("poison", "x");
        localStorageSetItem("money_zuanshi", "80");
        EXPECT_FALSE(saving.commit());
    }
    // A single setItem error for three writes: the one after "poison" returns without a line of
    // its own. The second line comes from the end of the transaction.
    EXPECT_EQ(log.lines, (std::vector<std::string>{
                             "Error in localStorage.setItem()",
                             "localStorage: a transaction failed; none of its changes were kept"}));
    EXPECT_EQ(localStorageGetItem("money_jinbi"), "800");
    // The same write that was dropped inside the failed transaction now goes through, and the
    // reopen below shows that it reached the file.
    localStorageSetItem("money_zuanshi", "80");
    localStorageFree();
    localStorageInit(path);
    EXPECT_EQ(localStorageGetItem("money_jinbi"), "800");
    EXPECT_EQ(localStorageGetItem("money_zuanshi"), "80");
    EXPECT_EQ(countRows(path), 2);
}

// Another process holding the file for a moment (a second game, a backup) is waited for; the
// store used to come up dead for the whole session.
TEST_F(StoreTest, ADataBaseLockedForAMomentIsWaitedFor) {
    const std::string path = dir.file("vantor.db3");
    localStorageInit(path);
    localStorageSetItem("money_jinbi", "800");
    localStorageFree();

    // Signals that the lock is held. Without it the init could run before the holder's BEGIN and
    // the test would pass without any waiting.
    std::promise<void> locked;
    std::thread holder([&path, &locked] {
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        // The exclusive lock keeps out readers as well in SQLite's default journal mode. The
        // update becomes visible at the COMMIT, so reading "900" below shows that the store waited
        // for it.
        sqlite3_exec(db, "BEGIN EXCLUSIVE; UPDATE data SET value='900';", nullptr, nullptr,
                     nullptr);
        locked.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    });
    locked.get_future().wait();
    LogCapture log;
    localStorageInit(path);
    EXPECT_EQ(localStorageGetItem("money_jinbi"), "900");
    localStorageSetItem("money_jinbi", "901");
    EXPECT_EQ(localStorageGetItem("money_jinbi"), "901");
    // Must be reached before the test returns: the thread uses `path` and `locked` by reference,
    // and destroying a thread that was not joined ends the program. That is why the checks above
    // are EXPECT and not ASSERT.
    holder.join();
    EXPECT_TRUE(log.lines.empty());
}

// Another program's "data" table, on which REPLACE would add a row at every write: logged,
// never written, never read as the game's.
TEST_F(StoreTest, ADataTableThatIsNotOursIsLeftAsItIs) {
    // In the first three, "key" alone is not unique, so REPLACE finds no conflict: with PRIMARY
    // KEY(key, value), ('money_jinbi', '800') would be added beside the row already there. The
    // fourth has the right key but no "value" column.
    const std::vector<std::string> tables = {
        "CREATE TABLE data(key TEXT, value TEXT);",
        "CREATE TABLE data(key TEXT, value TEXT, PRIMARY KEY(key, value));",
        "CREATE TABLE data(id INTEGER PRIMARY KEY, key TEXT, value TEXT);",
        "CREATE TABLE data(key TEXT PRIMARY KEY, other TEXT);",
    };
    for (const std::string& table : tables) {
        SCOPED_TRACE(table);
        TempDir folder;
        const std::string path = folder.file("vantor.db3");
        execute(path, table + "INSERT INTO data(key) VALUES ('money_jinbi');");
        const std::string before = testsupport::readFile(path);
        // The second launch must refuse the table just as the first did, so a first open can't
        // have turned it into one that is accepted.
        for (int launch = 0; launch < 2; ++launch) {
            LogCapture log;
            localStorageInit(path);
            localStorageSetItem("money_jinbi", "800");
            std::string value;
            EXPECT_EQ(localStorageReadItem("money_jinbi", value), LocalStorageRead::Failed);
            localStorageFree();
            // Guards the two indexed reads below; lines after the second are not checked.
            ASSERT_GE(log.lines.size(), 2u);
            EXPECT_NE(log.lines[0].find("is not the game's"), std::string::npos) << log.lines[0];
            EXPECT_EQ(log.lines[1], "Error initializing DB");
        }
        EXPECT_EQ(testsupport::readFile(path), before);
    }
}

TEST_F(StoreTest, ReadsTellAnAbsentKeyFromAFailedRead) {
    // Starts non-empty to show that a failed read clears the output instead of leaving the
    // caller's old value in it.
    std::string value = "stale";
    EXPECT_EQ(localStorageReadItem("resetFlag", value), LocalStorageRead::Failed) << "not open";
    EXPECT_EQ(value, "");
    localStorageInit(dir.file("vantor.db3"));
    EXPECT_EQ(localStorageReadItem("resetFlag", value), LocalStorageRead::Absent);
    // A stored empty string counts as Found. localStorageGetItem returns the same "" for a stored
    // empty value, an absent key and a failed read, so telling them apart takes
    // localStorageReadItem.
    localStorageSetItem("resetFlag", "");
    EXPECT_EQ(localStorageReadItem("resetFlag", value), LocalStorageRead::Found);
    EXPECT_EQ(value, "");
}

// A data base the process may read but not write: reads work, writes log and change nothing.
TEST_F(StoreTest, ReadOnlyFileReadsAndRefusesWrites) {
    const std::string path = dir.file("vantor.db3");
    localStorageInit(path);
    localStorageSetItem("money_jinbi", "800");
    localStorageFree();
    const std::string before = testsupport::readFile(path);
    // The folder is closed to writing too, because SQLite creates its journal file beside the data
    // base. Root ignores these modes, hence the unprivileged child below.
    ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);

    testsupport::ChildResult child = testsupport::runUnprivileged([&path] {
        std::string report;
        // Log lines and read values go into one string, so the report also shows that the error
        // fell between the two reads.
        engine::setLogSink([&report](const std::string& line) { report += line + "\n"; });
        localStorageInit(path);
        report += "read " + localStorageGetItem("money_jinbi") + "\n";
        localStorageSetItem("money_jinbi", "0");
        report += "read " + localStorageGetItem("money_jinbi") + "\n";
        localStorageFree();
        return report;
    });
    // Restored before the skip and the asserts, each of which can leave the test, because files
    // can't be deleted from a folder without write permission.
    chmod(dir.path().c_str(), 0755);
    if (child.noPrivilegeDrop) {
        GTEST_SKIP() << "cannot drop root privileges here";
    }
    ASSERT_TRUE(child.exited);
    ASSERT_EQ(child.status, 0);
    EXPECT_EQ(child.report, "read 800\nError in localStorage.setItem()\nread 800\n");
    EXPECT_EQ(testsupport::readFile(path), before);
}

TEST(ConvertToString, StreamGeneralFormat) {
    struct Case {
        double number;
        const char* text;
    };
    // Six significant digits, trailing zeros dropped, and an exponent once the decimal exponent is
    // below -4 or at least 6: 999999 stays plain while 1e6 becomes "1e+06", and 0.0001 stays plain
    // while 0.00001 becomes "1e-05". 1234567 loses its last digit to rounding, so large amounts
    // don't survive this conversion exactly.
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
