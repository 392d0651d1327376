#include "battle/BattleOutcomeLayer.h"

#include "app/MainScene.h"
#include "sound/SoundManager.h"

#include "core/Director.h"
#include "scene/TransitionFade.h"
#include "ui/Button.h"
#include "ui/Text.h"

using namespace engine;

bool BattleOutcomeLayer::initWithTitle(const std::string& name, const std::string& title) {
    if (!Layer::init()) {
        return false;
    }
    setName(name);
    ui::Text* label = ui::Text::create(title, "", 96);
    label->setName("Label_title");
    label->setPosition(Vec2(540, 1200));
    addChild(label);

    ui::Button* back = ui::Button::create();
    back->setName("Button_back");
    back->setTitleText("Back");
    back->setTitleFontSize(64);
    back->setContentSize(Size(400, 140));
    back->setPosition(Vec2(540, 700));
    back->addTouchEventListener([this](Ref*, ui::Widget::TouchEventType type) {
        if (type == ui::Widget::TouchEventType::ENDED) {
            Button_back_Callback();
        }
    });
    addChild(back);
    return true;
}

void BattleOutcomeLayer::Button_back_Callback() {
    SoundManager::sharedSoundManager()->effect_click_play();
    Director::getInstance()->replaceScene(TransitionFade::create(0.5f, MainScene::createScene()));
}
