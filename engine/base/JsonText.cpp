/*
 * Wraps jsoncpp's reader so that both ways it can fail, a false result and an exception, end in
 * the same error text and a null root.
 */
#include "base/JsonText.h"

#include <json/reader.h>

#include <exception>
#include <memory>
#include <sstream>

namespace engine {

bool parseJson(const std::string& text, Json::Value& root, std::string& error, bool strict,
               int depthLimit) {
    root = Json::Value();
    error.clear();
    if (text.empty()) {
        error = "empty or unreadable file";
        return false;
    }
    Json::CharReaderBuilder builder;
    if (strict) {
        Json::CharReaderBuilder::strictMode(&builder.settings_);
    }
    builder.settings_["collectComments"] = false;
    // Set after strictMode, which writes a stackLimit of its own and would override this one.
    builder.settings_["stackLimit"] = depthLimit;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string messages;
    bool parsed = false;
    try {
        parsed = reader->parse(text.data(), text.data() + text.size(), &root, &messages);
    } catch (const std::exception& thrown) {
        // jsoncpp throws instead of failing on documents nested past the stack limit.
        messages = thrown.what();
    }
    if (!parsed) {
        // Parser messages can span several lines; only the first is kept, so that the error fits
        // one log line.
        std::istringstream lines(messages);
        std::string first;
        std::getline(lines, first);
        error = "not JSON (" + first + ")";
        // A failed parse may have filled part of root, so it is reset.
        root = Json::Value();
        return false;
    }
    return true;
}

} // namespace engine
