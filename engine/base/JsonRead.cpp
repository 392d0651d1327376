/*
 * Reads JSON values by checking kind and range before converting. The narrower integer and float
 * readers go through readInt64 and readDouble, which do the checks, and the fallback forms build
 * on the readers. They all depend on one rule: out is written only on success.
 */
#include "base/JsonRead.h"

#include <cmath>

namespace engine {
namespace json {

namespace {

// Null and booleans are excluded on purpose: jsoncpp's asDouble would turn them into 0 or 1
// instead of failing.
bool isNumber(const Json::Value& value) {
    const Json::ValueType type = value.type();
    return type == Json::intValue || type == Json::uintValue || type == Json::realValue;
}

} // namespace

// The result refers either into object or to a shared static null, so it must not be used after
// object is gone or changed. Lookups can be chained, since a missing step yields null and the next
// call accepts that.
const Json::Value& member(const Json::Value& object, const char* key) {
    static const Json::Value null;
    if (!object.isObject()) {
        return null;
    }
    const Json::Value* found = object.find(key, key + std::char_traits<char>::length(key));
    return found ? *found : null;
}

bool readInt64(const Json::Value& value, int64_t& out, int64_t low, int64_t high) {
    // isInt64 holds exactly when asInt64 does not throw: a whole number that fits, including
    // an integral real; a uint64 above INT64_MAX does not.
    if (!isNumber(value) || !value.isInt64()) {
        return false;
    }
    const int64_t read = value.asInt64();
    if (read < low || read > high) {
        return false;
    }
    out = read;
    return true;
}

bool readInt(const Json::Value& value, int& out, int low, int high) {
    int64_t read = 0;
    if (!readInt64(value, read, low, high)) {
        return false;
    }
    // The bounds are ints, so the cast loses nothing; 3000000000 has already been refused by the
    // default high.
    out = static_cast<int>(read);
    return true;
}

bool readUInt(const Json::Value& value, unsigned& out, unsigned high) {
    int64_t read = 0;
    // The low bound of 0 refuses negatives, which the cast would otherwise wrap to large values.
    if (!readInt64(value, read, 0, high)) {
        return false;
    }
    out = static_cast<unsigned>(read);
    return true;
}

bool readDouble(const Json::Value& value, double& out, double low, double high) {
    if (!isNumber(value)) {
        return false;
    }
    const double read = value.asDouble();
    // NaN needs its own test, because both range comparisons are false for it.
    if (!std::isfinite(read) || read < low || read > high) {
        return false;
    }
    out = read;
    return true;
}

bool readFloat(const Json::Value& value, float& out, float low, float high) {
    double read = 0;
    if (!readDouble(value, read, low, high)) {
        return false;
    }
    out = static_cast<float>(read);
    return true;
}

bool readString(const Json::Value& value, std::string& out) {
    if (!value.isString()) {
        return false;
    }
    out = value.asString();
    return true;
}

bool readBool(const Json::Value& value, bool& out) {
    if (!value.isBool()) {
        return false;
    }
    out = value.asBool();
    return true;
}

int intOr(const Json::Value& value, int fallback, int low, int high) {
    // fallback serves as out, so a failed read leaves it in place. It is not checked against low
    // and high itself.
    readInt(value, fallback, low, high);
    return fallback;
}

float floatOr(const Json::Value& value, float fallback, float low, float high) {
    readFloat(value, fallback, low, high);
    return fallback;
}

std::string stringOr(const Json::Value& value, const std::string& fallback) {
    std::string out = fallback;
    readString(value, out);
    return out;
}

bool boolOr(const Json::Value& value, bool fallback) {
    readBool(value, fallback);
    return fallback;
}

} // namespace json
} // namespace engine
