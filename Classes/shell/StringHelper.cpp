/*
 * Keeps a table of texts read from a property list and offers small string functions that do not
 * touch it. The first getInstance creates the shared object and loads the table; getString then
 * only looks keys up.
 */
#include "shell/StringHelper.h"

#include "base/Log.h"
#include "base/Plist.h"
#include "core/FileUtils.h"

using namespace engine;

namespace {
StringHelper* g_instance = nullptr;
} // namespace

StringHelper* StringHelper::getInstance() {
    if (!g_instance) {
        g_instance = new StringHelper();
        // The result is not checked: after a failed load the object stays, getString gives empty
        // texts, and later calls do not try the file again.
        g_instance->init();
    }
    return g_instance;
}

void StringHelper::destroyInstance() {
    if (g_instance) {
        g_instance->release();
        g_instance = nullptr;
    }
}

bool StringHelper::init(const std::string& file) {
    // Cleared before reading, so a failed reload leaves no texts from the earlier file.
    _texts.clear();
    PlistValue root = FileUtils::getInstance()->getPlistFromFile(file);
    if (!root.isDict()) {
        // A missing file is already logged by the reader; a document of another shape is not.
        if (!root.isNull()) {
            log("StringHelper: %s is not a dictionary of texts", file.c_str());
        }
        return false;
    }
    for (const PlistValue::Entry& entry : root.entries()) {
        if (entry.second.isString()) {
            _texts[entry.first] = entry.second.asString();
        } else {
            log("StringHelper: %s: the value of \"%s\" is not a text", file.c_str(),
                entry.first.c_str());
        }
    }
    return true;
}

std::string StringHelper::getString(const std::string& key) const {
    auto found = _texts.find(key);
    return found == _texts.end() ? std::string() : found->second;
}

std::vector<std::string> StringHelper::split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(separator, start);
        if (end == std::string::npos) {
            end = text.size();
        }
        // Two separators in a row make end equal to start, and nothing is added: "a,,b," split at
        // commas gives "a" and "b".
        if (end > start) {
            pieces.push_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
    return pieces;
}

std::string StringHelper::replaceAllDistinct(const std::string& text, const std::string& oldText,
                                             const std::string& newText) {
    // An empty search text is found at every position, so the loop below would never end.
    if (oldText.empty()) {
        return text;
    }
    std::string result = text;
    std::size_t at = result.find(oldText);
    while (at != std::string::npos) {
        result.replace(at, oldText.size(), newText);
        // Resuming behind the inserted text lets newText contain oldText: replacing "a" with "aa"
        // turns "aba" into "aabaa" and stops.
        at = result.find(oldText, at + newText.size());
    }
    return result;
}

bool StringHelper::startWith(const std::string& text, const std::string& affix) {
    return !text.empty() && !affix.empty() && text.size() >= affix.size() &&
           text.compare(0, affix.size(), affix) == 0;
}

bool StringHelper::endWith(const std::string& text, const std::string& affix) {
    // The size test has to come before the subtraction, which is unsigned and would wrap round for
    // an affix longer than the text, making compare throw.
    return !text.empty() && !affix.empty() && text.size() >= affix.size() &&
           text.compare(text.size() - affix.size(), affix.size(), affix) == 0;
}
