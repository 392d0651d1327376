#pragma once

#include "render/RenderTypes.h"

#include <cstddef>
#include <cstdint>

namespace engine {

/// Draws textured, vertex-coloured triangles straight into RGBA8 memory (bytes R, G, B, A).
///
/// The offscreen backend uses it in place of SDL's generic software triangle path, which is
/// several times slower for turned sprites and models. Nearest-texel sampling, vertex colours
/// interpolated (constant when the three agree), straight alpha, the top-left fill rule so the
/// two triangles of a quad never blend their shared edge twice.
namespace raster {

struct Target {
    uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0; // bytes per row
    // Pixels drawn: x in [clipX0, clipX1), y in [clipY0, clipY1).
    int clipX0 = 0, clipY0 = 0, clipX1 = 0, clipY1 = 0;
    // Off: every span takes the general per-pixel path. The fast paths give the same pixels;
    // the switch is there to prove that and to measure them.
    bool fastPaths = true;
};

struct Picture {
    const uint8_t* rgba = nullptr; // top row first
    int width = 0;
    int height = 0;
    bool repeat = false;
    bool opaque = false; // every alpha 255: spans copy without looking at alpha
};

/// `xy` holds two floats per vertex (output pixels, y down); `indices` three per triangle.
/// `picture` null: vertex colours only.
void drawTriangles(const Target& target, const Picture* picture, const BlendFunc& blend,
                   const float* xy, const Vertex* vertices, const uint32_t* indices,
                   std::size_t indexCount);

} // namespace raster
} // namespace engine
