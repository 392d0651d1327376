#pragma once

#include "base/WeakPtr.h"
#include "shell/ModalLayer.h"

#include <functional>
#include <string>

class Effect_Box;

namespace engine {
namespace ui {
class Text;
}
} // namespace engine

/// The chest window: the message window's layout with an opening chest that shows the reward
/// won, one of twelve kinds. Making the window opens one treasure chest: it spends the chest
/// and grants the kind's reward together, or, when no chest is left, spends and grants nothing
/// and says so.
class WindowsEffectLayer : public ModalLayer {
public:
    using ConfirmAction = std::function<void()>;

    /// The rewards, 1 … kKindCount.
    static constexpr int kKindCount = 12;

    /// Opens one chest for reward `kind` (1 to 12) and builds the window (not yet shown);
    /// `parent` (may be null: the running scene) receives it in DoModal, `confirmAction` (may
    /// be empty) runs on OK. Null, with nothing spent, for a kind outside 1 to 12 or when the
    /// layout "WindowsUIXLayer/WindowsUIXLayer.json" cannot be loaded (both logged).
    static WindowsEffectLayer* create(engine::Node* parent, ConfirmAction confirmAction, int kind);
    bool init() override;
    void onExit() override;

    /// Shows the kind's text "BaoXiang_item%02d" whatever `text` is ("notbaoxiang" when no
    /// chest was left to open).
    void setneirong(const std::string& text);
    /// With a parent: added to it, fading in over 0.5 s; without: added to the running scene,
    /// shown at once.
    void DoModal();
    /// Button handlers: Close closes the chest (its closing part), then fades out and goes;
    /// OK runs the confirm action first.
    void closeCallback();
    void okCallback();

    int getKind() const { return _kind; }
    /// True when a chest was spent and the reward granted.
    bool isRewarded() const { return _rewarded; }
    /// The chest animation; null when nothing was won.
    Effect_Box* getBox() const { return _box; }

protected:
    WindowsEffectLayer(engine::Node* parent, ConfirmAction confirmAction, int kind);
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);

private:
    /// Spends one chest and grants the reward in one store transaction; false (nothing
    /// changed) when no chest is left.
    bool openChest();
    void grantReward();

    engine::WeakPtr<engine::Node> _parent;
    ConfirmAction _confirmAction;
    int _kind = 0;
    bool _rewarded = false;
    engine::ui::Text* _labelNeirong = nullptr; // inside the root
    Effect_Box* _box = nullptr;                // a child of the window
};
