/*
 * Sets up the maximum fire power button on top of SkillButtonBase, which does the counting and
 * drawing. This class adds a second trigger, the reset notification, which restarts the period in
 * full.
 */
#include "skills/SkillButton.h"

#include "vocabulary/Notifications.h"

#include "core/NotificationCenter.h"

SkillButton::SkillButton()
    : SkillButtonBase(kGameLayerItemsCostJiHuoMax, kSkillButtonCallbackGamelayerJihuoMax,
                      {kPlayerPlusAttackSecond, kPlayerHeroStateKalive}) {}

SkillButton* SkillButton::create(const std::string& normalImage, const std::string& selectedImage,
                                 const std::string& maskImage, float cdTime) {
    auto* button = engine::createAutoreleased<SkillButton>();
    if (button && !button->init(normalImage, selectedImage, maskImage, cdTime)) {
        return nullptr;
    }
    return button;
}

void SkillButton::onEnter() {
    SkillButtonBase::onEnter();
    // The base has already subscribed to the ordinary start; its onExit removes this observer too,
    // so no override is needed here.
    engine::NotificationCenter::getInstance()->addObserver(
        this, kSkillButtonResetCDTime, [this](engine::Ref* sender) { resetCDTime(sender); });
}

void SkillButton::callback_gamelayer_jihuo_max(engine::Ref*) {
    startCoolDown();
}

void SkillButton::resetCDTime(engine::Ref*) {
    cdLeft = cdInitial;
    startCoolDown();
}
