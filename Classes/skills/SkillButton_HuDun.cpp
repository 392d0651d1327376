#include "skills/SkillButton_HuDun.h"

SkillButton_HuDun::SkillButton_HuDun()
    : SkillButtonBase("GameLayer_Items_cost_HuDun", "SkillButton_HuDun_callback_cooldown", {}) {}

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
