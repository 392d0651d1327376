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

/// The fighter level-up screen: the current plane's level, its four combat properties (table
/// value + medal bonus) with the item uses behind them, and one action by level: a level-up for
/// level x 100 coins, the star-up screen once the level ends in 9, or nothing at the top of the
/// plane's band. A rocking preview of the plane stands on its platform.
class PlaneConfigZhanjiScene : public engine::Layer, public commFunction, public BackKeyScreen {
public:
    static engine::Scene* createScene();
    static PlaneConfigZhanjiScene* create();
    /// A missing layout is logged; the screen is then empty but still made.
    bool init() override;
    void onEnter() override;
    void onExit() override;

    /// Every label from the profile, then shengjiORshengxing.
    void update_pro();
    /// Shows the level-up or the star-up button (y 172) and hides the other (y -172).
    void shengjiORshengxing();

    /// Level x 100 coins for one level, or the "notcoin" window whose OK opens the coin shop.
    void Button_shengji_Callback();
    void Button_shengxing_Callback();
    void Button_help_Callback();
    void Button_back_Callback();
    /// The back key is "Button_back".
    void onBackKey() override;
    /// Guide stage 2: the level-up step, then stage 3.
    void newUserlevel_02_Guidy_02();

    /// The plane and level shown (the profile's, held to their ranges).
    int shownPlane() const { return _plane; }
    int shownLevel() const { return _level; }
    /// The level-up price: level x 100 coins.
    int price() const;
    Player* getPreview() const { return _preview; }

    static constexpr float kShownY = 172;
    static constexpr float kHiddenY = -172;

protected:
    PlaneConfigZhanjiScene() = default;
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);

private:
    void bindButton(const char* name, std::function<void()> handler);
    void leaveTo(const char* screen);

    static constexpr int kProperties = 4;
    engine::ui::Widget* _root = nullptr; // a child of the layer
    engine::ui::Widget* _levelUp = nullptr;
    engine::ui::Widget* _starUp = nullptr;
    engine::ui::Text* _levelLabel = nullptr;
    engine::ui::Text* _costLabel = nullptr;
    engine::ui::Text* _values[kProperties] = {};
    engine::ui::Text* _quotients[kProperties] = {};
    engine::ui::Text* _progress[kProperties] = {};
    Player* _preview = nullptr;
    int _plane = 1;
    int _level = 1;
    bool _leaving = false;
    bool _levelUpShown = false; // the level-up button is in its place
};

/// The property help page over the level-up screen.
void openPropertyHelp();
