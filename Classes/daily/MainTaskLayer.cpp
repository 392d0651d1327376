/*
 * Shows the side levels and starts the one that is tapped. init() ties each button to its level
 * through its tag and shows which levels are already passed. A tap turns the tag back into a level
 * number, compares the player's completed main level with the milestone, and then either explains
 * what is needed or stores the choice in the profile and opens the dialogue.
 */
#include "daily/MainTaskLayer.h"

#include "map/LevelDialogue.h"
#include "shell/StringHelper.h"
#include "shell/WindowsLayer.h"
#include "sound/SoundManager.h"
#include "storage/LevelManager.h"
#include "vocabulary/TextKeys.h"

#include "base/Log.h"
#include "core/Director.h"
#include "scene/Layer.h"
#include "scene/Scene.h"
#include "ui/Button.h"
#include "ui/Helper.h"

#include <cstdio>
#include <string>

using namespace engine;

namespace {
constexpr const char* kLayoutFile = "MainTaskUIXLayer/MainTaskUIXLayer.json";
constexpr float kFadeSeconds = 0.5f;
// Entry k - 1 belongs to side level k. If kSideLevels grows without a new number here, the added
// entry is 0 and its level is open from the start.
constexpr int kRequired[MainTaskLayer::kSideLevels] = {10, 30, 40, 50};
} // namespace

int MainTaskLayer::requiredLevel(int k) {
    // 0 for an unknown level is a requirement LevelHelp lets through, so callers check the range
    // first.
    return k >= 1 && k <= kSideLevels ? kRequired[k - 1] : 0;
}

MainTaskLayer* MainTaskLayer::create(Node* holder) {
    return createAutoreleased<MainTaskLayer>(holder);
}

bool MainTaskLayer::init() {
    if (!initModal("MainTaskLayer", kLayoutFile)) {
        return false;
    }
    setRemoveHolder(true);
    bindButton("Button_close", [this] { Button_close_Callback(); });
    ui::Widget* list = ui::Helper::seekWidgetByName(getRoot(), "ScrollView_Club");
    if (!list) {
        log("MainTaskLayer: %s has no ScrollView_Club", kLayoutFile);
        // The board still opens, with its close button but without working side levels.
        return true;
    }
    LevelManager* profile = LevelManager::sharedLevelManager();
    for (int k = 1; k <= kSideLevels; ++k) {
        const int tag = kTagBase + k;
        auto* button = dynamic_cast<ui::Button*>(ui::Helper::seekWidgetByTag(list, tag));
        if (!button) {
            log("MainTaskLayer: %s has no side level button %d", kLayoutFile, tag);
            continue;
        }
        // The tag is captured by value, as each button needs its own; only a completed tap counts.
        button->addTouchEventListener([this, tag](Ref*, ui::Widget::TouchEventType type) {
            if (type == ui::Widget::TouchEventType::ENDED) {
                Button_item01_Callback(tag);
            }
        });
        if (ui::Widget* cleared = ui::Helper::seekWidgetByName(button, "Image_02")) {
            // Read once while the board is built, so a change in the profile shows when the board
            // is next created.
            cleared->setOpacity(profile->gConfig_getZhiXian(k) != 0 ? 255 : 0);
        }
    }
    return true;
}

void MainTaskLayer::DoModal() {
    showModal(_holder.get(), kFadeSeconds);
}

void MainTaskLayer::Button_close_Callback() {
    closeWithClick(kFadeSeconds);
}

bool MainTaskLayer::LevelHelp(int requiredLevel, int completedLevel) {
    // Reaching the milestone exactly is enough: 30 opens side level 2, 29 does not.
    if (completedLevel >= requiredLevel) {
        return true;
    }
    Scene* scene = Director::getInstance()->getRunningScene();
    Layer* holder = Layer::create();
    // A missing scene also leaves the window null, so the one check below covers both cases and
    // the scene can be used after it.
    WindowsLayer* window = scene ? WindowsLayer::create(holder, nullptr) : nullptr;
    if (!window) {
        return false;
    }
    window->setneirong(StringHelper::getInstance()->getString(text_key::kPleasePassLevel) +
                       std::to_string(requiredLevel));
    window->DoModal();
    scene->addChild(holder, ModalLayer::kZOrder);
    return false;
}

void MainTaskLayer::Button_item01_Callback(int tag) {
    const int k = tag - kTagBase;
    // Must come before the milestone check, since requiredLevel gives 0 outside 1 to 4.
    if (isClosing() || k < 1 || k > kSideLevels) {
        return;
    }
    SoundManager::sharedSoundManager()->effect_click_play();
    LevelManager* profile = LevelManager::sharedLevelManager();
    if (!LevelHelp(requiredLevel(k), profile->gConfig_getComplateLevel())) {
        return;
    }
    // Stored after the check, so a refused tap leaves the selected level and type as they were.
    profile->gConfig_setLevelType(kSideLevelType);
    profile->gConfig_setCurrentZhiXianLevel(k);
    openLevelDialogue(k);
}
