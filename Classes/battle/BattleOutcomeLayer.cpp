/*
 * Builds a result screen from a name, a title and a backdrop picture, with one Back button that
 * leads to the title screen. Children are added from back to front: backdrop, title plate, label,
 * button.
 */
#include "battle/BattleOutcomeLayer.h"

#include "shell/Navigation.h"
#include "sound/SoundManager.h"

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Text.h"

using namespace engine;

bool BattleOutcomeLayer::initWithTitle(const std::string& name, const std::string& title,
                                       const std::string& backdrop) {
    if (!Layer::init()) {
        return false;
    }
    setName(name);
    // Full-screen backdrops are drawn at half size.
    ui::ImageView* background = ui::ImageView::create(backdrop);
    // The middle of the 1080 by 1920 design area.
    background->setPosition(Vec2(540, 960));
    background->setScale(2);
    addChild(background);

    ui::ImageView* plate = ui::ImageView::create("ui/title_plate.png");
    plate->setPosition(Vec2(540, 1200));
    addChild(plate);
    ui::Text* label = ui::Text::create(title, "", 72);
    label->setName("Label_title");
    // Same position as the plate; being added later, the text is drawn over it.
    label->setPosition(Vec2(540, 1200));
    addChild(label);

    ui::Button* back = ui::Button::create();
    back->setName("Button_back");
    back->loadTextures("ui/btn_cyan.png", "ui/btn_cyan_pressed.png", "");
    back->setTitleText("Back");
    back->setTitleFontSize(56);
    back->setPosition(Vec2(540, 700));
    back->addTouchEventListener([this](Ref*, ui::Widget::TouchEventType type) {
        // Acts when the touch ends on the button, so pressing down alone does not leave the
        // screen.
        if (type == ui::Widget::TouchEventType::ENDED) {
            Button_back_Callback();
        }
    });
    addChild(back);
    return true;
}

void BattleOutcomeLayer::Button_back_Callback() {
    SoundManager::sharedSoundManager()->effect_click_play();
    navigateTo(scenes::kTitle);
}
