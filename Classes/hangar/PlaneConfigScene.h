#pragma once

#include "scene/Layer.h"

namespace engine {
class Scene;
namespace ui {
class Widget;
}
} // namespace engine

/// The hangar, the hub between the title screen and the level map. For now it shows its
/// layout "PlaneConfigUIXLayer/PlaneConfigUIXLayer.json" and the tap feedback; "Button_back"
/// returns to the title screen.
class PlaneConfigScene : public engine::Layer {
public:
    static engine::Scene* createScene();
    static PlaneConfigScene* create();
    /// A missing layout is logged; the screen is then empty but still made.
    bool init() override;
    void onExit() override;

    /// "Button_back": the title screen through a 0.5 s fade.
    void Button_back_Callback();

protected:
    PlaneConfigScene() = default;
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);

private:
    engine::ui::Widget* _root = nullptr; // a child of the layer
    bool _leaving = false;
};
