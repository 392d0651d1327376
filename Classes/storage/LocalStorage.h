#pragma once

#include <functional>
#include <string>

// The key-value store that holds every persistent value of the game: one SQLite table
// data(key, value) of UTF-8 texts. One connection per process, opened at start-up and kept
// until the game ends; the three statements are prepared once at open and reused.
//
// Errors are written to the log only and never reach the caller: a store that could not be
// opened reads every key as the empty text and logs each failed write. Main thread only.

/// Opens the data base file at `fullpath` (an empty path opens an in-memory data base) and
/// creates the table when missing. Does nothing while the store is already open. A data base
/// held by another connection is waited for up to `kLocalStorageBusyMilliseconds`. A `data`
/// table that is not the game's (its key is not the primary key) is logged and left as it is:
/// the store then works like one that failed to open.
void localStorageInit(const std::string& fullpath);

/// How long a call waits for a data base that another connection has locked.
constexpr int kLocalStorageBusyMilliseconds = 2000;

/// Writes or replaces the value of `key`. Outside a transaction each write is its own.
void localStorageSetItem(const std::string& key, const std::string& value);

/// The value of `key`, or the empty text when the key is absent or the read failed.
std::string localStorageGetItem(const std::string& key);

/// What a read found: the value, no row, or an error (logged) that says nothing about the key.
enum class LocalStorageRead { Found, Absent, Failed };
/// Reads `key` into `value` (the empty text unless found) and tells the three cases apart.
LocalStorageRead localStorageReadItem(const std::string& key, std::string& value);

/// Deletes `key`; deleting an absent key is not an error.
void localStorageRemoveItem(const std::string& key);

/// Starts a transaction, or joins the one already open: only the outermost level commits. Every
/// write until the matching end is kept or dropped as a whole, with one disk sync.
void localStorageBeginTransaction();
/// Ends one level. The outermost end commits, unless a call of the store failed since the
/// start (then everything since the start is rolled back, and logged). True when nothing
/// failed so far (at the outermost level: when committed).
bool localStorageEndTransaction();
/// Levels of transactions open (0: every write commits on its own).
int localStorageTransactionDepth();

/// `listener` is called once for every save that failed: a write or delete of its own, or a
/// transaction that ended without committing. The store knows nothing of screens; the game
/// tells the player. Replaces the one before; cleared by localStorageFree.
void localStorageSetFailureListener(std::function<void()> listener);

/// Releases the statements and closes the connection (an open transaction is rolled back);
/// does nothing when not open.
void localStorageFree();

/// True between localStorageInit and localStorageFree, even when opening failed.
bool localStorageIsOpen();
