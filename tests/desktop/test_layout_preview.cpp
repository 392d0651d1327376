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
#include "ui/ActionManagerEx.h"
#include "ui/Button.h"
#include "ui/GUIReader.h"
#include "ui/Text.h"

#include <gtest/gtest.h>
#include <json/json.h>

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
