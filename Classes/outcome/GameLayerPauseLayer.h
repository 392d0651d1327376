#pragma once

#include "outcome/BattleWindowLayer.h"

#include "base/WeakPtr.h"

class GameLayer;

/// The pause window, opened by the battle overlay's pause button: "Button_on" continues the
/// battle, "Button_back" asks (message window "Exit_game") and on OK leaves for the defeat
/// screen. Quitting writes nothing to the profile.
class GameLayerPauseLayer : public BattleWindowLayer {
public:
    /// `parentLayer`: the battle layer (held weakly; may be null). Null when the layout
    /// "GameLayerPauseUIXLayer/GameLayerPauseUIXLayer.json" cannot be read (logged).
    static GameLayerPauseLayer* create(GameLayer* parentLayer);
    bool init() override;

    /// The confirm action of the quit question: the defeat scene through a 0.5 s fade.
    void exitGameScene();

    /// Button handlers (a touch ended on the button).
    void Button_on_Callback();
    void Button_back_Callback();
    /// The back key continues the battle.
    std::string backButtonName() const override { return "Button_on"; }

    GameLayer* getParentLayer() const { return _parentLayer.get(); }

protected:
    explicit GameLayerPauseLayer(GameLayer* parentLayer);
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);

private:
    engine::WeakPtr<GameLayer> _parentLayer;
};
