/*
 * Binds the shared skill button to the bomb's request and start notification; tapping, counting
 * and drawing all stay in SkillButtonBase.
 */
#include "skills/SkillButton_BaoDan.h"

#include "vocabulary/Notifications.h"

// The empty list means that nothing is posted when this cool-down ends.
SkillButton_BaoDan::SkillButton_BaoDan()
    : SkillButtonBase(kGameLayerItemsCostBaoDan, kSkillButtonBaoDanCallbackCooldown, {}) {}

SkillButton_BaoDan* SkillButton_BaoDan::create(const std::string& normalImage,
                                               const std::string& selectedImage,
                                               const std::string& maskImage, float cdTime) {
    auto* button = engine::createAutoreleased<SkillButton_BaoDan>();
    if (button && !button->init(normalImage, selectedImage, maskImage, cdTime)) {
        return nullptr;
    }
    return button;
}

void SkillButton_BaoDan::callback_cooldown(engine::Ref*) {
    startCoolDown();
}
