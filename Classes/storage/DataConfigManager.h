#pragma once

#include "base/Ref.h"
#include "storage/LocalStorage.h"

#include <string>

/// Access to the key-value store for the profile and the start-up flags, and the
/// number-to-text conversion used by every number label and table loader.
class DataConfigManager : public engine::Ref {
public:
    /// The process-wide instance, created on first use and kept until the process ends.
    static DataConfigManager* sharedDataConfigManager();
    /// A separate auto-released instance; it shares the one store.
    static DataConfigManager* create();

    bool init() { return true; }

    /// Writes or replaces `value` under `key`.
    void savedataToSql(const std::string& key, const std::string& value);
    /// The value under `key`; the empty text when absent.
    std::string loadDataFromSql(const std::string& key);
    /// Reads `key` into `value`; tells an absent key from a failed read (a busy or broken
    /// data base), which must not be taken for "never set".
    LocalStorageRead loadDataFromSql(const std::string& key, std::string& value);

    /// Keeps every store write of one player action together: all of them or none reach the
    /// file, with one disk sync. Guards nest; only the outermost commits, and any failed store
    /// call inside rolls the whole back.
    ///
    ///     DataConfigManager::Transaction saving;
    ///     profile->gConfig_minWuPinItems(1, kind);
    ///     profile->gConfig_setItemsUsed_once(use);
    class Transaction {
    public:
        Transaction();
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        /// Ends this level now instead of at the end of the scope; true when nothing failed
        /// (at the outermost level: when committed).
        bool commit();

    private:
        bool _open = true;
    };

    /// `number` as the standard stream prints it by default: 6 significant digits, no trailing
    /// zeros, exponent form from one million up (800 -> "800", 0.5 -> "0.5", 1e6 -> "1e+06").
    /// "invalid conversion" when the stream fails.
    std::string convertToString(double number);

private:
    DataConfigManager() = default;
};
