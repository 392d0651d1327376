// The rasterizer's fast paths for pictures that are not turned must give exactly the pixels of
// its general path: random axis-aligned quads are drawn both ways and compared pixel by pixel.
#include "render/SoftwareRasterizer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

using engine::BlendFactor;
using engine::BlendFunc;
using engine::Color4B;
using engine::Vertex;
namespace raster = engine::raster;

constexpr int kWidth = 83;
constexpr int kHeight = 61;

// pic.rgba points into picture, so the two must stay together. Moving a Case keeps the pointer
// valid; a copy's pointer would still refer to the buffer of the Case it was copied from.
struct Case {
    std::vector<uint8_t> picture;
    raster::Picture pic;
    bool textured = true;
    BlendFunc blend;
    // Corner positions in pixels, as x, y pairs. The vertices supply only texture coordinates and
    // colour; their own positions are not filled in.
    float xy[8];
    Vertex vertices[4];
    uint32_t indices[6];
    int clip[4];
};

// Opaque, fully clear, mixed with soft edges, or an opaque block in a clear border.
std::vector<uint8_t> makePicture(std::mt19937& rng, int w, int h) {
    std::vector<uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
    const int kind = static_cast<int>(rng() % 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
            p[0] = static_cast<uint8_t>(rng());
            p[1] = static_cast<uint8_t>(rng());
            p[2] = static_cast<uint8_t>(rng());
            // Drawn for each pixel although only kind 2 uses it. Moving this call would shift the
            // generator and change the cases that follow.
            const uint32_t r = rng() % 3;
            switch (kind) {
            case 0:
                p[3] = 255;
                break;
            case 1:
                p[3] = 0;
                break;
            case 2:
                p[3] = r == 0 ? 0 : r == 1 ? 255 : static_cast<uint8_t>(rng());
                break;
            default:
                // A picture at most 2 texels wide or high has no inner texel and comes out fully
                // clear.
                p[3] = (x > 0 && y > 0 && x + 1 < w && y + 1 < h) ? 255 : 0;
                break;
            }
        }
    }
    return rgba;
}

float edge(std::mt19937& rng, int size) {
    // For a size of 83 this gives whole numbers from -40 to 122, so quads can overhang the target
    // or miss it completely.
    const float whole = static_cast<float>(static_cast<int>(rng() % (size + 80)) - 40);
    switch (rng() % 4) {
    case 0:
        return whole; // on pixel boundaries
    case 1:
        return whole + 0.5f; // through pixel centres: the fill rule decides
    default:
        return whole + std::uniform_real_distribution<float>(0, 1)(rng);
    }
}

Case randomCase(std::mt19937& rng) {
    Case c;
    const int w = 1 + static_cast<int>(rng() % 40);
    const int h = 1 + static_cast<int>(rng() % 40);
    c.picture = makePicture(rng, w, h);
    c.pic.rgba = c.picture.data();
    c.pic.width = w;
    c.pic.height = h;
    c.pic.repeat = rng() % 4 == 0;
    // The flag is worked out from the alpha bytes, so it is true just when each texel has alpha
    // 255 and never contradicts the picture.
    c.pic.opaque = true;
    for (std::size_t i = 3; i < c.picture.size(); i += 4) {
        c.pic.opaque = c.pic.opaque && c.picture[i] == 255;
    }
    c.textured = rng() % 8 != 0;
    static const BlendFunc kBlends[] = {
        BlendFunc::NORMAL,
        BlendFunc::ADDITIVE,
        BlendFunc::ADDITIVE_ONE,
        BlendFunc::DISABLE,
        {BlendFactor::ONE, BlendFactor::ONE_MINUS_SRC_ALPHA},
        {BlendFactor::ZERO, BlendFactor::SRC_ALPHA},
    };
    // NORMAL is also in the table, so it comes up in 7 of 12 cases.
    c.blend = rng() % 2 ? BlendFunc::NORMAL : kBlends[rng() % 6];

    // The two edges are not sorted: x1 may be smaller than x0, which mirrors the quad, or equal to
    // it, which leaves it without area.
    float x0 = edge(rng, kWidth), x1 = edge(rng, kWidth);
    float y0 = edge(rng, kHeight), y1 = edge(rng, kHeight);
    if (rng() % 3 == 0) { // an unscaled picture at a whole-pixel place
        // One pixel per texel when the whole picture is shown; x0 and y0 keep whatever fraction
        // edge() gave them.
        x1 = x0 + static_cast<float>(w);
        y1 = y0 + static_cast<float>(h);
    }
    float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
    switch (rng() % 4) {
    case 0:
        break;
    case 1: // a part of the picture, maybe mirrored
        // Always lands on a texel boundary: with w = 4 the values are 0, 0.25, 0.5, 0.75 and 1.
        // Both ends may be equal, which gives the whole quad a single u.
        u0 = static_cast<float>(rng() % (w + 1)) / w;
        u1 = static_cast<float>(rng() % (w + 1)) / w;
        v0 = static_cast<float>(rng() % (h + 1)) / h;
        v1 = static_cast<float>(rng() % (h + 1)) / h;
        break;
    case 2: // anywhere, past the edges too (clamped or repeated)
        u0 = std::uniform_real_distribution<float>(-2, 3)(rng);
        u1 = std::uniform_real_distribution<float>(-2, 3)(rng);
        v0 = std::uniform_real_distribution<float>(-2, 3)(rng);
        v1 = std::uniform_real_distribution<float>(-2, 3)(rng);
        break;
    default: // less than a texel over the whole quad
        u0 = std::uniform_real_distribution<float>(0, 1)(rng);
        // The span is 0.3 of a texel, so across the quad u crosses at most one texel boundary.
        u1 = u0 + 0.3f / w;
        v0 = std::uniform_real_distribution<float>(0, 1)(rng);
        v1 = v0 - 0.3f / h;
        break;
    }
    if (rng() % 2) { // mirrored
        std::swap(u0, u1);
    }
    // Corners 0 and 1 share y0, corners 2 and 3 share y1, and the even ones lie at x0. The index
    // table below depends on this order.
    const float px[4] = {x0, x1, x0, x1}, py[4] = {y0, y0, y1, y1};
    const float tu[4] = {u0, u1, u0, u1}, tv[4] = {v0, v0, v1, v1};
    Color4B colour(255, 255, 255, 255);
    if (rng() % 3 == 0) {
        colour = Color4B(static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()),
                         static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()));
    }
    const bool shaded = rng() % 8 == 0; // colours that differ: the general path in both
    for (int i = 0; i < 4; ++i) {
        c.xy[2 * i] = px[i];
        c.xy[2 * i + 1] = py[i];
        c.vertices[i].u = tu[i];
        c.vertices[i].v = tv[i];
        c.vertices[i].color = colour;
        if (shaded) {
            c.vertices[i].color.g = static_cast<uint8_t>(rng());
        }
    }
    // Either diagonal, either winding.
    static const uint32_t kSplits[4][6] = {
        {0, 1, 2, 2, 1, 3}, {0, 2, 1, 1, 2, 3}, {0, 1, 3, 0, 3, 2}, {3, 1, 0, 2, 3, 0}};
    // The first two rows cut the quad between corners 1 and 2, the last two between 0 and 3;
    // within each pair the winding is reversed.
    const uint32_t* split = kSplits[rng() % 4];
    std::copy(split, split + 6, c.indices);
    // The clip can't be empty: x starts at 40 at most and ends at 41 or more, y starts at 29 at
    // most and ends at 30 or more.
    c.clip[0] = static_cast<int>(rng() % (kWidth / 2));
    c.clip[1] = static_cast<int>(rng() % (kHeight / 2));
    c.clip[2] = rng() % 2 ? kWidth : kWidth / 2 + static_cast<int>(rng() % (kWidth / 2));
    c.clip[3] = rng() % 2 ? kHeight : kHeight / 2 + static_cast<int>(rng() % (kHeight / 2));
    return c;
}

// Draws onto a copy of under, so both runs of a case begin with the same bytes. The whole buffer
// is returned, row padding included, so a write past the end of a row shows up in the comparison
// as well.
std::vector<uint8_t> draw(const Case& c, const std::vector<uint8_t>& under, bool fast) {
    std::vector<uint8_t> pixels = under;
    raster::Target target;
    target.pixels = pixels.data() + 4; // an odd start: rows need not be aligned
    target.width = kWidth;
    target.height = kHeight;
    // 83 pixels take 332 bytes and 12 spare ones follow, so each row is 344 bytes long.
    target.pitch = kWidth * 4 + 12;
    target.clipX0 = c.clip[0];
    target.clipY0 = c.clip[1];
    target.clipX1 = c.clip[2];
    target.clipY1 = c.clip[3];
    // The only setting that differs between the two runs of a case.
    target.fastPaths = fast;
    raster::drawTriangles(target, c.textured ? &c.pic : nullptr, c.blend, c.xy, c.vertices,
                          c.indices, 6);
    return pixels;
}

TEST(RasterFastPath, AxisAlignedQuadsMatchTheGeneralPathPixelForPixel) {
    // The fixed seed lets a failing case number be found again on the next run.
    std::mt19937 rng(20261226);
    // The 4 extra bytes make up for the shifted start in draw(); without them the last row would
    // run past the end.
    const std::size_t bytes = static_cast<std::size_t>(kWidth * 4 + 12) * kHeight + 4;
    int drawnCases = 0;
    for (int i = 0; i < 4000; ++i) {
        const Case c = randomCase(rng);
        std::vector<uint8_t> under(bytes);
        for (uint8_t& b : under) {
            // Random bytes underneath, alpha included, reveal blending differences that a plain
            // background could hide.
            b = static_cast<uint8_t>(rng());
        }
        const std::vector<uint8_t> general = draw(c, under, false);
        const std::vector<uint8_t> fast = draw(c, under, true);
        // Counts the cases where the general path changed at least one byte. A clear picture or a
        // quad outside its clip may change nothing, and then equal results prove little.
        drawnCases += general != under;
        if (fast != general) {
            std::size_t at = 0;
            // Needs no bounds check, since both buffers have the same length and are known to
            // differ.
            while (fast[at] == general[at]) {
                ++at;
            }
            const std::size_t offset = at - 4;
            const int pitch = kWidth * 4 + 12;
            // Leaves the test at the first mismatch. As an example, at = 356 gives offset 352,
            // which is row 1, byte 8, so pixel (2, 1) and channel 0. A column of 83 or more means
            // the padding was written.
            FAIL() << "case " << i << ": pixel (" << (offset % pitch) / 4 << ", " << offset / pitch
                   << ") channel " << offset % 4 << " is " << int(fast[at])
                   << ", the general path gives " << int(general[at]) << "; quad x " << c.xy[0]
                   << ".." << c.xy[2] << " y " << c.xy[1] << ".." << c.xy[5] << ", u "
                   << c.vertices[0].u << ".." << c.vertices[1].u << " v " << c.vertices[0].v << ".."
                   << c.vertices[2].v << ", picture " << c.pic.width << " x " << c.pic.height
                   << (c.pic.repeat ? " repeated" : "");
        }
    }
    // Most quads land at least partly inside their clip; the comparison is not vacuous.
    EXPECT_GT(drawnCases, 1000);
}

} // namespace
