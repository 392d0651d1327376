#pragma once

#include "base/Ref.h"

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

    /// `number` as the standard stream prints it by default: 6 significant digits, no trailing
    /// zeros, exponent form from one million up (800 -> "800", 0.5 -> "0.5", 1e6 -> "1e+06").
    /// "invalid conversion" when the stream fails.
    std::string convertToString(double number);

private:
    DataConfigManager() = default;
};
