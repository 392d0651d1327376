/*
 * Checks progress display at three levels. First radialFan and barRect are tested as plain
 * geometry in the unit square. Then a ProgressTimer is drawn into a Renderer, and its vertices,
 * indices and commands are measured instead of pixels. Last, ProgressTo and ProgressFromTo run on
 * the timer through the fixture's frames(), where one second is 60 frames, and mark() records the
 * frame at which a sequence reaches it.
 */
#include "ActionsFixture.h"

#include "actions/ProgressFromTo.h"
#include "actions/ProgressTo.h"
#include "actions/Sequence.h"
#include "render/Renderer.h"
#include "scene/ProgressGeometry.h"
#include "scene/ProgressTimer.h"
#include "scene/Sprite.h"
#include "scene/Texture2D.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <vector>

using namespace engine;
using namespace engine::progress_geometry;

namespace {

struct RadialCase {
    float percentage;
    float area;     // of the unit square
    Vec2 lastPoint; // where the sweep ends
    // Counts the centre, the start at 12 o'clock, the corners passed and the end point. Half a
    // turn passes two corners, which makes 5. At 12.5 % the end is itself the first corner and is
    // not added twice, which makes 3.
    std::size_t points;
};

class RadialFanTest : public ::testing::TestWithParam<RadialCase> {};

TEST_P(RadialFanTest, SweepsClockwiseFromTwelve) {
    const RadialCase& c = GetParam();
    const std::vector<Vec2> fan = radialFan(c.percentage);
    // Must hold before the fixed indexes below are used.
    ASSERT_EQ(fan.size(), c.points);
    EXPECT_NEAR(fanArea(fan), c.area, 1e-5f);
    // An empty fan has no first or last point to look at, so the row's lastPoint goes unused.
    if (fan.empty()) {
        return;
    }
    EXPECT_EQ(fan[0], Vec2(0.5f, 0.5f));
    EXPECT_EQ(fan[1], Vec2(0.5f, 1.0f)) << "starts at 12 o'clock";
    EXPECT_NEAR(fan.back().x, c.lastPoint.x, 1e-5f);
    EXPECT_NEAR(fan.back().y, c.lastPoint.y, 1e-5f);
}

// Zero, negative and NaN percentages must give no points at all, and 250 must give the same fan as
// 100.
INSTANTIATE_TEST_SUITE_P(
    Percentages, RadialFanTest,
    ::testing::Values(
        RadialCase{0.0f, 0.0f, {}, 0}, RadialCase{-5.0f, 0.0f, {}, 0}, RadialCase{NAN, 0.0f, {}, 0},
        // An eighth: to the top-right corner, the right half of the top edge.
        RadialCase{12.5f, 0.125f, {1.0f, 1.0f}, 3},
        // A quarter ends at 3 o'clock after the top-right corner.
        RadialCase{25.0f, 0.25f, {1.0f, 0.5f}, 4},
        // Half ends at 6 o'clock: the right half of the picture.
        RadialCase{50.0f, 0.5f, {0.5f, 0.0f}, 5}, RadialCase{75.0f, 0.75f, {0.0f, 0.5f}, 6},
        RadialCase{100.0f, 1.0f, {0.5f, 1.0f}, 7}, RadialCase{250.0f, 1.0f, {0.5f, 1.0f}, 7}));

TEST(RadialFan, QuarterCoversOnlyTheTopRightQuadrant) {
    // Clockwise means the right side fills first: every point of a 25 % fan has x >= 0.5 and
    // y >= 0.5.
    for (const Vec2& p : radialFan(25.0f)) {
        EXPECT_GE(p.x, 0.5f - 1e-6f);
        EXPECT_GE(p.y, 0.5f - 1e-6f);
    }
}

TEST(RadialFan, AreaGrowsWithThePercentage) {
    float previous = 0.0f;
    // Starts at 1 because the area must be strictly greater than the initial 0. The last step also
    // shows that a full turn, whose end point meets its start, doesn't collapse to an empty area.
    for (int p = 1; p <= 100; ++p) {
        const float area = fanArea(radialFan(static_cast<float>(p)));
        EXPECT_GT(area, previous) << p << " %";
        previous = area;
    }
}

TEST(RadialFan, OffCentreMidpointStillFillsTheWholeSquare) {
    const Vec2 centre(0.2f, 0.7f);
    EXPECT_NEAR(fanArea(radialFan(100.0f, centre)), 1.0f, 1e-5f);
    // The first quarter of the turn reaches straight right of the centre.
    const std::vector<Vec2> quarter = radialFan(25.0f, centre);
    // The percentage measures the angle, not the area. From (0.2, 0.7) a quarter turn covers a
    // rectangle 0.8 wide and 0.3 high, so its area is 0.24 and not 0.25.
    EXPECT_NEAR(quarter.back().x, 1.0f, 1e-5f);
    EXPECT_NEAR(quarter.back().y, 0.7f, 1e-5f);
    EXPECT_NEAR(fanArea(quarter), 0.8f * 0.3f, 1e-5f);
}

struct BarCase {
    const char* name;
    float percentage;
    Vec2 midpoint;
    Vec2 rate;
    Rect expected;
};

class BarRectTest : public ::testing::TestWithParam<BarCase> {};

TEST_P(BarRectTest, ShowsTheExpectedPart) {
    const BarCase& c = GetParam();
    // The rows fit this rule for each axis: size = 1 - rate * (1 - share), origin = midpoint * (1
    // - size). At 30 % with midpoint 1 and rate 1 the size is 0.3 and the origin 0.7; with rate
    // 0.5 at 0 % half the width remains. A rate of 0 keeps the axis full.
    const Rect r = barRect(c.percentage, c.midpoint, c.rate);
    EXPECT_NEAR(r.origin.x, c.expected.origin.x, 1e-6f) << c.name;
    EXPECT_NEAR(r.origin.y, c.expected.origin.y, 1e-6f) << c.name;
    EXPECT_NEAR(r.size.width, c.expected.size.width, 1e-6f) << c.name;
    EXPECT_NEAR(r.size.height, c.expected.size.height, 1e-6f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Bars, BarRectTest,
    ::testing::Values(
        BarCase{"left to right, 30 %", 30, {0, 0.5f}, {1, 0}, Rect(0, 0, 0.3f, 1)},
        BarCase{"right to left, 30 %", 30, {1, 0.5f}, {1, 0}, Rect(0.7f, 0, 0.3f, 1)},
        BarCase{"bottom to top, 40 %", 40, {0.5f, 0}, {0, 1}, Rect(0, 0, 1, 0.4f)},
        BarCase{"from the middle, 50 %", 50, {0.5f, 0.5f}, {1, 0}, Rect(0.25f, 0, 0.5f, 1)},
        BarCase{"half rate keeps half the width at 0 %", 0, {0, 0}, {0.5f, 0}, Rect(0, 0, 0.5f, 1)},
        BarCase{"both axes, 50 %", 50, {0, 0}, {1, 1}, Rect(0, 0, 0.5f, 0.5f)},
        BarCase{"empty", 0, {0, 0}, {1, 0}, Rect(0, 0, 0, 1)},
        BarCase{"full", 100, {0.3f, 0.3f}, {1, 1}, Rect(0, 0, 1, 1)},
        BarCase{"above 100 is full", 180, {0, 0}, {1, 0}, Rect(0, 0, 1, 1)},
        BarCase{"NaN is empty", NAN, {0, 0}, {1, 0}, Rect(0, 0, 0, 1)}));

// A 100 x 100 timer centred at (500, 500) in the running scene.
class ProgressTimerTest : public ActionsFixture {
protected:
    void SetUp() override {
        // Has to come first, since the scene used below belongs to the base fixture.
        ActionsFixture::SetUp();
        texture = Texture2D::createWithPixels(100, 100, std::vector<uint8_t>(100 * 100 * 4, 255));
        timer = ProgressTimer::create(Sprite::createWithTexture(texture));
        // The picture then spans 450 to 550 on both axes, the numbers the tests below compute
        // with.
        timer->setPosition(500, 500);
        scene->addChild(timer);
    }
    void TearDown() override {
        // The draw commands carry texture pointers, so they are dropped before the base fixture is
        // torn down.
        renderer.clear();
        ActionsFixture::TearDown();
    }

    void draw() {
        // Vertices of an earlier draw would otherwise be added to the measured area.
        renderer.clear();
        timer->visit(renderer);
    }
    // Adds up half the cross product of two sides for each index triple. The absolute value makes
    // the winding irrelevant, but overlapping triangles would count twice. The triangle (500,
    // 500), (500, 550), (550, 550) gives 2500 / 2 = 1250, and two of that size make the 25 %
    // quarter.
    float area() const {
        float sum = 0;
        const auto& v = renderer.vertices();
        const auto& idx = renderer.indices();
        for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
            const Vertex& a = v[idx[i]];
            const Vertex& b = v[idx[i + 1]];
            const Vertex& c = v[idx[i + 2]];
            sum += std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2;
        }
        return sum;
    }

    Renderer renderer;
    Texture2D* texture = nullptr;
    ProgressTimer* timer = nullptr;
};

TEST_F(ProgressTimerTest, RadialCoversTheSweptShareOfThePicture) {
    EXPECT_EQ(timer->getContentSize(), Size(100, 100));
    const std::vector<std::pair<float, float>> cases = {
        {0, 0}, {25, 2500}, {50, 5000}, {100, 10000}};
    for (const auto& c : cases) {
        timer->setPercentage(c.first);
        draw();
        EXPECT_NEAR(area(), c.second, 0.5f) << c.first << " %";
    }
    timer->setPercentage(0);
    draw();
    // At 0 % the timer must submit no command at all, not just triangles without area.
    EXPECT_TRUE(renderer.commands().empty());

    // A quarter is the top-right quadrant, with the picture's matching texture coordinates.
    timer->setPercentage(25);
    draw();
    ASSERT_EQ(renderer.commands().size(), 1u);
    EXPECT_EQ(renderer.commands()[0].texture, texture);
    for (const Vertex& v : renderer.vertices()) {
        EXPECT_GE(v.x, 500 - 1e-3f);
        EXPECT_GE(v.y, 500 - 1e-3f);
        // At x = 500 u is 0.5 and at x = 550 it is 1, so the picture is uncovered in place and not
        // squeezed into the swept part.
        EXPECT_NEAR(v.u, (v.x - 450) / 100, 1e-5f);
        // v runs against y: the top edge at 550 has v = 0.
        EXPECT_NEAR(v.v, 1 - (v.y - 450) / 100, 1e-5f);
    }
}

TEST_F(ProgressTimerTest, BarGrowsFromItsMidpoint) {
    timer->setType(ProgressTimer::Type::BAR);
    // Midpoint x = 0 holds the left edge still. At 30 % the bar is 30 wide and 100 high, so its
    // area is 3000 and its right edge lies at 450 + 30 = 480.
    timer->setMidpoint(Vec2(0, 0.5f));
    timer->setBarChangeRate(Vec2(1, 0));
    timer->setPercentage(30);
    draw();
    EXPECT_NEAR(area(), 3000, 0.01f);
    float maxX = 0;
    for (const Vertex& v : renderer.vertices()) {
        EXPECT_GE(v.x, 450 - 1e-3f);
        maxX = std::max(maxX, v.x);
    }
    EXPECT_FLOAT_EQ(maxX, 480);
}

TEST_F(ProgressTimerTest, OpacityAndColourComeFromTimerAndSprite) {
    timer->setPercentage(100);
    timer->setOpacity(128);
    timer->getSprite()->setColor(Color3B(255, 0, 0));
    draw();
    // Red comes from the sprite's colour and the alpha of 128 from the timer's opacity.
    EXPECT_EQ(renderer.vertices()[0].color, Color4B(255, 0, 0, 128));
    timer->setVisible(false);
    draw();
    EXPECT_TRUE(renderer.commands().empty());
}

TEST_F(ProgressTimerTest, ProgressFromToRunsOnTheFramesItsDurationSays) {
    // Must be overwritten by the action's own start value: after one frame the test expects about
    // 1.67, counted from 0 and not from 70.
    timer->setPercentage(70);
    timer->runAction(Sequence::create(ProgressFromTo::create(1.0f, 0, 100), mark("full"), nullptr));
    frames(1);
    EXPECT_NEAR(timer->getPercentage(), 100.0f / 60, 1e-3f);
    frames(29);
    EXPECT_NEAR(timer->getPercentage(), 50, 1e-3f);
    // After 59 frames the value is near 98.3, so neither the end value nor the mark may have come
    // yet.
    frames(29);
    EXPECT_LT(timer->getPercentage(), 100);
    EXPECT_TRUE(calls.empty());
    frames(1);
    // The end value is compared exactly, and the mark must follow within the same frame, number
    // 60.
    EXPECT_EQ(timer->getPercentage(), 100);
    EXPECT_EQ(calls, std::vector<std::string>{"full@60"});
}

TEST_F(ProgressTimerTest, ProgressToStartsFromTheCurrentValue) {
    timer->setPercentage(40);
    timer->runAction(ProgressTo::create(0.5f, 100));
    frames(15);
    // Half of the 30 frames covers half the way from 40 to 100, which is 70.
    EXPECT_NEAR(timer->getPercentage(), 70, 1e-3f);
    frames(15);
    EXPECT_EQ(timer->getPercentage(), 100);

    // Reversed, the action runs from 80 down to 20, whatever value the timer had before.
    timer->runAction(ProgressFromTo::create(0.5f, 20, 80)->reverse());
    frames(30);
    EXPECT_EQ(timer->getPercentage(), 20);
}

TEST_F(ProgressTimerTest, PausedTimeDoesNotCount) {
    timer->runAction(ProgressFromTo::create(1.0f, 0, 100));
    frames(30);
    timer->pause();
    // These 120 frames are twice the action's duration, so any counted pause would show as 100 %.
    frames(120);
    EXPECT_NEAR(timer->getPercentage(), 50, 1e-3f);
    timer->resume();
    frames(30);
    EXPECT_EQ(timer->getPercentage(), 100);
}

TEST_F(ProgressTimerTest, OnAnotherNodeTheActionsOnlyWait) {
    node->runAction(Sequence::create(ProgressTo::create(0.25f, 100), mark("a"),
                                     ProgressFromTo::create(0.25f, 0, 100), mark("b"), nullptr));
    frames(30);
    // On a node that is not a ProgressTimer each action still takes its 0.25 s, or 15 frames, so
    // what follows in a sequence keeps its timing.
    EXPECT_EQ(calls, (std::vector<std::string>{"a@15", "b@30"}));
    EXPECT_EQ(ProgressTimer::create(nullptr), nullptr);
}

} // namespace
