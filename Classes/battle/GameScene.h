#pragma once

#include "shell/BackKeyRouter.h"

#include "base/WeakPtr.h"
#include "scene/Layer.h"

namespace engine {
class Node;
class Scene;
} // namespace engine

class GameLayer;

/// The battle's scene layer: holds the battle layer (tag 1984) at the centre of the visible
/// area and registers it with the level manager on entering. The pre-battle screens start a
/// battle with createScene().
class GameScene : public engine::Layer, public BackKeyScreen {
public:
    static constexpr int kBattleLayerTag = 1984;

    /// A scene holding one GameScene.
    static engine::Scene* createScene();
    static GameScene* create();
    bool init() override;
    void onEnter() override;

    /// Touch end: click cue, then the hangar through a 0.5 s fade. The battle does not use it.
    void menuCloseCallback();
    /// The back key presses the pause button (nothing while it is hidden or the battle paused).
    void onBackKey() override;

    GameLayer* getGameLayer() const { return _gameLayer; }
    // Kept for screens that attach a health view or score label; the battle does not use them.
    engine::Node* getHPView() const { return _hpView.get(); }
    void setHPView(engine::Node* view) { _hpView = view; }
    engine::Node* getScoreLabel() const { return _scoreLabel.get(); }
    void setScoreLabel(engine::Node* label) { _scoreLabel = label; }

protected:
    GameScene() = default;
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);

private:
    GameLayer* _gameLayer = nullptr; // a child
    engine::WeakPtr<engine::Node> _hpView;
    engine::WeakPtr<engine::Node> _scoreLabel;
};
