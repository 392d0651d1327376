#pragma once

#include "base/WeakPtr.h"
#include "shell/ModalLayer.h"

namespace engine {
namespace ui {
class Button;
}
} // namespace engine

/// The item shop before a battle, a pop-up of layout "ItemsBuyUIXLayer/ItemsBuyUIXLayer.json"
/// shown on an empty holder layer. The rows "Image_list01" to "Image_list05" sell one each of
/// the battle items 1 to 5 ("Button_buy" tagged 1001 to 1005, the owned count in
/// "Label_itemNum"); the shop stays open after a buy. "Button_start" pays the battle's stamina
/// and starts it: the one way from the screens into a battle.
class ItemsBuyLayer : public ModalLayer {
public:
    /// Null when the layout cannot be read (logged).
    static ItemsBuyLayer* create(engine::Node* holder);
    bool init() override;
    void onExit() override;

    /// Added to the holder, fading in over 0.5 s.
    void DoModal();
    /// Writes the owned count of items 1 to 5 into the rows' "Label_itemNum".
    void update_items_num();
    /// The start button usable (opacity 255) or not (opacity 128, disabled).
    void set_button_flag_true();
    void set_button_flag_false();

    /// A row's "Button_buy", told apart by its tag: one item for its price (item cue and the
    /// shop's animation), or the "notcoin" / "notcrystal" window and nothing changes.
    void Button_buy_Callback(int tag);
    /// "Button_start": 20 stamina, then the battle; with less, the "nottili" window. A battle
    /// that cannot be built gives the stamina back.
    void Button_start_Callback();
    /// "Button_close": click cue, fade out, removal; nothing is charged.
    void Button_close_Callback();
    /// The confirm actions of the refusals: the coin or the stamina shop on a new holder in the
    /// running scene, on top.
    static void CoinBuyLayerShow_Callback();
    static void TiLiBuyLayerShow_Callback();

    /// Guide stages 1 to 3 open their step (12 to 14), each pointing at the start button.
    void newUserlevel_itembuy_Guidy_01();
    void newUserlevel_itembuy_Guidy_02();
    void newUserlevel_itembuy_Guidy_03();

    static constexpr int kRows = 5;
    static constexpr int kFirstTag = 1001;
    static constexpr int kBattleStamina = 20;
    /// How long the start button stays disabled after a start.
    static constexpr float kStartLockSeconds = 2.0f;

protected:
    explicit ItemsBuyLayer(engine::Node* holder) : _holder(holder) {}
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);

private:
    static const engine::Rect kGuideStart;

    engine::WeakPtr<engine::Node> _holder;
    engine::ui::Button* _buttonStart = nullptr; // inside the root
};
