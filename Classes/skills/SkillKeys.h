#pragma once

#include "base/WeakPtr.h"
#include "scene/Node.h"

class GameLayer;

/// The desktop keys of a battle: 1 … 6 press the skill buttons in their overlay order (fire
/// power, bomb, shield, dash, medicine, transformation) and P or Space presses the pause
/// button. A key is a tap on its button's centre, through the touch dispatch: it does exactly
/// what a tap would at that moment (nothing while the button is hidden, disabled or cooling
/// down, or while the pause window in front swallows touches). The battle layer adds it as a
/// child; it listens only while on stage.
class SkillKeys : public engine::Node {
public:
    /// `battle` is the parent, held weakly (a key does nothing once it is gone). Never null.
    static SkillKeys* create(GameLayer* battle);

    /// Key names handled, index 0 … 5 the skill buttons, 6 the pause button.
    static const char* const kKeys[7];

    void onEnter() override;
    void onExit() override;

    /// Key `name` was pressed; unknown names do nothing.
    void keyPressed(const std::string& name);

protected:
    explicit SkillKeys(GameLayer* battle);
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);

private:
    void pressPause(GameLayer* battle);

    engine::WeakPtr<GameLayer> _battle;
};
