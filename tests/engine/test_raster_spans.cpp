// The rasterizer's four-at-a-time spans (turned, scaled and tinted pictures, flat colours, every
// blend mode) must give exactly the pixels of its plain per-pixel path. Random shapes of each
// kind are drawn both ways over random pixels and compared pixel by pixel.
#include "render/SoftwareRasterizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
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
constexpr int kPitch = kWidth * 4 + 12;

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

float real(std::mt19937& rng, float low, float high) {
    return std::uniform_real_distribution<float>(low, high)(rng);
}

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
                p[3] = (x < 2 || y < 2 || x + 2 >= w || y + 2 >= h) ? 255 : 0;
                break;
            case Texels::DISC:
                p[3] = dx * dx + dy * dy <= w * h / 4.0f ? 255 : 0;
                break;
            }
        }
    }
    scene.pic.rgba = scene.texels.data();
    scene.pic.width = w;
    scene.pic.height = h;
    scene.pic.repeat = rng() % 3 == 0;
    scene.pic.opaque = kind == Texels::OPAQUE;
    scene.textured = kind != Texels::NONE;
}

// Texture coordinates inside the picture, mirrored now and then, or far past its edges.
void pickCoordinates(std::mt19937& rng, float uv[4]) {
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
            px[i] = cx + x * c - y * s;
            py[i] = cy + x * s + y * c;
        }
        break;
    }
    case Shape::TRIANGLE:
        for (int i = 0; i < 3; ++i) {
            px[i] = real(rng, -30, kWidth + 30);
            py[i] = real(rng, -30, kHeight + 30);
            uv[i] = real(rng, -1, 2);
        }
        px[3] = py[3] = 0;
        scene.indexCount = 3;
        break;
    case Shape::MAGNIFIED_QUAD:
    case Shape::UNSCALED_QUAD: {
        const float x0 = static_cast<float>(static_cast<int>(rng() % (kWidth + 40)) - 20);
        const float y0 = static_cast<float>(static_cast<int>(rng() % (kHeight + 40)) - 20);
        const float scale = shape == Shape::UNSCALED_QUAD ? 1.0f : real(rng, 1, 5);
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
    static const uint32_t kSplits[2][6] = {{0, 1, 2, 2, 1, 3}, {0, 2, 1, 1, 2, 3}};
    const uint32_t* split = kSplits[rng() % 2];
    std::copy(split, split + 6, scene.indices);
}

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
                        scene.clip[0] = clipped ? static_cast<int>(rng() % (kWidth / 2)) : 0;
                        scene.clip[1] = clipped ? static_cast<int>(rng() % (kHeight / 2)) : 0;
                        scene.clip[2] = clipped ? kWidth - static_cast<int>(rng() % 20) : kWidth;
                        scene.clip[3] = clipped ? kHeight - static_cast<int>(rng() % 20) : kHeight;
                        std::vector<uint8_t> under(bytes);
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
            p[0] = static_cast<uint8_t>(y);
            p[1] = static_cast<uint8_t>(255 - y);
            p[2] = static_cast<uint8_t>(x ^ y);
            p[3] = static_cast<uint8_t>(x);
        }
    }
    std::vector<uint8_t> under(256 * 256 * 4);
    for (std::size_t i = 0; i < under.size(); ++i) {
        under[i] = static_cast<uint8_t>((i / 4 / 256) * 7 + i % 4 * 85 + i / 4 % 256 * 3);
    }
    raster::Picture pic;
    pic.rgba = texels.data();
    pic.width = pic.height = 256;
    const float unscaled[8] = {0, 0, 256, 0, 0, 256, 256, 256};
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
                EXPECT_NE(out[0], under);
            }
        }
    }
}

} // namespace
