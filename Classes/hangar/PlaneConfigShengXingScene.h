#pragma once

#include "shell/BackKeyRouter.h"
#include "shop/commFunction.h"

#include "scene/Layer.h"

#include <functional>

namespace engine {
class Scene;
namespace ui {
class Text;
class Widget;
} // namespace ui
} // namespace engine
class Player;

/// The star-up screen: the current plane's stars, the four materials it needs (as many of each
/// as its star grade) and owns, and the star-up for 100 crystals and those materials. For
/// planes 1 … 4 it unlocks the next plane of the line and makes it the current one; planes
/// 5 … 9 gain a star. Either way the old plane goes up one level.
class PlaneConfigShengXingScene : public engine::Layer, public commFunction, public BackKeyScreen {
public:
    static engine::Scene* createScene();
    static PlaneConfigShengXingScene* create();
    /// A missing layout is logged; the screen is then empty but still made.
    bool init() override;
    void onEnter() override;

    /// Whether every material reaches the star grade; else the first short one's window and
    /// notice. Spends nothing.
    bool costHelp();
    /// After the star-up is stored: the next plane's preview and stars, or one more star.
    void effect_shengxing();
    /// The first `count` of the five stars.
    void updateHeroConfig_Star(int count);
    /// Materials required (the star grade each) and owned.
    void updateItems_CaiLiao();
    void updateItems_CaiLiao_own();

    /// Crystals first ("notcrystal" at 99 or fewer), then the materials; all of one star-up is
    /// one store transaction.
    void Button_shengxing_Callback();
    void Button_back_Callback();
    /// The back key is "Button_back".
    void onBackKey() override;

    int shownPlane() const { return _plane; }
    Player* getPreview() const { return _preview; }

    /// Where the star-up button goes once used (out of reach).
    static constexpr float kUsedY = -150;

protected:
    PlaneConfigShengXingScene() = default;
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);

private:
    /// Inside the star-up's transaction: the next plane unlocked and made current (planes 1 to
    /// 4) or one more star, and the old plane's level + 1.
    void storeStarUp();
    void bindButton(const char* name, std::function<void()> handler);
    void addPreviewOf(int plane);

    static constexpr int kMaterials = 4;
    engine::ui::Widget* _root = nullptr; // a child of the layer
    engine::ui::Widget* _starFrame = nullptr;
    engine::ui::Widget* _button = nullptr;
    engine::ui::Text* _required[kMaterials] = {};
    engine::ui::Text* _owned[kMaterials] = {};
    engine::ui::Text* _notices[kMaterials] = {};
    Player* _preview = nullptr;
    int _plane = 1;
    bool _leaving = false;
};
