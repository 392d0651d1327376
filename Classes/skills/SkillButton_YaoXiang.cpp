/*
 * Builds the skill button bound to the YaoXiang cost and cool-down notification names;
 * SkillButtonBase does the rest, and callback_cooldown only forwards to its startCoolDown.
 */
#include "skills/SkillButton_YaoXiang.h"

#include "vocabulary/Notifications.h"

SkillButton_YaoXiang::SkillButton_YaoXiang()
    : SkillButtonBase(kGameLayerItemsCostYaoXiang, kSkillButtonYaoXiangCallbackCooldown, {}) {}

SkillButton_YaoXiang* SkillButton_YaoXiang::create(const std::string& normalImage,
                                                   const std::string& selectedImage,
                                                   const std::string& maskImage, float cdTime) {
    auto* button = engine::createAutoreleased<SkillButton_YaoXiang>();
    // No delete on failure: the button is already auto-released, so returning null is enough.
    if (button && !button->init(normalImage, selectedImage, maskImage, cdTime)) {
        return nullptr;
    }
    return button;
}

void SkillButton_YaoXiang::callback_cooldown(engine::Ref*) {
    startCoolDown();
}
