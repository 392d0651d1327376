#pragma once

#include "shell/BackKeyRouter.h"

#include "scene/Layer.h"

namespace engine {
class Ref;
class Scene;
namespace ui {
class Widget;
}
} // namespace engine

/// The colour screen: six schemes, one for every plane, in the hangar and in battle. A scheme
/// button stores its colour and returns to the hangar; "Button_close" (and the back key)
/// returns without a change.
class PlaneConfigHuanFuScene : public engine::Layer, public BackKeyScreen {
public:
    static constexpr const char* kLayoutFile = "HuanFuUIXLayer/HuanFuUIXLayer.json";
    /// Scheme button n ("Button_task_%02d" in "ScrollView_Club") carries the tag kTagBase + n.
    static constexpr int kTagBase = 1000;
    static constexpr int kColourCount = 6;

    static engine::Scene* createScene();
    static PlaneConfigHuanFuScene* create();
    /// A missing layout is logged; the screen is then empty but still made.
    bool init() override;

    /// A scheme button: its tag less kTagBase is the colour stored.
    void Button_task_Callback(engine::Ref* sender);
    void Button_close_Callback();
    /// The back key is "Button_close".
    void onBackKey() override;

protected:
    PlaneConfigHuanFuScene() = default;
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);

private:
    void backToHangar();

    engine::ui::Widget* _root = nullptr; // a child of the layer
    bool _leaving = false;
};
