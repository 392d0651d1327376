#include "skills/SkillButton_YaoXiang.h"

SkillButton_YaoXiang::SkillButton_YaoXiang()
    : SkillButtonBase("GameLayer_Items_cost_YaoXiang", "SkillButton_YaoXiang_callback_cooldown",
                      {}) {}

SkillButton_YaoXiang* SkillButton_YaoXiang::create(const std::string& normalImage,
                                                   const std::string& selectedImage,
                                                   const std::string& maskImage, float cdTime) {
    auto* button = engine::createAutoreleased<SkillButton_YaoXiang>();
    if (button && !button->init(normalImage, selectedImage, maskImage, cdTime)) {
        return nullptr;
    }
    return button;
}

void SkillButton_YaoXiang::callback_cooldown(engine::Ref*) {
    startCoolDown();
}
