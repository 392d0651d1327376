/*
 * Keeps values as text in a map by key and saves the whole map as one XML file. The first
 * getInstance loads the file; after that the getters read only the map, and the typed ones parse
 * the text and fall back to the caller's default when it does not fit. A change rewrites the file
 * at once, unless a Batch is open: then it only marks the store unsaved, and the last Batch to
 * close does the write.
 */
#include "core/UserDefault.h"

#include "base/Log.h"
#include "core/FileUtils.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <pugixml.hpp>

namespace engine {

namespace {

UserDefault* s_instance = nullptr;
// Lives outside the instance, so the listener stays set when destroyInstance drops the store.
std::function<void()> s_writeFailureListener;

constexpr const char* kFileName = "UserDefault.xml";
constexpr const char* kRootName = "userDefaultRoot";
constexpr const char* kEntryName = "entry";
constexpr const char* kKeyAttribute = "key";

// Whitespace, line ends and tabs in keys and values come back exactly as they were written.
constexpr unsigned int kParseFlags =
    pugi::parse_escapes | pugi::parse_cdata | pugi::parse_ws_pcdata;

// Succeeds only if the whole text is one number in range: "12" parses, while "12px", " 12", "+12"
// and an empty text do not.
template <class T> bool parseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto result = std::from_chars(text.data(), end, out);
    return result.ec == std::errc() && result.ptr == end && !text.empty();
}

// Collects the output in memory, since pugixml may hand it over in several pieces.
struct StringWriter : pugi::xml_writer {
    std::string text;
    void write(const void* data, size_t size) override {
        text.append(static_cast<const char*>(data), size);
    }
};

} // namespace

UserDefault* UserDefault::getInstance() {
    if (!s_instance) {
        s_instance = new UserDefault();
        s_instance->load();
    }
    return s_instance;
}

void UserDefault::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

void UserDefault::setWriteFailureListener(std::function<void()> listener) {
    s_writeFailureListener = std::move(listener);
}

const char* UserDefault::fileName() {
    return kFileName;
}

void UserDefault::load() {
    std::error_code error;
    std::filesystem::path path = FileUtils::getInstance()->getWritablePath() + kFileName;
    // An absolute path, so that the read below cannot fall back to the asset search paths.
    _path = std::filesystem::absolute(path, error).string();
    // If no absolute path can be made, the path is used as it was built.
    if (error) {
        _path = path.string();
    }
    _values.clear();
    if (!std::filesystem::exists(_path, error)) {
        return; // first run
    }

    Data data = FileUtils::getInstance()->getDataFromFile(_path);
    pugi::xml_document document;
    pugi::xml_parse_result parsed =
        document.load_buffer(data.data(), data.size(), kParseFlags, pugi::encoding_utf8);
    pugi::xml_node root = document.child(kRootName);
    if (!parsed || !root) {
        // The broken file is moved away because the next flush writes to the same path and would
        // replace its contents.
        std::string broken = _path + ".broken";
        log("UserDefault: %s cannot be read (%s); kept aside as %s, starting empty", _path.c_str(),
            parsed ? "no store in it" : parsed.description(), broken.c_str());
        if (std::rename(_path.c_str(), broken.c_str()) != 0) {
            log("UserDefault: cannot move %s aside", _path.c_str());
        }
        return;
    }
    for (pugi::xml_node entry : root.children(kEntryName)) {
        pugi::xml_attribute key = entry.attribute(kKeyAttribute);
        // Entries without a key are skipped; if a key occurs twice, the later entry wins.
        if (key) {
            _values[key.value()] = entry.text().get();
        }
    }
}

// Setting a value equal to the stored one writes nothing, so callers can set the same value
// repeatedly at little cost.
void UserDefault::store(const std::string& key, std::string value) {
    auto found = _values.find(key);
    if (found != _values.end() && found->second == value) {
        return;
    }
    _values[key] = std::move(value);
    if (_batches > 0) {
        _unsaved = true;
        return;
    }
    // Written at once: a value set just before the game is killed must survive it.
    flush();
}

UserDefault::Batch::Batch() {
    ++getInstance()->_batches;
}

// With two batches open, closing the inner one leaves the count at 1 and writes nothing; the outer
// one brings it to 0 and saves all changes in one write, or none if nothing changed.
UserDefault::Batch::~Batch() {
    UserDefault* defaults = getInstance();
    if (--defaults->_batches == 0 && defaults->_unsaved) {
        defaults->_unsaved = false;
        defaults->flush();
    }
}

// Writes the whole map each time, so values missed by a failed write are still in memory and go
// out with the next successful one.
bool UserDefault::flush() {
    pugi::xml_document document;
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "utf-8";
    pugi::xml_node root = document.append_child(kRootName);
    for (const auto& [key, value] : _values) {
        pugi::xml_node entry = root.append_child(kEntryName);
        entry.append_attribute(kKeyAttribute).set_value(key.c_str());
        // An empty value gets an entry without a text node; load reads that back as an empty
        // string, so the key still exists.
        if (!value.empty()) {
            entry.append_child(pugi::node_pcdata).set_value(value.c_str());
        }
    }
    StringWriter writer;
    document.save(writer, "\t", pugi::format_default, pugi::encoding_utf8);
    if (!FileUtils::getInstance()->writeStringToFile(writer.text, _path)) {
        log("UserDefault: the store was not saved");
        if (s_writeFailureListener) {
            s_writeFailureListener();
        }
        return false;
    }
    return true;
}

std::string UserDefault::getStringForKey(const std::string& key,
                                         const std::string& defaultValue) const {
    auto found = _values.find(key);
    return found == _values.end() ? defaultValue : found->second;
}

void UserDefault::setStringForKey(const std::string& key, const std::string& value) {
    store(key, value);
}

// Only these four exact spellings count; any other text, such as "True" or "2", gives the default.
bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) const {
    auto found = _values.find(key);
    if (found == _values.end()) {
        return defaultValue;
    }
    if (found->second == "true" || found->second == "1") {
        return true;
    }
    if (found->second == "false" || found->second == "0") {
        return false;
    }
    return defaultValue;
}

void UserDefault::setBoolForKey(const std::string& key, bool value) {
    store(key, value ? "true" : "false");
}

// Text that is only partly an integer gives the default: "3.5" stops parsing at the point and is
// rejected.
int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) const {
    auto found = _values.find(key);
    int value = 0;
    return found != _values.end() && parseNumber(found->second, value) ? value : defaultValue;
}

void UserDefault::setIntegerForKey(const std::string& key, int value) {
    store(key, std::to_string(value));
}

double UserDefault::getDoubleForKey(const std::string& key, double defaultValue) const {
    auto found = _values.find(key);
    double value = 0;
    return found != _values.end() && parseNumber(found->second, value) ? value : defaultValue;
}

void UserDefault::setDoubleForKey(const std::string& key, double value) {
    // to_chars writes the shortest text that reads back as the same double, whatever the locale.
    // That takes at most 24 characters, so the buffer is large enough.
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    store(key, std::string(buffer, result.ptr));
}

void UserDefault::deleteValueForKey(const std::string& key) {
    // Follows the same batch rule as store, and removing a key that is not there causes no write.
    if (_values.erase(key) > 0) {
        if (_batches > 0) {
            _unsaved = true;
        } else {
            flush();
        }
    }
}

bool UserDefault::hasKey(const std::string& key) const {
    return _values.count(key) > 0;
}

} // namespace engine
