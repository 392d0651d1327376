// `vantor --layout FILE`: every layout the game ships opens alone, and each of its timeline
// animations plays to its end, without a single complaint from the reader or the player.
#include "LayoutPreview.h"

#include "support/EngineFixture.h"
#include "support/LogCapture.h"

#include "core/Director.h"
#include "core/FileUtils.h"
#include "scene/Scene.h"
#include "ui/ActionManagerEx.h"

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

class LayoutPreviewTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        FileUtils::getInstance()->addSearchPath(VANTOR_TEST_ASSETS, true);
        // The texture cache and the animation registry outlive a scene on purpose.
        checkLeaks = false;
    }
    static void show(Scene* scene) {
        Director::getInstance()->replaceScene(scene);
        stepFrames(1);
    }
    void TearDown() override {
        ui::ActionManagerEx::destroyInstance();
        EngineFixture::TearDown();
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
