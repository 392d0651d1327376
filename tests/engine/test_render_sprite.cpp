/*
 * Builds small scene trees by hand, visits them with a Renderer and compares the recorded vertices
 * and commands with numbers worked out in advance, so no window or screenshot is involved.
 * Positions are checked through parent and sprite transforms, then texture coordinates for flips
 * and rotated sheet frames, then vertex colours and skipped draws. The last tests change or fail
 * to load a sprite's picture and look at its size, its texture and the log. Vertices are read by
 * index in the order bottom-left, bottom-right, top-left, top-right, so a new corner order in the
 * renderer would break these expectations.
 */
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

#include "render/Renderer.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrame.h"
#include "scene/SpriteFrameCache.h"
#include "scene/Texture2D.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::Color3B;
using engine::Color4B;
using engine::Mat4;
using engine::Node;
using engine::Rect;
using engine::Renderer;
using engine::Size;
using engine::Sprite;
using engine::Texture2D;
using engine::Vec2;
using engine::Vertex;

// Opaque white pixels, four bytes each: 100 x 50 needs 20000 bytes. The byte count has to match
// the size, because createWithPixels returns null otherwise, as the last test here shows with 15
// bytes for 2 x 2.
Texture2D* blankTexture(int w, int h) {
    return Texture2D::createWithPixels(w, h, std::vector<uint8_t>(w * h * 4, 255));
}

// The sprite's quad as drawn: corners BL, BR, TL, TR in design coordinates (no projection).
std::vector<Vertex> drawnQuad(Node* root) {
    // A new Renderer per call keeps quads of earlier visits out of the result, so callers can
    // expect exactly four vertices. The vertices are returned by value because the renderer dies
    // with this function.
    Renderer renderer;
    root->visit(renderer);
    return renderer.vertices();
}

// One placement of a 100 x 50 sprite under a parent, with the four corners it should produce. The
// corners are in root coordinates, after both the sprite's and the parent's transform.
struct PlacementCase {
    const char* name;
    Vec2 position;
    Vec2 anchor;
    float scale;
    // Degrees, clockwise with y pointing up: at 90 the bottom-right corner, 100 to the right of
    // the anchor, ends up 100 below it.
    float rotation;
    Vec2 parentPosition;
    float parentScale;
    Vec2 bottomLeft, bottomRight, topLeft, topRight;
};

class SpritePlacement : public EngineFixture,
                        public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(SpritePlacement, CornersLandWhereTheTransformPutsThem) {
    const PlacementCase& c = GetParam();
    Node* parent = Node::create();
    // The parent has no picture of its own, so it adds a transform but no vertices to the four
    // expected below.
    parent->setPosition(c.parentPosition);
    parent->setScale(c.parentScale);
    Sprite* sprite = Sprite::createWithTexture(blankTexture(100, 50));
    sprite->setPosition(c.position);
    sprite->setAnchorPoint(c.anchor);
    sprite->setScale(c.scale);
    sprite->setRotation(c.rotation);
    parent->addChild(sprite);

    const std::vector<Vertex> q = drawnQuad(parent);
    // Stops the test here on a wrong count, since the loop indexes q[0] to q[3].
    ASSERT_EQ(q.size(), 4u);
    const Vec2 expected[4] = {c.bottomLeft, c.bottomRight, c.topLeft, c.topRight};
    for (int i = 0; i < 4; ++i) {
        // A tolerance is used because the sine and cosine of a quarter turn are not exact in
        // floating point.
        EXPECT_NEAR(q[i].x, expected[i].x, 1e-3) << c.name << " corner " << i;
        EXPECT_NEAR(q[i].y, expected[i].y, 1e-3) << c.name << " corner " << i;
    }
}

// Worked corners: centred starts at 200 - 0.5 * 100 = 150 and 300 - 0.5 * 50 = 275. With scale 2
// and a corner anchor the right edge is 200 + 2 * 100 = 400. Inside the half-size parent at (10,
// 20) the far corner is 10 + 0.5 * 100 = 60 and 20 + 0.5 * 50 = 45.
INSTANTIATE_TEST_SUITE_P(Sprites, SpritePlacement,
                         ::testing::Values(PlacementCase{"centred",
                                                         {200, 300},
                                                         {0.5f, 0.5f},
                                                         1,
                                                         0,
                                                         {0, 0},
                                                         1,
                                                         {150, 275},
                                                         {250, 275},
                                                         {150, 325},
                                                         {250, 325}},
                                           PlacementCase{"cornerAnchorScaled",
                                                         {200, 300},
                                                         {0, 0},
                                                         2,
                                                         0,
                                                         {0, 0},
                                                         1,
                                                         {200, 300},
                                                         {400, 300},
                                                         {200, 400},
                                                         {400, 400}},
                                           PlacementCase{"topRightAnchor",
                                                         {200, 300},
                                                         {1, 1},
                                                         1,
                                                         0,
                                                         {0, 0},
                                                         1,
                                                         {100, 250},
                                                         {200, 250},
                                                         {100, 300},
                                                         {200, 300}},
                                           PlacementCase{"clockwiseQuarterTurn",
                                                         {200, 300},
                                                         {0, 0},
                                                         1,
                                                         90,
                                                         {0, 0},
                                                         1,
                                                         {200, 300},
                                                         {200, 200},
                                                         {250, 300},
                                                         {250, 200}},
                                           PlacementCase{"insideScaledParent",
                                                         {0, 0},
                                                         {0, 0},
                                                         1,
                                                         0,
                                                         {10, 20},
                                                         0.5f,
                                                         {10, 20},
                                                         {60, 20},
                                                         {10, 45},
                                                         {60, 45}}),
                         [](const ::testing::TestParamInfo<PlacementCase>& info) {
                             // The case name becomes part of the test name, so it must be unique
                             // in this list and made of letters, digits or underscores.
                             return info.param.name;
                         });

class SpriteTest : public EngineFixture {};

TEST_F(SpriteTest, FlipsMirrorTheTextureCoordinatesNotTheGeometry) {
    // The area covers u from 25 / 100 = 0.25 to 75 / 100 = 0.75 and v from 0 to 25 / 50 = 0.5.
    // With v counted from the picture's top row, the unflipped bottom-left corner gets v = 0.5.
    Sprite* sprite = Sprite::createWithTexture(blankTexture(100, 50), Rect(25, 0, 50, 25));
    sprite->setAnchorPoint(Vec2(0, 0));
    struct Case {
        bool x, y;
        float u0, v0; // texture coordinates of the bottom-left corner
    };
    const Case cases[] = {{false, false, 0.25f, 0.5f},
                          {true, false, 0.75f, 0.5f},
                          {false, true, 0.25f, 0.0f},
                          {true, true, 0.75f, 0.0f}};
    for (const Case& c : cases) {
        // One sprite serves all cases, so both flags are set each time and nothing carries over
        // from the previous case.
        sprite->setFlippedX(c.x);
        sprite->setFlippedY(c.y);
        const std::vector<Vertex> q = drawnQuad(sprite);
        ASSERT_EQ(q.size(), 4u);
        // The outer corners stay at 0 and 50 in every case: a flip may swap u or v but must not
        // move the quad.
        EXPECT_FLOAT_EQ(q[0].x, 0);
        EXPECT_FLOAT_EQ(q[3].x, 50);
        EXPECT_FLOAT_EQ(q[0].u, c.u0) << c.x << c.y;
        EXPECT_FLOAT_EQ(q[0].v, c.v0) << c.x << c.y;
    }
}

TEST_F(SpriteTest, RotatedTrimmedFrameIsShownUprightInItsOriginalBox) {
    // Stored 16 x 32 in a 64 x 32 sheet, turned clockwise: upright it is 32 x 16, trimmed
    // from 40 x 40 and moved right and down by 4.
    engine::SpriteFrame* frame = engine::SpriteFrame::createWithTexture(
        blankTexture(64, 32), Rect(16, 0, 16, 32), true, Vec2(4, -4), Size(40, 40));
    Sprite* sprite = Sprite::createWithSpriteFrame(frame);
    sprite->setAnchorPoint(Vec2(0, 0));
    EXPECT_EQ(sprite->getContentSize(), Size(40, 40));
    const std::vector<Vertex> q = drawnQuad(sprite);
    ASSERT_EQ(q.size(), 4u);
    EXPECT_FLOAT_EQ(q[0].x, 8); // (40 - 32) / 2 + 4
    EXPECT_FLOAT_EQ(q[0].y, 8); // (40 - 16) / 2 - 4
    // The upright picture is 32 x 16, so the top-right corner is 8 + 32 = 40 and 8 + 16 = 24.
    // Using the stored 16 x 32 size instead would give other numbers.
    EXPECT_FLOAT_EQ(q[3].x, 40);
    EXPECT_FLOAT_EQ(q[3].y, 24);
    // The picture's top-left lies at the stored area's top-right.
    EXPECT_FLOAT_EQ(q[2].u, 0.5f);
    EXPECT_FLOAT_EQ(q[2].v, 0.0f);
    // Its bottom-left at the stored top-left.
    EXPECT_FLOAT_EQ(q[0].u, 0.25f);
    EXPECT_FLOAT_EQ(q[0].v, 0.0f);
    EXPECT_TRUE(sprite->isFrameDisplayed(frame));
}

TEST_F(SpriteTest, CascadedOpacityAndColourReachTheVertexColours) {
    Node* parent = Node::create();
    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    parent->setOpacity(128);
    parent->setColor(Color3B(255, 0, 128));
    Sprite* child = Sprite::createWithTexture(blankTexture(4, 4));
    child->setOpacity(128);
    parent->addChild(child);
    Renderer renderer;
    parent->visit(renderer);
    ASSERT_EQ(renderer.vertices().size(), 4u);
    for (const Vertex& v : renderer.vertices()) {
        // Alpha is 128 * 128 / 255, about 64. The child sets no colour, and the result equals the
        // parent's colour.
        EXPECT_EQ(v.color, Color4B(255, 0, 128, 64));
    }

    parent->setCascadeOpacityEnabled(false);
    // Empties the renderer so that index 0 below belongs to the new visit. With cascading off, the
    // child's own 128 arrives undivided by the parent's.
    renderer.clear();
    parent->visit(renderer);
    EXPECT_EQ(renderer.vertices()[0].color.a, 128);

    // Fully transparent normal sprites are skipped; additive "one, one" ones still add.
    child->setOpacity(0);
    renderer.clear();
    parent->visit(renderer);
    EXPECT_TRUE(renderer.commands().empty());
    child->setBlendFunc(engine::BlendFunc::ADDITIVE_ONE);
    // No clear is needed before this visit, as the previous one was just shown to leave no
    // commands.
    parent->visit(renderer);
    ASSERT_EQ(renderer.commands().size(), 1u);
    EXPECT_EQ(renderer.commands()[0].blend, engine::BlendFunc::ADDITIVE_ONE);
}

TEST_F(SpriteTest, PictureChangesKeepTheSpriteConsistent) {
    Sprite* sprite = Sprite::create();
    Renderer renderer;
    sprite->visit(renderer);
    EXPECT_TRUE(renderer.commands().empty()); // empty sprite draws nothing

    Texture2D* wide = blankTexture(80, 20);
    // Setting a whole texture also resets the area and the content size to the full picture;
    // setting an area afterwards shrinks the content size to that area.
    sprite->setTexture(wide);
    EXPECT_EQ(sprite->getContentSize(), Size(80, 20));
    EXPECT_EQ(sprite->getTextureRect(), Rect(0, 0, 80, 20));
    sprite->setTextureRect(Rect(10, 5, 30, 10));
    EXPECT_EQ(sprite->getContentSize(), Size(30, 10));

    testsupport::LogCapture logs;
    // A failed change by name returns false, logs the name and leaves the old picture in place.
    // The size is still 30 x 10 at the end, so neither failure resets the area.
    EXPECT_FALSE(sprite->setTexture("no/such/picture.png"));
    EXPECT_TRUE(logs.contains("no/such/picture.png"));
    EXPECT_EQ(sprite->getTexture(), wide);
    EXPECT_FALSE(sprite->setSpriteFrame("noSuchFrame"));
    EXPECT_TRUE(logs.contains("noSuchFrame"));
    EXPECT_EQ(sprite->getContentSize(), Size(30, 10));
}

TEST_F(SpriteTest, MissingPicturesAndFramesGiveNullAndALogLineNamingThem) {
    testsupport::LogCapture logs;
    EXPECT_EQ(Sprite::create("missing/hero.png"), nullptr);
    EXPECT_TRUE(logs.contains("missing/hero.png"));
    EXPECT_EQ(Sprite::createWithSpriteFrameName("ghost_frame.png"), nullptr);
    EXPECT_TRUE(logs.contains("ghost_frame.png"));
    EXPECT_EQ(Sprite::createWithTexture(nullptr), nullptr);
    // A 2 x 2 picture needs 2 * 2 * 4 = 16 bytes; one byte short is refused.
    EXPECT_EQ(Texture2D::createWithPixels(2, 2, std::vector<uint8_t>(15)), nullptr);
}

} // namespace
