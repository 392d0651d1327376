#pragma once

#include "support/game/ScreenProbe.h"
#include "support/game/TitleLaunch.h"

#include "map/MapSelectScene.h"
#include "shell/Navigation.h"
#include "storage/EncryptValueInt.h"
#include "storage/LevelManager.h"
#include "storage/LocalStorage.h"
#include "storage/ProfileKeys.h"
#include "storage/level_UIconfig.h"

#include "ui/Button.h"
#include "ui/Helper.h"
#include "ui/ScrollView.h"

#include <string>
#include <vector>

/// A launch that has reached the title, with a profile written into the store and then the
/// level map opened the way a player reaches it (a scene change), its first scroll done.
class MapLaunch : public TitleLaunch {
public:
    static MapSelectScene* map() { return screenprobe::screen<MapSelectScene>("MapSelectScene"); }
    static engine::ui::Button* levelButton(int n) {
        return dynamic_cast<engine::ui::Button*>(
            engine::ui::Helper::seekWidgetByTag(map(), MapSelectScene::kLevelTagBase + n));
    }

protected:
    static constexpr int kFadeFrames = 30;

    /// A level list of 60 records, each with `star` stars.
    static std::vector<level_UIconfig> levelList(const std::string& star = "0") {
        std::vector<level_UIconfig> list;
        for (int n = 1; n <= MapSelectScene::kLevelCount; ++n) {
            list.push_back({std::to_string(n), star, "0"});
        }
        return list;
    }
    static void storeList(const std::string& text) {
        localStorageSetItem(profile_key::kLevelList, text);
    }
    static std::string storedList() { return localStorageGetItem(profile_key::kLevelList); }

    /// Completed level `completed` (as stored text), then the map.
    void openMap(const std::string& completed) {
        localStorageSetItem(profile_key::kComplateLevel, completed);
        openMap();
    }
    void openMap(int completed) { openMap(std::to_string(completed)); }
    void openMap() {
        engine::Scene* before = engine::Director::getInstance()->getRunningScene();
        ASSERT_TRUE(navigateTo(scenes::kMap));
        ASSERT_TRUE(screenprobe::stepUntil(*game, kMaxFrames, [before] {
            return engine::Director::getInstance()->getRunningScene() != before && map() != nullptr;
        }));
        stepFrames(3); // the 0.01 s scroll to the marker's chapter and the followers'
    }

    /// The centre of `widget` on the 1080 x 1920 screen.
    static engine::Vec2 onScreen(engine::ui::Widget* widget) {
        const engine::Size& size = widget->getContentSize();
        return widget->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    }
    void tapLevel(int n) {
        engine::ui::Button* button = levelButton(n);
        ASSERT_NE(button, nullptr) << "level " << n;
        game->harness.tap(onScreen(button));
        stepFrames(1);
    }
    /// How far `view` shows down its content: 0 its top, 100 its bottom.
    static float percentOf(engine::ui::ScrollView* view) {
        const float range = view->getInnerContainerSize().height - view->getContentSize().height;
        return 100 + 100 * view->getInnerContainerPosition().y / range;
    }
};
