/*
 * Shows the colour screen and turns a tap on one of its buttons into a stored colour number.
 * init() tags the scheme buttons, Button_task_Callback() reads the number back from the tag and
 * saves it, and both callbacks end in backToHangar(). _leaving is raised once the way back has
 * begun, so that further taps during the change do nothing.
 */
#include "hangar/PlaneConfigHuanFuScene.h"

#include "shell/LayerZR.h"
#include "shell/ModalLayer.h"
#include "shell/Navigation.h"
#include "sound/SoundManager.h"
#include "storage/LevelManager.h"

#include "base/Log.h"
#include "core/EventDispatcher.h"
#include "scene/Scene.h"
#include "ui/Button.h"
#include "ui/GUIReader.h"
#include "ui/Helper.h"

#include <cstdio>

using namespace engine;

Scene* PlaneConfigHuanFuScene::createScene() {
    Scene* scene = Scene::create();
    if (PlaneConfigHuanFuScene* layer = PlaneConfigHuanFuScene::create()) {
        scene->addChild(layer);
    }
    return scene;
}

PlaneConfigHuanFuScene* PlaneConfigHuanFuScene::create() {
    return createAutoreleased<PlaneConfigHuanFuScene>();
}

bool PlaneConfigHuanFuScene::init() {
    if (!Layer::init()) {
        return false;
    }
    setName("PlaneConfigHuanFuScene");
    addChild(LayerZR::create(), 9999);
    _root = ui::GUIReader::getInstance()->widgetFromJsonFile(kLayoutFile);
    if (!_root) {
        return true;
    }
    addChild(_root);
    ui::Widget* club = ui::Helper::seekWidgetByName(_root, "ScrollView_Club");
    if (!club) {
        log("PlaneConfigHuanFuScene: %s has no ScrollView_Club", kLayoutFile);
    }
    // The test for club is in the loop condition: without the scroll view no scheme button is
    // bound, but the close button below still is.
    for (int n = 1; club && n <= kColourCount; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "Button_task_%02d", n);
        auto* button = dynamic_cast<ui::Button*>(ui::Helper::seekWidgetByName(club, name));
        if (!button) {
            log("PlaneConfigHuanFuScene: %s has no %s", kLayoutFile, name);
            continue;
        }
        // Button 3 gets the tag 1003, and the callback takes 1000 off again to store colour 3.
        button->setTag(kTagBase + n);
        button->addTouchEventListener([this](Ref* sender, ui::Widget::TouchEventType type) {
            if (type == ui::Widget::TouchEventType::ENDED) {
                Button_task_Callback(sender);
            }
        });
    }
    if (auto* close =
            dynamic_cast<ui::Button*>(ui::Helper::seekWidgetByName(_root, "Button_close"))) {
        close->addTouchEventListener([this](Ref*, ui::Widget::TouchEventType type) {
            if (type == ui::Widget::TouchEventType::ENDED) {
                Button_close_Callback();
            }
        });
    } else {
        log("PlaneConfigHuanFuScene: %s has no Button_close", kLayoutFile);
    }
    return true;
}

void PlaneConfigHuanFuScene::Button_task_Callback(Ref* sender) {
    auto* button = dynamic_cast<ui::Widget*>(sender);
    if (!button || _leaving) {
        return;
    }
    const int colour = button->getTag() - kTagBase;
    // A widget whose tag is not within 1001 … 1006 stores nothing and leaves the screen open.
    if (colour < 1 || colour > kColourCount) {
        return;
    }
    // Saved before navigating, so the choice holds even when the change of scene does not start.
    LevelManager::sharedLevelManager()->gConfig_setColorType(colour);
    SoundManager::sharedSoundManager()->effect_click_play();
    backToHangar();
}

void PlaneConfigHuanFuScene::Button_close_Callback() {
    if (_leaving) {
        return;
    }
    SoundManager::sharedSoundManager()->effect_click_play();
    backToHangar();
}

void PlaneConfigHuanFuScene::backToHangar() {
    if (navigateTo(scenes::kHangar)) {
        // Set only when the navigation has started; after a failed start the buttons keep working.
        _leaving = true;
        getEventDispatcher()->removeEventListenersForTarget(this, true);
    }
}

void PlaneConfigHuanFuScene::onBackKey() {
    tapWidget(_root ? ui::Helper::seekWidgetByName(_root, "Button_close") : nullptr);
}
