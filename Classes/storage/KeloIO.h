#pragma once

#include <string>

/// Byte values kept Base64-encoded in the engine's user-defaults store. Used by the analytics
/// reporter only; the player's progress lives in the key-value store.
class KeloIO {
public:
    /// Stores the Base64 form of `value` under `key` and flushes the user defaults.
    static void saveDataByKeyValue(const std::string& key, const std::string& value);
    /// The decoded bytes under `key` up to the first zero byte; empty when absent.
    static std::string loadDataByKey(const std::string& key);
    /// False on the first call of an installation, true on every later one.
    static bool isHaveSaveFile();
};
