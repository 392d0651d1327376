#pragma once

#include "base/Color.h"
#include "base/Math.h"

#include <cstdint>

namespace engine {

/// Blend factors of a draw: result = src * srcFactor + dst * dstFactor.
enum class BlendFactor : uint8_t { ZERO, ONE, SRC_ALPHA, ONE_MINUS_SRC_ALPHA };

struct BlendFunc {
    BlendFactor src = BlendFactor::SRC_ALPHA;
    BlendFactor dst = BlendFactor::ONE_MINUS_SRC_ALPHA;
    bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    bool operator!=(const BlendFunc& o) const { return !(*this == o); }

    /// Source alpha / one minus source alpha: ordinary see-through pictures.
    static const BlendFunc NORMAL;
    /// Source alpha / one: glows and flashes.
    static const BlendFunc ADDITIVE;
    /// One / one: particle fire.
    static const BlendFunc ADDITIVE_ONE;
    /// One / zero: opaque copy.
    static const BlendFunc DISABLE;
};

/// One vertex of a draw, already projected: x and y are design coordinates (origin bottom-left,
/// y up, 0..1080 x 0..1920 for the game), z is the depth used to sort 3D triangles (larger is
/// farther). u, v are texture coordinates in 0..1 (top-left origin of the picture).
struct Vertex {
    float x = 0, y = 0, z = 0;
    float u = 0, v = 0;
    Color4B color;
};

} // namespace engine
