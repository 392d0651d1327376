/*
 * Builds the skill button bound to the ZhanSheng cost and cool-down notification names;
 * SkillButtonBase does the rest, and callback_cooldown only forwards to its startCoolDown.
 */
#include "skills/SkillButton_ZhanSheng.h"

#include "vocabulary/Notifications.h"

SkillButton_ZhanSheng::SkillButton_ZhanSheng()
    : SkillButtonBase(kGameLayerItemsCostZhanSheng, kSkillButtonZhanShengCallbackCooldown, {}) {}

SkillButton_ZhanSheng* SkillButton_ZhanSheng::create(const std::string& normalImage,
                                                     const std::string& selectedImage,
                                                     const std::string& maskImage, float cdTime) {
    auto* button = engine::createAutoreleased<SkillButton_ZhanSheng>();
    // No delete on failure: the button is already auto-released, so returning null is enough.
    if (button && !button->init(normalImage, selectedImage, maskImage, cdTime)) {
        return nullptr;
    }
    return button;
}

void SkillButton_ZhanSheng::callback_cooldown(engine::Ref*) {
    startCoolDown();
}
