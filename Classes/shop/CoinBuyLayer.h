#pragma once

#include "base/WeakPtr.h"
#include "shell/ModalLayer.h"

/// The coin shop: crystals for coins, a pop-up of layout "CoinBuyUIXLayer/CoinBuyUIXLayer.json"
/// shown on an empty holder layer, which goes with it. Each row "Image_list01" to
/// "Image_list04" has a "Button_buy" tagged 1001 to 1004; any buy, bought or refused, closes
/// the shop.
class CoinBuyLayer : public ModalLayer {
public:
    /// Null when the layout cannot be read (logged).
    static CoinBuyLayer* create(engine::Node* holder);
    bool init() override;

    /// Added to the holder, fading in over 0.5 s.
    void DoModal();
    /// "Button_close": click cue, fade out, removal.
    void Button_close_Callback();
    /// A row's "Button_buy", told apart by its tag.
    void Button_buy_Callback(int tag);
    /// Takes `crystals` and adds `coins` together ("succ_coin"), or, with too few crystals,
    /// changes nothing ("notcrystal"); then the shop closes as if closed.
    void costaddHelp(int crystals, int coins);

    static constexpr int kRows = 4;
    static constexpr int kFirstTag = 1001;

protected:
    explicit CoinBuyLayer(engine::Node* holder) : _holder(holder) {}
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);

private:
    engine::WeakPtr<engine::Node> _holder;
};
