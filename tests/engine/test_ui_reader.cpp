/*
 * Builds widget trees from JSON through GUIReader and checks a complete layout, the Helper lookups
 * over a tree, and documents with faults. A document that cannot be parsed or has no usable root
 * gives null, while a fault further in costs just the field, child or animation concerned, and a
 * log line tells of it. Tests write their JSON into the fixture's assets before the read and set
 * up a LogCapture ahead of it where log lines matter. Several then add the result to the scene and
 * step it, so the tree also has to get through a frame.
 */
#include "UiFixture.h"

#include "support/LogCapture.h"
#include "ui/Button.h"
#include "ui/Helper.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/LoadingBar.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace engine;
using engine::ui::GUIReader;
using engine::ui::Helper;
using engine::ui::Widget;

namespace {

// Some details are there for the checks below: the button's pressed picture is not among the files
// the fixture writes, two widgets share the name Label_loading, and Image_bg and Button_start give
// no size, so their pictures have to supply it.
const char* const kLayout = R"({
  "version": 1,
  "root": {
    "type": "Layout", "name": "root", "size": [1080, 1920],
    "backgroundColor": [10, 20, 30], "backgroundOpacity": 128,
    "children": [
      { "type": "ImageView", "name": "Image_bg", "picture": "TestUIXLayer/bg.png",
        "position": [540, 960], "tag": 7, "children": [
          { "type": "Text", "name": "Label_loading", "text": "0 %", "fontSize": 40,
            "textColor": [255, 200, 0], "position": [10, 20], "anchor": [0, 0] },
          { "type": "Button", "name": "Button_start", "normal": "TestUIXLayer/btn.png",
            "pressed": "TestUIXLayer/btn_down.png", "title": "Go", "titleFontSize": 30,
            "position": [100, 100], "opacity": 128, "color": [255, 0, 0] }
        ] },
      { "type": "LoadingBar", "name": "ProgressBar_boss", "picture": "TestUIXLayer/bar.png",
        "percent": 40, "direction": "right", "visible": false },
      { "type": "ScrollView", "name": "ScrollView_view", "size": [1000, 800],
        "innerSize": [1000, 2400], "direction": "vertical", "children": [
          { "type": "Button", "name": "Button_01", "size": [100, 100], "position": [50, 2350],
            "enabled": false }
        ] },
      { "type": "Widget", "name": "Label_loading", "zOrder": 5 }
    ]
  }
})";

class LayoutReader : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // The pictures go into a subdirectory, which has to exist before writePng() can put files
        // there.
        std::filesystem::create_directories(assets.file("TestUIXLayer"));
        writePng("TestUIXLayer/bg.png", 1080, 1920);
        writePng("TestUIXLayer/btn.png", 300, 120);
        writePng("TestUIXLayer/bar.png", 500, 30);
    }
};

TEST_F(LayoutReader, BuildsTheWidgetTreeWithItsFields) {
    writeAsset("TestUIXLayer/TestUIXLayer.json", kLayout);
    // Has to exist before the read, because the missing pressed picture is reported while the tree
    // is being built.
    testsupport::LogCapture logs;
    Widget* root = GUIReader::getInstance()->widgetFromJsonFile("TestUIXLayer/TestUIXLayer.json");
    ASSERT_NE(root, nullptr);
    scene->addChild(root);

    // The dynamic casts here check that the "type" text led to the right class; a null result ends
    // the test before the pointer is used.
    auto* layout = dynamic_cast<ui::Layout*>(root);
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->getContentSize(), Size(1080, 1920));
    // The JSON has no field for the type of background; giving a colour is enough to make it
    // SOLID.
    EXPECT_EQ(layout->getBackGroundColorType(), ui::Layout::BackGroundColorType::SOLID);
    EXPECT_EQ(layout->getBackGroundColorOpacity(), 128);

    auto* bg = dynamic_cast<ui::ImageView*>(Helper::seekWidgetByName(root, "Image_bg"));
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->getContentSize(), Size(1080, 1920)) << "no size: the picture's";
    EXPECT_EQ(bg->getTag(), 7);
    EXPECT_EQ(bg->getPosition(), Vec2(540, 960));

    auto* button = dynamic_cast<ui::Button*>(Helper::seekWidgetByName(root, "Button_start"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getParent(), bg);
    // The size of btn.png, as the layout gives none for the button.
    EXPECT_EQ(button->getContentSize(), Size(300, 120));
    EXPECT_EQ(button->getTitleText(), "Go");
    EXPECT_FLOAT_EQ(button->getTitleFontSize(), 30);
    EXPECT_EQ(button->getOpacity(), 128);
    EXPECT_EQ(button->getColor(), Color3B(255, 0, 0));
    // The layout does not mention touch, so this is what a button gets by default.
    EXPECT_TRUE(button->isTouchEnabled());
    EXPECT_TRUE(logs.contains("TestUIXLayer/btn_down.png")) << "missing picture logged";
    // With no pressed picture to show, the highlighted button has to fall back to its normal one.
    button->setHighlighted(true);
    EXPECT_EQ(button->getShownFile(), "TestUIXLayer/btn.png");

    // The text lies below Image_bg, the root's first child, while the plain widget with the same
    // name is the root's last child and has a z order of 5. The cast to Text shows which of the
    // two was found.
    auto* text = dynamic_cast<ui::Text*>(Helper::seekWidgetByName(root, "Label_loading"));
    ASSERT_NE(text, nullptr) << "the first of two widgets of that name, depth first";
    EXPECT_EQ(text->getString(), "0 %");
    EXPECT_FLOAT_EQ(text->getFontSize(), 40);
    // The JSON gives three components, and the missing alpha becomes 255.
    EXPECT_EQ(text->getTextColor(), Color4B(255, 200, 0, 255));
    EXPECT_EQ(text->getAnchorPoint(), Vec2(0, 0));

    auto* bar = dynamic_cast<ui::LoadingBar*>(Helper::seekWidgetByName(root, "ProgressBar_boss"));
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->getPercent(), 40);
    EXPECT_EQ(bar->getDirection(), ui::LoadingBar::Direction::RIGHT);
    EXPECT_FALSE(bar->isVisible());

    auto* view = dynamic_cast<ui::ScrollView*>(Helper::seekWidgetByName(root, "ScrollView_view"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getInnerContainerSize(), Size(1000, 2400));
    Widget* inner = Helper::seekWidgetByName(view, "Button_01");
    ASSERT_NE(inner, nullptr);
    // Children listed under a scroll view go into its inner container and not into the view
    // itself. The button's y of 2350 makes sense just there: the container is 2400 high, the view
    // 800.
    EXPECT_EQ(inner->getParent(), view->getInnerContainer());
    EXPECT_FALSE(inner->isEnabled());

    EXPECT_EQ(Helper::seekWidgetByName(root, "root"), root) << "the root itself counts";
    EXPECT_EQ(Helper::seekWidgetByName(root, "Button_none"), nullptr);
    // Searching from a null root is allowed and finds nothing.
    EXPECT_EQ(Helper::seekWidgetByName(nullptr, "root"), nullptr);
    EXPECT_EQ(Helper::seekWidgetByTag(root, 7), bg);
    stepFrames(2);
}

TEST_F(UiFixture, LookupFindsDeepWidgetsAndSearchesASubtreeOnly) {
    // a -> (b -> (c -> target1), d -> target2)
    auto* a = ui::Layout::create();
    a->setName("a");
    auto* b = ui::Layout::create();
    b->setName("b");
    auto* c = ui::Widget::create();
    c->setName("c");
    auto* d = ui::Layout::create();
    d->setName("d");
    auto* t1 = ui::Widget::create();
    t1->setName("Button_x");
    auto* t2 = ui::Widget::create();
    t2->setName("Button_x");
    auto* plain = Node::create(); // plain nodes are searched through
    a->addChild(b);
    a->addChild(d);
    b->addChild(c);
    c->addChild(plain);
    plain->addChild(t1);
    d->addChild(t2);
    // t1 lies four levels down and t2 two, so a search level by level would return t2. Depth
    // first, the whole branch of b comes before d.
    EXPECT_EQ(Helper::seekWidgetByName(a, "Button_x"), t1);
    EXPECT_EQ(Helper::seekWidgetByName(d, "Button_x"), t2);
    // The search stays below its starting widget: d exists in the tree, but as a sibling of b, the
    // parent of c.
    EXPECT_EQ(Helper::seekWidgetByName(c, "d"), nullptr);
    b->setLocalZOrder(1); // d now comes first
    // Siblings are searched in z order and not in the order they were added. No frame is stepped
    // in between, so the lookup itself has to see the new order.
    EXPECT_EQ(Helper::seekWidgetByName(a, "Button_x"), t2);
}

struct BrokenLayout {
    // Serves as part of the file name and as the test's name, so it must be unique and consist of
    // letters, digits and underscores, as googletest requires.
    const char* name;
    const char* text; // null: no file at all
    // True where the root itself can be built and the fault costs something inside it or beside
    // it.
    bool rootExpected;
    const char* logged;
};

// WithParamInterface adds the parameter to a fixture that is already a googletest fixture;
// TestWithParam would bring in the Test base a second time.
class BrokenLayouts : public UiFixture, public ::testing::WithParamInterface<BrokenLayout> {};

TEST_P(BrokenLayouts, GiveTheirDefaultAndALogLineNamingTheFile) {
    const BrokenLayout& c = GetParam();
    const std::string file = std::string("Broken_") + c.name + ".json";
    // A null text leaves the file unwritten, which is different from the empty text of the "empty"
    // case.
    if (c.text) {
        writeAsset(file, c.text);
    }
    testsupport::LogCapture logs;
    Widget* root = GUIReader::getInstance()->widgetFromJsonFile(file);
    EXPECT_EQ(root != nullptr, c.rootExpected) << c.name;
    EXPECT_TRUE(logs.contains(file)) << c.name;
    EXPECT_TRUE(logs.contains(c.logged)) << c.name << ": no log line with \"" << c.logged << "\"";
    // A root that survives also has to run in the scene, so a bad value that had got into the tree
    // would meet the engine here.
    if (root) {
        scene->addChild(root);
        stepFrames(1);
    }
}

// Each level opens an object and its "children" array, and the second loop closes them in pairs,
// so the result is valid JSON whatever the depth. Two levels give {"root": {"type": "Layout",
// "children": [{"type": "Layout", "children": []}]}}.
std::string deepLayout(int levels) {
    std::string text = R"({"root": )";
    for (int i = 0; i < levels; ++i) {
        text += R"({"type": "Layout", "children": [)";
    }
    for (int i = 0; i < levels; ++i) {
        text += "]}";
    }
    return text + "}";
}
// Shallow enough for the JSON parser but past the reader's own limit, so the root is kept and the
// log says that the layout nests deeper. Both texts live at namespace scope because the cases hold
// just their c_str() pointers, which must stay valid until the tests have run.
const std::string kDeep = deepLayout(100);
// Deeper than the JSON parser goes: it gives up (by throwing, which must not escape).
const std::string kTooDeep = deepLayout(5000);

// The number cases probe different limits. 4294967297 is 2^32 + 1 and would turn into tag 1 if cut
// to 32 bits. 1e38 still fits a float, whose largest value is about 3.4e38, so a test for infinity
// would let it through and the reader needs a bound of its own. 1e400 does not fit even a double,
// so the parser refuses the document and no root comes back, whereas an oversized but readable
// number costs one field. The function at the end turns the case's name into the test's name.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenLayouts,
    ::testing::Values(
        BrokenLayout{"missing", nullptr, false, "not found"},
        BrokenLayout{"empty", "", false, "not valid JSON"},
        BrokenLayout{"garbage", "<layout/>", false, "not valid JSON"},
        BrokenLayout{"truncated", R"({"root": {"type": "Layout", "children": [)", false,
                     "not valid JSON"},
        BrokenLayout{"trailing", R"({"root": {"type": "Layout"}} extra)", false, "not valid JSON"},
        BrokenLayout{"list", R"([{"type": "Layout"}])", false, "no root widget"},
        BrokenLayout{"no_root", R"({"widgets": {}})", false, "no root widget"},
        BrokenLayout{"root_number", R"({"root": 12})", false, "not an object"},
        BrokenLayout{"root_untyped", R"({"root": {"name": "x"}})", false, "has no type"},
        BrokenLayout{"root_unknown", R"({"root": {"type": "Slider"}})", false,
                     "unknown type \"Slider\""},
        BrokenLayout{
            "child_unknown",
            R"({"root": {"type": "Layout", "children": [{"type": "CheckBox", "name": "c"}]}})",
            true, "unknown type \"CheckBox\""},
        BrokenLayout{"children_object",
                     R"({"root": {"type": "Layout", "children": {"type": "Button"}}})", true,
                     "\"children\" ignored"},
        BrokenLayout{"position_text", R"({"root": {"type": "Layout", "position": "middle"}})", true,
                     "\"position\" ignored"},
        BrokenLayout{"size_negative", R"({"root": {"type": "Layout", "size": [-5, 10]}})", true,
                     "\"size\" ignored"},
        BrokenLayout{"colour_range", R"({"root": {"type": "Layout", "color": [300, 0, 0]}})", true,
                     "\"color\" ignored"},
        BrokenLayout{"opacity_text", R"({"root": {"type": "Layout", "opacity": "half"}})", true,
                     "\"opacity\" ignored"},
        BrokenLayout{"tag_fraction", R"({"root": {"type": "Layout", "tag": 1.5}})", true,
                     "\"tag\" ignored"},
        // Numbers past what the engine can turn into pixels, and whole numbers past int.
        BrokenLayout{"text_1e308_wide",
                     R"({"root": {"type": "Text", "text": "wide", "size": [1e308, 40]}})", true,
                     "\"size\" ignored"},
        BrokenLayout{"text_1e38_wide",
                     R"({"root": {"type": "Text", "text": "wide", "size": [1e38, 40]}})", true,
                     "\"size\" ignored"},
        BrokenLayout{"text_font_1e38",
                     R"({"root": {"type": "Text", "text": "big", "fontSize": 1e38}})", true,
                     "\"fontSize\" ignored"},
        BrokenLayout{"title_font_1e38",
                     R"({"root": {"type": "Button", "title": "big", "titleFontSize": 1e38}})", true,
                     "\"titleFontSize\" ignored"},
        BrokenLayout{"inner_size_1e38",
                     R"({"root": {"type": "ScrollView", "innerSize": [100, 1e38]}})", true,
                     "\"innerSize\" ignored"},
        BrokenLayout{"position_1e300", R"({"root": {"type": "Layout", "position": [1e300, 0]}})",
                     true, "\"position\" ignored"},
        BrokenLayout{"scale_1e30", R"({"root": {"type": "Layout", "scale": [1e30, 1]}})", true,
                     "\"scale\" ignored"},
        BrokenLayout{"number_past_double", R"({"root": {"type": "Layout", "rotation": 1e400}})",
                     false, "not valid JSON"},
        BrokenLayout{"tag_past_int", R"({"root": {"type": "Layout", "tag": 4294967297}})", true,
                     "\"tag\" ignored"},
        BrokenLayout{"tag_past_int64",
                     R"({"root": {"type": "Layout", "tag": 18446744073709551615}})", true,
                     "\"tag\" ignored"},
        BrokenLayout{"z_past_uint64", R"({"root": {"type": "Layout", "zOrder": 1e20}})", true,
                     "\"zOrder\" ignored"},
        BrokenLayout{"opacity_past_int64",
                     R"({"root": {"type": "Layout", "opacity": 9223372036854775808}})", true,
                     "\"opacity\" ignored"},
        BrokenLayout{"animation_frame_past_int",
                     R"({"root": {"type": "Layout", "name": "r"}, "animations": [
                         {"name": "A", "timelines": [{"widget": "r",
                          "frames": [{"frame": 4294967297, "rotation": 5}]}]}]})",
                     true, "no frame number"},
        BrokenLayout{"animation_fps_1e300",
                     R"({"root": {"type": "Layout", "name": "r"}, "animations": [
                         {"name": "A", "fps": 1e300, "timelines": []}]})",
                     true, "\"fps\" ignored"},
        BrokenLayout{"duplicate_keys", R"({"root": {"type": "Layout", "type": "Button"}})", false,
                     "not valid JSON"},
        BrokenLayout{"deep", kDeep.c_str(), true, "nests deeper"},
        BrokenLayout{"too_deep_for_json", kTooDeep.c_str(), false, "not valid JSON"},
        BrokenLayout{"animations_object", R"({"root": {"type": "Layout"}, "animations": {}})", true,
                     "\"animations\" ignored"},
        BrokenLayout{"animation_unknown_widget",
                     R"({"root": {"type": "Layout", "name": "r"}, "animations": [
                         {"name": "Animation0", "timelines": [{"widget": "Nobody", "frames": []}]}]})",
                     true, "no widget \"Nobody\""},
        BrokenLayout{"animation_unnamed",
                     R"({"root": {"type": "Layout"}, "animations": [{"timelines": []}]})", true,
                     "has no name"},
        BrokenLayout{"animation_bad_frame",
                     R"({"root": {"type": "Layout", "name": "r"}, "animations": [
                         {"name": "A", "timelines": [{"widget": "r", "frames": [{"frame": -3}]}]}]})",
                     true, "no frame number"}),
    [](const ::testing::TestParamInfo<BrokenLayout>& info) { return info.param.name; });

TEST_F(UiFixture, WrongFieldsKeepTheirDefaults) {
    // Good and bad fields are mixed in one widget: the size and anchor must still be applied
    // although the position, the visibility and the title size are refused.
    writeAsset("Defaults.json", R"({"root": {"type": "Button", "name": "b",
        "position": [1, "x"], "visible": "yes", "size": [200, 80], "anchor": [0.25, 0.75],
        "titleFontSize": "big", "children": [{"type": "Text", "name": "t", "fontSize": null}]}})");
    testsupport::LogCapture logs;
    Widget* root = GUIReader::getInstance()->widgetFromJsonFile("Defaults.json");
    ASSERT_NE(root, nullptr);
    // One bad component drops the whole field: the valid 1 is not kept as x.
    EXPECT_EQ(root->getPosition(), Vec2(0, 0));
    // "yes" is text and not a JSON boolean, so it is not converted and the widget keeps its
    // default.
    EXPECT_TRUE(root->isVisible());
    EXPECT_EQ(root->getContentSize(), Size(200, 80));
    EXPECT_EQ(root->getAnchorPoint(), Vec2(0.25f, 0.75f));
    // 20 is the default for the title, as it is for the plain text below. The cast relies on the
    // root's type being "Button".
    EXPECT_FLOAT_EQ(static_cast<ui::Button*>(root)->getTitleFontSize(), 20);
    auto* text = dynamic_cast<ui::Text*>(Helper::seekWidgetByName(root, "t"));
    ASSERT_NE(text, nullptr);
    EXPECT_FLOAT_EQ(text->getFontSize(), 20);
    // The message names the widget and the field, so an author can find the place. A null value
    // counts as a wrong one and is logged, not treated as absent.
    EXPECT_TRUE(logs.contains("widget \"b\": field \"visible\" ignored"));
    EXPECT_TRUE(logs.contains("widget \"t\": field \"fontSize\" ignored"));
}

TEST_F(UiFixture, UnknownChildIsSkippedWithItsSubtreeAndSiblingsStay) {
    writeAsset("Skip.json", R"({"root": {"type": "Layout", "children": [
        {"type": "Slider", "name": "s", "children": [{"type": "Button", "name": "under"}]},
        {"type": "Button", "name": "after"}]}})");
    Widget* root = GUIReader::getInstance()->widgetFromJsonFile("Skip.json");
    ASSERT_NE(root, nullptr);
    // Just "after" remains. No plain widget takes the place of the unknown type.
    EXPECT_EQ(root->getChildrenCount(), 1u);
    // The button below the skipped widget goes with it and is not moved up to the root, although
    // its own type is known.
    EXPECT_EQ(Helper::seekWidgetByName(root, "under"), nullptr);
    EXPECT_NE(Helper::seekWidgetByName(root, "after"), nullptr);
}

TEST_F(UiFixture, WidgetWithAMissingPictureExistsWithTheLayoutSize) {
    writeAsset("Missing.json", R"({"root": {"type": "ImageView", "name": "Image_icon",
        "picture": "nowhere.png", "size": [64, 32]}})");
    testsupport::LogCapture logs;
    Widget* root = GUIReader::getInstance()->widgetFromJsonFile("Missing.json");
    ASSERT_NE(root, nullptr);
    // The missing picture cannot supply a size, so this one comes from the layout's "size" field.
    EXPECT_EQ(root->getContentSize(), Size(64, 32));
    EXPECT_FALSE(static_cast<ui::ImageView*>(root)->hasTexture());
    // The log has to name both the widget and the file, because the same picture may be used in
    // several places.
    EXPECT_TRUE(logs.contains("Image_icon"));
    EXPECT_TRUE(logs.contains("nowhere.png"));
    // An image without a texture must also get through a frame in the running scene.
    scene->addChild(root);
    stepFrames(1);
}

} // namespace
