/*
 * Sells coins for crystals from a fixed table of four offers. init wires each row's buy button to
 * Button_buy_Callback, which turns the button's tag into a table index and passes that offer to
 * costaddHelp. The exchange itself goes through purchase, and the shop then closes whatever the
 * result.
 */
#include "shop/CoinBuyLayer.h"

#include "shell/WindowsLayer.h"
#include "shop/Purchase.h"
#include "shop/commFunction.h"
#include "sound/SoundManager.h"
#include "storage/DataConfigManager.h"
#include "storage/LevelManager.h"
#include "vocabulary/TextKeys.h"

#include "base/Log.h"
#include "ui/Button.h"
#include "ui/Helper.h"

#include <cstdio>

using namespace engine;

namespace {
constexpr const char* kLayoutFile = "CoinBuyUIXLayer/CoinBuyUIXLayer.json";
constexpr float kFadeSeconds = 0.5f;

struct Offer {
    int crystals;
    int coins;
};
// Row n (tag 1000 + n) is offer n - 1; the layout draws the same prices.
constexpr Offer kOffers[CoinBuyLayer::kRows] = {{10, 100}, {150, 2000}, {500, 7500}, {1000, 20000}};
} // namespace

CoinBuyLayer* CoinBuyLayer::create(Node* holder) {
    return createAutoreleased<CoinBuyLayer>(holder);
}

bool CoinBuyLayer::init() {
    if (!initModal("CoinBuyLayer", kLayoutFile)) {
        return false;
    }
    setRemoveHolder(true);
    bindButton("Button_close", [this] { Button_close_Callback(); });
    for (int row = 1; row <= kRows; ++row) {
        char name[16];
        std::snprintf(name, sizeof name, "Image_list%02d", row);
        // Every row names its button "Button_buy", so the search starts inside the row's own
        // widget. A row without one is logged and skipped, and the others still work.
        auto* button = dynamic_cast<ui::Button*>(ui::Helper::seekWidgetByName(
            ui::Helper::seekWidgetByName(getRoot(), name), "Button_buy"));
        if (!button) {
            log("CoinBuyLayer: %s has no %s/Button_buy", kLayoutFile, name);
            continue;
        }
        const int tag = button->getTag();
        button->addTouchEventListener([this, tag](Ref*, ui::Widget::TouchEventType type) {
            if (type == ui::Widget::TouchEventType::ENDED) {
                Button_buy_Callback(tag);
            }
        });
    }
    return true;
}

void CoinBuyLayer::DoModal() {
    showModal(_holder.get(), kFadeSeconds);
}

void CoinBuyLayer::Button_close_Callback() {
    closeWithClick(kFadeSeconds);
}

void CoinBuyLayer::Button_buy_Callback(int tag) {
    // Tag 1002 gives index 1, the offer of 2000 coins for 150 crystals. The isClosing test below
    // keeps a tap during the fade-out from buying again.
    const int index = tag - kFirstTag;
    if (isClosing() || index < 0 || index >= kRows) {
        return;
    }
    costaddHelp(kOffers[index].crystals, kOffers[index].coins);
}

void CoinBuyLayer::costaddHelp(int crystals, int coins) {
    LevelManager* profile = LevelManager::sharedLevelManager();
    // purchase runs both lambdas before it returns, so they may capture the local values by
    // reference.
    const PurchaseResult result =
        purchase([&] { return profile->gConfig_minCrystal(crystals); },
                 [&] { profile->gConfig_addCoin(coins); }, "CoinBuyLayer: the exchange");
    // A failed save shows no window; purchase has already logged it.
    if (result != PurchaseResult::kNotSaved) {
        showMessageWindow(result == PurchaseResult::kBought ? text_key::kSuccCoin
                                                            : text_key::kNotCrystal);
    }
    Button_close_Callback();
}
