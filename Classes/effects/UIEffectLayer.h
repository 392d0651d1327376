#pragma once

#include "base/WeakPtr.h"
#include "scene/Layer.h"

namespace engine {
namespace ui {
class Widget;
}
} // namespace engine

/// The boss warning overlay: the layout "UIEffectUIXLayer/UIEffectUIXLayer.json" and its
/// timeline animation "warn", with the warning cue and the boss music. When the animation ends
/// it removes itself and sets the battle phase to 4, which brings in the boss. Made by
/// GameLayer::bossWarning, which places it at (-540, -1108.5) and turns it to face the viewer.
///
/// A missing layout or animation is logged and the warning ends at once: the boss still comes.
class UIEffectLayer : public engine::Layer {
public:
    /// `parentLayer` (may be null: the running scene) receives the layer in `DoModal`. Never
    /// null.
    static UIEffectLayer* create(engine::Node* parentLayer);
    bool init() override;
    void onExit() override;
    /// Adds the overlay on top of its parent layer (or the running scene). It takes no touches:
    /// the hero can still be steered during the warning.
    void DoModal();
    /// Starts the warning (cue, boss music, animation).
    void play();

protected:
    explicit UIEffectLayer(engine::Node* parentLayer) : _parentLayer(parentLayer) {}
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);
    void warningFinished();

    engine::WeakPtr<engine::Node> _parentLayer;
    engine::ui::Widget* _root = nullptr; // a child, or null without the layout
    bool _finished = false;
};
