#pragma once

#include "shell/BackKeyRouter.h"
#include "shop/commFunction.h"

#include "scene/Layer.h"

#include <functional>
#include <string>

namespace engine {
class Scene;
namespace ui {
class Text;
class Widget;
} // namespace ui
} // namespace engine

/// A uniformly drawn integer in [low, high] from the game's one random sequence; `low` when
/// `high` is below it.
int random_low_high(int low, int high);

/// The victory screen. It rates the battle just won with one to three stars by the share of
/// enemies destroyed, turns the crystals collected into coins with a random bonus factor (1 to
/// the stars) and each material into a treasure chest, keeps the level's best stars, advances
/// the campaign, marks a side level cleared and offers the plane it unlocks, and shows the
/// battle's statistics. From here the player opens chests, goes to the upgrade bay or on to the
/// level map.
///
/// All it stores is one player action: one store transaction, made once when it comes on stage.
class GameWinScene : public engine::Layer, public commFunction, public BackKeyScreen {
public:
    static engine::Scene* createScene();
    static GameWinScene* create();
    /// Reads the battle's results from the level manager; a missing layout is logged and the
    /// screen is then empty but still made (the rewards are still stored).
    bool init() override;
    /// Stores the result, once.
    void onEnter() override;
    void onExit() override;

    /// The seven statistics; the chests (label 7) read "..." until the first refresh after the
    /// result is stored.
    void upate_alllabels();
    /// Label 7: the treasure chests owned.
    void update_BaoXiang();
    /// Campaign progress, or the side level's first clear and its plane offer.
    void level_add_1();
    /// OK on the plane offer: the unlocked plane becomes the current one, then the hangar.
    void planeCanlock_Callback();
    /// Guide hooks, run while the win is stored: each chooses the step (stage 1: back to the
    /// map, 2: the upgrade bay, 3: back to the map and on to stage 4); it opens after the commit.
    static const engine::Rect kGuideContinue;
    static const engine::Rect kGuideUpgrade;
    void newUserlevel_01_ui_backtomap_01();
    void newUserlevel_02_Guidy_01();
    void newUserlevel_03_Guidy_01();

    /// "Button_jixu": the level map. "Button_qianghua": the fighter upgrade bay.
    /// "Button_kaixiang": opens a chest, or the refusal when none is owned.
    /// "Button_xuanyao": the click cue.
    void Button_jixu_Callback();
    void Button_qianghua_Callback();
    void Button_kaixiang_Callback();
    void Button_xuanyao_Callback();
    /// The back key is "Button_jixu".
    void onBackKey() override;

    int getStars() const { return _stars; }
    int getBonusFactor() const { return _bonusFactor; }
    int getPreviousStars() const { return _previousStars; }

protected:
    GameWinScene() = default;
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);

    void onTopBarRefresh() override;

private:
    void bindButton(const char* name, std::function<void()> handler);
    void showRating();
    /// Everything the win stores, in the order the player's reward needs it.
    void storeResult();
    bool isSideLevel() const { return _levelType == kSideLevel; }

    static constexpr int kSideLevel = 2;
    static constexpr int kStatCount = 7;

    engine::ui::Widget* _root = nullptr;            // a child of the layer
    engine::ui::Text* _statLabels[kStatCount] = {}; // inside the root
    int _stars = 1;
    int _bonusFactor = 1;
    int _previousStars = 0;
    int _levelType = 0;
    std::string _rating; // the layout animation played
    int _coinsEarned = 0;
    bool _stored = false;
    int _guideStep = 0; // the guide step the win opens once it is stored; 0 none
    engine::Rect _guideRect;
    bool _leaving = false;
};
