#pragma once

#include <json/value.h>

#include <cfloat>
#include <climits>
#include <cstdint>
#include <string>

namespace engine {

/// Checked reads of one value of a JSON document that came from outside. jsoncpp's `as*()`
/// throw on a value of the wrong kind or out of range (`{"version":4294967297}` read as an
/// int); these never throw. Each `read*` returns false and leaves `out` alone when the value
/// is missing (null), of another kind or outside [low, high]; the caller logs and refuses or
/// keeps its default. The `*Or` forms give `fallback` instead.
namespace json {

/// Member `key` of `object`; a null value when `object` is not an object or has no such
/// member (operator[] throws on arrays and scalars).
const Json::Value& member(const Json::Value& object, const char* key);

/// A whole number (an integral real such as 2.0 counts) within [low, high].
bool readInt(const Json::Value& value, int& out, int low = INT_MIN, int high = INT_MAX);
bool readInt64(const Json::Value& value, int64_t& out, int64_t low = INT64_MIN,
               int64_t high = INT64_MAX);
bool readUInt(const Json::Value& value, unsigned& out, unsigned high = UINT_MAX);
/// A finite number within [low, high]; the default bounds are those of float, so a number
/// such as 1e300 does not become infinity.
bool readFloat(const Json::Value& value, float& out, float low = -FLT_MAX, float high = FLT_MAX);
bool readDouble(const Json::Value& value, double& out, double low = -DBL_MAX,
                double high = DBL_MAX);
/// A JSON string only; numbers and booleans are not turned into text.
bool readString(const Json::Value& value, std::string& out);
/// true or false only.
bool readBool(const Json::Value& value, bool& out);

int intOr(const Json::Value& value, int fallback, int low = INT_MIN, int high = INT_MAX);
float floatOr(const Json::Value& value, float fallback, float low = -FLT_MAX, float high = FLT_MAX);
std::string stringOr(const Json::Value& value, const std::string& fallback = std::string());
bool boolOr(const Json::Value& value, bool fallback);

} // namespace json
} // namespace engine
