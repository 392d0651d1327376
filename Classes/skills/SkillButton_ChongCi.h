#pragma once

#include "skills/SkillButtonBase.h"

/// The dash button; its cool-down is the dash's length, and its end asks for the closing bomb that
/// the dash credited when it began.
class SkillButton_ChongCi : public SkillButtonBase {
public:
    /// The face picture of the battle overlay.
    static constexpr const char* kPicture = "GameLayerControlUIXLayer/item_chongci.png";
    /// Cool-down in seconds the battle layer creates it with.
    static constexpr float kCoolDown = 8;

    /// Null only when the node cannot initialise (a missing picture is logged).
    static SkillButton_ChongCi* create(const std::string& normalImage,
                                       const std::string& selectedImage,
                                       const std::string& maskImage, float cdTime);

    /// "SkillButton_ChongCi_callback_cooldown": starts the cool-down display.
    void callback_cooldown(engine::Ref* sender);

protected:
    SkillButton_ChongCi();
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);
};
