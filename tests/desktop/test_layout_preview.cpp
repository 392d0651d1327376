// `vantor --layout FILE`: every layout the game ships opens alone, and each of its timeline
// animations plays to its end, without a single complaint from the reader or the player.
#include "LayoutPreview.h"

#include "support/LogCapture.h"
#include "support/ShippedAssetsFixture.h"

#include "core/Director.h"
#include "core/FileUtils.h"
#include "scene/Label.h"
#include "scene/Scene.h"
#include "scene/Texture2D.h"
#include "scene/TextureCache.h"
#include "ui/ActionManagerEx.h"
#include "ui/Button.h"
#include "ui/GUIReader.h"
#include "ui/Helper.h"
#include "ui/ImageView.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

using namespace engine;
namespace fs = std::filesystem;

namespace {

struct ShippedLayout {
    std::string file;                    // asset name, e.g. "MainUIXLayer/MainUIXLayer.json"
    std::vector<std::string> animations; // names in the file
};

// Layouts are the JSON files with a widget tree under "root"; tables and levels have none.
std::vector<ShippedLayout> shippedLayouts() {
    std::vector<ShippedLayout> found;
    const fs::path assets = VANTOR_TEST_ASSETS;
    for (const auto& entry : fs::recursive_directory_iterator(assets)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") {
            continue;
        }
        std::ifstream in(entry.path());
        Json::Value doc;
        Json::CharReaderBuilder reader;
        std::string errors;
        if (!Json::parseFromStream(reader, in, &doc, &errors) || !doc.isObject() ||
            !doc["root"].isObject()) {
            continue;
        }
        ShippedLayout layout{fs::relative(entry.path(), assets).generic_string(), {}};
        for (const Json::Value& animation : doc["animations"]) {
            layout.animations.push_back(animation["name"].asString());
        }
        found.push_back(layout);
    }
    return found;
}

// The size of the letters a label drew (zero when it drew nothing).
Size drawnSize(const Label* label) {
    Texture2D* texture = label ? label->getTexture() : nullptr;
    return texture ? Size(static_cast<float>(texture->getPixelsWide()),
                          static_cast<float>(texture->getPixelsHigh()))
                   : Size::ZERO;
}

// Texts given a box, and button titles, that spill out of it: "FILE NAME: 420x60 in 400x50".
void collectOverflows(const std::string& file, Node* node, std::vector<std::string>& out) {
    auto spill = [&](const std::string& name, const Size& drawn, const Size& box) {
        if (drawn.width > box.width + 0.5f || drawn.height > box.height + 0.5f) {
            out.push_back(file + " " + name + ": " + std::to_string(int(drawn.width)) + "x" +
                          std::to_string(int(drawn.height)) + " in " +
                          std::to_string(int(box.width)) + "x" + std::to_string(int(box.height)));
        }
    };
    if (auto* text = dynamic_cast<ui::Text*>(node)) {
        // The box the label wraps and aligns in: the text area, or the widget's fixed size.
        const Label* label = text->getVirtualRenderer();
        const Size box = label ? label->getDimensions() : Size::ZERO;
        if (box.width > 0 && box.height > 0) {
            spill(text->getName(), drawnSize(label), box);
        }
    }
    if (auto* button = dynamic_cast<ui::Button*>(node)) {
        if (button->getTitleRenderer()) {
            spill(button->getName() + " title", drawnSize(button->getTitleRenderer()),
                  button->getContentSize());
        }
    }
    for (Node* child : node->getChildren()) {
        collectOverflows(file, child, out);
    }
}

// Where a node's box lands on the screen (design points).
Rect screenBox(const Node* node) {
    const Size& size = node->getContentSize();
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const Vec2& corner :
         {Vec2(0, 0), Vec2(size.width, 0), Vec2(0, size.height), Vec2(size.width, size.height)}) {
        const Vec2 p = node->convertToWorldSpace(corner);
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

bool inside(const Rect& box, const Rect& area) {
    constexpr float slack = 0.5f;
    return box.getMinX() >= area.getMinX() - slack && box.getMaxX() <= area.getMaxX() + slack &&
           box.getMinY() >= area.getMinY() - slack && box.getMaxY() <= area.getMaxY() + slack;
}

// The window panels ("ui/panel_*.png") draw a bracket in each corner, up to this far in.
constexpr float kPanelBracketReach = 86;

const ui::ImageView* panelAround(const Node* node) {
    for (const Node* up = node->getParent(); up; up = up->getParent()) {
        auto* image = dynamic_cast<const ui::ImageView*>(up);
        if (image && image->getTextureFile().rfind("ui/panel_", 0) == 0) {
            return image;
        }
    }
    return nullptr;
}

// What a scroll view shows: in a list that does not scroll, a row cut by the view's edge; in any
// list, a view that runs into the corner brackets of its window (its rows would be cut there).
void collectCutRows(const std::string& file, Node* node, std::vector<std::string>& out) {
    if (auto* view = dynamic_cast<ui::ScrollView*>(node)) {
        const Rect shown = screenBox(view);
        const Size& inner = view->getInnerContainerSize();
        const bool scrolls = inner.width > view->getContentSize().width + 0.5f ||
                             inner.height > view->getContentSize().height + 0.5f;
        for (Node* row : view->getInnerContainer()->getChildren()) {
            if (scrolls) {
                break; // a list that scrolls may show a part of its next row
            }
            if (!inside(screenBox(row), shown)) {
                out.push_back(file + " " + row->getName() + ": cut by " + view->getName());
            }
        }
        if (const ui::ImageView* panel = panelAround(view)) {
            const Rect frame = screenBox(panel);
            const float reachX =
                kPanelBracketReach * frame.size.width / panel->getContentSize().width;
            const float reachY =
                kPanelBracketReach * frame.size.height / panel->getContentSize().height;
            const bool nearSide = shown.getMinX() < frame.getMinX() + reachX ||
                                  shown.getMaxX() > frame.getMaxX() - reachX;
            const bool nearEnd = shown.getMinY() < frame.getMinY() + reachY ||
                                 shown.getMaxY() > frame.getMaxY() - reachY;
            if (nearSide && nearEnd) {
                out.push_back(file + " " + view->getName() + ": runs into a corner of " +
                              panel->getName());
            }
        }
    }
    for (Node* child : node->getChildren()) {
        collectCutRows(file, child, out);
    }
}

class LayoutPreviewTest : public ShippedAssetsFixture {
protected:
    static void show(Scene* scene) {
        Director::getInstance()->replaceScene(scene);
        stepFrames(1);
    }
};

} // namespace

TEST_F(LayoutPreviewTest, EveryShippedLayoutOpensAndPlaysEachAnimationToItsEnd) {
    const std::vector<ShippedLayout> layouts = shippedLayouts();
    ASSERT_FALSE(layouts.empty()) << "no layout found under " << VANTOR_TEST_ASSETS;
    for (const ShippedLayout& layout : layouts) {
        for (const std::string& animation : layout.animations) {
            testsupport::LogCapture log;
            std::string error;
            Scene* scene = layoutpreview::createScene(layout.file, animation, error);
            ASSERT_NE(scene, nullptr) << layout.file << ": " << error;
            show(scene);
            ui::ActionObject* playing =
                ui::ActionManagerEx::getInstance()->getActionByName(layout.file, animation);
            ASSERT_NE(playing, nullptr) << layout.file << " " << animation;
            // Ten seconds is longer than any one-shot animation of the game.
            for (int frame = 0; frame < 600 && playing->isPlaying() && !playing->getLoop();
                 ++frame) {
                stepFrames(1);
            }
            EXPECT_TRUE(!playing->isPlaying() || playing->getLoop())
                << layout.file << " " << animation << " is still playing after 10 s";
            EXPECT_TRUE(log.lines.empty())
                << layout.file << " " << animation << ": " << log.lines.front();
        }
        testsupport::LogCapture log;
        std::string error;
        Scene* scene = layoutpreview::createScene(layout.file, "", error);
        ASSERT_NE(scene, nullptr) << layout.file << ": " << error;
        show(scene);
        EXPECT_TRUE(log.lines.empty()) << layout.file << ": " << log.lines.front();
    }
}

TEST_F(LayoutPreviewTest, TextsAndButtonTitlesFitTheirBoxes) {
    std::vector<std::string> overflows;
    for (const ShippedLayout& layout : shippedLayouts()) {
        std::string error;
        Scene* scene = layoutpreview::createScene(layout.file, "", error);
        ASSERT_NE(scene, nullptr) << layout.file << ": " << error;
        show(scene);
        collectOverflows(layout.file, scene, overflows);
    }
    std::string listed;
    for (const std::string& line : overflows) {
        listed += "\n  " + line;
    }
    EXPECT_TRUE(overflows.empty()) << "texts larger than their boxes:" << listed;
}

TEST_F(LayoutPreviewTest, ListsShowTheirRowsWholeAndKeepOffTheirWindowsCorners) {
    std::vector<std::string> cut;
    for (const ShippedLayout& layout : shippedLayouts()) {
        std::string error;
        Scene* scene = layoutpreview::createScene(layout.file, "", error);
        ASSERT_NE(scene, nullptr) << layout.file << ": " << error;
        show(scene);
        collectCutRows(layout.file, scene, cut);
    }
    std::string listed;
    for (const std::string& line : cut) {
        listed += "\n  " + line;
    }
    EXPECT_TRUE(cut.empty()) << "rows cut by their view or a window's corner:" << listed;
}

TEST_F(LayoutPreviewTest, ACutRowAndACorneredViewAreReported) {
    // A window with a list that does not scroll: its second row hangs 20 points below the view,
    // and the view starts 50 points in, on the panel's lower corner brackets.
    const char* cornered = R"({"root": {"type": "Layout", "size": [1080, 1920], "children": [
        {"type": "ImageView", "name": "Image_window", "picture": "ui/panel_m.png",
         "position": [540, 960], "children": [
          {"type": "ScrollView", "name": "ScrollView_list", "position": [50, 50],
           "anchor": [0, 0], "size": [800, 400], "innerSize": [800, 400], "children": [
            {"type": "Layout", "name": "Panel_row1", "size": [800, 150], "position": [0, 250]},
            {"type": "Layout", "name": "Panel_row2", "size": [800, 150], "position": [0, -20]}
          ]}]}]}})";
    testsupport::LogCapture log;
    ui::Widget* root = ui::GUIReader::getInstance()->widgetFromJsonString(cornered, "cornered");
    ASSERT_NE(root, nullptr);
    root->retain();
    std::vector<std::string> cut;
    collectCutRows("cornered", root, cut);
    root->release();
    EXPECT_EQ(cut, (std::vector<std::string>{
                       "cornered Panel_row2: cut by ScrollView_list",
                       "cornered ScrollView_list: runs into a corner of Image_window"}));
}

// The loading screen's logo: its word is drawn inside the picture, clear of the picture's
// sides, and the picture lies on the screen.
TEST_F(LayoutPreviewTest, TheLoadingLogoIsShownWhole) {
    std::string error;
    Scene* scene = layoutpreview::createScene("ShanPingUIXLayer/ShanPingUIXLayer.json", "", error);
    ASSERT_NE(scene, nullptr) << error;
    show(scene);
    auto* logo = dynamic_cast<ui::ImageView*>(ui::Helper::seekWidgetByName(scene, "Image_logo"));
    ASSERT_NE(logo, nullptr);
    EXPECT_TRUE(inside(screenBox(logo), Rect(0, 0, 1080, 1920)));
    Texture2D* picture = TextureCache::getInstance()->addImage(logo->getTextureFile());
    ASSERT_NE(picture, nullptr);
    const std::vector<uint8_t>& rgba = picture->getPixels();
    const int wide = picture->getPixelsWide();
    int left = wide, right = -1;
    for (std::size_t i = 3; i < rgba.size(); i += 4) {
        if (rgba[i] > 8) {
            const int x = static_cast<int>((i / 4) % static_cast<std::size_t>(wide));
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    ASSERT_GE(right, left) << "the logo draws nothing";
    // A word that does not fit its picture runs into both sides and is cut there.
    EXPECT_GE(left, 8) << "the word touches the picture's left side";
    EXPECT_LE(right, wide - 1 - 8) << "the word touches the picture's right side";
}

TEST_F(LayoutPreviewTest, ACrammedBoxIsReported) {
    const char* crammed = R"({"root": {"type": "Layout", "size": [1080, 1920], "children": [
        {"type": "Text", "name": "Label_fits", "text": "99", "fontSize": 30, "size": [200, 60]},
        {"type": "Text", "name": "Label_long", "text": "Mission accomplished, pilot!",
         "fontSize": 40, "size": [120, 50]},
        {"type": "Button", "name": "Button_wide", "size": [120, 110], "title": "CONTINUE",
         "titleFontSize": 40}]}})";
    testsupport::LogCapture log;
    ui::Widget* root = ui::GUIReader::getInstance()->widgetFromJsonString(crammed, "crammed");
    ASSERT_NE(root, nullptr);
    root->retain();
    std::vector<std::string> overflows;
    collectOverflows("crammed", root, overflows);
    root->release();
    ASSERT_EQ(overflows.size(), 2u) << (overflows.empty() ? "" : overflows[0]);
    EXPECT_EQ(overflows[0].rfind("crammed Label_long: ", 0), 0u) << overflows[0];
    EXPECT_EQ(overflows[1].rfind("crammed Button_wide title: ", 0), 0u) << overflows[1];
}

TEST_F(LayoutPreviewTest, NamesWhatIsMissing) {
    struct Case {
        const char* file;
        const char* animation;
        const char* error;
    };
    const Case cases[] = {
        {"NoSuch/NoSuch.json", "", "the layout NoSuch/NoSuch.json could not be read"},
        {"WindowsUIXLayer/WindowsUIXLayer.json", "NoSuchAnimation",
         "the layout WindowsUIXLayer/WindowsUIXLayer.json has no animation named "
         "NoSuchAnimation"},
    };
    for (const Case& c : cases) {
        testsupport::LogCapture log;
        std::string error;
        EXPECT_EQ(layoutpreview::createScene(c.file, c.animation, error), nullptr);
        EXPECT_EQ(error, c.error);
    }
}
