#pragma once

#include "base/WeakPtr.h"
#include "shell/ModalLayer.h"

/// The stamina shop: 30 crystals fill stamina to 100. A pop-up of layout
/// "TiLiBuyUIXLayer/TiLiBuyUIXLayer.json" shown on an empty holder layer, which goes with it;
/// its opening animation plays while it is shown.
class TiLiBuyLayer : public ModalLayer {
public:
    /// Null when the layout cannot be read (logged).
    static TiLiBuyLayer* create(engine::Node* holder);
    bool init() override;
    void onExit() override;

    /// Added to the holder, fading in over 0.5 s.
    void DoModal();
    /// "Button_close": click cue, fade out, removal.
    void Button_close_Callback();
    /// "Button_buy": the shop closes; then "fullTiLi" at a full bar (free), else the price is
    /// taken and the bar filled ("succ_tili"), or "notcrystal" and nothing changes.
    void Button_buy_Callback();

    static constexpr int kPriceCrystals = 30;

protected:
    explicit TiLiBuyLayer(engine::Node* holder) : _holder(holder) {}
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);

private:
    engine::WeakPtr<engine::Node> _holder;
};
