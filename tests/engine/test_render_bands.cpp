// The offscreen backend draws a frame in row bands on several threads: whatever the count, the
// pixels must be those of one thread drawing it all. Random frames of turned, scaled, tinted and
// see-through quads in every blend mode, with clips between runs and triangles that cross many
// bands or none, are drawn with one thread and with several, at sizes that split unevenly.
#include "support/EngineFixture.h"

#include "render/Renderer.h"
#include "render/SdlRenderBackend.h"
#include "scene/Texture2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <vector>

namespace {

using engine::BlendFactor;
using engine::BlendFunc;
using engine::Color4B;
using engine::Renderer;
using engine::SdlRenderBackend;
using engine::Texture2D;
using engine::Vertex;

Texture2D* randomPicture(std::mt19937& rng) {
    const int w = 1 + static_cast<int>(rng() % 40), h = 1 + static_cast<int>(rng() % 40);
    const int kind = static_cast<int>(rng() % 3); // opaque, on-off alpha, any alpha
    std::vector<uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = static_cast<uint8_t>(rng());
        rgba[i + 1] = static_cast<uint8_t>(rng());
        rgba[i + 2] = static_cast<uint8_t>(rng());
        rgba[i + 3] = static_cast<uint8_t>(kind == 0   ? 255
                                           : kind == 1 ? (rng() % 2 ? 255 : 0)
                                                       : rng());
    }
    Texture2D* picture = Texture2D::createWithPixels(w, h, rgba);
    if (rng() % 4 == 0) {
        Texture2D::TexParams params = picture->getTexParameters();
        params.wrapS = params.wrapT = Texture2D::Wrap::REPEAT;
        picture->setTexParameters(params);
    }
    return picture;
}

BlendFunc randomBlend(std::mt19937& rng) {
    static const BlendFunc kNamed[] = {BlendFunc::NORMAL, BlendFunc::ADDITIVE,
                                       BlendFunc::ADDITIVE_ONE, BlendFunc::DISABLE};
    if (rng() % 5 != 0) {
        return kNamed[rng() % 4];
    }
    BlendFunc blend;
    blend.src = static_cast<BlendFactor>(rng() % 4);
    blend.dst = static_cast<BlendFactor>(rng() % 4);
    return blend;
}

// A quad turned and scaled about a random centre; now and then huge, tiny or not a number.
void randomQuad(std::mt19937& rng, Vertex corners[4]) {
    std::uniform_real_distribution<float> unit(0, 1);
    const float cx = unit(rng) * 1300 - 110, cy = unit(rng) * 2200 - 140;
    float hw = 2 + unit(rng) * 300, hh = 2 + unit(rng) * 300;
    if (rng() % 12 == 0) {
        hw *= 8; // crosses most bands
    }
    if (rng() % 12 == 0) {
        hh = 0.3f; // thinner than a row
    }
    const float turn = rng() % 3 == 0 ? 0.0f : unit(rng) * 6.3f;
    const float c = std::cos(turn), s = std::sin(turn);
    const bool tinted = rng() % 3 == 0;
    for (int i = 0; i < 4; ++i) {
        const float lx = (i % 2 ? hw : -hw), ly = (i < 2 ? -hh : hh);
        corners[i].x = cx + lx * c - ly * s;
        corners[i].y = cy + lx * s + ly * c;
        corners[i].u = (i % 2 ? 1.0f : 0.0f) * (rng() % 6 == 0 ? 3.0f : 1.0f);
        corners[i].v = i < 2 ? 1.0f : 0.0f;
        corners[i].color = tinted
                               ? Color4B(static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()),
                                         static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()))
                               : Color4B(255, 255, 255, 255);
    }
    if (rng() % 40 == 0) {
        corners[rng() % 4].y = std::numeric_limits<float>::quiet_NaN();
    }
}

// Background, many quads in runs of alike ones, a clipped group, more quads on top.
void randomFrame(std::mt19937& rng, Renderer& frame) {
    std::vector<Texture2D*> pictures;
    for (int i = 0; i < 6; ++i) {
        pictures.push_back(randomPicture(rng));
    }
    Vertex corners[4];
    const int quads = 150 + static_cast<int>(rng() % 150);
    const int clipAt = static_cast<int>(rng() % quads), clipEnd = clipAt + 20;
    Texture2D* texture = nullptr;
    BlendFunc blend;
    for (int q = 0; q < quads; ++q) {
        if (q % 7 == 0) { // a new run
            texture = rng() % 5 == 0 ? nullptr : pictures[rng() % pictures.size()];
            blend = randomBlend(rng);
        }
        if (q == clipAt) {
            randomQuad(rng, corners);
            static const uint32_t kQuad[6] = {0, 1, 2, 2, 1, 3};
            frame.pushClip(pictures[0], corners, 4, kQuad, 6, rng() % 2 ? -1.0f : 0.5f,
                           rng() % 2 == 0);
        }
        randomQuad(rng, corners);
        frame.addQuad(texture, blend, corners);
        if (q == clipEnd) {
            frame.popClip();
        }
    }
    if (clipEnd >= quads) {
        frame.popClip();
    }
}

std::vector<uint8_t> drawn(const Renderer& frame, int w, int h, int threads) {
    auto backend = SdlRenderBackend::createOffscreen(w, h);
    EXPECT_NE(backend, nullptr);
    if (!backend) {
        return {};
    }
    backend->setClearColor(Color4B(10, 20, 30, 255));
    backend->setRasterThreads(threads);
    backend->render(frame);
    std::vector<uint8_t> rgba;
    int rw = 0, rh = 0;
    EXPECT_TRUE(backend->readPixels(rgba, rw, rh));
    return rgba;
}

class RenderBandsTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        setenv("SDL_VIDEODRIVER", "dummy", 1);
    }
};

TEST_F(RenderBandsTest, AnyNumberOfThreadsDrawsTheSamePixelsAsOne) {
    struct Size {
        int w, h;
    };
    // Even bands, uneven ones, letter-boxed both ways, too short to split.
    const Size sizes[] = {{216, 384}, {301, 533}, {500, 517}, {97, 1000}, {60, 40}};
    std::mt19937 rng(20);
    for (int round = 0; round < 6; ++round) {
        Renderer frame;
        randomFrame(rng, frame);
        for (const Size& size : sizes) {
            const std::vector<uint8_t> one = drawn(frame, size.w, size.h, 1);
            for (int threads : {2, 3, 8}) {
                ASSERT_EQ(drawn(frame, size.w, size.h, threads), one)
                    << "round " << round << ", " << size.w << " x " << size.h << ", " << threads
                    << " threads";
            }
        }
    }
}

TEST_F(RenderBandsTest, AnEmptyFrameAndOneThatStartsWithAClipAreClearedFirst) {
    for (int threads : {1, 4}) {
        Renderer empty;
        std::vector<uint8_t> rgba = drawn(empty, 120, 300, threads);
        ASSERT_EQ(rgba.size(), 120u * 300 * 4);
        for (std::size_t i = 0; i < rgba.size(); i += 4) {
            ASSERT_EQ(Color4B(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]),
                      Color4B(10, 20, 30, 255))
                << "pixel " << i / 4 << ", " << threads << " threads";
        }
        // A clip read before any triangle sees the cleared surface: an inverted clip over the
        // whole screen keeps nothing of its run, so the clear colour stays.
        Renderer clipped;
        Vertex corners[4];
        for (int i = 0; i < 4; ++i) {
            corners[i].x = i % 2 ? 1080.0f : 0.0f;
            corners[i].y = i < 2 ? 0.0f : 1920.0f;
            corners[i].color = Color4B(255, 255, 255, 255);
        }
        static const uint32_t kQuad[6] = {0, 1, 2, 2, 1, 3};
        clipped.pushClip(nullptr, corners, 4, kQuad, 6, -1, true);
        for (Vertex& v : corners) {
            v.color = Color4B(250, 0, 0, 255);
        }
        clipped.addQuad(nullptr, BlendFunc::NORMAL, corners);
        clipped.popClip();
        EXPECT_EQ(drawn(clipped, 120, 300, threads), rgba) << threads << " threads";
    }
}

} // namespace
