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

/// The hangar, the hub between the title screen and the level map. For now it shows its
/// layout "PlaneConfigUIXLayer/PlaneConfigUIXLayer.json", the top bar and the tap feedback;
/// "Button_back" returns to the title screen, "Button_start" opens the level map.
class PlaneConfigScene : public engine::Layer, public commFunction, public BackKeyScreen {
public:
    static engine::Scene* createScene();
    static PlaneConfigScene* create();
    /// A missing layout is logged; the screen is then empty but still made.
    bool init() override;
    void onExit() override;

    /// "Button_back": the title screen through a 0.5 s fade.
    void Button_back_Callback();
    /// "Button_start": the level map through a 0.5 s fade.
    void Button_start_Callback();
    /// The back key is "Button_back".
    void onBackKey() override;

protected:
    PlaneConfigScene() = default;
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);

private:
    void bindButton(const char* name, std::function<void()> handler);

    engine::ui::Widget* _root = nullptr; // a child of the layer
    bool _leaving = false;
};
