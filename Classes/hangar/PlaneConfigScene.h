#pragma once

#include "shell/BackKeyRouter.h"
#include "shop/commFunction.h"
#include "storage/LevelRecords.h"

#include "base/Math.h"
#include "scene/Layer.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class EventListenerTouchOneByOne;
class Scene;
class Touch;
namespace ui {
class Button;
class Widget;
} // namespace ui
} // namespace engine

class Plane;

/// The hangar, the hub between the title screen, the level map and the upgrade screens. The
/// nine planes stand on a carousel (one model each, in the selected colour); the arrows step it
/// with a 1 s move, during which the arrows, the start and the unlock button do nothing. The
/// plane shown when the player leaves is the one flown ("currentHero"). A locked plane can be
/// browsed: the lock panel then replaces the deck of start and bay buttons. Planes 6 to 9 are
/// bought here for crystals once their side level is passed.
class PlaneConfigScene : public engine::Layer, public commFunction, public BackKeyScreen {
public:
    static constexpr int kPlaneCount = 9;
    /// Carousel positions in design coordinates (the outer two lie off screen).
    static constexpr float kLeftX = -680;
    static constexpr float kCentreX = 520;
    static constexpr float kRightX = 1720;
    static constexpr float kModelY = 880;
    static constexpr float kMoveSeconds = 1.0f;
    /// How long a step keeps the arrows, start and unlock buttons disabled.
    static constexpr float kStepSeconds = 1.1f;
    /// Crystal prices of planes 6 … 9.
    static constexpr int kUnlockPrice[4] = {50, 100, 300, 500};

    static constexpr const char* kLayoutFile = "PlaneConfigUIXLayer/PlaneConfigUIXLayer.json";
    static constexpr const char* kAnimationFile = "PlaneConfigUIXLayer.json";
    static constexpr const char* kToUnlocked = "lock_to_unlock";
    static constexpr const char* kToLocked = "unlock_to_lock";

    static engine::Scene* createScene();
    static PlaneConfigScene* create();
    /// A missing layout is logged; the screen is then empty but still made.
    bool init() override;
    /// Builds the nine models and shows the stored plane.
    void onEnter() override;
    void onExit() override;

    /// Lays the carousel out around index `i`: its neighbours left and right, the rest left.
    void changeCurr_planeIndex(int i);
    /// Item-use numbers, the name, the stored current plane and the stars of plane i + 1.
    void changeCurrUIContent_planeIndex(int i);
    /// The lock panel for plane i + 1: unlock button and price for planes 6 … 9, head and text.
    void changeCurrUIContent_planeIndex_locked(int i);
    /// Lights the first `count` stars (held within 0 … 5).
    void updateHeroConfig_Star(int count);
    void updateHeroConfig_Label_p(int p1, int p2, int p3, int p4);
    void updateHeroConfig_PlaneName(const std::string& key);
    /// Buys `plane` (6 … 9) for `price` crystals when its side level is passed.
    void effect_Button_unlock(int plane, int price);
    void set_button_flag_true();
    void set_button_flag_false();
    /// Takes every touch listener of the hangar off the dispatcher: nothing of it answers once
    /// it has started to leave.
    void removeLis();
    /// "+2 / <seconds into the minute> s " from the stamina timer.
    void update_TiLi_huifu(float dt);

    bool onTouchBegan(engine::Touch* touch);
    /// The turntable, while the current model stands in the centre.
    void onTouchMoved(engine::Touch* touch);
    void onTouchEnded(engine::Touch* touch);

    void Button_start_Callback();
    void Button_back_Callback();
    void Button_left_Callback();
    void Button_right_Callback();
    void Button_unlock_Callback();
    void Button_zhanji_Callback();
    void Button_liaoji_Callback();
    void Button_danmu_Callback();
    void Button_hujia_Callback();
    void Button_zhuangbei_Callback();
    void Button_jieshao_Callback();
    /// The back key is "Button_back".
    void onBackKey() override;

    /// Guide hooks: stage 1 points at the way to the map, stage 4 at the wingman bay.
    void userGuide();
    void newUserlevel_04_Guidy_02();

    int currentIndex() const { return _index; }
    bool buttonsEnabled() const { return _buttonsEnabled; }
    /// The model of plane `index` + 1; null when it did not load.
    Plane* model(int index) const;
    engine::ui::Widget* root() const { return _root; }
    /// How often each lock animation was started on this visit.
    int lockAnimationsPlayed(const std::string& name) const;

protected:
    PlaneConfigScene() = default;
    ~PlaneConfigScene() override;
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);

private:
    engine::ui::Button* bindButton(const char* name, std::function<void()> handler);
    engine::ui::Widget* find(const char* name) const;
    void step(bool towardsNext);
    void playLockAnimation(bool unlocked);
    bool unlockedInSnapshot(int index) const;
    /// Leaves for `scene` (removeLis first); false when the scene change did not start.
    bool leaveFor(const std::string& scene);
    bool currentPlaneOwned() const;

    engine::ui::Widget* _root = nullptr; // a child of the layer
    engine::ui::Button* _left = nullptr;
    engine::ui::Button* _right = nullptr;
    std::array<Plane*, kPlaneCount> _models{}; // children of the root, null when not loaded
    std::vector<hero_UIconfig> _snapshot;
    engine::EventListenerTouchOneByOne* _touch = nullptr; // held by the dispatcher
    int _index = 0;
    bool _buttonsEnabled = true;
    bool _leaving = false;
    bool _counted = false; // in the count of live hangars
    int _toUnlockedPlayed = 0;
    int _toLockedPlayed = 0;
};
