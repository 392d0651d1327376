#pragma once

#include "shell/ModalLayer.h"

#include <string>

/// What the pause and revive windows share: a pop-up over the whole battle scene, a 0.1 s
/// fade-in that ends by pausing the battle, and a 0.5 s fade-out that ends by removing the
/// window.
class BattleWindowLayer : public ModalLayer {
public:
    /// Shows the window on the running scene, fading in over 0.1 s; `pauseGame` runs when the
    /// fade ends (unless the window is already answered by then).
    void DoModal();
    /// Pauses the battle through the level manager (nothing outside a battle).
    void pauseGame();

    /// True once a button has answered the window: no other button acts afterwards.
    bool isAnswered() const { return _answered; }

protected:
    BattleWindowLayer() = default;

    /// Names the layer `name` and loads `layoutFile`; false (logged by the reader) when the
    /// layout cannot be read.
    bool initWithLayout(const std::string& name, const std::string& layoutFile) {
        return initModal(name, layoutFile);
    }
    /// Resumes the battle, fades the root out over 0.5 s, then removes the window.
    void resumeAndClose();
    /// Marks the window answered; false when it already was (a second tap, or one during the
    /// closing fade, must not act again).
    bool answer();

private:
    bool _answered = false;
};
