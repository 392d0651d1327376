#pragma once

#include "outcome/BattleWindowLayer.h"

#include "base/WeakPtr.h"

/// The revive offer, opened when the hero has exploded. "Button_on" spends kRevivePrice
/// crystals and revives the hero ("GameLayer_resetAgain"), or shows "notcrystal" and stays;
/// "Button_back" gives up: the battle resumes in phase 10 and the timeline shows the defeat.
/// The window then stays until the scene goes. A revive can be bought any number of times.
class GameLayerFuhuoLayer : public BattleWindowLayer {
public:
    /// Crystals a revive costs.
    static constexpr int kRevivePrice = 50;

    /// `parentLayer` is not used (the window goes on the running scene); the hero passes null.
    /// Null when the layout "GameLayerFuhuoUIXLayer/GameLayerFuhuoUIXLayer.json" cannot be read
    /// (logged).
    static GameLayerFuhuoLayer* create(engine::Node* parentLayer);
    bool init() override;

    /// Button handlers (a touch ended on the button); Button_close_Callback is "Button_back".
    void Button_on_Callback();
    void Button_close_Callback();
    /// The back key gives up, as the window's own way out does.
    std::string backButtonName() const override { return "Button_back"; }

    engine::Node* getParentLayer() const { return _parentLayer.get(); }

protected:
    explicit GameLayerFuhuoLayer(engine::Node* parentLayer) : _parentLayer(parentLayer) {}
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);

private:
    engine::WeakPtr<engine::Node> _parentLayer;
};
