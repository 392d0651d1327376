#pragma once

#include <string>

namespace engine {
class Node;
namespace ui {
class Widget;
}
} // namespace engine

/// What every hangar-side screen shares (map, hangar and bays, victory and defeat): the top bar
/// of stamina, coins and crystals, and the five pop-ups its buttons open. A screen derives from
/// a layer and from this, and calls addTopBar once in its init.
///
/// The sign-in, task board and club come with later versions; until then their buttons show the
/// "coming soon" message window, and nothing is charged.
class commFunction {
public:
    virtual ~commFunction() = default;

    /// Each opens its pop-up on a new holder layer in the running scene.
    void clicked_HuoYue();
    /// The task board; the "needunlock" window when the current plane is not owned.
    void clicked_RenWu();
    void clicked_Club();
    void clicked_addTiLi();
    void clicked_addCoins();

    /// Write the profile's stamina, coins and crystals as decimal text into "Label_TiLi",
    /// "Label_coins" and "Label_crystal" of `layout` (nothing for a null layout).
    static void update_TiLi(engine::ui::Widget* layout);
    static void update_Coin(engine::ui::Widget* layout);
    static void update_Crystal(engine::ui::Widget* layout);
    /// All three on this screen's top bar, then onTopBarRefresh; every 1 s while the screen runs.
    void update_3_uis(float dt);

    /// The layout file of the top bar and where it sits in design coordinates.
    static constexpr const char* kTopBarFile = "UIConfigUIXLayer/UIConfigUIXLayer.json";
    static constexpr float kTopBarY = 1540;

    engine::ui::Widget* getTopBar() const { return _topBar; }

    /// Every top bar on stage shows the profile's currencies now: the pop-ups call it after a
    /// purchase or reward, so the numbers under the finger never lag.
    static void refreshTopBars();

protected:
    /// Loads the top bar into `screen` at (0, kTopBarY), binds its five buttons (click cue, then
    /// the matching clicked_ operation), fills its labels and refreshes them every 1 s on the
    /// screen's scheduler. Null (logged) when the layout cannot be read; the screen goes on.
    engine::ui::Widget* addTopBar(engine::Node* screen);
    /// Whatever else the screen refreshes with the top bar (the victory screen's chests).
    virtual void onTopBarRefresh() {}

private:
    engine::ui::Widget* _topBar = nullptr; // a child of the screen
};
