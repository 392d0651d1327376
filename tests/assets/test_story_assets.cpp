// The built assets of the story dialogue and the new-player guide, read through the engine's
// own loaders: the dialogue and the talk only move on when their layout animations end, type
// every line into a fixed box, and show a box only once its speaker is set.
#include "armature/Armature.h"
#include "armature/ArmatureAnimation.h"
#include "armature/ArmatureDataManager.h"
#include "core/FileUtils.h"
#include "scene/Label.h"
#include "scene/Scene.h"
#include "scene/SpriteFrameCache.h"
#include "scene/Texture2D.h"
#include "scene/TextureCache.h"
#include "support/LogCapture.h"
#include "support/ShippedAssetsFixture.h"
#include "ui/ActionManagerEx.h"
#include "ui/GUIReader.h"
#include "ui/Helper.h"
#include "ui/Text.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace engine;
namespace fs = std::filesystem;

namespace {

const char* const kDialogue = "DuihuaNodeUIXLayer/DuihuaNodeUIXLayer.json";
const char* const kTalk = "XinShouUIXLayer/XinShouUIXLayer.json";

class StoryAssets : public ShippedAssetsFixture {
protected:
    // Plays `animation` of `file` and steps until it ends; false when it is missing, loops
    // or is still running after `seconds`.
    static bool playToEnd(const char* file, const std::string& animation, float seconds) {
        int completions = 0;
        ui::ActionObject* action = ui::ActionManagerEx::getInstance()->playActionByName(
            file, animation, [&completions] { ++completions; });
        if (!action || action->getLoop()) {
            return false;
        }
        for (int frame = 0; frame < static_cast<int>(seconds * 60) && completions == 0; ++frame) {
            stepFrames(1);
        }
        stepFrames(1);
        return completions == 1;
    }
};

ui::Text* text(ui::Widget* root, const std::string& name) {
    return dynamic_cast<ui::Text*>(ui::Helper::seekWidgetByName(root, name));
}

// Size of the letters a text drew (zero when it drew nothing).
Size drawnSize(ui::Text* widget) {
    Label* label = widget ? widget->getVirtualRenderer() : nullptr;
    Texture2D* texture = label ? label->getTexture() : nullptr;
    return texture ? Size(static_cast<float>(texture->getPixelsWide()),
                          static_cast<float>(texture->getPixelsHigh()))
                   : Size::ZERO;
}

std::vector<fs::path> storyFiles(bool guide) {
    std::vector<fs::path> found;
    const fs::path assets = VANTOR_TEST_ASSETS;
    const fs::path folder = guide ? assets : assets / "effect/levelNotice_plane/story";
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() == ".json" &&
            (guide ? name.rfind("level_xinshou", 0) == 0 : true)) {
            found.push_back(entry.path());
        }
    }
    return found;
}

} // namespace

TEST_F(StoryAssets, EveryShippedLineFitsTheBoxItIsTypedInto) {
    ui::Widget* dialogue = load(kDialogue);
    ui::Widget* talk = load(kTalk);
    ASSERT_NE(dialogue, nullptr);
    ASSERT_NE(talk, nullptr);
    struct Box {
        ui::Text* name;
        ui::Text* content;
    };
    const Box upper{text(dialogue, "Label_name"), text(dialogue, "Label_content")};
    const Box lower{text(dialogue, "Label_name_0"), text(dialogue, "Label_content_0")};
    const Box guide{text(talk, "Label_name_0"), text(talk, "Label_content_0")};
    for (const Box& box : {upper, lower, guide}) {
        ASSERT_NE(box.name, nullptr);
        ASSERT_NE(box.content, nullptr);
    }
    int lines = 0;
    for (bool isGuide : {false, true}) {
        const std::vector<fs::path> files = storyFiles(isGuide);
        ASSERT_FALSE(files.empty());
        for (const fs::path& file : files) {
            std::ifstream in(file);
            Json::Value doc;
            Json::CharReaderBuilder reader;
            std::string errors;
            ASSERT_TRUE(Json::parseFromStream(reader, in, &doc, &errors)) << file;
            for (const Json::Value& line : doc) {
                const bool up = line["position"].asString() == "true";
                const Box& box = isGuide ? guide : up ? upper : lower;
                box.content->setString(line["content"].asString());
                box.name->setString(line["name"].asString());
                const Size drawn = drawnSize(box.content);
                const Size& area = box.content->getContentSize();
                EXPECT_GT(drawn.width, 0) << file;
                EXPECT_TRUE(drawn.width <= area.width && drawn.height <= area.height)
                    << file.filename() << ": \"" << line["content"].asString() << "\" needs "
                    << drawn.width << "x" << drawn.height << " in " << area.width << "x"
                    << area.height;
                // Names sit on a plate with slanted ends, 30 points each.
                const auto* plate = dynamic_cast<ui::Widget*>(box.name->getParent());
                ASSERT_NE(plate, nullptr);
                EXPECT_LE(drawnSize(box.name).width, plate->getContentSize().width - 60)
                    << line["name"].asString();
                ++lines;
            }
        }
    }
    EXPECT_GT(lines, 0);
}

// The screens chain their steps on these animations' ends, and show a box's portrait, name
// and text only once its speaker is set (a line without the flash makes them opaque itself).
TEST_F(StoryAssets, StepAnimationsEndAndABoxShowsOnlyOnceItsLineFlashesIn) {
    struct Case {
        const char* file;
        std::vector<std::string> steps; // played in turn, each to its end
        std::vector<std::string> shown;
        std::vector<std::string> hidden;
    };
    const std::vector<std::string> upper = {"Image_icon", "Label_name", "Label_content"};
    const std::vector<std::string> lower = {"Image_icon_0", "Label_name_0", "Label_content_0"};
    const std::vector<std::string> both = {"Image_icon",   "Label_name",   "Label_content",
                                           "Image_icon_0", "Label_name_0", "Label_content_0"};
    const std::vector<std::string> face = {"Image_face", "Label_name_0", "Label_content_0"};
    const std::vector<Case> cases = {
        {kDialogue, {"Donghua_kGoCenter"}, {}, both},
        {kDialogue,
         {"Donghua_kGoCenter", "Donghua_kZhankai", "Donghua_kShanshuo_Up"},
         upper,
         lower},
        // The box that speaks is at full strength, the other one waits dimmed.
        {kDialogue,
         {"Donghua_kGoCenter", "Donghua_kZhankai", "Donghua_kShanshuo_Up", "Donghua_kWaiting_Up",
          "Donghua_kShanshuo_Down", "Donghua_kWaiting_Down"},
         lower,
         {}},
        {kDialogue,
         {"Donghua_kGoCenter", "Donghua_kZhankai", "Donghua_kShanshuo_Up", "Donghua_kShanshuo_Down",
          "Donghua_kShanshuo_Up", "Donghua_kOver"},
         {},
         both},
        {kTalk, {"Donghua_kGoCenter"}, {}, face},
        {kTalk,
         {"Donghua_kGoCenter", "Donghua_kZhankai", "Donghua_kShanshuo_Down",
          "Donghua_kWaiting_Down", "Donghua_kWaiting_Down"},
         face,
         {}},
        {kTalk,
         {"Donghua_kGoCenter", "Donghua_kZhankai", "Donghua_kShanshuo_Down", "Donghua_kOver"},
         {},
         face},
    };
    for (const Case& c : cases) {
        std::string trace = c.file;
        for (const std::string& step : c.steps) {
            trace += " " + step;
        }
        SCOPED_TRACE(trace);
        ui::Widget* root = load(c.file);
        ASSERT_NE(root, nullptr);
        for (const std::string& step : c.steps) {
            ASSERT_TRUE(playToEnd(c.file, step, 2)) << step << " did not end once within 2 s";
        }
        for (const std::string& name : c.shown) {
            ui::Widget* widget = ui::Helper::seekWidgetByName(root, name);
            ASSERT_NE(widget, nullptr) << name;
            EXPECT_EQ(widget->getDisplayedOpacity(), 255) << name;
            EXPECT_TRUE(widget->isVisible()) << name;
        }
        for (const std::string& name : c.hidden) {
            ui::Widget* widget = ui::Helper::seekWidgetByName(root, name);
            ASSERT_NE(widget, nullptr) << name;
            EXPECT_EQ(widget->getDisplayedOpacity(), 0) << name;
        }
        root->removeFromParent();
    }
}

// The dialogue backdrop plays animation 0 for as long as the dialogue lasts, the guide's
// pointer until the player taps, and the first battle's finger for its whole 2 s: none of them
// may stop on its own.
TEST_F(StoryAssets, BackdropAndPointersKeepPlaying) {
    testsupport::LogCapture logs;
    struct Case {
        const char* file;
        const char* armature;
    };
    const Case cases[] = {
        {"duihua_bg/duihua_bg.ExportJson", "duihua_bg"},
        {"XinShouMengBan/XinShouMengBan.ExportJson", "XinShouMengBan"},
        {"shouzhihuadong/shouzhihuadong.ExportJson", "shouzhihuadong"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(ArmatureDataManager::getInstance()->addArmatureFileInfo(c.file));
        Armature* armature = Armature::create(c.armature);
        ASSERT_NE(armature, nullptr);
        scene->addChild(armature);
        int completions = 0;
        int rounds = 0;
        armature->getAnimation()->setMovementEventCallFunc(
            [&](Armature*, MovementEventType type, const std::string&) {
                completions += type == MovementEventType::COMPLETE;
                rounds += type == MovementEventType::LOOP_COMPLETE;
            });
        armature->getAnimation()->playWithIndex(0);
        stepFrames(600);
        EXPECT_EQ(completions, 0);
        EXPECT_GE(rounds, 1);
        EXPECT_TRUE(armature->getAnimation()->isPlaying());
        armature->removeFromParent();
    }
    // The blinking frame the highlight scales onto its rectangle.
    EXPECT_NE(TextureCache::getInstance()->addImage("XinShouMengBan/lable_dialogbox.png"), nullptr);
    for (const std::string& line : logs.lines) {
        ADD_FAILURE() << line;
    }
}
