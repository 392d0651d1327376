#pragma once

#include <optional>
#include <string>

/// The player's own settings, "settings.ini" in the writable folder: lines "key=value"; blank
/// lines and lines starting with '#' or ';' are skipped, keys are read without regard to case,
/// both sides are trimmed, and of several lines for one key the last wins. A missing file is no
/// setting at all.
namespace settings {

constexpr const char* kFileName = "settings.ini";

/// `text` without its leading and trailing blanks.
std::string trim(const std::string& text);
/// `text` in lower case (ASCII letters).
std::string lower(std::string text);

/// The value of `key` in the settings text `text`; nothing when no line sets it.
std::optional<std::string> valueIn(const std::string& text, const std::string& key);
/// The value of `key` in the writable folder's settings file.
std::optional<std::string> value(const std::string& key);
/// The environment variable `variable` when it is set and not empty, else the file's `key`,
/// else the empty text: the environment wins, so a test or a build server needs no file.
std::string fromEnvironmentOrFile(const char* variable, const std::string& key);

} // namespace settings
