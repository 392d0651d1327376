/*
 * Puts a dimmed, touch-blocking layer with two buttons over the battle and passes on one answer.
 * Both handlers take the same path: check and set _answered, play the click, close the prompt,
 * then tell the battle, by notification for a revive or through battlePhase for a defeat.
 */
#include "battle/RevivePrompt.h"

#include "core/EventDispatcher.h"
#include "core/EventListenerTouchOneByOne.h"
#include "core/NotificationCenter.h"
#include "scene/LayerColor.h"
#include "sound/SoundManager.h"
#include "storage/LevelManager.h"
#include "ui/Button.h"

using namespace engine;

namespace {
constexpr float kButtonWidth = 420;
constexpr float kButtonHeight = 140;
constexpr int kDefeatPhase = 10;
} // namespace

RevivePrompt* RevivePrompt::create() {
    return createAutoreleased<RevivePrompt>();
}

bool RevivePrompt::init() {
    if (!Layer::init()) {
        return false;
    }
    setName("RevivePrompt");
    addChild(LayerColor::create(Color4B(0, 0, 0, 160)));

    makeButton("Button_revive", "Revive", 1060)->addClickEventListener([this](Ref*) { revive(); });
    makeButton("Button_giveup", "Give up", 860)->addClickEventListener([this](Ref*) { giveUp(); });

    // Behind the buttons in touch order: the battle below sees no touch while the prompt is up.
    EventListenerTouchOneByOne* blocker = EventListenerTouchOneByOne::create();
    // Both settings are needed: only a touch claimed by onTouchBegan can be swallowed.
    blocker->setSwallowTouches(true);
    blocker->onTouchBegan = [](Touch*, Event*) { return true; };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(blocker, this);
    return true;
}

ui::Button* RevivePrompt::makeButton(const char* name, const char* title, float y) {
    ui::Button* button = ui::Button::create();
    button->setName(name);
    button->setContentSize(Size(kButtonWidth, kButtonHeight));
    button->setTitleText(title);
    button->setTitleFontSize(48);
    // With centres at 1060 and 860 and a height of 140, the buttons stand 60 points apart.
    button->setPosition(Vec2(540, y));
    addChild(button);
    return button;
}

void RevivePrompt::revive() {
    if (_answered) {
        return;
    }
    _answered = true;
    SoundManager::sharedSoundManager()->effect_click_play();
    close();
    // close() may have released the last hold on this prompt, so from here on no member may be
    // touched; the same goes for giveUp().
    NotificationCenter::getInstance()->postNotification("GameLayer_resetAgain");
}

void RevivePrompt::giveUp() {
    if (_answered) {
        return;
    }
    _answered = true;
    SoundManager::sharedSoundManager()->effect_click_play();
    close();
    LevelManager::sharedLevelManager()->battlePhase = kDefeatPhase;
}

void RevivePrompt::close() {
    removeFromParent();
}
