#pragma once

#include "shell/BackKeyRouter.h"

#include "scene/Layer.h"

namespace engine {
class Scene;
namespace ui {
class Button;
class Widget;
} // namespace ui
} // namespace engine

class FishLayer;

/// The title screen: particles, the glinting title, skeletal effects, the swaying hero plane,
/// and the start and exit buttons. Start leads to the hangar; exit asks before quitting.
class MainScene : public engine::Layer, public BackKeyScreen {
public:
    static engine::Scene* createScene();
    static MainScene* create();
    /// Builds the screen; any missing picture, particle file, animation or layout is logged and
    /// left out, the rest of the screen still comes.
    bool init() override;
    /// Starts the title music and the entrance cue.
    void onEnter() override;
    /// Stops every sound effect.
    void onExit() override;

    /// "Button_start": releases every layout animation, then the hangar through a 0.5 s fade.
    void menuCloseCallback();
    /// "Button_exit": a message window asking before the game quits.
    void Button_exit_Callback();
    /// "Button_help": the click cue only (the button is hidden).
    void Button_help_Callback();
    /// Confirm action of the exit window: asks the host to quit.
    void ok_exitgame();
    /// The back key asks before quitting, as "Button_exit" does.
    void onBackKey() override;
    /// The delayed effect 3.8 s after the screen is built: a burst over the plane and a long
    /// screen shake.
    void FireAnimation();

    FishLayer* getFishLayer() const { return _fishLayer; }

protected:
    MainScene() = default;
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);

private:
    void addParticles();
    void addLayout();
    void addTitle(const engine::Vec2& titlePosition);
    void addEffects(const engine::Vec2& titlePosition);
    void addPlane();

    FishLayer* _fishLayer = nullptr;           // a child of the layer
    engine::ui::Widget* _root = nullptr;       // a child of the layer
    engine::ui::Button* _buttonExit = nullptr; // inside _root
    engine::ui::Button* _buttonHelp = nullptr;
    bool _leaving = false;
};
