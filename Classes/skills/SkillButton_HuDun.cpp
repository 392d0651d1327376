/*
 * Binds the shared skill button to the shield's request and start notification, leaving the whole
 * cycle to SkillButtonBase.
 */
#include "skills/SkillButton_HuDun.h"

#include "vocabulary/Notifications.h"

// No end notification is given, so this button announces nothing when its cool-down runs out.
SkillButton_HuDun::SkillButton_HuDun()
    : SkillButtonBase(kGameLayerItemsCostHuDun, kSkillButtonHuDunCallbackCooldown, {}) {}

SkillButton_HuDun* SkillButton_HuDun::create(const std::string& normalImage,
                                             const std::string& selectedImage,
                                             const std::string& maskImage, float cdTime) {
    auto* button = engine::createAutoreleased<SkillButton_HuDun>();
    if (button && !button->init(normalImage, selectedImage, maskImage, cdTime)) {
        return nullptr;
    }
    return button;
}

void SkillButton_HuDun::callback_cooldown(engine::Ref*) {
    startCoolDown();
}
