#pragma once

#include "skills/SkillButtonBase.h"

/// The maximum fire power button. Its cool-down is also how long maximum fire power lasts:
/// when it ends the hero drops back a fire level and returns to its ordinary state. A further
/// fire-power pick-up at the top level restarts the period in full ("SkillButton_resetCDTime").
class SkillButton : public SkillButtonBase {
public:
    static constexpr const char* kPicture = "GameLayerControlUIXLayer/item_super.png";
    static constexpr float kCoolDown = 5;

    /// Null only when the node cannot initialise (a missing picture is logged).
    static SkillButton* create(const std::string& normalImage, const std::string& selectedImage,
                               const std::string& maskImage, float cdTime);

    /// "SkillButton_callback_gamelayer_jihuo_max" (posted by the hero as it reaches maximum
    /// fire power): starts the cool-down display.
    void callback_gamelayer_jihuo_max(engine::Ref* sender);
    /// "SkillButton_resetCDTime": a full new period from now.
    void resetCDTime(engine::Ref* sender);

    void onEnter() override;

protected:
    SkillButton();
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);
};
