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
};

Store gStore;

int prepare(const char* sql, sqlite3_stmt** statement) {
    return sqlite3_prepare_v2(gStore.db, sql, -1, statement, nullptr);
}

// Binds a text by copy; a null statement (the store failed to open) counts as a failure.
bool bindText(sqlite3_stmt* statement, int index, const std::string& text) {
    return statement != nullptr &&
           sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()),
                             SQLITE_TRANSIENT) == SQLITE_OK;
}

} // namespace

void localStorageInit(const std::string& fullpath) {
    if (gStore.initialized) {
        return;
    }
    const std::string path = fullpath.empty() ? ":memory:" : fullpath;
    // sqlite3_open hands back a connection even when it fails; it is closed by localStorageFree.
    int openResult = sqlite3_open(path.c_str(), &gStore.db);

    sqlite3_stmt* create = nullptr;
    int createResult =
        prepare("CREATE TABLE IF NOT EXISTS data(key TEXT PRIMARY KEY,value TEXT);", &create);
    if (createResult == SQLITE_OK) {
        createResult = sqlite3_step(create);
    }
    sqlite3_finalize(create);
    if (createResult != SQLITE_OK && createResult != SQLITE_DONE) {
        engine::log("Error in CREATE TABLE");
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
    sqlite3_stmt* statement = gStore.writeStmt;
    bool ok = bindText(statement, 1, key) && bindText(statement, 2, value);
    if (ok) {
        ok = sqlite3_step(statement) == SQLITE_DONE;
    }
    // The reset repeats a failed step's error; it always runs so the next write starts clean.
    if (sqlite3_reset(statement) != SQLITE_OK) {
        ok = false;
    }
    if (!ok) {
        engine::log("Error in localStorage.setItem()");
    }
}

std::string localStorageGetItem(const std::string& key) {
    sqlite3_stmt* statement = gStore.readStmt;
    std::string value;
    // Every read ends with a reset, so this one only guards against an interrupted read.
    sqlite3_reset(statement);
    bool ok = bindText(statement, 1, key);
    if (ok) {
        int result = sqlite3_step(statement);
        if (result == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(statement, 0);
            if (text != nullptr) {
                value.assign(reinterpret_cast<const char*>(text),
                             static_cast<size_t>(sqlite3_column_bytes(statement, 0)));
            }
        } else if (result != SQLITE_DONE) {
            ok = false;
        }
        // Ending the statement here drops its read lock at once instead of at the next read.
        sqlite3_reset(statement);
    }
    if (!ok) {
        engine::log("Error in localStorage.getItem()");
    }
    return value;
}

void localStorageRemoveItem(const std::string& key) {
    sqlite3_stmt* statement = gStore.deleteStmt;
    bool ok = bindText(statement, 1, key);
    if (ok) {
        ok = sqlite3_step(statement) == SQLITE_DONE;
    }
    if (sqlite3_reset(statement) != SQLITE_OK) {
        ok = false;
    }
    if (!ok) {
        engine::log("Error in localStorage.removeItem()");
    }
}

void localStorageFree() {
    if (!gStore.initialized) {
        return;
    }
    sqlite3_finalize(gStore.readStmt);
    sqlite3_finalize(gStore.writeStmt);
    sqlite3_finalize(gStore.deleteStmt);
    sqlite3_close(gStore.db);
    gStore = Store();
}

bool localStorageIsOpen() {
    return gStore.initialized;
}
