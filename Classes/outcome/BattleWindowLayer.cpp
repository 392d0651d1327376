#include "outcome/BattleWindowLayer.h"

#include "storage/LevelManager.h"

#include "actions/CallFunc.h"
#include "actions/FadeIn.h"
#include "actions/FadeOut.h"
#include "actions/Sequence.h"
#include "base/Log.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerTouchOneByOne.h"
#include "scene/Scene.h"
#include "ui/Button.h"
#include "ui/GUIReader.h"
#include "ui/Helper.h"
#include "ui/Widget.h"

using namespace engine;

namespace {
constexpr float kFadeInSeconds = 0.1f;
constexpr float kFadeOutSeconds = 0.5f;
} // namespace

bool BattleWindowLayer::initWithLayout(const std::string& name, const std::string& layoutFile) {
    if (!Layer::init()) {
        return false;
    }
    setName(name);
    _layoutFile = layoutFile;
    _root = ui::GUIReader::getInstance()->widgetFromJsonFile(layoutFile);
    if (!_root) {
        return false;
    }
    addChild(_root);

    // Behind the buttons in touch order: the battle below sees no touch while the window is up.
    EventListenerTouchOneByOne* blocker = EventListenerTouchOneByOne::create();
    blocker->setSwallowTouches(true);
    blocker->onTouchBegan = [](Touch*, Event*) { return true; };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(blocker, this);
    return true;
}

void BattleWindowLayer::bindButton(const char* buttonName, std::function<void()> handler) {
    auto* button = dynamic_cast<ui::Button*>(ui::Helper::seekWidgetByName(_root, buttonName));
    if (!button) {
        log("%s: %s has no button %s", getName().c_str(), _layoutFile.c_str(), buttonName);
        return;
    }
    button->addTouchEventListener([handler](Ref*, ui::Widget::TouchEventType type) {
        if (type == ui::Widget::TouchEventType::ENDED) {
            handler();
        }
    });
}

void BattleWindowLayer::DoModal() {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) {
        log("%s: no scene to show the window on", getName().c_str());
        return;
    }
    _root->setCascadeOpacityEnabled(true);
    _root->setOpacity(0);
    _root->runAction(Sequence::create(FadeIn::create(kFadeInSeconds), CallFunc::create([this] {
                                          // Answered during the fade: the battle goes on.
                                          if (!_answered) {
                                              pauseGame();
                                          }
                                      })));
    scene->addChild(this, kZOrder);
}

void BattleWindowLayer::HideModal() {
    removeFromParent();
}

void BattleWindowLayer::pauseGame() {
    LevelManager::sharedLevelManager()->setPaused();
}

void BattleWindowLayer::resumeAndClose() {
    LevelManager::sharedLevelManager()->setResume();
    _root->stopAllActions();
    _root->runAction(Sequence::create(FadeOut::create(kFadeOutSeconds),
                                      CallFunc::create([this] { HideModal(); })));
}

bool BattleWindowLayer::answer() {
    if (_answered) {
        return false;
    }
    _answered = true;
    return true;
}
