#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace engine {

/// One value of an XML property list: a dictionary (keys in file order), an array, a string,
/// an integer, a real or a boolean; or null (missing key, failed read).
///
/// `fromString` reads a whole document (root `plist` holding one object) with pugixml; files
/// are read by `FileUtils::getPlistFromFile` (engine/core), which hands their text here. The DTD is
/// never fetched. Strings keep their blanks exactly. A `data` or `date` object anywhere fails the
/// whole document, like any other malformed input: the result is null and one log line names the
/// file and the reason. Sprite sheets, particle files and the text table read through it.
///
/// The typed getters never fail: a value of another kind (or null) gives the caller's default.
class PlistValue {
public:
    enum class Type : uint8_t { NONE, DICT, ARRAY, STRING, INTEGER, REAL, BOOLEAN };
    using Entry = std::pair<std::string, PlistValue>;
    using Dict = std::vector<Entry>;
    using Array = std::vector<PlistValue>;

    /// Reads a document held in memory; `sourceName` names it in the log.
    static PlistValue fromString(const std::string& text,
                                 const std::string& sourceName = "<string>");

    PlistValue() = default;
    static PlistValue makeDict() { return PlistValue(Type::DICT); }
    static PlistValue makeArray() { return PlistValue(Type::ARRAY); }
    static PlistValue makeString(std::string text);
    static PlistValue makeInteger(int64_t value);
    static PlistValue makeReal(double value);
    static PlistValue makeBool(bool value);

    Type type() const { return _type; }
    bool isNull() const { return _type == Type::NONE; }
    bool isDict() const { return _type == Type::DICT; }
    bool isArray() const { return _type == Type::ARRAY; }
    bool isString() const { return _type == Type::STRING; }
    /// Integer or real.
    bool isNumber() const { return _type == Type::INTEGER || _type == Type::REAL; }

    /// Strings as they are; integers and reals as decimal text; booleans "true" / "false".
    std::string asString(const std::string& defaultValue = std::string()) const;
    /// Integers (clamped to int), reals (rounded toward zero), booleans (1 / 0) and strings that
    /// read in full as a number.
    int asInt(int defaultValue = 0) const;
    int64_t asInt64(int64_t defaultValue = 0) const;
    /// Reals, integers, booleans (1 / 0) and strings that read in full as a finite number.
    double asDouble(double defaultValue = 0) const;
    float asFloat(float defaultValue = 0) const;
    /// Booleans, integers and reals (non-zero is true), strings "true" / "false" / "1" / "0".
    bool asBool(bool defaultValue = false) const;

    /// Entries of a dictionary, elements of an array (empty for other kinds).
    const Dict& entries() const;
    const Array& elements() const;
    /// Number of entries or elements; 0 for other kinds.
    std::size_t size() const;
    /// The value under `key` in a dictionary; null for a missing key or a non-dictionary.
    const PlistValue* find(const std::string& key) const;
    /// Like `find`, but a null value instead of a null pointer, so lookups chain.
    const PlistValue& operator[](const std::string& key) const;
    /// Element `index` of an array; a null value when out of range.
    const PlistValue& at(std::size_t index) const;

    /// Adds or replaces `key` of a dictionary (kept in its first place). Ignored otherwise.
    void set(const std::string& key, PlistValue value);
    /// Appends to an array. Ignored otherwise.
    void append(PlistValue value);

private:
    explicit PlistValue(Type type) : _type(type) {}
    bool toInt64(int64_t& out) const;
    bool toDouble(double& out) const;

    Type _type = Type::NONE;
    bool _bool = false;
    int64_t _integer = 0;
    double _real = 0;
    std::string _string;
    Dict _dict;
    Array _array;
};

} // namespace engine
