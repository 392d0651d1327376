#pragma once

#include "skills/SkillButtonBase.h"

/// The bomb button.
class SkillButton_BaoDan : public SkillButtonBase {
public:
    /// The face picture of the battle overlay.
    static constexpr const char* kPicture = "GameLayerControlUIXLayer/item_baodan.png";
    /// Cool-down in seconds the battle layer creates it with.
    static constexpr float kCoolDown = 5;

    /// Null only when the node cannot initialise (a missing picture is logged).
    static SkillButton_BaoDan* create(const std::string& normalImage,
                                      const std::string& selectedImage,
                                      const std::string& maskImage, float cdTime);

    /// "SkillButton_BaoDan_callback_cooldown": starts the cool-down display.
    void callback_cooldown(engine::Ref* sender);

protected:
    SkillButton_BaoDan();
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);
};
