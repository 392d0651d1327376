/*
 * Opens a save's SQLite file through short-lived connections of its own, either to list its rows
 * as text or to plant triggers that make writes of one key fail. The triggers become part of the
 * file's schema, so they go on working for other connections after this one is closed.
 */
#include "support/game/StoredRows.h"

#include <sqlite3.h>

namespace testsupport {

std::vector<std::string> storedRows(const std::string& path) {
    std::vector<std::string> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* query = nullptr;
        sqlite3_prepare_v2(db, "SELECT key, value FROM data ORDER BY key", -1, &query, nullptr);
        // If the statement does not prepare, for example because there is no such table, query
        // stays null and the result is empty.
        while (query && sqlite3_step(query) == SQLITE_ROW) {
            auto text = [query](int column) {
                const unsigned char* t = sqlite3_column_text(query, column);
                // An SQL NULL comes back as a null pointer and is listed as empty text.
                return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
            };
            rows.push_back(text(0) + "=" + text(1));
        }
        sqlite3_finalize(query);
    }
    sqlite3_close(db);
    return rows;
}

bool refuseWritesOf(const std::string& path, const std::string& key) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK;
    // An SQLite trigger answers to one kind of event, so two are needed. Their names are fixed, so
    // a second call on the same file returns false.
    for (const char* when : {"INSERT", "UPDATE"}) {
        // The key comes from the test itself; quotes in it are doubled all the same.
        std::string quoted;
        for (char c : key) {
            quoted += c == '\'' ? std::string("''") : std::string(1, c);
        }
        const std::string sql = std::string("CREATE TRIGGER refuse_") + when + " BEFORE " + when +
                                " ON data WHEN NEW.key='" + quoted +
                                "' BEGIN SELECT RAISE(ABORT, 'refused'); END;";
        ok = ok && sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    sqlite3_close(db);
    return ok;
}

} // namespace testsupport
