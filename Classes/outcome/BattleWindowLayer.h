#pragma once

#include "scene/Layer.h"

#include <functional>
#include <string>

namespace engine {
namespace ui {
class Widget;
} // namespace ui
} // namespace engine

/// What the pause and revive windows share: a layout over the whole battle scene that swallows
/// every touch its buttons do not take, a 0.1 s fade-in that ends by pausing the battle, and a
/// 0.5 s fade-out that ends by removing the window.
class BattleWindowLayer : public engine::Layer {
public:
    /// Above everything of the battle scene.
    static constexpr int kZOrder = 10000;

    /// Shows the window on the running scene at kZOrder, fading in over 0.1 s; `pauseGame`
    /// runs when the fade ends (unless the window is already closing by then).
    void DoModal();
    /// Removes the window from its parent at once.
    void HideModal();
    /// Pauses the battle through the level manager (nothing outside a battle).
    void pauseGame();

    engine::ui::Widget* getRoot() const { return _root; }
    /// True once a button has answered the window: no other button acts afterwards.
    bool isAnswered() const { return _answered; }

protected:
    BattleWindowLayer() = default;

    /// Names the layer `name` and loads `layoutFile`; false (logged by the reader) when the
    /// layout cannot be read.
    bool initWithLayout(const std::string& name, const std::string& layoutFile);
    /// Calls `handler` when a touch ends on the button `buttonName` of the layout; a missing
    /// button is logged.
    void bindButton(const char* buttonName, std::function<void()> handler);
    /// Resumes the battle, fades the root out over 0.5 s, then removes the window.
    void resumeAndClose();
    /// Marks the window answered; false when it already was (a second tap, or one during the
    /// closing fade, must not act again).
    bool answer();

private:
    std::string _layoutFile;
    engine::ui::Widget* _root = nullptr; // a child of the window
    bool _answered = false;
};
