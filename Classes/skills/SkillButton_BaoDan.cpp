#include "skills/SkillButton_BaoDan.h"

SkillButton_BaoDan::SkillButton_BaoDan()
    : SkillButtonBase("GameLayer_Items_cost_BaoDan", "SkillButton_BaoDan_callback_cooldown", {}) {}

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
