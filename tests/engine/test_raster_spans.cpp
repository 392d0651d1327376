// The rasterizer's four-at-a-time spans (turned, scaled and tinted pictures, flat colours, every
// blend mode) must give exactly the pixels of its plain per-pixel path. Random shapes of each
// kind are drawn both ways over random pixels and compared pixel by pixel.
#include "render/SoftwareRasterizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using engine::BlendFactor;
using engine::BlendFunc;
using engine::Color4B;
using engine::Vertex;
namespace raster = engine::raster;

constexpr int kWidth = 83;
constexpr int kHeight = 61;
// A row holds 332 bytes of pixels and 12 of padding, 344 in all. 83 is three more than a multiple
// of four, so a full row leaves three pixels over after its groups of four.
constexpr int kPitch = kWidth * 4 + 12;

// The last pair ignores the source colour and only scales what is already there by the source
// alpha.
const BlendFunc kBlends[] = {
    BlendFunc::NORMAL,
    BlendFunc::ADDITIVE,
    BlendFunc::ADDITIVE_ONE,
    BlendFunc::DISABLE,
    {BlendFactor::ONE, BlendFactor::ONE_MINUS_SRC_ALPHA},
    {BlendFactor::ZERO, BlendFactor::SRC_ALPHA},
};

enum class Shape { TURNED_QUAD, SMALL_TURNED_QUAD, TRIANGLE, MAGNIFIED_QUAD, UNSCALED_QUAD };
enum class Texels { NONE, OPAQUE, CLEAR, MIXED, SOFT, CLEAR_MIDDLE, DISC };
enum class Tint { WHITE, FLAT, SHADED };

// One random draw call, filled in by fillPicture, placeShape and paint in that order. After
// fillPicture, pic.rgba points into texels, so the vector must not be resized or outlived by the
// picture. The clip is x0, y0, x1, y1 with the last two exclusive.
struct Scene {
    std::vector<uint8_t> texels;
    raster::Picture pic;
    bool textured = true;
    float xy[8];
    Vertex vertices[4];
    uint32_t indices[6];
    std::size_t indexCount = 6;
    int clip[4];
};

uint8_t byte(std::mt19937& rng) {
    return static_cast<uint8_t>(rng());
}

// The standard fixes the output of mt19937 but not the algorithm of this distribution, so the same
// seed can give other shapes with another standard library.
float real(std::mt19937& rng, float low, float high) {
    return std::uniform_real_distribution<float>(low, high)(rng);
}

// Makes a picture of 1 to 40 texels a side with random colours; the kind decides only the alpha.
// It has to run before placeShape, which sizes the upright quads from the picture.
void fillPicture(Scene& scene, std::mt19937& rng, Texels kind) {
    const int w = 1 + static_cast<int>(rng() % 40);
    const int h = 1 + static_cast<int>(rng() % 40);
    scene.texels.assign(static_cast<std::size_t>(w) * h * 4, 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &scene.texels[(static_cast<std::size_t>(y) * w + x) * 4];
            p[0] = byte(rng);
            p[1] = byte(rng);
            p[2] = byte(rng);
            const uint32_t pick = rng() % 3;
            const float dx = x + 0.5f - w / 2.0f, dy = y + 0.5f - h / 2.0f;
            switch (kind) {
            case Texels::NONE:
            case Texels::OPAQUE:
                p[3] = 255;
                break;
            case Texels::CLEAR:
                p[3] = 0;
                break;
            case Texels::MIXED:
                p[3] = pick == 0 ? 0 : pick == 1 ? 255 : byte(rng);
                break;
            case Texels::SOFT:
                p[3] = byte(rng);
                break;
            case Texels::CLEAR_MIDDLE: // a frame: runs of clear texels between opaque edges
                // A side of four texels or fewer is all edge, so such a picture comes out wholly
                // opaque. At 5 by 5 only the texel (2, 2) is clear.
                p[3] = (x < 2 || y < 2 || x + 2 >= w || y + 2 >= h) ? 255 : 0;
                break;
            case Texels::DISC:
                // The squared radius is a quarter of the area. A square picture gets its inscribed
                // circle; at 40 by 10 the radius is 10, so the disc is cut off above and below.
                p[3] = dx * dx + dy * dy <= w * h / 4.0f ? 255 : 0;
                break;
            }
        }
    }
    // Taken after assign, which may have moved the vector's storage.
    scene.pic.rgba = scene.texels.data();
    scene.pic.width = w;
    scene.pic.height = h;
    scene.pic.repeat = rng() % 3 == 0;
    // Claimed for this one kind only. A small CLEAR_MIDDLE picture can also be all 255 but goes in
    // unflagged, so it is drawn without the promise.
    scene.pic.opaque = kind == Texels::OPAQUE;
    scene.textured = kind != Texels::NONE;
}

// Texture coordinates inside the picture, mirrored now and then, or far past its edges.
void pickCoordinates(std::mt19937& rng, float uv[4]) {
    // One time in three each of the four values is picked on its own from -2 to 3, so a span may
    // cover several repeats, run backwards or lie wholly outside the picture.
    if (rng() % 3 == 0) {
        for (int i = 0; i < 4; ++i) {
            uv[i] = real(rng, -2, 3);
        }
        return;
    }
    uv[0] = 0, uv[1] = 1, uv[2] = 0, uv[3] = 1;
    if (rng() % 2) {
        std::swap(uv[0], uv[1]);
    }
    if (rng() % 2) {
        std::swap(uv[2], uv[3]);
    }
}

// Sets positions, texture coordinates and indices. Corners are numbered in rows: 0 and 1 share the
// first v, 2 and 3 the second, and odd corners take the second u.
void placeShape(Scene& scene, std::mt19937& rng, Shape shape) {
    float uv[4]; // u0, u1, v0, v1
    pickCoordinates(rng, uv);
    float px[4], py[4];
    switch (shape) {
    case Shape::TURNED_QUAD:
    case Shape::SMALL_TURNED_QUAD: {
        const float half = shape == Shape::TURNED_QUAD ? real(rng, 2, 60) : real(rng, 0.5f, 16);
        const float stretch = real(rng, 0.5f, 2);
        const float angle = real(rng, 0, 6.2832f);
        const float cx = real(rng, -20, kWidth + 20), cy = real(rng, -20, kHeight + 20);
        const float c = std::cos(angle), s = std::sin(angle);
        const float corners[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
        for (int i = 0; i < 4; ++i) {
            const float x = corners[i][0] * half * stretch, y = corners[i][1] * half;
            // The stretched corner is turned about the origin first and moved to the centre
            // afterwards, so the angle does not shift the quad's middle.
            px[i] = cx + x * c - y * s;
            py[i] = cy + x * s + y * c;
        }
        break;
    }
    case Shape::TRIANGLE:
        for (int i = 0; i < 3; ++i) {
            px[i] = real(rng, -30, kWidth + 30);
            py[i] = real(rng, -30, kHeight + 30);
            // For a triangle the uv array is reused as the u of its three points, replacing the
            // picked spans; the matching v values are drawn in the last loop.
            uv[i] = real(rng, -1, 2);
        }
        // Both index orders name only points 0 to 2 in their first three entries, so point 3 is
        // never read by a triangle and just gets a defined value.
        px[3] = py[3] = 0;
        scene.indexCount = 3;
        break;
    case Shape::MAGNIFIED_QUAD:
    case Shape::UNSCALED_QUAD: {
        // The remainder is cast to int before 20 is taken off, as the generator's type is
        // unsigned. The corner lands on a whole pixel from -20 to 102, so some quads miss the
        // target entirely.
        const float x0 = static_cast<float>(static_cast<int>(rng() % (kWidth + 40)) - 20);
        const float y0 = static_cast<float>(static_cast<int>(rng() % (kHeight + 40)) - 20);
        const float scale = shape == Shape::UNSCALED_QUAD ? 1.0f : real(rng, 1, 5);
        // At scale 1 the quad is exactly as many pixels wide and high as the picture has texels,
        // so the plain 0 to 1 coordinates step one texel per pixel.
        const float x1 = x0 + scale * scene.pic.width, y1 = y0 + scale * scene.pic.height;
        const float xs[4] = {x0, x1, x0, x1}, ys[4] = {y0, y0, y1, y1};
        for (int i = 0; i < 4; ++i) {
            px[i] = xs[i];
            py[i] = ys[i];
        }
        break;
    }
    }
    const float us[4] = {uv[0], uv[1], uv[0], uv[1]}, vs[4] = {uv[2], uv[2], uv[3], uv[3]};
    for (int i = 0; i < 4; ++i) {
        scene.xy[2 * i] = px[i];
        scene.xy[2 * i + 1] = py[i];
        scene.vertices[i].u = shape == Shape::TRIANGLE && i < 3 ? uv[i] : us[i];
        scene.vertices[i].v = shape == Shape::TRIANGLE && i < 3 ? real(rng, -1, 2) : vs[i];
    }
    // Both orders cut the quad along the diagonal from 1 to 2 but wind opposite ways, so triangles
    // of negative area are drawn as well.
    static const uint32_t kSplits[2][6] = {{0, 1, 2, 2, 1, 3}, {0, 2, 1, 1, 2, 3}};
    const uint32_t* split = kSplits[rng() % 2];
    std::copy(split, split + 6, scene.indices);
}

// Gives all four corners one colour, then for SHADED redraws the red of corner 1 and the alpha of
// corner 2, so that colour and opacity both vary across the shape. A quarter of the tinted colours
// are first forced to alpha 0 or 255.
void paint(Scene& scene, std::mt19937& rng, Tint tint) {
    Color4B colour(255, 255, 255, 255);
    if (tint != Tint::WHITE) {
        colour = Color4B(byte(rng), byte(rng), byte(rng), byte(rng));
        if (rng() % 4 == 0) {
            colour.a = rng() % 2 ? 255 : 0;
        }
    }
    for (Vertex& v : scene.vertices) {
        v.color = colour;
    }
    if (tint == Tint::SHADED) {
        scene.vertices[1].color.r = byte(rng);
        scene.vertices[2].color.a = byte(rng);
    }
}

// Draws onto a copy of under, so two calls with the same arguments but another fast start from
// identical pixels. The buffer must hold 4 bytes more than pitch times height, for the shifted
// start.
std::vector<uint8_t> draw(const Scene& scene, const BlendFunc& blend,
                          const std::vector<uint8_t>& under, bool fast) {
    std::vector<uint8_t> pixels = under;
    raster::Target target;
    target.pixels = pixels.data() + 4; // an odd start: rows need not be aligned
    target.width = kWidth;
    target.height = kHeight;
    target.pitch = kPitch;
    target.clipX0 = scene.clip[0];
    target.clipY0 = scene.clip[1];
    target.clipX1 = scene.clip[2];
    target.clipY1 = scene.clip[3];
    target.fastPaths = fast;
    // A null picture asks for flat colour; the texels that fillPicture made for that kind are then
    // not passed on.
    raster::drawTriangles(target, scene.textured ? &scene.pic : nullptr, blend, scene.xy,
                          scene.vertices, scene.indices, scene.indexCount);
    return pixels;
}

// Where the two differ, as a readable message; empty when they agree.
std::string firstDifference(const std::vector<uint8_t>& fast, const std::vector<uint8_t>& plain) {
    for (std::size_t at = 0; at < fast.size(); ++at) {
        if (fast[at] != plain[at]) {
            const std::size_t offset = at - 4;
            return "pixel (" + std::to_string((offset % kPitch) / 4) + ", " +
                   std::to_string(offset / kPitch) + ") channel " + std::to_string(offset % 4) +
                   " is " + std::to_string(fast[at]) + ", the plain path gives " +
                   std::to_string(plain[at]);
        }
    }
    return {};
}

// The rows as the rasterizer found them before its edges were sorted per triangle: every edge
// tested at every nudge. Kept as the reference for which pixels a triangle covers and which
// texel each one reads; drawn here under a plain copy of white texels.
int64_t referenceFixed(float texels) {
    // Converts to 16.16 fixed point, so 2.5 becomes 163840. The negated test is true for NaN as
    // well, which therefore becomes the lower limit. The limits of 2^24 keep the result within
    // 2^40, and an out-of-range float is never cast to an integer.
    if (!(texels >= -16777216.0f)) {
        texels = -16777216.0f;
    } else if (texels > 16777216.0f) {
        texels = 16777216.0f;
    }
    return static_cast<int64_t>(texels * 65536.0f);
}

// Decides whether a centre exactly on an edge counts as inside. Reversing an edge flips the
// answer, so of two triangles that share it, which run along it in opposite directions, exactly
// one takes the pixel. As called below, a right edge at x = 10.5 includes pixel 10 and a left edge
// there leaves it out.
bool referenceOwns(float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    return (dy == 0 && dx > 0) || dy < 0;
}

// Finds the covered span of each row from the three edge functions, trims it with the exact test,
// then walks the texture along it in fixed point. It writes from the start of pixels, without the
// 4 leading bytes that draw uses.
void referenceTriangle(std::vector<uint8_t>& pixels, int pitch, const int clip[4],
                       const raster::Picture& pic, const float* p0, const float* p1,
                       const float* p2, const Vertex* va, const Vertex* vb, const Vertex* vc) {
    float area = (p1[0] - p0[0]) * (p2[1] - p0[1]) - (p1[1] - p0[1]) * (p2[0] - p0[0]);
    // Written as a negation so that a NaN area, which a NaN coordinate gives, also returns here
    // and draws nothing.
    if (!(std::fabs(area) > 1e-6f)) {
        return;
    }
    // Swapping two corners together with their vertices makes the area positive, so inside means a
    // positive value for all three edges whichever way the triangle was wound.
    if (area < 0) {
        std::swap(p1, p2);
        std::swap(vb, vc);
        area = -area;
    }
    const float minXf = std::min({p0[0], p1[0], p2[0]}), maxXf = std::max({p0[0], p1[0], p2[0]});
    const float minYf = std::min({p0[1], p1[1], p2[1]}), maxYf = std::max({p0[1], p1[1], p2[1]});
    if (!(maxXf > clip[0] && minXf < clip[2] && maxYf > clip[1] && minYf < clip[3])) {
        return;
    }
    const float cx0 = static_cast<float>(clip[0]), cx1 = static_cast<float>(clip[2]);
    const float cy0 = static_cast<float>(clip[1]), cy1 = static_cast<float>(clip[3]);
    // The clamp comes before the cast because a coordinate such as 3e38 does not fit an int. The
    // upper bounds are exclusive and get one spare pixel, which the row search trims again.
    const int x0 = static_cast<int>(std::floor(std::clamp(minXf, cx0, cx1)));
    const int x1 = std::min(clip[2], static_cast<int>(std::ceil(std::clamp(maxXf, cx0, cx1))) + 1);
    const int y0 = static_cast<int>(std::floor(std::clamp(minYf, cy0, cy1)));
    const int y1 = std::min(clip[3], static_cast<int>(std::ceil(std::clamp(maxYf, cy0, cy1))) + 1);
    // Edge function k is zero along the side opposite point k and equals the doubled area at that
    // point. Divided by the area, the three are the weights with which plane interpolates.
    const float A0 = p1[1] - p2[1], B0 = p2[0] - p1[0];
    const float A1 = p2[1] - p0[1], B1 = p0[0] - p2[0];
    const float A2 = p0[1] - p1[1], B2 = p1[0] - p0[0];
    const float C0 = p1[0] * p2[1] - p1[1] * p2[0];
    const float C1 = p2[0] * p0[1] - p2[1] * p0[0];
    const float C2 = p0[0] * p1[1] - p0[1] * p1[0];
    const bool own0 = referenceOwns(p2[0], p2[1], p1[0], p1[1]);
    const bool own1 = referenceOwns(p0[0], p0[1], p2[0], p2[1]);
    const bool own2 = referenceOwns(p1[0], p1[1], p0[0], p0[1]);
    const float inv = 1.0f / area;
    // Turns three corner values into base + dx * x + dy * y. For corners (0, 0), (10, 0), (0, 10)
    // with values 0, 20, 0 the area is 100 and A1 is 10, so dx = 10 * 20 / 100 = 2.
    auto plane = [&](float a0, float a1, float a2, float& base, float& dx, float& dy) {
        dx = (A0 * a0 + A1 * a1 + A2 * a2) * inv;
        dy = (B0 * a0 + B1 * a1 + B2 * a2) * inv;
        base = (C0 * a0 + C1 * a1 + C2 * a2) * inv;
    };
    const int texW = pic.width, texH = pic.height;
    float uB, uDx, uDy, vB, vDx, vDy;
    plane(va->u * texW, vb->u * texW, vc->u * texW, uB, uDx, uDy);
    plane(va->v * texH, vb->v * texH, vc->v * texH, vB, vDx, vDy);
    auto inside = [&](int x, float py) {
        const float px = x + 0.5f;
        const float e0 = A0 * px + B0 * py + C0;
        const float e1 = A1 * px + B1 * py + C1;
        const float e2 = A2 * px + B2 * py + C2;
        return (e0 > 0 || (e0 == 0 && own0)) && (e1 > 0 || (e1 == 0 && own1)) &&
               (e2 > 0 || (e2 == 0 && own2));
    };
    const float As[3] = {A0, A1, A2};
    const float invAs[3] = {A0 != 0 ? 1 / A0 : 0, A1 != 0 ? 1 / A1 : 0, A2 != 0 ? 1 / A2 : 0};
    for (int y = y0; y < y1; ++y) {
        const float py = y + 0.5f;
        float lo = static_cast<float>(x0), hi = static_cast<float>(x1);
        bool empty = false;
        const float Es[3] = {B0 * py + C0, B1 * py + C1, B2 * py + C2};
        for (int k = 0; k < 3; ++k) {
            // A positive A means the edge function grows to the right, so the edge bounds the row
            // on the left. With A = 2 and E = -21 it crosses at 10.5, and lo becomes 10.
            if (As[k] > 0) {
                // With an infinite inverse and E of zero the product is NaN. std::max and std::min
                // return their first argument when the comparison is false, so keeping lo and hi
                // first leaves the old bound in place.
                lo = std::max(lo, -Es[k] * invAs[k] - 0.5f);
            } else if (As[k] < 0) {
                // An edge exactly parallel to the row rules it out only when E is negative; at
                // zero the row stays, and the ownership flag in inside decides.
                hi = std::min(hi, -Es[k] * invAs[k] - 0.5f);
            } else if (Es[k] < 0) {
                empty = true;
            }
        }
        if (empty || lo > hi + 1) {
            continue;
        }
        // The crossings carry rounding error, so the span is widened by a pixel or so at each end.
        // A triangle is convex, so trimming the two ends with the exact test is enough and the
        // middle needs none.
        int xs = std::max(x0, static_cast<int>(std::ceil(lo)) - 1);
        int xe = std::min(x1, static_cast<int>(std::floor(hi)) + 2);
        while (xs < xe && !inside(xs, py)) {
            ++xs;
        }
        while (xe > xs && !inside(xe - 1, py)) {
            --xe;
        }
        const float pxs = xs + 0.5f;
        // The coordinates are computed once, at the first covered centre, and then stepped. The
        // rounding of du and dv adds up along the row, so working them out afresh at each pixel
        // could pick other texels.
        int64_t u = referenceFixed(uB + uDx * pxs + uDy * py);
        int64_t v = referenceFixed(vB + vDx * pxs + vDy * py);
        const int64_t du = referenceFixed(uDx), dv = referenceFixed(vDx);
        for (int x = xs; x < xe; ++x, u += du, v += dv) {
            int64_t tx = u >> 16, ty = v >> 16;
            if (pic.repeat) {
                // The remainder keeps the sign of its left side, so -1 % 8 is -1; adding the width
                // and taking the remainder again gives 7.
                tx = (tx % texW + texW) % texW;
                ty = (ty % texH + texH) % texH;
            } else {
                tx = std::clamp<int64_t>(tx, 0, texW - 1);
                ty = std::clamp<int64_t>(ty, 0, texH - 1);
            }
            std::memcpy(&pixels[static_cast<std::size_t>(y) * pitch + x * 4],
                        pic.rgba + (static_cast<std::size_t>(ty) * texW + tx) * 4, 4);
        }
    }
}

// Shapes whose rows are hard to find: small turned triangles at sub-pixel places, slivers,
// edges through pixel centres, level, upright and all-but-level edges, points far off the
// target and NaN.
void placeHardTriangle(std::mt19937& rng, float xy[6], float uv[6]) {
    // Kinds 1 to 6 each have a case below; kind 0 keeps the plain small triangle whose points lie
    // within 6 pixels of the centre in x and y.
    const int kind = static_cast<int>(rng() % 7);
    const float cx = real(rng, -4, kWidth + 4), cy = real(rng, -4, kHeight + 4);
    for (int i = 0; i < 3; ++i) {
        float x = cx + real(rng, -6, 6), y = cy + real(rng, -6, 6);
        switch (kind) {
        case 1: // a sliver: the third point near the line through the first two
            if (i == 2) {
                const float f = real(rng, -0.5f, 1.5f);
                x = xy[0] + (xy[2] - xy[0]) * f + real(rng, -0.05f, 0.05f);
                y = xy[1] + (xy[3] - xy[1]) * f + real(rng, -0.05f, 0.05f);
            }
            break;
        case 2: // on pixel centres and boundaries: the fill rule decides
            // Rounds to the nearest half: 10.3 becomes 10.5, a pixel centre, and 10.1 becomes 10,
            // a pixel boundary.
            x = std::round(x * 2) / 2;
            y = std::round(y * 2) / 2;
            break;
        case 3: // a level or upright edge
            if (i == 1) {
                (rng() % 2 ? y : x) = rng() % 2 ? xy[1] : xy[0];
                // If x ended up equal to the first point's x, the edge is upright and y is drawn
                // anew; otherwise y is made equal to the first point's y and the edge is level.
                if (x == xy[0]) {
                    y = xy[1] + real(rng, -9, 9);
                } else {
                    y = xy[1];
                }
            }
            break;
        case 4: { // one point far away, past where the rows take the full test
            // The first two values lie one to either side of 2^20, and 3e38 is close enough to the
            // largest float that products in the area can overflow to infinity.
            static const float kFar[] = {1048575.0f, 1048577.0f, -3e6f, 1e12f, 3e38f};
            if (i == 0) {
                const float far = kFar[rng() % 5];
                (rng() % 2 ? x : y) = rng() % 2 ? far : -far;
            }
            break;
        }
        case 6: // an edge a subnormal away from level: 1 / A is infinite
            if (i < 2) {
                y = i == 0 ? 0.0f : (rng() % 2 ? 1e-40f : -1e-40f);
            }
            break;
        case 5:
            // Only a quarter of this kind gets the NaN. The reference draws nothing for those, so
            // the rasterizer has to leave the target untouched too.
            if (i == 0 && rng() % 4 == 0) {
                x = std::nanf("");
            }
            break;
        default:
            break;
        }
        xy[2 * i] = x;
        xy[2 * i + 1] = y;
        uv[2 * i] = real(rng, -0.5f, 1.5f);
        uv[2 * i + 1] = real(rng, -0.5f, 1.5f);
    }
}

// Holds both the plain and the fast path against referenceTriangle, so an error common to the two
// paths cannot hide as it could when they are only compared with each other.
TEST(RasterSpans, RowsCoverAndSampleExactlyAsTheFullEdgeTestDoes) {
    std::mt19937 rng(727);
    std::vector<uint8_t> texels(64 * 64 * 4);
    for (std::size_t i = 0; i < 64 * 64; ++i) { // every texel tells where it came from
        texels[i * 4] = static_cast<uint8_t>(i % 64);
        texels[i * 4 + 1] = static_cast<uint8_t>(i / 64);
        texels[i * 4 + 2] = 7;
        texels[i * 4 + 3] = 255;
    }
    const std::size_t bytes = static_cast<std::size_t>(kPitch) * kHeight;
    int drawn = 0;
    for (int i = 0; i < 20000; ++i) {
        Scene scene;
        scene.pic.rgba = texels.data();
        // Pictures of different widths read the same bytes, so a texel's colour gives its index:
        // with width 10, texel (3, 7) is index 73, red 9 and green 1.
        scene.pic.width = 1 + static_cast<int>(rng() % 64);
        scene.pic.height = 1 + static_cast<int>(rng() % 64);
        scene.pic.repeat = rng() % 2 == 0;
        float xy[6], uv[6];
        placeHardTriangle(rng, xy, uv);
        for (int k = 0; k < 3; ++k) {
            scene.xy[2 * k] = xy[2 * k];
            scene.xy[2 * k + 1] = xy[2 * k + 1];
            scene.vertices[k].u = uv[2 * k];
            scene.vertices[k].v = uv[2 * k + 1];
            scene.vertices[k].color = Color4B(255, 255, 255, 255);
        }
        scene.indices[0] = 0, scene.indices[1] = 1, scene.indices[2] = 2;
        scene.indexCount = 3;
        const int inset = static_cast<int>(rng() % 3) * 5;
        scene.clip[0] = scene.clip[1] = inset;
        scene.clip[2] = kWidth - inset;
        scene.clip[3] = kHeight - inset;
        const std::vector<uint8_t> under(bytes + 4, 0);
        std::vector<uint8_t> expected(bytes, 0);
        referenceTriangle(expected, kPitch, scene.clip, scene.pic, scene.xy, scene.xy + 2,
                          scene.xy + 4, &scene.vertices[0], &scene.vertices[1], &scene.vertices[2]);
        // The reference image has no leading bytes; these four zeros line it up with the buffer
        // that draw returns.
        expected.insert(expected.begin(), 4, 0);
        // Drawn texels have alpha 255 over a zeroed target, so even a single covered pixel makes
        // the images differ and the triangle count.
        drawn += expected != under;
        for (bool fast : {false, true}) {
            const std::vector<uint8_t> got = draw(scene, BlendFunc::DISABLE, under, fast);
            const std::string difference = firstDifference(got, expected);
            ASSERT_TRUE(difference.empty())
                << "triangle " << i << " (" << xy[0] << ", " << xy[1] << ") (" << xy[2] << ", "
                << xy[3] << ") (" << xy[4] << ", " << xy[5] << "), fast " << fast << ": "
                << difference;
        }
    }
    EXPECT_GT(drawn, 8000); // most triangles land on the target
}

struct ShapeCase {
    const char* name;
    Shape shape;
};

const ShapeCase kShapes[] = {
    {"turned quad", Shape::TURNED_QUAD},     {"small turned quad", Shape::SMALL_TURNED_QUAD},
    {"triangle", Shape::TRIANGLE},           {"magnified quad", Shape::MAGNIFIED_QUAD},
    {"unscaled quad", Shape::UNSCALED_QUAD},
};
const Texels kTexels[] = {Texels::NONE, Texels::OPAQUE,       Texels::CLEAR, Texels::MIXED,
                          Texels::SOFT, Texels::CLEAR_MIDDLE, Texels::DISC};
const Tint kTints[] = {Tint::WHITE, Tint::FLAT, Tint::SHADED};

// Draws 756 scenes per shape: 7 texel kinds, 3 tints, 6 blends and 6 tries. One generator runs
// through all of them, so a failing scene comes back only if everything before it is drawn as
// before.
TEST(RasterSpans, EveryShapePictureTintAndBlendMatchesThePlainPath) {
    std::mt19937 rng(20261227);
    const std::size_t bytes = static_cast<std::size_t>(kPitch) * kHeight + 4;
    for (const ShapeCase& shape : kShapes) {
        int drawn = 0;
        for (Texels texels : kTexels) {
            for (Tint tint : kTints) {
                for (const BlendFunc& blend : kBlends) {
                    for (int i = 0; i < 6; ++i) {
                        Scene scene;
                        fillPicture(scene, rng, texels);
                        placeShape(scene, rng, shape.shape);
                        paint(scene, rng, tint);
                        const bool clipped = rng() % 3 == 0;
                        // A clipped scene starts at 0 to 40 across and 0 to 29 down and ends at 64
                        // to 83 and 42 to 61, so the clip rectangle is never empty.
                        scene.clip[0] = clipped ? static_cast<int>(rng() % (kWidth / 2)) : 0;
                        scene.clip[1] = clipped ? static_cast<int>(rng() % (kHeight / 2)) : 0;
                        scene.clip[2] = clipped ? kWidth - static_cast<int>(rng() % 20) : kWidth;
                        scene.clip[3] = clipped ? kHeight - static_cast<int>(rng() % 20) : kHeight;
                        std::vector<uint8_t> under(bytes);
                        // The leading bytes and the padding are random too, so a write outside the
                        // rows by just one of the paths shows up as a difference.
                        for (uint8_t& b : under) {
                            b = byte(rng);
                        }
                        const std::vector<uint8_t> plain = draw(scene, blend, under, false);
                        const std::vector<uint8_t> fast = draw(scene, blend, under, true);
                        drawn += plain != under;
                        const std::string difference = firstDifference(fast, plain);
                        ASSERT_TRUE(difference.empty())
                            << shape.name << ", texels " << static_cast<int>(texels) << ", tint "
                            << static_cast<int>(tint) << ", blend " << static_cast<int>(blend.src)
                            << "/" << static_cast<int>(blend.dst) << ", draw " << i << ": "
                            << difference;
                    }
                }
            }
        }
        // Most shapes land at least partly inside the clip: the comparison is not vacuous.
        EXPECT_GT(drawn, 300) << shape.name;
    }
}

// Every alpha over every destination value, in every blend mode, plain and tinted: the lanes'
// arithmetic must round exactly like the scalar one at every corner (0, 1, 254, 255).
TEST(RasterSpans, EveryAlphaOverEveryDestinationMatchesThePlainPath) {
    std::vector<uint8_t> texels(256 * 256 * 4);
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            uint8_t* p = &texels[(static_cast<std::size_t>(y) * 256 + x) * 4];
            // Alpha is the column and the colours change with the row, so each alpha meets 256
            // different source colours.
            p[0] = static_cast<uint8_t>(y);
            p[1] = static_cast<uint8_t>(255 - y);
            p[2] = static_cast<uint8_t>(x ^ y);
            p[3] = static_cast<uint8_t>(x);
        }
    }
    std::vector<uint8_t> under(256 * 256 * 4);
    for (std::size_t i = 0; i < under.size(); ++i) {
        // Pixel (2, 1), channel 1 gets 7 + 85 + 6 = 98. As 7 is odd, going down a column runs
        // through all 256 values, and in the unscaled draw a column has one alpha, so every pair
        // occurs.
        under[i] = static_cast<uint8_t>((i / 4 / 256) * 7 + i % 4 * 85 + i / 4 % 256 * 3);
    }
    raster::Picture pic;
    pic.rgba = texels.data();
    pic.width = pic.height = 256;
    const float unscaled[8] = {0, 0, 256, 0, 0, 256, 256, 256};
    // The same square turned by 45 degrees about (128, 128): the half diagonal of 181 gives sides
    // of about 256. Its corners stick out past the target.
    const float turned[8] = {128, -53, 309, 128, -53, 128, 128, 309};
    const uint32_t indices[6] = {0, 1, 2, 2, 1, 3};
    const Color4B tints[] = {Color4B(255, 255, 255, 255), Color4B(200, 99, 1, 254),
                             Color4B(255, 0, 128, 1)};
    for (const float* xy : {unscaled, turned}) {
        for (const Color4B& tint : tints) {
            Vertex vertices[4];
            for (int i = 0; i < 4; ++i) {
                vertices[i].u = static_cast<float>(i % 2);
                vertices[i].v = static_cast<float>(i / 2);
                vertices[i].color = tint;
            }
            for (const BlendFunc& blend : kBlends) {
                // Entry 0 is drawn by the plain path and entry 1 by the fast one, each on its own
                // copy.
                std::vector<uint8_t> out[2] = {under, under};
                for (int fast = 0; fast < 2; ++fast) {
                    raster::Target target;
                    target.pixels = out[fast].data();
                    target.width = target.height = 256;
                    target.pitch = 256 * 4;
                    target.clipX1 = target.clipY1 = 256;
                    target.fastPaths = fast == 1;
                    raster::drawTriangles(target, &pic, blend, xy, vertices, indices, 6);
                }
                ASSERT_EQ(out[0], out[1])
                    << (xy == unscaled ? "unscaled" : "turned") << ", tint alpha " << int(tint.a)
                    << ", blend " << static_cast<int>(blend.src) << "/"
                    << static_cast<int>(blend.dst);
                // Two untouched images would also be equal, so the draw must have changed
                // something.
                EXPECT_NE(out[0], under);
            }
        }
    }
}

} // namespace
