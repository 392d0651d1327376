#pragma once

#include "base/WeakPtr.h"
#include "shell/ModalLayer.h"

/// A shop pop-up of layout "TiLiBuyUIXLayer/TiLiBuyUIXLayer.json", shown on an empty holder layer.
class TiLiBuyLayer : public ModalLayer {
public:
    /// Null when the layout cannot be read (logged).
    static TiLiBuyLayer* create(engine::Node* holder);
    bool init() override;

    /// Added to the holder, fading in over 0.5 s.
    void DoModal();
    /// "Button_close": click cue, fade out, removal.
    void Button_close_Callback();

protected:
    explicit TiLiBuyLayer(engine::Node* holder) : _holder(holder) {}
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);

private:
    engine::WeakPtr<engine::Node> _holder;
};
