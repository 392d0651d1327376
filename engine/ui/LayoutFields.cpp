#include "ui/LayoutFields.h"

#include "base/Log.h"

#include <json/json.h>

#include <cmath>
#include <utility>

namespace engine {
namespace ui {

namespace {

bool isByte(const Json::Value& v) {
    return v.isNumeric() && v.asDouble() >= 0 && v.asDouble() <= 255;
}

uint8_t toByte(const Json::Value& v) {
    return static_cast<uint8_t>(std::lround(v.asDouble()));
}

} // namespace

LayoutFields::LayoutFields(const Json::Value& object, const std::string& file, std::string where)
    : _object(object), _file(file), _where(std::move(where)) {}

bool LayoutFields::has(const char* key) const {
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
    const Json::Value& v = _object[key];
    if (!v.isString()) {
        reject(key, "a string");
        return false;
    }
    out = v.asString();
    return true;
}

bool LayoutFields::readBool(const char* key, bool& out) const {
    if (!has(key)) {
        return false;
    }
    const Json::Value& v = _object[key];
    if (!v.isBool()) {
        reject(key, "true or false");
        return false;
    }
    out = v.asBool();
    return true;
}

bool LayoutFields::readFloat(const char* key, float& out) const {
    if (!has(key)) {
        return false;
    }
    const Json::Value& v = _object[key];
    if (!v.isNumeric() || !std::isfinite(static_cast<float>(v.asDouble()))) {
        reject(key, "a number");
        return false;
    }
    out = static_cast<float>(v.asDouble());
    return true;
}

bool LayoutFields::readInt(const char* key, int& out) const {
    if (!has(key)) {
        return false;
    }
    const Json::Value& v = _object[key];
    if (!v.isInt()) {
        reject(key, "a whole number");
        return false;
    }
    out = v.asInt();
    return true;
}

bool LayoutFields::readVec2(const char* key, Vec2& out) const {
    if (!has(key)) {
        return false;
    }
    const Json::Value& v = _object[key];
    if (!v.isArray() || v.size() != 2 || !v[0].isNumeric() || !v[1].isNumeric() ||
        !std::isfinite(static_cast<float>(v[0].asDouble())) ||
        !std::isfinite(static_cast<float>(v[1].asDouble()))) {
        reject(key, "[x, y]");
        return false;
    }
    out = Vec2(static_cast<float>(v[0].asDouble()), static_cast<float>(v[1].asDouble()));
    return true;
}

bool LayoutFields::readSize(const char* key, Size& out) const {
    if (!has(key)) {
        return false;
    }
    const Json::Value& v = _object[key];
    const bool ok = v.isArray() && v.size() == 2 && v[0].isNumeric() && v[1].isNumeric() &&
                    std::isfinite(static_cast<float>(v[0].asDouble())) &&
                    std::isfinite(static_cast<float>(v[1].asDouble())) && v[0].asDouble() >= 0 &&
                    v[1].asDouble() >= 0;
    if (!ok) {
        reject(key, "[width, height] of at least 0");
        return false;
    }
    out = Size(static_cast<float>(v[0].asDouble()), static_cast<float>(v[1].asDouble()));
    return true;
}

bool LayoutFields::readColor3(const char* key, Color3B& out) const {
    if (!has(key)) {
        return false;
    }
    const Json::Value& v = _object[key];
    if (!v.isArray() || v.size() != 3 || !isByte(v[0]) || !isByte(v[1]) || !isByte(v[2])) {
        reject(key, "[r, g, b] of 0..255");
        return false;
    }
    out = Color3B(toByte(v[0]), toByte(v[1]), toByte(v[2]));
    return true;
}

bool LayoutFields::readColor4(const char* key, Color4B& out) const {
    if (!has(key)) {
        return false;
    }
    const Json::Value& v = _object[key];
    const bool shape = v.isArray() && (v.size() == 3 || v.size() == 4);
    bool bytes = shape;
    for (Json::ArrayIndex i = 0; bytes && i < v.size(); ++i) {
        bytes = isByte(v[i]);
    }
    if (!bytes) {
        reject(key, "[r, g, b] or [r, g, b, a] of 0..255");
        return false;
    }
    out = Color4B(toByte(v[0]), toByte(v[1]), toByte(v[2]), v.size() == 4 ? toByte(v[3]) : 255);
    return true;
}

bool LayoutFields::readByte(const char* key, uint8_t& out) const {
    if (!has(key)) {
        return false;
    }
    const Json::Value& v = _object[key];
    if (!isByte(v)) {
        reject(key, "a number of 0..255");
        return false;
    }
    out = toByte(v);
    return true;
}

} // namespace ui
} // namespace engine
