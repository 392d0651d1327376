#pragma once

#include "shell/BackKeyRouter.h"
#include "shop/commFunction.h"

#include "scene/Layer.h"
#include "ui/ScrollView.h"

namespace engine {
class Scene;
}

/// The level map: the 60 main levels as buttons on six chapter images in a scrolling view,
/// their stars, the passed levels' picture and the marker on the next level to play. Two more
/// views (star dust and five constellations) follow the level view at their own pace. Built
/// from the profile on every visit; it writes only the current level and the level type.
class MapSelectScene : public engine::Layer, public commFunction, public BackKeyScreen {
public:
    static constexpr int kLevelCount = 60;
    static constexpr int kChapterCount = 6;
    static constexpr int kLevelsPerChapter = 10;
    /// Level n's button carries the tag kLevelTagBase + n.
    static constexpr int kLevelTagBase = 100;
    /// The part of the level view the player sees, in design points.
    static constexpr float kVisibleHeight = 1500;

    static constexpr const char* kLayoutFile = "MapSelectUIXLayer/MapSelectUIXLayer.json";
    static constexpr const char* kPassedPicture = "MapSelectUIXLayer/image_select02.png";

    static engine::Scene* createScene();
    static MapSelectScene* create();
    /// A missing layout is logged; the screen is then empty but still made.
    bool init() override;

    /// Stars, passed pictures and the next-level marker, and the scroll to its chapter.
    void updateAllLevelState();
    /// Scroll listener of the level view: moves the follower views and fades the
    /// constellations.
    void ScrollView_levels_select_Update(engine::Ref* sender,
                                         engine::ui::ScrollView::EventType type);
    /// Shared by the 60 level buttons (a touch ended): the level from the tag.
    void Button_level_clicked_Callback(engine::Ref* sender);
    /// "Button_back": the hangar through a 0.5 s fade.
    void Button_back_Callback();
    /// The back key is "Button_back".
    void onBackKey() override;

    /// Opacity of constellation k (1 to 5) when the level view's content has been scrolled up
    /// by `d` points from its bottom.
    static int backgroundOpacity(int k, float d);
    /// The completed level as the map uses it: held within 0 to 60.
    static int completedLevel();

    /// New-player guide hooks: each opens its step when its stage is reached (stages 1 … 4).
    void userGuide();
    void newUserlevel_map_Guidy_02();
    void newUserlevel_map_Guidy_03();
    void newUserlevel_04_Guidy_01();

    engine::ui::ScrollView* levelView() const { return _levelsSelect; }
    engine::ui::ScrollView* dustView() const { return _levels; }
    engine::ui::ScrollView* backgroundView() const { return _xingzuo; }

protected:
    MapSelectScene() = default;
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);

private:
    void bindLevelButtons();
    void addNextLevelMarker(engine::ui::Widget* chapter, engine::ui::Widget* button);
    void scrollAllTo(float percent);
    static bool levelOpen(int n);

    engine::ui::Widget* _root = nullptr; // children of the layer
    engine::ui::ScrollView* _levelsSelect = nullptr;
    engine::ui::ScrollView* _levels = nullptr;
    engine::ui::ScrollView* _xingzuo = nullptr;
    bool _leaving = false;
};
