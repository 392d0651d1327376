/*
 * Draws small scenes and hand-built triangle lists through the SDL render backend and compares the
 * pixels with colours worked out by hand or with a second backend's frame. A test visits a node
 * tree into a Renderer, or adds quads, triangles and clips to it directly; the backend then
 * renders that list and readPixels copies the result out. Positions are in a 1080 x 1920 design
 * space with y up, while pixel rows count down, so the checks convert between the two. The
 * offscreen fixture keeps the last pixels read for its helpers; the window tests end the backend's
 * scope before the director and the window go.
 */
#include "support/EngineFixture.h"
#include "support/LogCapture.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include "base/AutoreleasePool.h"
#include "core/Director.h"
#include "render/Renderer.h"
#include "render/SdlRenderBackend.h"
#include "scene/LayerColor.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "scene/Texture2D.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

namespace {

using engine::BlendFunc;
using engine::Color4B;
using engine::Renderer;
using engine::SdlRenderBackend;
using engine::Sprite;
using engine::Texture2D;
using engine::Vec2;

// Fills a picture with one colour, four bytes a pixel in the order R, G, B, A that
// createWithPixels is given throughout.
Texture2D* solid(int w, int h, Color4B c) {
    std::vector<uint8_t> rgba;
    for (int i = 0; i < w * h; ++i) {
        rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
    }
    return Texture2D::createWithPixels(w, h, rgba);
}

// Renders with no director view: design 1080 x 1920 onto the surface.
class OffscreenTest : public EngineFixture {
protected:
    // The dummy driver lets SDL run without a display. The last argument of setenv overwrites a
    // value already in the environment, and it is set here, before a test makes its backend.
    void SetUp() override {
        EngineFixture::SetUp();
        setenv("SDL_VIDEODRIVER", "dummy", 1);
    }

    // Visits the tree into a fresh list, renders it once and leaves the frame in _pixels, _w and
    // _h, where pixel() looks. The default 216 x 384 shows the design at scale 0.2. The backend is
    // handed back for tests that go on to ask for its viewport or a screenshot.
    std::shared_ptr<SdlRenderBackend> draw(engine::Node* root, int w = 216, int h = 384) {
        auto backend = SdlRenderBackend::createOffscreen(w, h);
        EXPECT_NE(backend, nullptr);
        Renderer renderer;
        root->visit(renderer);
        backend->render(renderer);
        backend->readPixels(_pixels, _w, _h);
        return backend;
    }
    // Needs a frame read before and a position inside it, as nothing is range-checked. Rows are
    // packed from the top: in a 216-wide frame (108, 192) starts at byte (192 * 216 + 108) * 4 =
    // 166320.
    Color4B pixel(int x, int y) const {
        const uint8_t* p = &_pixels[(static_cast<std::size_t>(y) * _w + x) * 4];
        return Color4B(p[0], p[1], p[2], p[3]);
    }

    // The frame last read back, RGBA with the top row first; _w and _h are its size and must
    // change together with it, since pixel() steps rows by _w.
    std::vector<uint8_t> _pixels;
    int _w = 0, _h = 0;
};

// Allows 2 steps of 255 in each channel for rounding in blending and sampling. Alpha is not
// compared, so the alpha of an expected colour has no effect here.
void expectColour(Color4B actual, Color4B expected, const char* where) {
    EXPECT_NEAR(actual.r, expected.r, 2) << where;
    EXPECT_NEAR(actual.g, expected.g, 2) << where;
    EXPECT_NEAR(actual.b, expected.b, 2) << where;
}

TEST_F(OffscreenTest, RedSpriteOnBlackLandsWhereItsDesignRectangleMapsTo) {
    // 216 x 384 shows the design at 0.2: design (540, 960) is pixel (108, 192), and a
    // 200 x 200 sprite covers pixels 88..128 by 172..212.
    engine::Node* root = engine::Node::create();
    Sprite* red = Sprite::createWithTexture(solid(10, 10, Color4B(255, 0, 0, 255)));
    // 10 texels times 20 is 200 design units, which is 40 pixels at scale 0.2.
    red->setScale(20);
    red->setPosition(540, 960);
    root->addChild(red);
    draw(root);
    ASSERT_EQ(_w, 216);
    expectColour(pixel(108, 192), Color4B(255, 0, 0, 255), "centre");
    expectColour(pixel(89, 173), Color4B(255, 0, 0, 255), "top-left inside");
    expectColour(pixel(126, 210), Color4B(255, 0, 0, 255), "bottom-right inside");
    // The sprite begins at design x 440, which is pixel 88, and ends before pixel 128. The probes
    // stand a little off each edge, so they test the placement and not how an edge pixel is
    // rounded.
    expectColour(pixel(85, 192), Color4B(0, 0, 0, 255), "left outside");
    expectColour(pixel(131, 192), Color4B(0, 0, 0, 255), "right outside");
    expectColour(pixel(108, 169), Color4B(0, 0, 0, 255), "above");
    expectColour(pixel(108, 215), Color4B(0, 0, 0, 255), "below");
}

TEST_F(OffscreenTest, YGoesUpAndTextureRowsComeTopFirst) {
    // A picture with a red top row and a blue bottom row, at the bottom-left of the design.
    std::vector<uint8_t> rgba = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    Texture2D* texture = Texture2D::createWithPixels(2, 2, rgba);
    // Nearest sampling makes each of the four texels a flat block of 20 x 20 pixels, with no mix
    // of red and blue around the middle.
    texture->setAliasTexParameters();
    Sprite* sprite = Sprite::createWithTexture(texture);
    // With the anchor at its lower-left corner the sprite grows up and right from the node's
    // position, which is left at the origin.
    sprite->setAnchorPoint(Vec2(0, 0));
    sprite->setScale(100); // 200 x 200 design = 40 x 40 pixels at the bottom-left
    engine::Node* root = engine::Node::create();
    root->addChild(sprite);
    draw(root);
    // The sprite covers pixel rows 344 to 383. Row 349 is in its upper half and must show the
    // first row of the picture's bytes; row 379 is in its lower half and must show the second.
    expectColour(pixel(20, 384 - 35), Color4B(255, 0, 0, 255), "upper half red");
    expectColour(pixel(20, 384 - 5), Color4B(0, 0, 255, 255), "lower half blue");
}

// One row of the blend table. The name becomes the end of the test's name, so it must be unique
// and hold only letters, digits and underscores.
struct BlendCase {
    const char* name;
    BlendFunc blend;
    // Set on the red sprite only; the green one below it stays opaque.
    uint8_t opacity;
    Color4B expected; // red over opaque green
};

class OffscreenBlend : public OffscreenTest, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(OffscreenBlend, RedOverGreenMixesAsTheBlendSays) {
    const BlendCase& c = GetParam();
    engine::Node* root = engine::Node::create();
    Sprite* green = Sprite::createWithTexture(solid(4, 4, Color4B(0, 255, 0, 255)));
    // 4 texels times 400 is 1600 units, wider than the design and 160 pixels up and down from the
    // centre, so both probes have green beneath them.
    green->setScale(400);
    green->setPosition(540, 960);
    Sprite* red = Sprite::createWithTexture(solid(4, 4, Color4B(255, 0, 0, 255)));
    red->setScale(100);
    red->setPosition(540, 960);
    red->setOpacity(c.opacity);
    red->setBlendFunc(c.blend);
    root->addChild(green);
    root->addChild(red);
    draw(root);
    expectColour(pixel(108, 192), c.expected, c.name);
    // The red sprite is 400 units or 80 pixels wide, so it ends 40 pixels from the centre; a probe
    // 60 pixels below sees only green.
    expectColour(pixel(108, 192 + 60), Color4B(0, 255, 0, 255), "green around");
}

// At opacity 128 the normal blend gives red 255 * 128 / 255 = 128 and leaves green 255 * 127 / 255
// = 127. The additive ones add red and keep green at 255, and the disabled blend replaces what was
// there.
INSTANTIATE_TEST_SUITE_P(
    Blends, OffscreenBlend,
    ::testing::Values(
        BlendCase{"normalHalf", BlendFunc::NORMAL, 128, Color4B(128, 127, 0, 255)},
        BlendCase{"additiveHalf", BlendFunc::ADDITIVE, 128, Color4B(128, 255, 0, 255)},
        BlendCase{"additiveOneFull", BlendFunc::ADDITIVE_ONE, 255, Color4B(255, 255, 0, 255)},
        BlendCase{"disableFull", BlendFunc::DISABLE, 255, Color4B(255, 0, 0, 255)}),
    [](const ::testing::TestParamInfo<BlendCase>& info) { return info.param.name; });

TEST_F(OffscreenTest, TurnedTiledHalfTransparentQuadsBlendEveryPixelExactlyOnce) {
    // Two turned sprites sharing an edge, each of two triangles sharing a diagonal: a pixel
    // blended twice would be brighter, one missed would stay black.
    engine::Node* root = engine::Node::create();
    root->setPosition(540, 960);
    root->setRotation(17);
    for (int i = 0; i < 2; ++i) {
        Sprite* tile = Sprite::createWithTexture(solid(4, 4, Color4B(255, 255, 255, 255)));
        tile->setOpacity(128);
        tile->setScale(40.3f);
        // A tile is 4 * 40.3 = 161.2 units wide, so centres at -80.6 and 80.6 make the two meet
        // exactly at the parent's x = 0. The turn on the parent moves both alike and keeps that
        // edge shared.
        tile->setPosition(-80.6f + 161.2f * i, 0);
        root->addChild(tile);
    }
    draw(root);
    int drawn = 0;
    for (int y = 0; y < _h; ++y) {
        for (int x = 0; x < _w; ++x) {
            const uint8_t r = pixel(x, y).r;
            if (r != 0) {
                ++drawn;
                // White at opacity 128 over black gives 128. A second blend on the same pixel
                // would add 128 * 127 / 255 and give about 192, so the comparison is exact,
                // without the usual tolerance.
                ASSERT_EQ(r, 128) << "pixel " << x << ", " << y;
            }
        }
    }
    // 322.4 x 161.2 design units at 0.2: about 2,079 pixels.
    EXPECT_NEAR(drawn, 2079, 60);
}

TEST_F(OffscreenTest, HugeAndNonFiniteCoordinatesNeitherCrashNorSpill) {
    auto backend = SdlRenderBackend::createOffscreen(108, 192);
    Renderer renderer;
    const float nan = std::nanf("");
    // The first triangle covers the whole screen with corners far beyond the range of an int, and
    // the second has a corner that is not a number. Converting either kind of float to an int is
    // undefined in C++, so a rasterizer has to bound its coordinates before it turns them into
    // rows and columns.
    const float points[2][3][2] = {{{-1e30f, -1e30f}, {1e30f, -1e30f}, {0, 1e30f}},
                                   {{nan, 0}, {100, 0}, {0, 100}}};
    for (const auto& triangle : points) {
        engine::Vertex v[3];
        for (int i = 0; i < 3; ++i) {
            v[i].x = triangle[i][0];
            v[i].y = triangle[i][1];
            v[i].color = Color4B(0, 255, 0, 255);
        }
        static const uint32_t kTri[3] = {0, 1, 2};
        renderer.addTriangles(nullptr, BlendFunc::NORMAL, v, 3, kTri, 3);
    }
    backend->render(renderer);
    backend->readPixels(_pixels, _w, _h);
    // Pixel (30, 120) is about design (300, 720), far from the second triangle's corners near the
    // origin, so the green here must come from the huge one.
    expectColour(pixel(30, 120), Color4B(0, 255, 0, 255), "covered by the huge triangle");
}

TEST_F(OffscreenTest, AWideOutputIsLetterBoxedWithBarsLeftAndRight) {
    // 300 x 192: scale 0.1, the design is 108 pixels wide, centred from x = 96.
    engine::LayerColor* white = engine::LayerColor::create(Color4B(255, 255, 255, 255), 1080, 1920);
    // The height decides the scale: 192 / 1920 = 0.1 is smaller than 300 / 1080. The 300 - 108 =
    // 192 pixels left over are shared by two bars of 96.
    auto backend = draw(white, 300, 192);
    EXPECT_NEAR(backend->getViewport().origin.x, 96, 1e-3);
    EXPECT_NEAR(backend->getViewport().size.width, 108, 1e-3);
    // The design area takes columns 96 to 203; the bars on both sides keep the black the frame was
    // cleared to.
    expectColour(pixel(50, 96), Color4B(0, 0, 0, 255), "left bar");
    expectColour(pixel(150, 96), Color4B(255, 255, 255, 255), "design area");
    expectColour(pixel(250, 96), Color4B(0, 0, 0, 255), "right bar");
}

// A stencil over the left half of the design; red drawn over everything inside the clip.
struct ClipCase {
    const char* name;
    // Turns the choice round: the run is kept where the stencil does not let it through.
    bool inverted;
    // Negative: each pixel the stencil's triangles cover counts, whatever its alpha. Otherwise the
    // alpha of the stencil's picture is held against this value, so at 0.5 an alpha of 0 fails and
    // one of 255 passes.
    float threshold;
    bool stencilRightHalfTransparent; // stencil covers all, right half alpha 0
    // Expected on either side of the middle: red where the run is kept, black where it is dropped.
    Color4B left, right;
};

class OffscreenClip : public OffscreenTest, public ::testing::WithParamInterface<ClipCase> {};

// One quad of `colour` over the whole design screen, added inside whatever clip is pushed.
void fillDesignScreen(Renderer& renderer, const Color4B& colour) {
    engine::Vertex fill[4];
    // Corner order is bottom-left, bottom-right, top-left, top-right: the low bit of i picks x and
    // the high bit y. The index lists {0, 1, 2, 2, 1, 3} in the tests rely on this order.
    for (int i = 0; i < 4; ++i) {
        fill[i].x = (i % 2) ? 1080.0f : 0.0f;
        fill[i].y = (i < 2) ? 0.0f : 1920.0f;
        fill[i].color = colour;
    }
    renderer.addQuad(nullptr, BlendFunc::NORMAL, fill);
}

TEST_P(OffscreenClip, OnlyTheStencilledPartOfTheRunIsKept) {
    const ClipCase& c = GetParam();
    auto backend = SdlRenderBackend::createOffscreen(108, 192);
    ASSERT_NE(backend, nullptr);
    Renderer renderer;
    engine::Vertex corners[4];
    // Either the stencil's shape ends at the middle of the design, or it covers everything and
    // only its picture's transparent right column can do the cutting.
    const float right = c.stencilRightHalfTransparent ? 1080 : 540;
    const float xs[4] = {0, right, 0, right};
    const float ys[4] = {0, 0, 1920, 1920};
    for (int i = 0; i < 4; ++i) {
        corners[i].x = xs[i];
        corners[i].y = ys[i];
        corners[i].u = (i % 2) ? 1.0f : 0.0f;
        // v is 1 at the bottom because the picture's first row is its top one.
        corners[i].v = (i < 2) ? 1.0f : 0.0f;
    }
    // Stencil picture: left column opaque, right column transparent.
    std::vector<uint8_t> rgba = {255, 255, 255, 255, 255, 255, 255, 0,
                                 255, 255, 255, 255, 255, 255, 255, 0};
    Texture2D* stencil = Texture2D::createWithPixels(2, 2, rgba);
    stencil->setAliasTexParameters();
    // Two triangles that share the diagonal from corner 1 to corner 2, so together they cover the
    // quad once.
    static const uint32_t kQuad[6] = {0, 1, 2, 2, 1, 3};
    // Only what is added between pushClip and popClip is clipped, so the fill has to stand between
    // the two.
    renderer.pushClip(stencil, corners, 4, kQuad, 6, c.threshold, c.inverted);
    fillDesignScreen(renderer, Color4B(255, 0, 0, 255));
    renderer.popClip();
    backend->render(renderer);
    backend->readPixels(_pixels, _w, _h);
    // At scale 0.1 columns 20 and 88 are design x 200 and 880, one on each side of the middle at
    // 540.
    expectColour(pixel(20, 96), c.left, "left");
    expectColour(pixel(88, 96), c.right, "right");
}

// Shared by the clip table and the tests after it; both stand for a whole pixel, alpha 255.
const Color4B kRed(255, 0, 0, 255);
const Color4B kBlack(0, 0, 0, 255);

// The first two cases cut by the stencil's shape, the next two by its picture's alpha. The last
// gives the half-transparent picture a negative threshold: alpha is not asked, so both sides stay
// red.
INSTANTIATE_TEST_SUITE_P(
    Clips, OffscreenClip,
    ::testing::Values(ClipCase{"wholeTriangles", false, -1, false, kRed, kBlack},
                      ClipCase{"wholeTrianglesInverted", true, -1, false, kBlack, kRed},
                      ClipCase{"alphaThreshold", false, 0.5f, true, kRed, kBlack},
                      ClipCase{"alphaThresholdInverted", true, 0.5f, true, kBlack, kRed},
                      ClipCase{"coverageIgnoresAlpha", false, -1, true, kRed, kRed}),
    [](const ::testing::TestParamInfo<ClipCase>& info) { return info.param.name; });

// Design rectangle [x0, x1] x [y0, y1] as a coverage stencil.
void pushRectClip(Renderer& renderer, float x0, float y0, float x1, float y1, bool inverted) {
    engine::Vertex corners[4];
    for (int i = 0; i < 4; ++i) {
        // y0 is the lower edge, as y goes up; the corners come in the order that kQuad expects.
        corners[i].x = (i % 2) ? x1 : x0;
        corners[i].y = (i < 2) ? y0 : y1;
        corners[i].color = Color4B(255, 255, 255, 255);
    }
    static const uint32_t kQuad[6] = {0, 1, 2, 2, 1, 3};
    // Without a picture there is no alpha to compare, so the threshold is negative and the shape
    // alone cuts. The caller owes one popClip for each call.
    renderer.pushClip(nullptr, corners, 4, kQuad, 6, -1, inverted);
}

// Clips nest: a run inside two is kept only where both let it through, what was drawn before a
// clip stays, and a run after the clips is drawn whole. Our rasterizer's clips and SDL's agree.
TEST_F(OffscreenTest, NestedClipsKeepOnlyWhereEveryStencilLetsTheRunThrough) {
    const Color4B kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255);
    // Both rasterizers get the same list and must meet the same expected colours; the choice is
    // made before the frame is rendered.
    for (bool own : {true, false}) {
        auto backend = SdlRenderBackend::createOffscreen(108, 192);
        ASSERT_NE(backend, nullptr);
        backend->setUseOwnRasterizer(own);
        Renderer renderer;
        fillDesignScreen(renderer, kGreen);
        pushRectClip(renderer, 0, 0, 540, 1920, false);   // the left half
        pushRectClip(renderer, 0, 960, 1080, 1920, true); // but not the top half
        // Red may land only where x is below 540 and y below 960, which is pixel columns 0 to 53
        // and rows 96 to 191. Elsewhere the green from before the clips must survive.
        fillDesignScreen(renderer, kRed);
        // One pop for each push. With one missing, the blue strip would still be cut by the
        // left-half clip and not reach column 88.
        renderer.popClip();
        renderer.popClip();
        engine::Vertex strip[4]; // a blue band across the bottom, after the clips
        for (int i = 0; i < 4; ++i) {
            strip[i].x = (i % 2) ? 1080.0f : 0.0f;
            strip[i].y = (i < 2) ? 0.0f : 200.0f;
            strip[i].color = kBlue;
        }
        renderer.addQuad(nullptr, BlendFunc::NORMAL, strip);
        backend->render(renderer);
        backend->readPixels(_pixels, _w, _h);
        const char* path = own ? "ours" : "SDL's";
        // Row 150 is about design y 420: in the lower half, yet above the strip, which is 200
        // units high and fills rows 172 to 191.
        expectColour(pixel(20, 150), kRed, path);   // left, bottom half
        expectColour(pixel(20, 40), kGreen, path);  // left, top half
        expectColour(pixel(88, 150), kGreen, path); // right
        expectColour(pixel(20, 188), kBlue, path);
        expectColour(pixel(88, 188), kBlue, path);
    }
}

// A stencil whose texture coordinates lie far outside its picture (left column opaque, right
// transparent) reads only the picture's edge texels, as a clamped picture shows them; one
// whose coordinates are not numbers reads its first texel.
TEST_F(OffscreenTest, AStencilAtWildTextureCoordinatesClipsByThePicturesEdge) {
    struct Case {
        float uLeft, uRight;
        Color4B left, right; // red where the run is kept, black where it is dropped
    };
    const float kInf = std::numeric_limits<float>::infinity();
    // u runs from -1e6 to 1e6 across the screen and lies within the picture only in a tiny stretch
    // around the middle. At column 20 it is about -620,000, which clamps to the opaque left
    // column; at column 88 it is as far to the right and clamps to the transparent one. The first
    // texel is opaque, so the last case keeps the run on both sides.
    const Case cases[] = {{-1e6f, 1e6f, kRed, kBlack},
                          {-kInf, kInf, kRed, kBlack},
                          {std::nanf(""), std::nanf(""), kRed, kRed}};
    std::vector<uint8_t> rgba = {255, 255, 255, 255, 255, 255, 255, 0,
                                 255, 255, 255, 255, 255, 255, 255, 0};
    for (const Case& c : cases) {
        auto backend = SdlRenderBackend::createOffscreen(108, 192);
        ASSERT_NE(backend, nullptr);
        Texture2D* stencil = Texture2D::createWithPixels(2, 2, rgba);
        stencil->setAliasTexParameters();
        Renderer renderer;
        engine::Vertex corners[4];
        for (int i = 0; i < 4; ++i) {
            corners[i].x = (i % 2) ? 1080.0f : 0.0f;
            corners[i].y = (i < 2) ? 0.0f : 1920.0f;
            corners[i].u = (i % 2) ? c.uRight : c.uLeft;
            corners[i].v = (i < 2) ? 1.0f : 0.0f;
        }
        static const uint32_t kQuad[6] = {0, 1, 2, 2, 1, 3};
        // A threshold of 0.5 makes the picture's alpha decide; with a negative one the coordinates
        // would not matter to the result.
        renderer.pushClip(stencil, corners, 4, kQuad, 6, 0.5f, false);
        fillDesignScreen(renderer, kRed);
        renderer.popClip();
        backend->render(renderer);
        backend->readPixels(_pixels, _w, _h);
        expectColour(pixel(20, 96), c.left, "left");
        expectColour(pixel(88, 96), c.right, "right");
    }
}

TEST_F(OffscreenTest, ScreenshotIsAPngOfTheFrameAndABadPathIsReported) {
    testsupport::TempDir dir;
    engine::Node* root = engine::Node::create();
    Sprite* red = Sprite::createWithTexture(solid(10, 10, kRed));
    red->setAnchorPoint(Vec2(0, 0));
    red->setScale(54); // the left half of the design
    // Comes after setScale, which sets both axes. 10 texels times 192 is the full height of 1920,
    // and 10 times 54 is half the width.
    red->setScaleY(192);
    root->addChild(red);
    auto backend = draw(root, 108, 192);
    ASSERT_TRUE(backend->saveScreenshot(dir.file("shot.png")));

    SDL_Surface* loaded = IMG_Load(dir.file("shot.png").c_str());
    ASSERT_NE(loaded, nullptr);
    // IMG_Load may give any pixel format. RGBA32 means bytes in the order R, G, B, A on every
    // machine, which the checks below index by. The conversion makes a new surface, so the loaded
    // one is freed at once.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(rgba->w, 108);
    EXPECT_EQ(rgba->h, 192);
    // Rows of a surface may be padded, so they are stepped by pitch and not by width * 4. Row 96
    // is the middle of the picture.
    const uint8_t* row = static_cast<const uint8_t*>(rgba->pixels) + 96 * rgba->pitch;
    EXPECT_EQ(row[20 * 4 + 0], 255);
    EXPECT_EQ(row[20 * 4 + 1], 0);
    // Column 90 is in the half where nothing was drawn: black, but saved with full alpha and not
    // as a transparent hole.
    EXPECT_EQ(row[90 * 4 + 0], 0);
    EXPECT_EQ(row[90 * 4 + 3], 255);
    SDL_FreeSurface(rgba);

    testsupport::LogCapture logs;
    // The folders on this path were not made, so the save must return false and the log must name
    // the path.
    EXPECT_FALSE(backend->saveScreenshot(dir.file("no/such/folder/shot.png")));
    EXPECT_TRUE(logs.contains("no/such/folder/shot.png"));
}

TEST_F(OffscreenTest, OneRunPerTextureAndChangedPixelsShowInTheNextFrame) {
    Texture2D* texture = solid(2, 2, kRed);
    engine::Node* root = engine::Node::create();
    for (int i = 0; i < 3; ++i) {
        Sprite* s = Sprite::createWithTexture(texture);
        s->setScale(100);
        // Centres at 200, 500 and 800 with a width of 200 leave gaps between the sprites, so the
        // single draw call does not depend on their touching.
        s->setPosition(200.0f + 300 * i, 960);
        root->addChild(s);
    }
    auto backend = SdlRenderBackend::createOffscreen(108, 192);
    Renderer renderer;
    root->visit(renderer);
    backend->render(renderer);
    // Three sprites in a row with the same texture and blend are joined into one run.
    EXPECT_EQ(backend->getLastDrawCalls(), 1u);

    std::vector<uint8_t> blue = {0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    texture->updateWithPixels(2, 2, blue);
    // The same list is rendered again without a new visit, so the blue can come only from the
    // texture's changed pixels: a copy the backend kept from the first frame must not be used.
    backend->render(renderer);
    backend->readPixels(_pixels, _w, _h);
    expectColour(pixel(20, 96), Color4B(0, 0, 255, 255), "refreshed");
}

// An opaque picture is copied without looking at alpha; once its pixels turn see-through it
// must blend again, in the very next frame.
TEST_F(OffscreenTest, APictureThatTurnsSeeThroughIsBlendedAgain) {
    Texture2D* texture = solid(2, 2, kRed);
    engine::Node* root = engine::Node::create();
    root->addChild(engine::LayerColor::create(Color4B(0, 255, 0, 255), 1080, 1920));
    Sprite* sprite = Sprite::createWithTexture(texture);
    sprite->setScale(100);
    sprite->setPosition(540, 960);
    root->addChild(sprite);
    auto backend = SdlRenderBackend::createOffscreen(108, 192);
    Renderer renderer;
    root->visit(renderer);
    backend->render(renderer);
    backend->readPixels(_pixels, _w, _h);
    expectColour(pixel(54, 96), kRed, "opaque");

    // The top row has alpha 0 and the bottom row 128, both in blue. If the picture were still
    // copied as opaque, both halves would come out solid blue.
    std::vector<uint8_t> clear = {0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 128, 0, 0, 255, 128};
    texture->updateWithPixels(2, 2, clear);
    backend->render(renderer);
    backend->readPixels(_pixels, _w, _h);
    // The sprite covers pixel rows 86 to 105, so row 90 is in the clear half and row 100 in the
    // other. There green keeps 255 * 127 / 255 = 127 and blue adds 255 * 128 / 255 = 128.
    expectColour(pixel(50, 90), Color4B(0, 255, 0, 255), "clear half");
    expectColour(pixel(50, 100), Color4B(0, 127, 128, 255), "half-transparent half");
}

TEST_F(OffscreenTest, DirectorFramesReachAnInstalledBackend) {
    engine::Scene* scene = engine::Scene::create();
    engine::LayerColor* layer = engine::LayerColor::create(Color4B(0, 0, 255, 255), 1080, 1920);
    scene->addChild(layer);
    auto backend = SdlRenderBackend::createOffscreen(54, 96);
    // Installed before the scene runs, so that the frames the director draws go to it.
    engine::Director::getInstance()->setRenderBackend(backend);
    runScene(scene);
    backend->readPixels(_pixels, _w, _h);
    expectColour(pixel(27, 48), Color4B(0, 0, 255, 255), "frame drawn");
    // Takes the backend out of the shared director again, so that no later frame is sent to it.
    engine::Director::getInstance()->setRenderBackend(nullptr);
}

// A copied frame draws the same pixels as the original after its scene, its textures and the
// original list are gone: what the frame benchmark replays is the frame the game drew.
TEST_F(OffscreenTest, ACopiedFrameDrawsTheSamePixelsAfterItsSceneIsGone) {
    engine::Node* root = engine::Node::create();
    // The test holds its own reference, so the scene lives until the release below, whatever the
    // autorelease pool does before.
    root->retain();
    Sprite* back = Sprite::createWithTexture(solid(3, 5, Color4B(40, 90, 200, 255)));
    back->setScale(200);
    back->setPosition(540, 960);
    root->addChild(back);
    Sprite* turned = Sprite::createWithTexture(solid(4, 4, Color4B(250, 120, 10, 180)));
    turned->setScale(60);
    turned->setRotation(23);
    turned->setPosition(400, 1100);
    root->addChild(turned);
    Sprite* glow = Sprite::createWithTexture(solid(2, 2, Color4B(90, 255, 90, 255)));
    glow->setScale(150);
    glow->setBlendFunc(BlendFunc::ADDITIVE);
    glow->setOpacity(100);
    glow->setPosition(700, 700);
    root->addChild(glow);

    Renderer original;
    root->visit(original);
    // A clipped run after the sprites: only its left half shows.
    engine::Vertex stencil[4];
    for (int i = 0; i < 4; ++i) {
        stencil[i].x = (i % 2) ? 540.0f : 0.0f;
        stencil[i].y = (i < 2) ? 0.0f : 1920.0f;
    }
    static const uint32_t kQuad[6] = {0, 1, 2, 2, 1, 3};
    original.pushClip(nullptr, stencil, 4, kQuad, 6, -1, false);
    fillDesignScreen(original, Color4B(255, 255, 255, 60));
    original.popClip();

    auto first = SdlRenderBackend::createOffscreen(108, 192);
    ASSERT_NE(first, nullptr);
    // The original is drawn first, while its scene and textures are still there, to have pixels to
    // compare with.
    first->render(original);
    std::vector<uint8_t> drawn;
    int w = 0, h = 0;
    ASSERT_TRUE(first->readPixels(drawn, w, h));

    Renderer replay;
    // Must come before the three lines that follow the count check: they empty the list, drop the
    // test's hold on the scene and clear the pool, after which the copy can draw only from what it
    // keeps itself.
    replay.copyFrom(original);
    EXPECT_EQ(replay.getTriangleCount(), original.getTriangleCount());
    original.clear();
    root->release();
    engine::AutoreleasePool::getInstance().clear();

    // A new backend, so nothing the first one may have kept of the textures can help the copy.
    auto second = SdlRenderBackend::createOffscreen(108, 192);
    ASSERT_NE(second, nullptr);
    second->render(replay);
    second->render(replay); // a list replays any number of times
    ASSERT_TRUE(second->readPixels(_pixels, _w, _h));
    ASSERT_EQ(_pixels.size(), drawn.size());
    // The sizes are compared before this, and the bytes as one true or false, so that a failure
    // does not list the contents of two frames of 82,944 bytes.
    EXPECT_TRUE(_pixels == drawn);
    // Not two black frames: the sprites and the clip are there.
    _pixels = drawn;
    // Here white of alpha 60 lies over the back sprite alone: red 40 + 50 = 90, green 90 + 38 =
    // 128, blue 200 + 12 = 212, with the divisions rounded down.
    expectColour(pixel(30, 120),
                 Color4B(40 + 60 * 215 / 255, 90 + 60 * 165 / 255, 200 + 60 * 55 / 255, 255),
                 "clipped fill over the back");
    // Design x is about 805, right of the clip's edge at 540, so no white reaches it; the other
    // two sprites do not reach it either.
    expectColour(pixel(80, 60), Color4B(40, 90, 200, 255), "back outside the clip");
}

// The window paths on the dummy video driver, which has no hardware renderer: SDL's software
// renderer drawing into the window surface, or our rasterizer's frame copied into it.
class WindowBackendTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Has to be set before SDL_InitSubSystem, which picks the video driver.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("test", 0, 0, 300, 192, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        // GoogleTest runs TearDown even when an ASSERT in SetUp failed, so the window may still be
        // null. It is destroyed before the video subsystem it belongs to is shut down.
        if (window) {
            SDL_DestroyWindow(window);
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        EngineFixture::TearDown();
    }
    // Owned by the fixture; a backend only draws into it and has to be gone before TearDown.
    SDL_Window* window = nullptr;
};

TEST_F(WindowBackendTest, DrawsLetterBoxedAndUploadsEachTextureOnce) {
    {
        // Asks for SDL's renderer, not our rasterizer. The inner block ends the backend's life
        // before the director is destroyed below.
        auto backend = SdlRenderBackend::createForWindow(window, false, false);
        ASSERT_NE(backend, nullptr);
        Texture2D* texture = solid(2, 2, kRed);
        engine::Node* root = engine::Node::create();
        for (int i = 0; i < 3; ++i) {
            Sprite* s = Sprite::createWithTexture(texture);
            s->setScale(100);
            s->setPosition(200.0f + 300 * i, 960);
            // The third sprite differs from the others only in its blend. That splits the list
            // into two runs, and so two draw calls, while the texture they share is uploaded once.
            s->setBlendFunc(i == 2 ? BlendFunc::ADDITIVE_ONE : BlendFunc::NORMAL);
            root->addChild(s);
        }
        Renderer renderer;
        root->visit(renderer);
        backend->render(renderer);
        EXPECT_EQ(backend->getCachedTextureCount(), 1u);
        EXPECT_EQ(backend->getLastDrawCalls(), 2u);
        EXPECT_NEAR(backend->getViewport().origin.x, 96, 1e-3);

        std::vector<uint8_t> pixels;
        int w = 0, h = 0;
        ASSERT_TRUE(backend->readPixels(pixels, w, h));
        ASSERT_EQ(w, 300);
        auto at = [&](int x, int y) {
            const uint8_t* p = &pixels[(static_cast<std::size_t>(y) * w + x) * 4];
            return Color4B(p[0], p[1], p[2], 255);
        };
        // Behind the 96-pixel bar, column 20 is design x 205 in the first sprite, 80 is 805 in the
        // third, and 35 is 355, in the gap between 300 and 400.
        expectColour(at(96 + 20, 96), kRed, "first sprite");
        expectColour(at(96 + 80, 96), kRed, "additive sprite");
        expectColour(at(96 + 35, 96), kBlack, "between");
        expectColour(at(40, 96), kBlack, "bar");
    }
    engine::Director::destroyInstance(); // textures go after the backend's uploads
}

// What the player sees: the window surface's pixels as RGBA, top row first.
std::vector<uint8_t> shownInWindow(SDL_Window* window, int& w, int& h) {
    std::vector<uint8_t> rgba;
    // The window owns this surface, so it is not freed here; only the converted copy is.
    SDL_Surface* shown = SDL_GetWindowSurface(window);
    SDL_Surface* converted =
        shown ? SDL_ConvertSurfaceFormat(shown, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (!converted) {
        // Marks the test as failed but lets it go on. The empty list then gives -1 in
        // differingPixels, which cannot pass for equal frames.
        ADD_FAILURE() << SDL_GetError();
        return rgba;
    }
    w = converted->w;
    h = converted->h;
    for (int y = 0; y < h; ++y) {
        // Copies row by row because pitch may be larger than w * 4; the result is packed without
        // padding.
        const uint8_t* row = static_cast<const uint8_t*>(converted->pixels) + y * converted->pitch;
        rgba.insert(rgba.end(), row, row + w * 4);
    }
    SDL_FreeSurface(converted);
    return rgba;
}

// Pixels whose colour differs (alpha left out: the window's surface has none).
int differingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    // Frames of different size have no pixel-by-pixel match; -1 keeps that apart from 0, which
    // means equal.
    if (a.size() != b.size()) {
        return -1;
    }
    int differ = 0;
    for (std::size_t i = 0; i < a.size(); i += 4) {
        differ += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
    }
    return differ;
}

// Turned, half see-through and additive pictures over a coloured background.
engine::Node* battleLikeScene() {
    engine::Node* root = engine::LayerColor::create(Color4B(20, 40, 90, 255));
    const Color4B colours[] = {Color4B(255, 0, 0, 255), Color4B(0, 255, 0, 128),
                               Color4B(90, 90, 255, 255)};
    for (int i = 0; i < 3; ++i) {
        Sprite* s = Sprite::createWithTexture(solid(4, 4, colours[i]));
        s->setScale(120);
        s->setRotation(25.0f * i);
        // Each picture is 480 units wide and its centre is only 250 across and 300 up from the one
        // before, so they overlap and the result depends on draw order and blending. The first is
        // not turned.
        s->setPosition(300.0f + 250 * i, 700.0f + 300 * i);
        s->setBlendFunc(i == 2 ? BlendFunc::ADDITIVE_ONE : BlendFunc::NORMAL);
        root->addChild(s);
    }
    return root;
}

struct WindowPathCase {
    const char* name;
    bool ownRasterizer;     // as createForWindow is asked
    const char* variable;   // VANTOR_RASTERIZER, null: unset
    bool intoWindowSurface; // our rasterizer's frame copied into the window
};

class WindowPaths : public WindowBackendTest,
                    public ::testing::WithParamInterface<WindowPathCase> {};

TEST_P(WindowPaths, ShowTheSamePixelsAsTheOffscreenBackend) {
    const WindowPathCase& c = GetParam();
    // Stands before the backend is made, so that the variable is already in force when
    // createForWindow chooses its path.
    testsupport::ScopedEnv variable("VANTOR_RASTERIZER", c.variable);
    {
        auto backend = SdlRenderBackend::createForWindow(window, false, c.ownRasterizer);
        ASSERT_NE(backend, nullptr);
        EXPECT_EQ(backend->drawsIntoWindowSurface(), c.intoWindowSurface);
        auto offscreen = SdlRenderBackend::createOffscreen(300, 192);
        ASSERT_NE(offscreen, nullptr);
        // The frames must not differ in a single pixel, so the reference is drawn by the same
        // rasterizer as the window. The flag serves here because only our rasterizer's frame is
        // copied into the surface.
        offscreen->setUseOwnRasterizer(c.intoWindowSurface);
        Renderer renderer;
        battleLikeScene()->visit(renderer);
        backend->render(renderer);
        offscreen->render(renderer);

        std::vector<uint8_t> drawn, expected;
        int w = 0, h = 0, ew = 0, eh = 0;
        ASSERT_TRUE(backend->readPixels(drawn, w, h));
        ASSERT_TRUE(offscreen->readPixels(expected, ew, eh));
        ASSERT_EQ(w, ew);
        ASSERT_EQ(h, eh);
        EXPECT_EQ(differingPixels(drawn, expected), 0);
        // Checks the window itself: readPixels could return the right frame while the window still
        // shows an older one.
        const std::vector<uint8_t> shown = shownInWindow(window, w, h);
        EXPECT_EQ(differingPixels(shown, expected), 0) << "the window shows another frame";
        // Not an empty frame: the red picture is there (its centre at design 300, 700).
        const uint8_t* middle = &shown[(static_cast<std::size_t>(192 - 70) * 300 + 96 + 30) * 4];
        expectColour(Color4B(middle[0], middle[1], middle[2], 255), kRed, "red picture");
    }
    engine::Director::destroyInstance();
}

// The last case asks for our rasterizer, but the variable set to sdl must win over the argument.
INSTANTIATE_TEST_SUITE_P(
    Paths, WindowPaths,
    ::testing::Values(WindowPathCase{"ownRasterizer", true, nullptr, true},
                      WindowPathCase{"sdlAsked", false, nullptr, false},
                      WindowPathCase{"sdlFromTheEnvironment", true, "sdl", false}),
    [](const ::testing::TestParamInfo<WindowPathCase>& info) { return info.param.name; });

TEST_F(WindowBackendTest, AResizedWindowGetsAFrameOfItsNewSize) {
    {
        auto backend = SdlRenderBackend::createForWindow(window);
        ASSERT_NE(backend, nullptr);
        // With the default arguments our rasterizer draws, the path whose frame has to follow the
        // window's size by itself.
        ASSERT_TRUE(backend->drawsIntoWindowSurface());
        Renderer renderer;
        battleLikeScene()->visit(renderer);
        backend->render(renderer);
        SDL_SetWindowSize(window, 192, 300);
        backend->render(renderer); // shown clipped; the next frame is drawn at the new size
        backend->render(renderer);

        std::vector<uint8_t> drawn, expected;
        int w = 0, h = 0;
        ASSERT_TRUE(backend->readPixels(drawn, w, h));
        EXPECT_EQ(w, 192);
        EXPECT_EQ(h, 300);
        // Now 300 / 1920 = 0.15625 is the smaller scale, so the design is 168.75 pixels wide and
        // begins at (192 - 168.75) / 2 = 11.625.
        EXPECT_NEAR(backend->getViewport().origin.x, (192 - 1080 * 300.0 / 1920) / 2, 1e-3);
        auto offscreen = SdlRenderBackend::createOffscreen(192, 300);
        ASSERT_NE(offscreen, nullptr);
        offscreen->render(renderer);
        ASSERT_TRUE(offscreen->readPixels(expected, w, h));
        EXPECT_EQ(differingPixels(drawn, expected), 0);
        EXPECT_EQ(differingPixels(shownInWindow(window, w, h), expected), 0);
    }
    engine::Director::destroyInstance();
}

} // namespace

// Texture coordinates far outside the picture: a whole-screen quad of a 4 x 4 picture whose
// sixteen texels differ, u given per corner (bottom-left, bottom-right, top-left, top-right).
struct WildUvCase {
    const char* name;
    float u[4];
    bool repeat;
    BlendFunc blend; // DISABLE takes the general path, NORMAL on white the sprite fast path
    int column;      // the picture column every pixel shows; -1: any
};

class OffscreenWildUv : public OffscreenTest, public ::testing::WithParamInterface<WildUvCase> {
protected:
    // Red tells the column and green the row, in steps of 60 from 40 to 220. No texel is black, so
    // a pixel left at the clear colour matches none of them.
    static Color4B texel(int column, int row) {
        return Color4B(static_cast<uint8_t>(40 + 60 * column), static_cast<uint8_t>(40 + 60 * row),
                       7, 255);
    }
};

TEST_P(OffscreenWildUv, ShowOnlyThePicturesOwnTexels) {
    const WildUvCase& c = GetParam();
    std::vector<uint8_t> rgba;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            const Color4B t = texel(column, row);
            rgba.insert(rgba.end(), {t.r, t.g, t.b, t.a});
        }
    }
    Texture2D* picture = Texture2D::createWithPixels(4, 4, rgba);
    Texture2D::TexParams params;
    // With nearest sampling each pixel shows one texel unmixed, which is why the comparison below
    // can be exact.
    params.minFilter = params.magFilter = Texture2D::Filter::NEAREST;
    params.wrapS = params.wrapT = c.repeat ? Texture2D::Wrap::REPEAT : Texture2D::Wrap::CLAMP;
    picture->setTexParameters(params);
    auto backend = SdlRenderBackend::createOffscreen(108, 192);
    ASSERT_NE(backend, nullptr);
    Renderer renderer;
    engine::Vertex corners[4];
    for (int i = 0; i < 4; ++i) {
        corners[i].x = (i % 2) ? 1080.0f : 0.0f;
        corners[i].y = (i < 2) ? 0.0f : 1920.0f;
        corners[i].u = c.u[i];
        corners[i].v = (i < 2) ? 1.0f : 0.0f;
        corners[i].color = Color4B(255, 255, 255, 255);
    }
    renderer.addQuad(picture, c.blend, corners);
    backend->render(renderer);
    backend->readPixels(_pixels, _w, _h);
    for (int y = 0; y < _h; ++y) {
        // v stays ordinary in each case, so the picture row is known: a frame of 192 rows gives
        // each texel 48, and y = 47 is still row 0 while y = 48 is row 1.
        const int row = y * 4 / _h;
        for (int x = 0; x < _w; ++x) {
            const Color4B p = pixel(x, y);
            bool known = false;
            for (int column = 0; column < 4; ++column) {
                const Color4B t = texel(column, row);
                const bool same = p.r == t.r && p.g == t.g && p.b == t.b;
                // With column -1 a texel from anywhere in the right picture row will do; otherwise
                // it must also come from the named column.
                known = known || (same && (c.column < 0 || column == c.column));
            }
            ASSERT_TRUE(known) << "pixel " << x << ", " << y << " is (" << int(p.r) << ", "
                               << int(p.g) << ", " << int(p.b) << ")";
        }
    }
}

// Comparisons with this value are false, so a clamp made of plain less-than and greater-than tests
// lets it through.
const float kNan = std::nanf("");

// Clamped cases far to one side must show the edge column, 3 or 0. In the steep ones u moves by
// 1e6 / 108, over 9,000 pictures per pixel, so the column is left open. Near 1e6 floats are 1/16
// apart, so the repeated case still spans one picture, but in steps too coarse to name the column
// of each pixel.
INSTANTIATE_TEST_SUITE_P(
    Cases, OffscreenWildUv,
    ::testing::Values(
        WildUvCase{"farRight", {1e6f, 1e6f, 1e6f, 1e6f}, false, BlendFunc::NORMAL, 3},
        WildUvCase{"farLeft", {-1e6f, -1e6f, -1e6f, -1e6f}, false, BlendFunc::NORMAL, 0},
        WildUvCase{"farRightGeneralPath", {1e6f, 1e6f, 1e6f, 1e6f}, false, BlendFunc::DISABLE, 3},
        WildUvCase{"steepAcrossTheRow", {0, 1e6f, 0, 1e6f}, false, BlendFunc::NORMAL, -1},
        WildUvCase{"steepBothWays", {-1e30f, 1e30f, 1e30f, -1e30f}, false, BlendFunc::NORMAL, -1},
        WildUvCase{"notANumber", {kNan, kNan, kNan, kNan}, false, BlendFunc::NORMAL, 0},
        WildUvCase{
            "repeatedFarAway", {1e6f, 1e6f + 1, 1e6f, 1e6f + 1}, true, BlendFunc::NORMAL, -1},
        WildUvCase{"repeatedSteep", {-1e30f, 1e30f, -1e30f, 1e30f}, true, BlendFunc::NORMAL, -1}),
    [](const ::testing::TestParamInfo<WildUvCase>& info) { return info.param.name; });

TEST_F(OffscreenTest, ColoursThatChangeAcrossASliverOfAPixelStayInItsColumn) {
    // A sliver 0.002 pixels wide around pixel column 10, black at its long edge and white at
    // its tip: the colour changes by 100,000 per pixel across the row.
    auto backend = SdlRenderBackend::createOffscreen(108, 192);
    ASSERT_NE(backend, nullptr);
    Renderer renderer;
    engine::Vertex v[3];
    // At scale 0.1 these are pixels 10.499 and 10.501, on either side of column 10's centre at
    // 10.5. A colour worked out even a fraction of a pixel outside the sliver would lie far beyond
    // 0 to 255.
    const float xs[3] = {104.99f, 104.99f, 105.01f};
    const float ys[3] = {0, 1920, 960};
    for (int i = 0; i < 3; ++i) {
        v[i].x = xs[i];
        v[i].y = ys[i];
        v[i].color = i == 2 ? Color4B(255, 255, 255, 255) : Color4B(0, 0, 0, 255);
    }
    static const uint32_t kTri[3] = {0, 1, 2};
    // With blending disabled, whatever is written replaces the black, so a stray pixel in a
    // neighbouring column shows at full strength.
    renderer.addTriangles(nullptr, BlendFunc::DISABLE, v, 3, kTri, 3);
    backend->render(renderer);
    backend->readPixels(_pixels, _w, _h);
    // Each row is checked in the columns next to the sliver; what column 10 itself shows is left
    // open.
    for (int y = 0; y < _h; ++y) {
        expectColour(pixel(9, y), Color4B(0, 0, 0, 255), "left of the sliver");
        expectColour(pixel(11, y), Color4B(0, 0, 0, 255), "right of the sliver");
    }
}
