#pragma once

#include "shell/BackKeyRouter.h"
#include "shop/commFunction.h"

#include "scene/Layer.h"

#include <functional>

namespace engine {
class Scene;
namespace ui {
class Widget;
}
} // namespace engine

/// The defeat screen: the top bar, the way to the fighter upgrade bay and back to the level map.
/// During the new-player guide each defeat gives 20 stamina back.
class GameLoseScene : public engine::Layer, public commFunction, public BackKeyScreen {
public:
    static engine::Scene* createScene();
    static GameLoseScene* create();
    /// A missing layout is logged; the screen is then empty but still made.
    bool init() override;
    void onEnter() override;

    /// Guide stage 4 or lower: the guide's step 7 and 20 stamina (up to 100); once per screen.
    void newUserlevel_Guidy_lose();
    /// "Button_qianghua": the fighter upgrade bay. "Button_back": the level map.
    void Button_qianghua_Callback();
    void Button_back_Callback();
    /// The back key is "Button_back".
    void onBackKey() override;

protected:
    GameLoseScene() = default;
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);

private:
    void bindButton(const char* name, std::function<void()> handler);

    engine::ui::Widget* _root = nullptr; // a child of the layer
    bool _guided = false;
    bool _leaving = false;
};
