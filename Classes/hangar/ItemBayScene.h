#pragma once

#include "shell/BackKeyRouter.h"
#include "shop/commFunction.h"

#include "scene/Layer.h"

#include <array>

class LevelManager;

namespace engine {
class Ref;
class Scene;
namespace ui {
class Widget;
}
} // namespace engine

/// What the barrage bay and the armour bay share: three items in "ScrollView_view", each
/// bought once with crystals and then selected, the top bar and "Button_back" to the hangar.
/// Built from the profile on every visit; every purchase and selection is stored at once.
class ItemBayScene : public engine::Layer, public commFunction, public BackKeyScreen {
public:
    static constexpr int kItemCount = 3;
    /// Item k's button "Button_%02d" carries the tag kItemTagBase + k + 1.
    static constexpr int kItemTagBase = 1000;

    /// What tells one bay from the other.
    struct Kind {
        const char* name;                   ///< the layer's name (its scene name)
        const char* layoutFile;             ///< the root layout
        std::array<int, kItemCount> prices; ///< crystals; 0 is free from the start
        int noSelection; ///< the lowest stored selection: 0, or -1 where none may be selected
        const char* selectedKey; ///< the message window after a selection
        int (LevelManager::*unlocked)(int);
        void (LevelManager::*setUnlocked)(int, int);
        int (LevelManager::*selected)();
        void (LevelManager::*setSelected)(int);
    };

    /// A missing layout or widget is logged; the rest of the screen is made.
    bool init() override;

    /// Opacities of each item's crystal picture, price and selected marker from the profile.
    void updateUIbuttons_with_storage();
    /// Shared by the three item buttons (a touch ended): buy if locked, then select.
    void Button_temp_Callback(engine::Ref* sender);
    /// "Button_back": the hangar through a 0.5 s fade.
    void Button_back_Callback();
    /// The back key is "Button_back".
    void onBackKey() override;

    /// The stored selection held to the range the bay shows (a value out of range is logged
    /// and shown as the nearest valid one); noSelection when nothing is selected.
    int shownSelection() const;
    const Kind& kind() const { return _kind; }

protected:
    explicit ItemBayScene(const Kind& kind) : _kind(kind) {}

private:
    void bindItems();
    /// Item k bought (if it must be) and selected in one saving; false when refused or not
    /// saved, and then nothing changed.
    bool buyAndSelect(int k);

    const Kind& _kind;
    engine::ui::Widget* _root = nullptr;                     // a child of the layer
    std::array<engine::ui::Widget*, kItemCount> _crystal{};  // "Image_zuanshi"
    std::array<engine::ui::Widget*, kItemCount> _price{};    // "Label_state_01"
    std::array<engine::ui::Widget*, kItemCount> _selected{}; // "Label_state_02"
    bool _leaving = false;
};

/// Three bullet barrages: the first free, the others for 150 and 250 crystals; exactly one is
/// selected ("State_curr_danmu").
class PlaneConfigDanMuScene : public ItemBayScene {
public:
    static const Kind kKind;
    static engine::Scene* createScene();
    static PlaneConfigDanMuScene* create();

protected:
    PlaneConfigDanMuScene() : ItemBayScene(kKind) {}
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);
};

/// Three armours for 400, 600 and 1000 crystals; none selected at first ("State_curr_hujia"
/// -1), and once one is, it cannot be deselected here.
class PlaneConfigHuJiaScene : public ItemBayScene {
public:
    static const Kind kKind;
    static engine::Scene* createScene();
    static PlaneConfigHuJiaScene* create();

protected:
    PlaneConfigHuJiaScene() : ItemBayScene(kKind) {}
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);
};
