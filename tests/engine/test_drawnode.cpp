/*
 * Checks the geometry that DrawNode hands to the renderer, without drawing to a screen. Shapes
 * pile up in the node, and visit turns them into vertices, indices and commands with the node's
 * position, scale, colour and opacity applied. The tests then measure those buffers by area,
 * extent and vertex colour.
 */
#include "render/Renderer.h"
#include "scene/DrawNode.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

// Area of the triangles of the renderer's commands, in design points.
float drawnArea(const Renderer& renderer) {
    float area = 0;
    const auto& v = renderer.vertices();
    const auto& idx = renderer.indices();
    for (const auto& command : renderer.commands()) {
        // Three indices make a triangle; the i + 2 bound keeps an incomplete group at the end from
        // being read.
        for (std::size_t i = command.firstIndex; i + 2 < command.firstIndex + command.indexCount;
             i += 3) {
            const Vertex& a = v[idx[i]];
            const Vertex& b = v[idx[i + 1]];
            const Vertex& c = v[idx[i + 2]];
            // Half the cross product of two edges. The absolute value makes the winding
            // irrelevant, and overlapping triangles count separately.
            area += std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2;
        }
    }
    return area;
}

class DrawNodeTest : public EngineFixture {
protected:
    Renderer renderer;
};

TEST_F(DrawNodeTest, DotIsAFilledCircleWhereTheNodeIs) {
    DrawNode* dots = DrawNode::create();
    dots->setPosition(300, 400);
    dots->drawDot(Vec2(10, 20), 40, Color4F(0, 0.5f, 0, 0.5f));
    dots->visit(renderer);

    ASSERT_EQ(renderer.commands().size(), 1u);
    EXPECT_EQ(renderer.commands()[0].texture, nullptr);
    // A 32-gon of radius 40 covers 99.4 % of the circle.
    const float circle = kPi * 40 * 40;
    EXPECT_NEAR(drawnArea(renderer), circle, circle * 0.01f);
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const Vertex& v : renderer.vertices()) {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
        // Half of 255 is 127.5, which is rounded up to 128.
        EXPECT_EQ(v.color, Color4B(0, 128, 0, 128));
    }
    // The dot's own offset is added to the node's position: 300 + 10 = 310.
    EXPECT_NEAR((minX + maxX) / 2, 310, 0.5f);
    EXPECT_NEAR((minY + maxY) / 2, 420, 0.5f);
    EXPECT_NEAR(maxX - minX, 80, 0.5f);
}

TEST_F(DrawNodeTest, ScaleOpacityAndColourOfTheNodeApply) {
    DrawNode* dots = DrawNode::create();
    dots->setScale(2);
    dots->setOpacity(128);
    dots->setColor(Color3B(255, 0, 255));
    dots->drawSolidRect(Vec2(0, 0), Vec2(10, 5), Color4F(1, 1, 1, 1));
    dots->drawTriangle(Vec2(0, 0), Vec2(4, 0), Vec2(0, 4), Color4F(1, 0.5f, 1, 1));
    dots->visit(renderer);
    // The rectangle covers 10 * 5 = 50 and the triangle 4 * 4 / 2 = 8; doubling both axes
    // multiplies the area by 4, giving 232.
    EXPECT_NEAR(drawnArea(renderer), (50 + 8) * 4, 0.01f);
    EXPECT_EQ(renderer.vertices()[0].color, Color4B(255, 0, 255, 128));
    // Two triangles for the rectangle and one for the triangle.
    EXPECT_EQ(dots->getTriangleCount(), 3u);
}

TEST_F(DrawNodeTest, ShapesAccumulateUntilCleared) {
    DrawNode* dots = DrawNode::create();
    dots->drawDot(Vec2(0, 0), 5, Color4F(1, 0, 0, 1));
    dots->drawSolidCircle(Vec2(50, 0), 5, 0, 6, Color4F(1, 0, 0, 1));
    // The dot takes 32 segments, the circle the 6 asked for.
    EXPECT_EQ(dots->getTriangleCount(), 32u + 6u);
    // A dot of no size or a broken radius adds nothing.
    dots->drawDot(Vec2(0, 0), 0, Color4F(1, 0, 0, 1));
    dots->drawDot(Vec2(0, 0), NAN, Color4F(1, 0, 0, 1));
    dots->drawDot(Vec2(0, 0), INFINITY, Color4F(1, 0, 0, 1));
    EXPECT_EQ(dots->getTriangleCount(), 38u);
    dots->clear();
    dots->visit(renderer);
    EXPECT_TRUE(renderer.commands().empty());
}

} // namespace
