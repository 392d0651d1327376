/*
 * Reads typed values out of one JSON object and turns bad ones into log lines. Each read follows
 * the same path: has filters out absent fields silently, a json:: function or a local helper
 * checks type and range, and reject logs a mismatch. Pairs and colours are gathered in locals and
 * assigned at the end, so a half-valid array never reaches the caller's output.
 */
#include "ui/LayoutFields.h"

#include "base/JsonRead.h"
#include "base/Log.h"

#include <json/json.h>

#include <cmath>
#include <string>
#include <utility>

namespace engine {
namespace ui {

namespace {

// Rounds to the nearest byte, so 127.6 is read as 128. The range is checked before the cast, which
// could not hold a number such as 300.
bool readByteValue(const Json::Value& v, uint8_t& out) {
    double read = 0;
    if (!json::readDouble(v, read, 0, 255)) {
        return false;
    }
    out = static_cast<uint8_t>(std::lround(read));
    return true;
}

// May write first and then fail on the second element, so callers pass locals. isArray comes
// before the size test because a JSON object with two members also has size 2.
bool readPair(const Json::Value& v, float low, float high, float& first, float& second) {
    return v.isArray() && v.size() == 2 && json::readFloat(v[0], first, low, high) &&
           json::readFloat(v[1], second, low, high);
}

std::string range(float low, float high) {
    char text[64];
    // %g keeps six significant digits, so the coordinate bounds appear as -1e+06..1e+06 and the
    // extent bounds as 0..100000.
    std::snprintf(text, sizeof text, "%g..%g", static_cast<double>(low), static_cast<double>(high));
    return text;
}

} // namespace

// object and file are kept by reference and must outlive this reader; only where is owned.
LayoutFields::LayoutFields(const Json::Value& object, const std::string& file, std::string where)
    : _object(object), _file(file), _where(std::move(where)) {}

bool LayoutFields::has(const char* key) const {
    // isMember may be asked only of an object or null, so other JSON types are treated as having
    // no fields.
    return _object.isObject() && _object.isMember(key);
}

void LayoutFields::reject(const char* key, const char* expected) const {
    log("ui: layout \"%s\": %s: field \"%s\" ignored (expected %s)", _file.c_str(), _where.c_str(),
        key, expected);
}

bool LayoutFields::readString(const char* key, std::string& out) const {
    if (!has(key)) {
        return false;
    }
    if (!json::readString(_object[key], out)) {
        reject(key, "a string");
        return false;
    }
    return true;
}

bool LayoutFields::readBool(const char* key, bool& out) const {
    if (!has(key)) {
        return false;
    }
    if (!json::readBool(_object[key], out)) {
        reject(key, "true or false");
        return false;
    }
    return true;
}

bool LayoutFields::readFloat(const char* key, float& out, float low, float high) const {
    if (!has(key)) {
        return false;
    }
    if (!json::readFloat(_object[key], out, low, high)) {
        reject(key, ("a number of " + range(low, high)).c_str());
        return false;
    }
    return true;
}

bool LayoutFields::readInt(const char* key, int& out) const {
    if (!has(key)) {
        return false;
    }
    if (!json::readInt(_object[key], out)) {
        reject(key, "a whole number");
        return false;
    }
    return true;
}

bool LayoutFields::readVec2(const char* key, Vec2& out) const {
    if (!has(key)) {
        return false;
    }
    float x = 0, y = 0;
    if (!readPair(_object[key], -kMaxCoordinate, kMaxCoordinate, x, y)) {
        reject(key, ("[x, y] of " + range(-kMaxCoordinate, kMaxCoordinate)).c_str());
        return false;
    }
    out = Vec2(x, y);
    return true;
}

bool LayoutFields::readSize(const char* key, Size& out) const {
    if (!has(key)) {
        return false;
    }
    float width = 0, height = 0;
    if (!readPair(_object[key], 0, kMaxExtent, width, height)) {
        reject(key, ("[width, height] of " + range(0, kMaxExtent)).c_str());
        return false;
    }
    out = Size(width, height);
    return true;
}

bool LayoutFields::readColor3(const char* key, Color3B& out) const {
    if (!has(key)) {
        return false;
    }
    const Json::Value& v = _object[key];
    uint8_t rgb[3] = {0, 0, 0};
    if (!v.isArray() || v.size() != 3 || !readByteValue(v[0], rgb[0]) ||
        !readByteValue(v[1], rgb[1]) || !readByteValue(v[2], rgb[2])) {
        reject(key, "[r, g, b] of 0..255");
        return false;
    }
    out = Color3B(rgb[0], rgb[1], rgb[2]);
    return true;
}

bool LayoutFields::readColor4(const char* key, Color4B& out) const {
    if (!has(key)) {
        return false;
    }
    const Json::Value& v = _object[key];
    // Alpha starts opaque and is overwritten only by a fourth element: [10, 20, 30] gives 10, 20,
    // 30, 255.
    uint8_t rgba[4] = {0, 0, 0, 255};
    bool bytes = v.isArray() && (v.size() == 3 || v.size() == 4);
    // The size check above keeps i within rgba; the first bad element ends the loop.
    for (Json::ArrayIndex i = 0; bytes && i < v.size(); ++i) {
        bytes = readByteValue(v[i], rgba[i]);
    }
    if (!bytes) {
        reject(key, "[r, g, b] or [r, g, b, a] of 0..255");
        return false;
    }
    out = Color4B(rgba[0], rgba[1], rgba[2], rgba[3]);
    return true;
}

bool LayoutFields::readByte(const char* key, uint8_t& out) const {
    if (!has(key)) {
        return false;
    }
    if (!readByteValue(_object[key], out)) {
        reject(key, "a number of 0..255");
        return false;
    }
    return true;
}

} // namespace ui
} // namespace engine
