/*
 * Runs the stamina pop-up from its layout to the payment. Once init has bound both buttons and
 * written the price, DoModal fades the shop in over its holder. A press on the buy button closes
 * the shop first, then tests the bar, and only then spends through purchase(), so a full bar costs
 * nothing.
 */
#include "shop/TiLiBuyLayer.h"

#include "shell/WindowsLayer.h"
#include "shop/Purchase.h"
#include "shop/commFunction.h"
#include "sound/SoundManager.h"
#include "storage/DataConfigManager.h"
#include "storage/EncryptValueInt.h"
#include "storage/LevelManager.h"
#include "vocabulary/TextKeys.h"

#include "base/Log.h"
#include "ui/ActionManagerEx.h"
#include "ui/Button.h"
#include "ui/Helper.h"
#include "ui/Text.h"

#include <string>

using namespace engine;

namespace {
constexpr const char* kLayoutFile = "TiLiBuyUIXLayer/TiLiBuyUIXLayer.json";
constexpr const char* kAnimationFile = "TiLiBuyUIXLayer.json";
constexpr float kFadeSeconds = 0.5f;
// Serves both as the level at which buying is pointless and as the amount one purchase adds.
constexpr int kFullStamina = 100;
} // namespace

TiLiBuyLayer* TiLiBuyLayer::create(Node* holder) {
    return createAutoreleased<TiLiBuyLayer>(holder);
}

bool TiLiBuyLayer::init() {
    if (!initModal("TiLiBuyLayer", kLayoutFile)) {
        return false;
    }
    setRemoveHolder(true);
    bindButton("Button_close", [this] { Button_close_Callback(); });
    if (ui::Button* buy = bindButton("Button_buy", [this] { Button_buy_Callback(); })) {
        if (auto* price =
                dynamic_cast<ui::Text*>(ui::Helper::seekWidgetByName(buy, "Label_itemValue"))) {
            // The label takes its number from the constant the payment spends, so the shown and
            // charged prices cannot differ.
            price->setString(std::to_string(kPriceCrystals));
        } else {
            log("TiLiBuyLayer: %s has no Button_buy/Label_itemValue", kLayoutFile);
        }
    }
    ui::ActionManagerEx::getInstance()->playActionByName(kAnimationFile, "Animation0");
    return true;
}

void TiLiBuyLayer::onExit() {
    ModalLayer::onExit();
    ui::ActionManagerEx::getInstance()->releaseActions(kAnimationFile);
}

void TiLiBuyLayer::DoModal() {
    showModal(_holder.get(), kFadeSeconds);
}

void TiLiBuyLayer::Button_close_Callback() {
    closeWithClick(kFadeSeconds);
}

void TiLiBuyLayer::Button_buy_Callback() {
    // A tap that lands while the shop is already closing must not start another purchase.
    if (isClosing()) {
        return;
    }
    Button_close_Callback();
    LevelManager* profile = LevelManager::sharedLevelManager();
    // A bar above 100 (set without the cap) counts as full: the capped add would take from it.
    if (profile->gConfig_returnTiLi()->getValue() >= kFullStamina) {
        showMessageWindow(text_key::kFullTiLi);
        return;
    }
    // Adding the full 100 fills the bar from any level, since the add is capped: 35 + 100 stops at
    // 100.
    const PurchaseResult result =
        purchase([&] { return profile->gConfig_minCrystal(kPriceCrystals); },
                 [&] { profile->gConfig_addTiLi(kFullStamina); }, "TiLiBuyLayer: the purchase");
    // A failed store shows no window, as purchase has logged it and rolled both steps back.
    if (result != PurchaseResult::kNotSaved) {
        showMessageWindow(result == PurchaseResult::kBought ? text_key::kSuccTiLi
                                                            : text_key::kNotCrystal);
    }
}
