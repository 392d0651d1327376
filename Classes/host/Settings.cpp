/*
 * Looks up settings in key=value text. value loads the file and hands its text to valueIn, which
 * cleans each line with trim and lower; fromEnvironmentOrFile tries the environment first and
 * calls value only when that gives nothing. The file is read again at each lookup, so edits show
 * without a restart.
 */
#include "host/Settings.h"

#include "core/FileUtils.h"

#include <cctype>
#include <cstdlib>

namespace settings {

std::string trim(const std::string& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    // The cast is needed because std::isspace is undefined for negative values, which bytes of
    // non-ASCII text can be.
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) {
        ++begin;
    }
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) {
        --end;
    }
    return text.substr(begin, end - begin);
}

std::string lower(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

std::optional<std::string> valueIn(const std::string& text, const std::string& key) {
    const std::string wanted = lower(key);
    std::optional<std::string> found;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string line = trim(text.substr(start, end - start));
        // For a last line without a newline this is one past the size, which ends the loop.
        start = end + 1;
        // The first equals sign splits the line, so "path=a=b" gives the value "a=b".
        const std::size_t equals = line.find('=');
        if (line.empty() || line[0] == '#' || line[0] == ';' || equals == std::string::npos) {
            continue;
        }
        if (lower(trim(line.substr(0, equals))) == wanted) {
            // The loop goes on after a match so that a later line can overwrite it. A line such as
            // "music=" counts as found, with an empty value.
            found = trim(line.substr(equals + 1));
        }
    }
    return found;
}

std::optional<std::string> value(const std::string& key) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string& folder = files->getWritablePath();
    if (folder.empty()) {
        return std::nullopt;
    }
    return valueIn(files->getStringFromFile(folder + kFileName), key);
}

std::string fromEnvironmentOrFile(const char* variable, const std::string& key) {
    const char* set = std::getenv(variable);
    // A variable set to the empty text counts as unset.
    if (set && *set) {
        return set;
    }
    return value(key).value_or(std::string());
}

} // namespace settings
