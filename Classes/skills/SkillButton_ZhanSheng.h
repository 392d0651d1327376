#pragma once

#include "skills/SkillButtonBase.h"

/// The transformation button (a hero at level 50).
class SkillButton_ZhanSheng : public SkillButtonBase {
public:
    /// The face picture of the battle overlay.
    static constexpr const char* kPicture = "GameLayerControlUIXLayer/icon_zhansheng.png";
    /// Cool-down in seconds the battle layer creates it with.
    static constexpr float kCoolDown = 120;

    /// Null only when the node cannot initialise (a missing picture is logged).
    static SkillButton_ZhanSheng* create(const std::string& normalImage,
                                         const std::string& selectedImage,
                                         const std::string& maskImage, float cdTime);

    /// "SkillButton_ZhanSheng_callback_cooldown": starts the cool-down display.
    void callback_cooldown(engine::Ref* sender);

protected:
    SkillButton_ZhanSheng();
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);
};
