/*
 * Binds the shared skill button to the dash's notifications, and chains a bomb request to the end
 * of its cool-down.
 */
#include "skills/SkillButton_ChongCi.h"

#include "vocabulary/Notifications.h"

// The end posts the same request as a tap on the bomb button, without starting from that button.
SkillButton_ChongCi::SkillButton_ChongCi()
    : SkillButtonBase(kGameLayerItemsCostChongCi, kSkillButtonChongCiCallbackCooldown,
                      {kGameLayerItemsCostBaoDan}) {}

SkillButton_ChongCi* SkillButton_ChongCi::create(const std::string& normalImage,
                                                 const std::string& selectedImage,
                                                 const std::string& maskImage, float cdTime) {
    auto* button = engine::createAutoreleased<SkillButton_ChongCi>();
    if (button && !button->init(normalImage, selectedImage, maskImage, cdTime)) {
        return nullptr;
    }
    return button;
}

void SkillButton_ChongCi::callback_cooldown(engine::Ref*) {
    startCoolDown();
}
