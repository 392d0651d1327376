#include "support/game/Placeholders.h"
#include "support/game/ScreenProbe.h"
#include "support/game/TitleLaunch.h"

#include "shell/Navigation.h"
#include "shell/SceneRegistry.h"
#include "storage/EncryptValueInt.h"
#include "storage/LevelManager.h"

#include "core/Director.h"
#include "scene/Scene.h"
#include "ui/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

/// Every screen the game registers, the developer's short name for the battle left out (it is
/// the battle screen again).
std::vector<std::string> screens() {
    registerGameScenes();
    std::vector<std::string> names;
    for (const std::string& name : SceneRegistry::getInstance().names()) {
        if (name != "battle") {
            names.push_back(name);
        }
    }
    return names;
}

class NoPlaceholder : public TitleLaunch, public ::testing::WithParamInterface<std::string> {
protected:
    /// Runs the screen `name` as the game shows it and lets its fade, its first fill and the top
    /// bar's first refresh pass.
    void show(const std::string& name) {
        if (name == scenes::kBattle) {
            // The battle reads its level from the profile, as when started from the map.
            LevelManager::sharedLevelManager()->gConfig_setLevelType(1);
            LevelManager::sharedLevelManager()->gConfig_setCurrentLevel(1);
        }
        engine::Scene* scene = SceneRegistry::getInstance().createScene(name);
        ASSERT_NE(scene, nullptr) << name << " could not be built";
        engine::Director::getInstance()->replaceScene(scene);
        stepFrames(90);
    }
};

TEST_P(NoPlaceholder, NoShownLabelKeepsItsLayoutPlaceholder) {
    show(GetParam());
    std::vector<placeholders::Found> found = placeholders::shownPlaceholders();
    EXPECT_TRUE(found.empty()) << "the screen " << GetParam()
                               << " shows labels as their layout has them:\n"
                               << placeholders::describe(found);
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, NoPlaceholder, ::testing::ValuesIn(screens()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return info.param;
                         });

using HangarItemUses = TitleLaunch;

TEST_F(HangarItemUses, ShowsTheBonusStepsEachItemsUsesHaveEarned) {
    struct Counter {
        int used, base;
        const char* shown;
    };
    // A step size that is not positive (a broken save) earns nothing rather than dividing by it.
    const Counter counters[] = {{7, 3, "2"}, {0, 2, "0"}, {5, 0, "0"}, {9, -4, "0"}};
    LevelManager* profile = LevelManager::sharedLevelManager();
    for (int n = 1; n <= 4; ++n) {
        EncryptValueInt* used = EncryptValueInt::create();
        used->setValue(counters[n - 1].used);
        profile->gConfig_setItemsUsed(used, n);
        EncryptValueInt* base = EncryptValueInt::create();
        base->setValue(counters[n - 1].base);
        profile->gConfig_setItemsBased(base, n);
    }
    navigateTo(scenes::kHangar);
    stepFrames(60);
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(screenprobe::text("Label_p" + std::to_string(n)), counters[n - 1].shown) << n;
    }
}

using PlaceholderSearch = TitleLaunch;

TEST_F(PlaceholderSearch, FindsShownLabelsLeftAsTheLayoutHasThemByTheirPath) {
    engine::Node* row = engine::Node::create();
    row->setName("Image_list02");
    title()->addChild(row);
    struct Case {
        const char* name;
        const char* text;
        bool visible;
        bool found;
    };
    const std::vector<Case> cases = {
        {"Label_coins", "999999", true, true},   // the top bar's layout text
        {"Label_itemNum", "999", true, true},    // a shop row's
        {"Label_level", "Lv. 9999", true, true}, // a wingman's
        {"Label_coins", "1200", true, false},    // filled
        {"Label_coins", "999999", false, false}, // hidden
        {"Label_title", "999", true, false},     // no layout gives it that text
        {"Label_points", "0", true, false},      // a real value
    };
    for (const Case& c : cases) {
        engine::ui::Text* label = engine::ui::Text::create();
        label->setName(c.name);
        label->setString(c.text);
        label->setVisible(c.visible);
        row->addChild(label);
        std::vector<placeholders::Found> found = placeholders::shownPlaceholders();
        if (c.found) {
            ASSERT_EQ(found.size(), 1u) << c.name << " " << c.text;
            EXPECT_EQ(found[0].path, std::string("MainScene/Image_list02/") + c.name);
            EXPECT_EQ(found[0].text, c.text);
        } else {
            EXPECT_TRUE(found.empty()) << c.name << " " << c.text << "\n"
                                       << placeholders::describe(found);
        }
        label->removeFromParent();
    }
    EXPECT_TRUE(placeholders::isPlaceholder(" 99999 + 5000 "));
    EXPECT_TRUE(placeholders::isPlaceholder("\u2026"));
    EXPECT_FALSE(placeholders::isPlaceholder("Wait..."));
    EXPECT_FALSE(placeholders::isPlaceholder("   "));
}

} // namespace
