#pragma once

#include "skills/SkillButtonBase.h"

/// The medicine button.
class SkillButton_YaoXiang : public SkillButtonBase {
public:
    /// The face picture of the battle overlay.
    static constexpr const char* kPicture = "GameLayerControlUIXLayer/item_yaoxiang.png";
    /// Cool-down in seconds the battle layer creates it with.
    static constexpr float kCoolDown = 10;

    /// Null only when the node cannot initialise (a missing picture is logged).
    static SkillButton_YaoXiang* create(const std::string& normalImage,
                                        const std::string& selectedImage,
                                        const std::string& maskImage, float cdTime);

    /// "SkillButton_YaoXiang_callback_cooldown": starts the cool-down display.
    void callback_cooldown(engine::Ref* sender);

protected:
    SkillButton_YaoXiang();
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);
};
