/*
 * Turns the text of an XML property list into a tree of PlistValue objects and converts those
 * values on request. fromString parses with pugixml, checks the outer structure, then lets a
 * Reader descend recursively; the first failure unwinds the whole read and yields a null value.
 * Each value keeps its payload in the field that matches _type. The numeric getters share
 * parseInteger and parseReal with the Reader, so a string converted later obeys the same number
 * syntax as an element in the file.
 */
#include "base/Plist.h"

#include "base/Log.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <pugixml.hpp>

namespace engine {

namespace {

// No parse_doctype: the DOCTYPE is skipped and nothing it names is ever loaded. parse_ws_pcdata
// keeps a string of blanks; the blank text between elements is skipped below.
constexpr unsigned int kParseFlags =
    pugi::parse_escapes | pugi::parse_cdata | pugi::parse_eol | pugi::parse_ws_pcdata;

// Deeper nesting than any of our files use; it bounds the recursion of the reader.
constexpr int kMaxDepth = 64;

// Gives operator[] and at something to refer to on a miss. The static is built on first use and
// outlives the call, so the returned reference stays valid.
const PlistValue& nullValue() {
    static const PlistValue value;
    return value;
}

// An empty text counts as blank, because the loop never runs. Only these four characters are
// blank; a non-breaking space is content.
bool isBlank(const char* text) {
    for (; *text; ++text) {
        if (*text != ' ' && *text != '\t' && *text != '\n' && *text != '\r') {
            return false;
        }
    }
    return true;
}

std::string trimmed(const std::string& text) {
    std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return std::string();
    }
    std::size_t last = text.find_last_not_of(" \t\r\n");
    // `last` cannot be npos here, since a non-blank character was found above. For " ab " the
    // indexes are 1 and 2, giving length 2.
    return text.substr(first, last - first + 1);
}

// Enough of a bad value to recognise it in the log, however long the file made it.
std::string excerpt(const std::string& text) {
    // The limit counts bytes: a 40-byte value becomes 32 bytes plus three dots.
    return text.size() <= 32 ? text : text.substr(0, 32) + "...";
}

// Accepts a whole decimal integer with optional blanks around it; "1.5" and "12abc" fail. `out` is
// written only on success.
bool parseInteger(const std::string& raw, int64_t& out) {
    std::string text = trimmed(raw);
    if (text.empty()) {
        return false;
    }
    // strtoll reports overflow through errno but does not reset it on success, so a stale error
    // would reject a good number.
    errno = 0;
    char* end = nullptr;
    long long value = std::strtoll(text.c_str(), &end, 10);
    // `end` must reach the full size of the string. This rejects trailing characters, text without
    // digits (where `end` stays at the start) and a NUL byte in the middle.
    if (errno != 0 || end != text.c_str() + text.size()) {
        return false;
    }
    out = value;
    return true;
}

bool parseReal(const std::string& raw, double& out) {
    std::string text = trimmed(raw);
    if (text.empty()) {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    // strtod also reads "inf" and "nan" as numbers, so isfinite is needed to keep them out.
    // "1e999" overflows and is caught by ERANGE.
    if (errno == ERANGE || end != text.c_str() + text.size() || !std::isfinite(value)) {
        return false;
    }
    out = value;
    return true;
}

// Holds the state of one document's read. read and readDict call each other for nested values, and
// each false return passes straight up to fromString, which logs `error`.
class Reader {
public:
    std::string error;

    // The text of a `string` or `key` element: its text and CDATA pieces joined.
    bool textOf(pugi::xml_node node, std::string& out) {
        // readDict passes the same string for every key, so without this a second key would be
        // appended to the first.
        out.clear();
        for (pugi::xml_node child : node.children()) {
            if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
                // Text and CDATA arrive as separate nodes: a<![CDATA[b]]>c is joined into "abc".
                out += child.value();
            } else if (child.type() == pugi::node_element) {
                return fail(std::string("element <") + child.name() + "> inside <" + node.name() +
                            ">");
            }
        }
        return true;
    }

    // Picks the conversion by element name. On false, `out` may be partly filled and the caller
    // has to discard it.
    bool read(pugi::xml_node node, PlistValue& out, int depth) {
        // The object directly under the root has depth 0, so depth 64 is still read and 65 fails.
        if (depth > kMaxDepth) {
            return fail("nested too deeply");
        }
        const char* name = node.name();
        if (std::strcmp(name, "dict") == 0) {
            return readDict(node, out, depth);
        }
        if (std::strcmp(name, "array") == 0) {
            out = PlistValue::makeArray();
            for (pugi::xml_node child : node.children()) {
                if (!isSkippable(child, node)) {
                    return false;
                }
                if (child.type() != pugi::node_element) {
                    continue;
                }
                PlistValue element;
                if (!read(child, element, depth + 1)) {
                    return false;
                }
                out.append(std::move(element));
            }
            return true;
        }
        if (std::strcmp(name, "string") == 0) {
            std::string text;
            if (!textOf(node, text)) {
                return false;
            }
            out = PlistValue::makeString(std::move(text));
            return true;
        }
        if (std::strcmp(name, "integer") == 0) {
            std::string text;
            int64_t value = 0;
            // If textOf failed, it has already recorded its reason. fail keeps the first one, so
            // the message built here is then dropped.
            if (!textOf(node, text) || !parseInteger(text, value)) {
                return fail("bad <integer> \"" + excerpt(text) + "\"");
            }
            out = PlistValue::makeInteger(value);
            return true;
        }
        if (std::strcmp(name, "real") == 0) {
            std::string text;
            double value = 0;
            if (!textOf(node, text) || !parseReal(text, value)) {
                return fail("bad <real> \"" + excerpt(text) + "\"");
            }
            out = PlistValue::makeReal(value);
            return true;
        }
        if (std::strcmp(name, "true") == 0 || std::strcmp(name, "false") == 0) {
            std::string text;
            // Blank content is accepted, so a line break between the tags does no harm; any other
            // text fails.
            if (!textOf(node, text) || !trimmed(text).empty()) {
                return fail(std::string("<") + name + "> with content");
            }
            // The name is known to be "true" or "false" here, so its first letter decides.
            out = PlistValue::makeBool(name[0] == 't');
            return true;
        }
        if (std::strcmp(name, "data") == 0 || std::strcmp(name, "date") == 0) {
            return fail(std::string("<") + name + "> is not supported");
        }
        return fail(std::string("unknown element <") + name + ">");
    }

private:
    bool fail(const std::string& why) {
        // The first reason recorded is the one closest to the problem; callers further up must not
        // overwrite it. Returning false lets a caller record and leave in one statement.
        if (error.empty()) {
            error = why;
        }
        return false;
    }

    // Only elements, blank text and comments may sit in a dict, an array or the root.
    bool isSkippable(pugi::xml_node child, pugi::xml_node parent) {
        // True means the child may stand here, elements included, not that it should be skipped.
        // The callers pass over non-elements themselves, and false means an error is already
        // recorded.
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            if (!isBlank(child.value())) {
                return fail(std::string("stray text in <") + parent.name() + ">");
            }
        }
        return true;
    }

    bool readDict(pugi::xml_node node, PlistValue& out, int depth) {
        out = PlistValue::makeDict();
        std::string key;
        // True between a key and its value. Elements must alternate, so this flag decides whether
        // the next one is read as a key or as a value.
        bool haveKey = false;
        for (pugi::xml_node child : node.children()) {
            if (!isSkippable(child, node)) {
                return false;
            }
            if (child.type() != pugi::node_element) {
                continue;
            }
            if (!haveKey) {
                if (std::strcmp(child.name(), "key") != 0) {
                    return fail(std::string("<") + child.name() + "> where a <key> belongs");
                }
                if (!textOf(child, key)) {
                    return false;
                }
                haveKey = true;
                continue;
            }
            // Two keys in a row: caught before read, which would only report an unknown element
            // and not name the key left without a value.
            if (std::strcmp(child.name(), "key") == 0) {
                return fail("key \"" + key + "\" has no value");
            }
            PlistValue value;
            if (!read(child, value, depth + 1)) {
                return false;
            }
            // A repeated key: the later value wins, as a reader of the file would expect.
            out.set(key, std::move(value));
            haveKey = false;
        }
        // The dictionary ended right after a key.
        if (haveKey) {
            return fail("key \"" + key + "\" has no value");
        }
        return true;
    }
};

} // namespace

PlistValue PlistValue::fromString(const std::string& text, const std::string& sourceName) {
    pugi::xml_document document;
    pugi::xml_parse_result parsed =
        document.load_buffer(text.data(), text.size(), kParseFlags, pugi::encoding_auto);
    if (!parsed) {
        log("Plist: %s is not XML (%s at byte %lld)", sourceName.c_str(), parsed.description(),
            static_cast<long long>(parsed.offset));
        return PlistValue();
    }
    pugi::xml_node root = document.document_element();
    // document_element returns only the first top-level element, so the count is what reveals a
    // second one.
    int rootCount = 0;
    for (pugi::xml_node top : document.children()) {
        rootCount += top.type() == pugi::node_element ? 1 : 0;
    }
    if (!root || rootCount != 1 || std::strcmp(root.name(), "plist") != 0) {
        log("Plist: %s has no <plist> root", sourceName.c_str());
        return PlistValue();
    }
    pugi::xml_node object;
    for (pugi::xml_node child : root.children()) {
        if (child.type() == pugi::node_element) {
            // An empty xml_node tests false, so `object` being set means an element was already
            // found.
            if (object) {
                log("Plist: %s holds more than one object", sourceName.c_str());
                return PlistValue();
            }
            object = child;
        } else if ((child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) &&
                   !isBlank(child.value())) {
            log("Plist: %s has stray text in <plist>", sourceName.c_str());
            return PlistValue();
        }
    }
    if (!object) {
        log("Plist: %s holds no object", sourceName.c_str());
        return PlistValue();
    }
    Reader reader;
    PlistValue value;
    if (!reader.read(object, value, 0)) {
        log("Plist: %s is malformed (%s)", sourceName.c_str(), reader.error.c_str());
        // Whatever was read before the failure is dropped; callers get a null value, not a partial
        // tree.
        return PlistValue();
    }
    return value;
}

PlistValue PlistValue::makeString(std::string text) {
    PlistValue value(Type::STRING);
    value._string = std::move(text);
    return value;
}

PlistValue PlistValue::makeInteger(int64_t integer) {
    PlistValue value(Type::INTEGER);
    value._integer = integer;
    return value;
}

PlistValue PlistValue::makeReal(double real) {
    PlistValue value(Type::REAL);
    value._real = real;
    return value;
}

PlistValue PlistValue::makeBool(bool flag) {
    PlistValue value(Type::BOOLEAN);
    value._bool = flag;
    return value;
}

std::string PlistValue::asString(const std::string& defaultValue) const {
    switch (_type) {
    case Type::STRING:
        return _string;
    case Type::INTEGER:
        return std::to_string(_integer);
    case Type::REAL: {
        char buffer[32];
        // 17 significant digits are enough for any double to read back unchanged, so this is the
        // fallback when nothing shorter does.
        std::snprintf(buffer, sizeof buffer, "%.17g", _real);
        // The shortest text that reads back to the same value.
        for (int precision = 1; precision < 17; ++precision) {
            char shorter[32];
            std::snprintf(shorter, sizeof shorter, "%.*g", precision, _real);
            // 0.1 already matches at precision 1 and gives "0.1" instead of "0.10000000000000001".
            // 0.1 + 0.2 matches at none of these and keeps its 17 digits, as does NaN, which never
            // equals itself.
            if (std::strtod(shorter, nullptr) == _real) {
                return shorter;
            }
        }
        return buffer;
    }
    case Type::BOOLEAN:
        return _bool ? "true" : "false";
    default:
        return defaultValue;
    }
}

bool PlistValue::toInt64(int64_t& out) const {
    double real = 0;
    switch (_type) {
    case Type::INTEGER:
        out = _integer;
        return true;
    case Type::BOOLEAN:
        out = _bool ? 1 : 0;
        return true;
    case Type::STRING:
        // Integer syntax is tried first to keep large values exact: "9007199254740993" would lose
        // its last digit as a double. The fallback to a real lets "1e3" give 1000 and "2.9" give
        // 2.
        if (parseInteger(_string, out)) {
            return true;
        }
        if (!parseReal(_string, real)) {
            return false;
        }
        break;
    case Type::REAL:
        real = _real;
        break;
    default:
        return false;
    }
    // 2^63 as a double: anything at or past it does not fit.
    constexpr double kLimit = 9223372036854775808.0;
    // Written as a negated range so that NaN, for which both comparisons are false, is refused
    // too. The check must precede the cast, which is undefined for a value that does not fit.
    if (!(real > -kLimit && real < kLimit)) {
        return false;
    }
    out = static_cast<int64_t>(real);
    return true;
}

bool PlistValue::toDouble(double& out) const {
    switch (_type) {
    case Type::REAL:
        out = _real;
        return true;
    case Type::INTEGER:
        // Beyond 2^53 a double cannot hold every integer, so large values may be rounded.
        out = static_cast<double>(_integer);
        return true;
    case Type::BOOLEAN:
        out = _bool ? 1.0 : 0.0;
        return true;
    case Type::STRING:
        return parseReal(_string, out);
    default:
        return false;
    }
}

int64_t PlistValue::asInt64(int64_t defaultValue) const {
    int64_t value = 0;
    return toInt64(value) ? value : defaultValue;
}

int PlistValue::asInt(int defaultValue) const {
    int64_t value = 0;
    if (!toInt64(value)) {
        return defaultValue;
    }
    // A value that fits int64_t but not int is clamped: with a 32-bit int, 3000000000 gives
    // 2147483647. A real such as 1e300 already failed in toInt64 and gives the default instead.
    if (value > std::numeric_limits<int>::max()) {
        return std::numeric_limits<int>::max();
    }
    if (value < std::numeric_limits<int>::min()) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(value);
}

double PlistValue::asDouble(double defaultValue) const {
    double value = 0;
    return toDouble(value) ? value : defaultValue;
}

float PlistValue::asFloat(float defaultValue) const {
    double value = 0;
    // Unlike asInt, a value too large for the type is not clamped: 1e39 gives the default.
    if (!toDouble(value) || std::fabs(value) > std::numeric_limits<float>::max()) {
        return defaultValue;
    }
    return static_cast<float>(value);
}

bool PlistValue::asBool(bool defaultValue) const {
    switch (_type) {
    case Type::BOOLEAN:
        return _bool;
    case Type::INTEGER:
        return _integer != 0;
    case Type::REAL:
        return _real != 0;
    case Type::STRING: {
        // Blanks around the word are ignored, but case matters. "TRUE" and "2" give the default,
        // although the integer 2 is true.
        std::string text = trimmed(_string);
        if (text == "true" || text == "1") {
            return true;
        }
        if (text == "false" || text == "0") {
            return false;
        }
        return defaultValue;
    }
    default:
        return defaultValue;
    }
}

const PlistValue::Dict& PlistValue::entries() const {
    // A static, because the function returns a reference that must outlive the call.
    static const Dict empty;
    return _type == Type::DICT ? _dict : empty;
}

const PlistValue::Array& PlistValue::elements() const {
    static const Array empty;
    return _type == Type::ARRAY ? _array : empty;
}

std::size_t PlistValue::size() const {
    if (_type == Type::DICT) {
        return _dict.size();
    }
    return _type == Type::ARRAY ? _array.size() : 0;
}

// Searches linearly, since the entries are a vector in insertion order. The pointer refers into
// that vector, so a later set that adds a key may invalidate it.
const PlistValue* PlistValue::find(const std::string& key) const {
    if (_type != Type::DICT) {
        return nullptr;
    }
    for (const Entry& entry : _dict) {
        if (entry.first == key) {
            return &entry.second;
        }
    }
    return nullptr;
}

const PlistValue& PlistValue::operator[](const std::string& key) const {
    const PlistValue* value = find(key);
    // A miss yields a null value whose own lookups miss as well, so v["a"]["b"] needs no check in
    // between.
    return value ? *value : nullValue();
}

const PlistValue& PlistValue::at(std::size_t index) const {
    if (_type != Type::ARRAY || index >= _array.size()) {
        return nullValue();
    }
    return _array[index];
}

// `value` is taken by value, so passing one of this dictionary's own entries still works when
// emplace_back moves the storage.
void PlistValue::set(const std::string& key, PlistValue value) {
    if (_type != Type::DICT) {
        return;
    }
    for (Entry& entry : _dict) {
        if (entry.first == key) {
            entry.second = std::move(value);
            return;
        }
    }
    _dict.emplace_back(key, std::move(value));
}

void PlistValue::append(PlistValue value) {
    if (_type == Type::ARRAY) {
        _array.push_back(std::move(value));
    }
}

} // namespace engine
