#pragma once

#include "base/Ref.h"

#include <map>
#include <string>
#include <vector>

/// The localised text table and the few text functions the loading screen needs.
///
/// The table is the dictionary of strings in "information_kestra.plist", loaded once by the
/// first `getInstance()` and kept for the life of the process.
class StringHelper : public engine::Ref {
public:
    static StringHelper* getInstance();
    /// Drops the singleton so that the next `getInstance()` reads the table again. Tests only:
    /// the game never calls it.
    static void destroyInstance();

    /// Loads the table from `file`; false (logged) when the file is missing or is not a
    /// dictionary, which leaves the table empty. Entries that are not strings are skipped.
    bool init(const std::string& file = "information_kestra.plist");

    /// The text under `key`; empty when the table failed to load or has no such key.
    std::string getString(const std::string& key) const;

    /// The pieces of `text` between occurrences of `separator`; runs of separators (and one at
    /// either end) give no empty piece.
    static std::vector<std::string> split(const std::string& text, char separator);
    /// `text` with every `oldText` replaced by `newText`, left to right; the search resumes
    /// after each inserted `newText`, so replacements never nest. An empty `oldText` changes
    /// nothing.
    static std::string replaceAllDistinct(const std::string& text, const std::string& oldText,
                                          const std::string& newText);
    /// True when `text` begins / ends with `affix`; false when either is empty.
    static bool startWith(const std::string& text, const std::string& affix);
    static bool endWith(const std::string& text, const std::string& affix);

private:
    StringHelper() = default;
    std::map<std::string, std::string> _texts;
};
