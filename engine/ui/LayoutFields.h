#pragma once

#include "base/Color.h"
#include "base/Math.h"

#include <string>

namespace Json {
class Value;
}

namespace engine {
namespace ui {

/// Typed reads of the fields of one JSON object of a layout file. A field that is absent
/// leaves the output alone and returns false; a field of the wrong type does the same with a
/// log line naming the file, the object (`where`) and the field.
class LayoutFields {
public:
    /// Bounds of what a layout may say, far beyond any screen: positions, anchors, scales and
    /// plain numbers within +-kMaxCoordinate, sizes within kMaxExtent. Past them a value is a
    /// broken file, and would overflow where the engine turns points into pixels.
    static constexpr float kMaxCoordinate = 1e6f;
    static constexpr float kMaxExtent = 1e5f;
    /// Font sizes, in points.
    static constexpr float kMaxFontSize = 1000;

    LayoutFields(const Json::Value& object, const std::string& file, std::string where);

    bool has(const char* key) const;
    bool readString(const char* key, std::string& out) const;
    bool readBool(const char* key, bool& out) const;
    /// A number within [low, high].
    bool readFloat(const char* key, float& out, float low = -kMaxCoordinate,
                   float high = kMaxCoordinate) const;
    /// A whole number that fits an int.
    bool readInt(const char* key, int& out) const;
    /// [x, y], both within +-kMaxCoordinate.
    bool readVec2(const char* key, Vec2& out) const;
    /// [width, height], both within 0..kMaxExtent.
    bool readSize(const char* key, Size& out) const;
    /// [r, g, b], each 0..255.
    bool readColor3(const char* key, Color3B& out) const;
    /// [r, g, b] or [r, g, b, a], each 0..255 (a defaults to 255).
    bool readColor4(const char* key, Color4B& out) const;
    /// 0..255.
    bool readByte(const char* key, uint8_t& out) const;

    const std::string& where() const { return _where; }
    const std::string& file() const { return _file; }
    /// Logs that `key` was ignored because it is not `expected`.
    void reject(const char* key, const char* expected) const;

private:
    const Json::Value& _object;
    const std::string& _file;
    std::string _where;
};

} // namespace ui
} // namespace engine
