#include "storage/LocalStorage.h"

#include "base/Log.h"

#include <sqlite3.h>

namespace {

struct Store {
    bool initialized = false;
    sqlite3* db = nullptr;
    sqlite3_stmt* readStmt = nullptr;
    sqlite3_stmt* writeStmt = nullptr;
    sqlite3_stmt* deleteStmt = nullptr;
    // Open transaction levels, and whether a call failed since the outermost one began.
    int depth = 0;
    bool failed = false;
};

Store gStore;
std::function<void()> gFailureListener;

void reportFailedSave() {
    if (gFailureListener) {
        gFailureListener();
    }
}

int prepare(const char* sql, sqlite3_stmt** statement) {
    return sqlite3_prepare_v2(gStore.db, sql, -1, statement, nullptr);
}

// Binds a text by copy; a null statement (the store failed to open) counts as a failure.
bool bindText(sqlite3_stmt* statement, int index, const std::string& text) {
    return statement != nullptr &&
           sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()),
                             SQLITE_TRANSIENT) == SQLITE_OK;
}

// A failed call inside a transaction dooms the whole of it.
void noteFailure() {
    if (gStore.depth > 0) {
        gStore.failed = true;
    }
}

// Writes are refused once the transaction they belong to cannot commit: with its BEGIN
// failed they would otherwise commit one by one.
bool writesRefused() {
    return gStore.depth > 0 && gStore.failed;
}

// The table the game creates has "key" as its only primary-key column and a "value" column.
// Another program's "data" table (no primary key, say) would take a new row at every write.
bool isOurTable() {
    sqlite3_stmt* info = nullptr;
    if (prepare("PRAGMA table_info(data);", &info) != SQLITE_OK) {
        sqlite3_finalize(info);
        return false;
    }
    bool keyIsThePrimaryKey = false;
    bool otherPrimaryKey = false;
    bool hasValue = false;
    while (sqlite3_step(info) == SQLITE_ROW) {
        const unsigned char* name = sqlite3_column_text(info, 1);
        std::string column = name ? reinterpret_cast<const char*>(name) : "";
        bool primary = sqlite3_column_int(info, 5) > 0;
        if (column == "key") {
            keyIsThePrimaryKey = primary;
        } else if (primary) {
            otherPrimaryKey = true;
        }
        hasValue = hasValue || column == "value";
    }
    sqlite3_finalize(info);
    return keyIsThePrimaryKey && !otherPrimaryKey && hasValue;
}

// Binds `key` (and `value`, when given), steps once and resets: one write or delete. Refused,
// like every write, once its transaction cannot commit; the failure that doomed it and the
// transaction's end are logged, not each write refused in between.
void runChange(sqlite3_stmt* statement, const std::string& key, const std::string* value,
               const char* error) {
    if (writesRefused()) {
        return;
    }
    bool ok = bindText(statement, 1, key) && (value == nullptr || bindText(statement, 2, *value));
    if (ok) {
        ok = sqlite3_step(statement) == SQLITE_DONE;
    }
    // The reset repeats a failed step's error; it always runs so the next call starts clean.
    if (sqlite3_reset(statement) != SQLITE_OK) {
        ok = false;
    }
    if (!ok) {
        noteFailure();
        engine::log("%s", error);
        // Inside a transaction the failure is told once, when the transaction ends.
        if (gStore.depth == 0) {
            reportFailedSave();
        }
    }
}

bool execute(const char* sql) {
    return gStore.db != nullptr &&
           sqlite3_exec(gStore.db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

} // namespace

void localStorageInit(const std::string& fullpath) {
    if (gStore.initialized) {
        return;
    }
    const std::string path = fullpath.empty() ? ":memory:" : fullpath;
    // sqlite3_open hands back a connection even when it fails; it is closed by localStorageFree.
    int openResult = sqlite3_open(path.c_str(), &gStore.db);
    // Another process (a second copy of the game, a backup) holding the file for a moment is
    // waited for instead of failing every call of the session.
    sqlite3_busy_timeout(gStore.db, kLocalStorageBusyMilliseconds);

    sqlite3_stmt* create = nullptr;
    int createResult =
        prepare("CREATE TABLE IF NOT EXISTS data(key TEXT PRIMARY KEY,value TEXT);", &create);
    if (createResult == SQLITE_OK) {
        createResult = sqlite3_step(create);
    }
    sqlite3_finalize(create);
    bool created = createResult == SQLITE_OK || createResult == SQLITE_DONE;
    if (!created) {
        engine::log("Error in CREATE TABLE");
    }

    if (openResult == SQLITE_OK && created && !isOurTable()) {
        engine::log("The data table of %s is not the game's (no primary key on its key column); "
                    "left as it is",
                    path.c_str());
        engine::log("Error initializing DB");
        gStore.initialized = true;
        return;
    }

    int readResult = prepare("SELECT value FROM data WHERE key=?;", &gStore.readStmt);
    int writeResult = prepare("REPLACE INTO data (key, value) VALUES (?,?);", &gStore.writeStmt);
    int deleteResult = prepare("DELETE FROM data WHERE key=?;", &gStore.deleteStmt);
    if (openResult != SQLITE_OK || readResult != SQLITE_OK || writeResult != SQLITE_OK ||
        deleteResult != SQLITE_OK) {
        engine::log("Error initializing DB");
    }
    gStore.initialized = true;
}

void localStorageSetItem(const std::string& key, const std::string& value) {
    runChange(gStore.writeStmt, key, &value, "Error in localStorage.setItem()");
}

LocalStorageRead localStorageReadItem(const std::string& key, std::string& value) {
    sqlite3_stmt* statement = gStore.readStmt;
    value.clear();
    LocalStorageRead result = LocalStorageRead::Failed;
    // Every read ends with a reset, so this one only guards against an interrupted read.
    sqlite3_reset(statement);
    if (bindText(statement, 1, key)) {
        int step = sqlite3_step(statement);
        if (step == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(statement, 0);
            if (text != nullptr) {
                value.assign(reinterpret_cast<const char*>(text),
                             static_cast<size_t>(sqlite3_column_bytes(statement, 0)));
            }
            result = LocalStorageRead::Found;
        } else if (step == SQLITE_DONE) {
            result = LocalStorageRead::Absent;
        }
        // Ending the statement here drops its read lock at once instead of at the next read.
        sqlite3_reset(statement);
    }
    if (result == LocalStorageRead::Failed) {
        noteFailure();
        engine::log("Error in localStorage.getItem()");
    }
    return result;
}

std::string localStorageGetItem(const std::string& key) {
    std::string value;
    localStorageReadItem(key, value);
    return value;
}

void localStorageRemoveItem(const std::string& key) {
    runChange(gStore.deleteStmt, key, nullptr, "Error in localStorage.removeItem()");
}

void localStorageBeginTransaction() {
    if (gStore.depth++ > 0) {
        return;
    }
    gStore.failed = false;
    // IMMEDIATE takes the write lock now (waiting as long as any call does), so no write
    // inside can find the file taken half-way through.
    if (gStore.writeStmt == nullptr || !execute("BEGIN IMMEDIATE;")) {
        gStore.failed = true;
        engine::log("Error in localStorage.beginTransaction()");
    }
}

bool localStorageEndTransaction() {
    if (gStore.depth == 0) {
        engine::log("localStorage: a transaction ended that was never begun");
        return false;
    }
    if (--gStore.depth > 0) {
        return !gStore.failed;
    }
    bool committed = !gStore.failed && execute("COMMIT;");
    // SQLite itself ends a transaction on some errors (a full disk); only an open one is
    // rolled back here.
    if (!committed && gStore.db != nullptr && !sqlite3_get_autocommit(gStore.db)) {
        execute("ROLLBACK;");
    }
    if (!committed) {
        engine::log("localStorage: a transaction failed; none of its changes were kept");
        reportFailedSave();
    }
    gStore.failed = false;
    return committed;
}

int localStorageTransactionDepth() {
    return gStore.depth;
}

void localStorageSetFailureListener(std::function<void()> listener) {
    gFailureListener = std::move(listener);
}

void localStorageFree() {
    gFailureListener = nullptr;
    if (!gStore.initialized) {
        return;
    }
    if (gStore.depth > 0) {
        engine::log("localStorage: closed inside a transaction; its changes are dropped");
    }
    sqlite3_finalize(gStore.readStmt);
    sqlite3_finalize(gStore.writeStmt);
    sqlite3_finalize(gStore.deleteStmt);
    // Closing with a transaction open rolls it back.
    sqlite3_close(gStore.db);
    gStore = Store();
}

bool localStorageIsOpen() {
    return gStore.initialized;
}
