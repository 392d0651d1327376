#pragma once

#include <json/value.h>

#include <string>

namespace engine {

/// Parses `text` into `root` without ever throwing: a document nested deeper than
/// `depthLimit` levels, which jsoncpp reports by throwing, fails like any other bad document.
/// `strict` refuses comments, trailing text and a root that is neither an object nor an array.
/// On failure returns false and sets `error` to "empty or unreadable file" or
/// "not JSON (<the parser's first message line>)", for the caller's log line.
bool parseJson(const std::string& text, Json::Value& root, std::string& error, bool strict = true,
               int depthLimit = 64);

} // namespace engine
