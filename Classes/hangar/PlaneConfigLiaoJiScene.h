#pragma once

#include "shell/BackKeyRouter.h"
#include "shop/commFunction.h"

#include "base/Math.h"
#include "scene/Layer.h"

#include <functional>

namespace engine {
class Event;
class EventListenerTouchOneByOne;
class Scene;
class Touch;
namespace ui {
class Widget;
}
} // namespace engine

class LiaoJiModel;

/// The wingman bay: the three wingmen on a carousel of 3D models, each unlocked after enough
/// main levels (and for crystals), levelled up for crystals and deployed into the next battle
/// or withdrawn. Several can fly at once. "Button_back" returns to the hangar.
class PlaneConfigLiaoJiScene : public engine::Layer, public commFunction, public BackKeyScreen {
public:
    static constexpr int kWingmanCount = 3;
    /// How long the arrows stay disabled after a carousel step, and how long the step moves.
    static constexpr float kArrowPauseSeconds = 1.1f;
    static constexpr float kMoveSeconds = 1.0f;

    /// Where models, panels and buttons stand, in the layout's coordinates.
    static const engine::Vec2 kModelLeft, kModelCentre, kModelRight;
    static const engine::Vec2 kPanelLeft, kPanelCentre, kPanelRight;
    static const engine::Vec2 kMainSlot, kDeploySlot, kHiddenSlot;

    /// What each wingman asks and gives.
    struct Wingman {
        int levelsNeeded;       // main levels completed before the unlock
        const char* refusalKey; // the text key when too few are
        int unlockPrice;        // crystals
        int levelUpPrice;       // crystals
        int damageFactor;       // damage per level of its bullets
    };
    static const Wingman kWingmen[kWingmanCount];

    static engine::Scene* createScene();
    static PlaneConfigLiaoJiScene* create();
    /// A missing layout is logged; the screen is then empty but still made.
    bool init() override;
    void onEnter() override;
    void onExit() override;

    /// The wingman shown: "State_liaoji_current" as decimal text. Anything but 0, 1 or 2 is
    /// logged and read as the nearest of them (0 for a text that is not a number).
    static int returnWhichLiaoJi();
    /// One carousel step: the next wingman comes in from the right / the previous one from
    /// the left, and is stored as the one shown.
    void chooseLiaoJi_Left();
    void chooseLiaoJi_Right();
    /// The buttons, level and damage of the wingman shown, from the profile.
    void update_ui_with_state();
    void set_button_flag_true();
    void set_button_flag_false();
    bool areArrowsEnabled() const { return _arrowsEnabled; }
    /// Takes the bay's touch listener off the event dispatcher.
    void removeLis();

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    /// Turns the model standing in the centre (turntable::turn).
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);

    void Button_left_Callback();
    void Button_right_Callback();
    void Button_unlock_Callback();
    void Button_shengji_Callback();
    void Button_chuzhan_Callback();
    void Button_chuzhan_no_Callback();
    /// The hangar through a 0.5 s fade.
    void Button_back_Callback();
    /// The back key is "Button_back".
    void onBackKey() override;

    /// Guide hooks: on entering at stage 4, the free first wingman's unlock; after an unlock
    /// at stage 4 (which ends the guide), its deploy button.
    void newUserlevel_04_Guidy_03();
    void newUserlevel_04_Guidy_04();
    /// Stage 4 with the first wingman still locked and its unlock in reach.
    static bool firstWingmanGuided();

    /// Display model i (0 … 2); null before onEnter or when it could not be made.
    LiaoJiModel* getModel(int i) const;
    engine::ui::Widget* getPanel(int i) const;
    engine::ui::Widget* getRoot() const { return _root; }

protected:
    PlaneConfigLiaoJiScene() = default;
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);

private:
    /// Pays `price` crystals (0: free) and then `deliver`, as one purchase; a refusal plays the
    /// click cue and shows "notcrystal". True when bought and saved.
    bool payCrystals(int price, const std::function<void()>& deliver, const char* what);
    engine::ui::Widget* find(const char* name) const;
    void bindButton(const char* name, std::function<void()> handler);
    /// The carousel step to `next`: everything jumps to `from`, the current pair moves to
    /// `to`, the pair of `next` comes from `from` to the centre.
    void step(int next, const engine::Vec2& modelFrom, const engine::Vec2& panelFrom,
              const engine::Vec2& modelTo, const engine::Vec2& panelTo);
    /// Whether the arrows take this tap; starts their pause when they do.
    bool beginStep();
    static void playVoice(int wingman);
    /// The stored level of `wingman`, a level below 1 read as 1 (logged).
    static int levelOf(int wingman);

    engine::ui::Widget* _root = nullptr; // a child of the layer
    engine::ui::Widget* _panels[kWingmanCount] = {};
    LiaoJiModel* _models[kWingmanCount] = {}; // children of _root
    engine::EventListenerTouchOneByOne* _touchListener = nullptr;
    bool _arrowsEnabled = true;
    bool _leaving = false;
};
