#pragma once

#include "skills/SkillButtonBase.h"

/// The shield button; its cool-down is also the shield's length.
class SkillButton_HuDun : public SkillButtonBase {
public:
    /// The face picture of the battle overlay.
    static constexpr const char* kPicture = "GameLayerControlUIXLayer/item_hudun.png";
    /// Cool-down in seconds the battle layer creates it with.
    static constexpr float kCoolDown = 10;

    /// Null only when the node cannot initialise (a missing picture is logged).
    static SkillButton_HuDun* create(const std::string& normalImage,
                                     const std::string& selectedImage, const std::string& maskImage,
                                     float cdTime);

    /// "SkillButton_HuDun_callback_cooldown": starts the cool-down display.
    void callback_cooldown(engine::Ref* sender);

protected:
    SkillButton_HuDun();
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);
};
