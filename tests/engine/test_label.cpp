/*
 * Checks text turned into pixels first, then the labels that show those pixels. The first fixture
 * calls the static rasterizer directly and measures the alpha of the returned image; the second
 * creates labels in a fresh engine, visits them into its own Renderer and measures the recorded
 * vertices. Both put the test assets on the FileUtils search path before a test. Afterwards they
 * purge the rasterizer cache and destroy FileUtils, because that state is process-wide and would
 * carry over into the next test.
 */
#include "scene/TextRasterizer.h"

#include "core/FileUtils.h"
#include "render/Renderer.h"
#include "scene/Label.h"
#include "scene/Texture2D.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

using namespace engine;

namespace {

const char* const kFont = "fonts/DejaVuSans.ttf";

class TextRasterizerTest : public ::testing::Test {
protected:
    void SetUp() override { FileUtils::getInstance()->addSearchPath(VANTOR_TEST_ASSETS, true); }
    void TearDown() override {
        TextRasterizer::purgeCache();
        FileUtils::destroyInstance();
    }

    // Adds up the alpha bytes, which sit at offset 3 of each four-byte pixel: two opaque pixels
    // and one at alpha 128 give 638. An empty image gives 0.
    static long ink(const TextRasterizer::Image& image) {
        long sum = 0;
        for (std::size_t i = 3; i < image.rgba.size(); i += 4) {
            sum += image.rgba[i];
        }
        return sum;
    }
};

TEST_F(TextRasterizerTest, RealTextHasSizeAndInk) {
    TextRasterizer::Image image;
    ASSERT_TRUE(TextRasterizer::rasterize(kFont, 40, "Vantor 100 %", TextRasterizer::Align::LEFT, 0,
                                          image));
    EXPECT_GT(image.width, 100);
    EXPECT_GE(image.height, 40);
    // The loop below reads up to i + 3 in steps of four, so a wrong buffer size has to stop the
    // test here.
    ASSERT_EQ(image.rgba.size(), static_cast<std::size_t>(image.width * image.height * 4));
    // Partly covered pixels count by their alpha; the bound equals 100 opaque pixels.
    EXPECT_GT(ink(image), 255L * 100) << "some pixels are covered";
    // Pixels are white; the colour comes from the label when it is drawn.
    for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
        if (image.rgba[i + 3] > 0) {
            ASSERT_EQ(image.rgba[i], 255);
            ASSERT_EQ(image.rgba[i + 1], 255);
            ASSERT_EQ(image.rgba[i + 2], 255);
        }
    }
}

TEST_F(TextRasterizerTest, SizeFollowsFontSizeAndLines) {
    TextRasterizer::Image small, big, twoLines, wrapped;
    ASSERT_TRUE(TextRasterizer::rasterize(kFont, 20, "abc", TextRasterizer::Align::LEFT, 0, small));
    ASSERT_TRUE(TextRasterizer::rasterize(kFont, 60, "abc", TextRasterizer::Align::LEFT, 0, big));
    ASSERT_TRUE(
        TextRasterizer::rasterize(kFont, 20, "abc\nabc", TextRasterizer::Align::LEFT, 0, twoLines));
    ASSERT_TRUE(TextRasterizer::rasterize(kFont, 20, "one two three four five",
                                          TextRasterizer::Align::CENTER, 80, wrapped));
    // The font is three times as large, but only more than twice the extent is asked for, which
    // leaves room for rounding to whole pixels.
    EXPECT_GT(big.width, small.width * 2);
    EXPECT_GT(big.height, small.height * 2);
    EXPECT_GE(twoLines.height, small.height * 2 - 2);
    EXPECT_LE(wrapped.width, 80);
    // Higher than two single lines, so the 80 pixel limit must have broken the text more than
    // once.
    EXPECT_GT(wrapped.height, small.height * 2);
}

TEST_F(TextRasterizerTest, EmptyTextIsAnEmptyImage) {
    testsupport::LogCapture logs;
    TextRasterizer::Image image;
    // A stale width shows that rasterize resets the image it is given, even when there is nothing
    // to draw.
    image.width = 7;
    EXPECT_TRUE(TextRasterizer::rasterize(kFont, 30, "", TextRasterizer::Align::LEFT, 0, image));
    EXPECT_EQ(image.width, 0);
    EXPECT_TRUE(image.rgba.empty());
    EXPECT_TRUE(logs.lines.empty());
}

TEST_F(TextRasterizerTest, MissingOrBrokenFontFailsWithALogLine) {
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file("broken.ttf"), "not a font at all");
    testsupport::writeFile(dir.file("empty.ttf"), "");
    for (const std::string& font :
         {std::string("fonts/NoSuchFont.ttf"), dir.file("broken.ttf"), dir.file("empty.ttf")}) {
        // A new capture per font, so a line logged for an earlier font cannot satisfy the check
        // for this one.
        testsupport::LogCapture logs;
        TextRasterizer::Image image;
        EXPECT_FALSE(
            TextRasterizer::rasterize(font, 30, "text", TextRasterizer::Align::LEFT, 0, image))
            << font;
        EXPECT_EQ(image.width, 0);
        EXPECT_TRUE(logs.contains(font)) << font;
    }
}

// Labels in a fresh engine with the built assets on the search path.
class LabelTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        FileUtils::getInstance()->addSearchPath(VANTOR_TEST_ASSETS, true);
    }
    void TearDown() override {
        // The recorded commands hold texture pointers, so they are dropped before the engine goes
        // down in the base TearDown.
        renderer.clear();
        TextRasterizer::purgeCache();
        FileUtils::destroyInstance();
        EngineFixture::TearDown();
    }

    // Bounds of what the label drew, in design points.
    Rect drawnBounds() const {
        // The limits start inverted so that the first vertex replaces them. With no vertices the
        // result has a negative size, so call this only after something was drawn.
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (const Vertex& v : renderer.vertices()) {
            minX = std::min(minX, v.x);
            maxX = std::max(maxX, v.x);
            minY = std::min(minY, v.y);
            maxY = std::max(maxY, v.y);
        }
        return Rect(minX, minY, maxX - minX, maxY - minY);
    }

    Renderer renderer;
};

TEST_F(LabelTest, TextBecomesATexturedQuadOfItsSize) {
    Label* label = Label::createWithTTF("100 %", kFont, 40);
    ASSERT_NE(label, nullptr);
    ASSERT_NE(label->getTexture(), nullptr);
    const Size size = label->getContentSize();
    EXPECT_GT(size.width, 60);
    EXPECT_GE(size.height, 40);
    EXPECT_EQ(label->getTexture()->getContentSize(), size);

    label->setPosition(540, 960);
    label->setTextColor(Color4B(255, 255, 0, 255));
    label->setOpacity(128);
    label->visit(renderer);
    ASSERT_EQ(renderer.commands().size(), 1u);
    EXPECT_EQ(renderer.commands()[0].texture, label->getTexture());
    const Rect drawn = drawnBounds();
    // No anchor was set, and the label is centred on its position by default, so the middle of the
    // quad lands on (540, 960).
    EXPECT_FLOAT_EQ(drawn.getMidX(), 540);
    EXPECT_FLOAT_EQ(drawn.getMidY(), 960);
    EXPECT_FLOAT_EQ(drawn.size.width, size.width);
    // The opacity scales the alpha of the text colour: 255 * 128 / 255 = 128. The colour channels
    // stay as set.
    EXPECT_EQ(renderer.vertices()[0].color, Color4B(255, 255, 0, 128));
}

TEST_F(LabelTest, NewTextChangesTheSize) {
    Label* label = Label::createWithSystemFont("9.9", "Arial", 30);
    ASSERT_NE(label, nullptr);
    const float narrow = label->getContentSize().width;
    label->setString("10.0 seconds left");
    EXPECT_GT(label->getContentSize().width, narrow * 2);
    EXPECT_EQ(label->getString(), "10.0 seconds left");
    // Empty text drops the texture and the size from the longer string, and a label without a
    // texture adds no draw command.
    label->setString("");
    EXPECT_EQ(label->getTexture(), nullptr);
    EXPECT_EQ(label->getContentSize(), Size::ZERO);
    label->visit(renderer);
    EXPECT_TRUE(renderer.commands().empty());
}

TEST_F(LabelTest, TextIsAlignedInsideItsBox) {
    Label* label = Label::createWithTTF("ok", kFont, 30, Size(400, 200), TextHAlignment::RIGHT,
                                        TextVAlignment::BOTTOM);
    ASSERT_NE(label, nullptr);
    // With a box given, the content size is the box and not the text inside it.
    EXPECT_EQ(label->getContentSize(), Size(400, 200));
    // The anchor at the lower left puts the box at x 0..400, y 0..200, so its edges can be
    // compared directly with the drawn bounds.
    label->setAnchorPoint(Vec2(0, 0));
    label->visit(renderer);
    Rect drawn = drawnBounds();
    EXPECT_FLOAT_EQ(drawn.getMaxX(), 400);
    EXPECT_FLOAT_EQ(drawn.getMinY(), 0);

    // drawnBounds spans whatever the renderer holds; without this the right-aligned quad of the
    // first visit would be measured too.
    renderer.clear();
    label->setAlignment(TextHAlignment::CENTER, TextVAlignment::TOP);
    label->visit(renderer);
    drawn = drawnBounds();
    EXPECT_NEAR(drawn.getMidX(), 200, 0.5f);
    EXPECT_FLOAT_EQ(drawn.getMaxY(), 200);
}

TEST_F(LabelTest, BoxesPastAnyScreenAreHeldAndTheTextStillShows) {
    // A layout once gave a text box 1e38 wide; the wrap width did not fit an int.
    Label* plain = Label::createWithTTF("ok go", kFont, 30);
    ASSERT_NE(plain, nullptr);
    // The size of the text without a box is the reference for the cases below.
    const Size text = plain->getContentSize();
    struct Case {
        const char* name;
        float width;
        float shownWidth;
    };
    // Widths too large are held at 65536; 3e9 is already past the largest 32-bit int, 2147483647.
    // Not-a-number and negative widths act as no width at all, so the label is as wide as its
    // text.
    const Case cases[] = {{"infinite", std::numeric_limits<float>::infinity(), 65536},
                          {"1e38", 1e38f, 65536},
                          {"3e9", 3e9f, 65536},
                          {"not a number", std::nanf(""), text.width},
                          {"negative", -5, text.width}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Label* label = Label::createWithTTF("ok go", kFont, 30, Size(c.width, 0));
        ASSERT_NE(label, nullptr);
        ASSERT_NE(label->getTexture(), nullptr);
        EXPECT_EQ(label->getTexture()->getContentSize(), text) << "one line, as with no box";
        EXPECT_FLOAT_EQ(label->getContentSize().width, c.shownWidth);
        // The height now gets the same extreme value, and the text must still come out as one
        // unwrapped line.
        label->setDimensions(c.width, c.width);
        EXPECT_EQ(label->getTexture()->getContentSize(), text);
    }
}

TEST_F(LabelTest, MissingFontGivesNullAndALogLine) {
    testsupport::LogCapture logs;
    EXPECT_EQ(Label::createWithTTF("text", "fonts/Missing.ttf", 30), nullptr);
    EXPECT_TRUE(logs.contains("fonts/Missing.ttf"));

    Label* label = Label::createWithTTF("text", kFont, 30);
    ASSERT_NE(label, nullptr);
    const Size before = label->getContentSize();
    // The refused call also asks for size 60 instead of 30, so an unchanged content size shows
    // that neither the font nor its size was taken over.
    EXPECT_FALSE(label->setTTFFont("fonts/Missing.ttf", 60));
    EXPECT_EQ(label->getContentSize(), before) << "the label keeps its font";
}

TEST_F(LabelTest, SystemFontLabelWithoutTheFontShowsNothing) {
    FileUtils::destroyInstance(); // no assets: the default font is nowhere
    testsupport::LogCapture logs;
    Label* label = Label::createWithSystemFont("5.0", "Arial", 30);
    // Unlike createWithTTF, which returns null for a missing font, this factory still returns a
    // label; it just has no texture.
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getTexture(), nullptr);
    EXPECT_TRUE(logs.contains(Label::kDefaultFont));
    label->visit(renderer);
    EXPECT_TRUE(renderer.commands().empty());
}

} // namespace
