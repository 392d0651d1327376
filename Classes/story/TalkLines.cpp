/*
 * Cuts and counts UTF-8 text by whole characters, and turns a JSON array into dialogue lines.
 * Prefix and length both step with characterLength, so their counts agree even on damaged text.
 */
#include "story/TalkLines.h"

#include "base/JsonRead.h"
#include "base/JsonText.h"
#include "base/Log.h"
#include "core/FileUtils.h"

#include <json/value.h>

using namespace engine;

namespace {
bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

/// How many bytes the character starting at `at` takes.
size_t characterLength(const std::string& text, size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    // A byte matching none of the patterns below, ASCII or a stray continuation byte, keeps 1. The
    // result is thus never 0, and the callers' loops advance.
    size_t expected = 1;
    if ((lead & 0xE0) == 0xC0) {
        expected = 2;
    } else if ((lead & 0xF0) == 0xE0) {
        expected = 3;
    } else if ((lead & 0xF8) == 0xF0) {
        expected = 4;
    }
    size_t length = 1;
    // Stops early at the text's end or at a byte that starts another character: E4 B8 41 announces
    // three bytes but yields 2, leaving 41 to be counted by itself.
    while (length < expected && at + length < text.size() &&
           isContinuation(static_cast<unsigned char>(text[at + length]))) {
        ++length;
    }
    return length;
}
} // namespace

std::string wordShowPrefix(int count, const std::string& text) {
    size_t end = 0;
    // A count of zero or less gives the empty text, and one beyond the end gives the whole text.
    for (int i = 0; i < count && end < text.size(); ++i) {
        end += characterLength(text, end);
    }
    return text.substr(0, end);
}

int wordShowLength(const std::string& text) {
    int count = 0;
    for (size_t at = 0; at < text.size(); at += characterLength(text, at)) {
        ++count;
    }
    return count;
}

bool readTalkLines(const std::string& file, std::vector<info_Talknode>& lines) {
    lines.clear();
    const std::string text = FileUtils::getInstance()->getStringFromFile(file);
    Json::Value root;
    std::string error;
    if (!parseJson(text, root, error)) {
        log("%s: %s; no lines", file.c_str(), error.c_str());
        return false;
    }
    if (!root.isArray()) {
        log("%s: not a list of lines; no lines", file.c_str());
        return false;
    }
    for (Json::ArrayIndex i = 0; i < root.size(); ++i) {
        const Json::Value& element = root[i];
        if (!element.isObject()) {
            log("%s: line %u is not an object; skipped", file.c_str(), i + 1);
            continue;
        }
        info_Talknode line;
        struct Field {
            const char* key;
            std::string* value;
        };
        // The pointers lead into this round's `line`, so the table is rebuilt for each element and
        // must be filled through before push_back copies the line.
        const Field fields[] = {{"id", &line.id},           {"position", &line.position},
                                {"cartoon", &line.cartoon}, {"iconIndex", &line.iconIndex},
                                {"name", &line.name},       {"content", &line.content}};
        for (const Field& field : fields) {
            if (!json::readString(json::member(element, field.key), *field.value)) {
                log("%s: line %u has no text under \"%s\"", file.c_str(), i + 1, field.key);
            }
        }
        lines.push_back(line);
    }
    return true;
}
