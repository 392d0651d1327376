#pragma once

#include <string>

// The key-value store that holds every persistent value of the game: one SQLite table
// data(key, value) of UTF-8 texts. One connection per process, opened at start-up and kept
// until the game ends; the three statements are prepared once at open and reused.
//
// Errors are written to the log only and never reach the caller: a store that could not be
// opened reads every key as the empty text and logs each failed write. Main thread only.

/// Opens the data base file at `fullpath` (an empty path opens an in-memory data base) and
/// creates the table when missing. Does nothing while the store is already open.
void localStorageInit(const std::string& fullpath);

/// Writes or replaces the value of `key`. Each write is its own transaction.
void localStorageSetItem(const std::string& key, const std::string& value);

/// The value of `key`, or the empty text when the key is absent or the read failed.
std::string localStorageGetItem(const std::string& key);

/// Deletes `key`; deleting an absent key is not an error.
void localStorageRemoveItem(const std::string& key);

/// Releases the statements and closes the connection; does nothing when not open.
void localStorageFree();

/// True between localStorageInit and localStorageFree, even when opening failed.
bool localStorageIsOpen();
