/*
 * Sells battle items and starts the battle, both paid from the profile held by LevelManager. The
 * offer table drives the shop: a row's position gives its price, its currency, its sound and the
 * item whose count is shown. A buy goes through purchase, then the counts are read again, and a
 * refusal opens a message window that may lead on to another shop. Starting takes stamina first,
 * locks the button and then navigates; if navigation fails, all three effects are undone by hand.
 */
#include "shop/ItemsBuyLayer.h"

#include "shell/Navigation.h"
#include "shell/WindowsLayer.h"
#include "shop/CoinBuyLayer.h"
#include "shop/Purchase.h"
#include "shop/TiLiBuyLayer.h"
#include "shop/commFunction.h"
#include "sound/SoundManager.h"
#include "storage/DataConfigManager.h"
#include "storage/EncryptValueInt.h"
#include "storage/LevelManager.h"
#include "storage/StockKinds.h"
#include "story/Guide.h"
#include "vocabulary/TextKeys.h"

#include "base/Log.h"
#include "core/Director.h"
#include "scene/Layer.h"
#include "scene/Scene.h"
#include "ui/ActionManagerEx.h"
#include "ui/Button.h"
#include "ui/Helper.h"
#include "ui/Text.h"

#include <cstdio>
#include <string>

using namespace engine;

namespace {
constexpr const char* kLayoutFile = "ItemsBuyUIXLayer/ItemsBuyUIXLayer.json";
constexpr const char* kAnimationFile = "ItemsBuyUIXLayer.json";
constexpr float kFadeSeconds = 0.5f;
constexpr const char* kUnlockKey = "ItemsBuyLayer.startUnlock";

enum class Currency { kCoins, kCrystals };

// The price is counted in the offer's currency. The cue is a member function pointer, called on
// the shared SoundManager only after a buy has been stored.
struct Offer {
    int kind; // stock kind
    Currency currency;
    int price;
    void (SoundManager::*cue)();
};
// Row n (tag 1000 + n) is offer n - 1; the layout draws the same prices.
const Offer kOffers[ItemsBuyLayer::kRows] = {
    {stock_kind::kFirePower, Currency::kCoins, 200, &SoundManager::effect_item_jihuo},
    {stock_kind::kBomb, Currency::kCoins, 200, &SoundManager::effect_item_baodan},
    {stock_kind::kShield, Currency::kCoins, 300, &SoundManager::effect_item_hudun},
    {stock_kind::kDash, Currency::kCrystals, 30, &SoundManager::effect_item_chongci},
    {stock_kind::kMedicine, Currency::kCrystals, 30, &SoundManager::effect_item_yaoxiang},
};

// Finds a widget by name inside one row, since the rows repeat the same child names. Returns null,
// after logging, when it is missing, so callers must test the result.
ui::Widget* rowWidget(ui::Widget* root, int row, const char* name) {
    char list[16];
    std::snprintf(list, sizeof list, "Image_list%02d", row);
    ui::Widget* widget =
        ui::Helper::seekWidgetByName(ui::Helper::seekWidgetByName(root, list), name);
    if (!widget) {
        log("ItemsBuyLayer: %s has no %s/%s", kLayoutFile, list, name);
    }
    return widget;
}
} // namespace

ItemsBuyLayer* ItemsBuyLayer::create(Node* holder) {
    return createAutoreleased<ItemsBuyLayer>(holder);
}

bool ItemsBuyLayer::init() {
    if (!initModal("ItemsBuyLayer", kLayoutFile)) {
        return false;
    }
    setRemoveHolder(true);
    bindButton("Button_close", [this] { Button_close_Callback(); });
    _buttonStart = bindButton("Button_start", [this] { Button_start_Callback(); });
    for (int row = 1; row <= kRows; ++row) {
        auto* button = dynamic_cast<ui::Button*>(rowWidget(getRoot(), row, "Button_buy"));
        if (!button) {
            continue;
        }
        // The tag is read once here and captured by value; changing the button's tag later would
        // not change what it buys.
        const int tag = button->getTag();
        button->addTouchEventListener([this, tag](Ref*, ui::Widget::TouchEventType type) {
            if (type == ui::Widget::TouchEventType::ENDED) {
                Button_buy_Callback(tag);
            }
        });
    }
    // Fills in the counts before the window is shown, so the layout's own label texts are not what
    // the player sees.
    update_items_num();
    newUserlevel_itembuy_Guidy_01();
    newUserlevel_itembuy_Guidy_02();
    newUserlevel_itembuy_Guidy_03();
    return true;
}

void ItemsBuyLayer::onExit() {
    ModalLayer::onExit();
    ui::ActionManagerEx::getInstance()->releaseActions(kAnimationFile);
}

void ItemsBuyLayer::DoModal() {
    showModal(_holder.get(), kFadeSeconds);
}

void ItemsBuyLayer::update_items_num() {
    LevelManager* profile = LevelManager::sharedLevelManager();
    for (int row = 1; row <= kRows; ++row) {
        if (auto* count = dynamic_cast<ui::Text*>(rowWidget(getRoot(), row, "Label_itemNum"))) {
            // The kind comes from the offer table, not from the row number, so reordering the
            // offers keeps each count beside the item its button sells.
            const int kind = kOffers[row - 1].kind;
            count->setString(std::to_string(profile->gConfig_returnWuPinItems(kind)->getValue()));
        }
    }
}

void ItemsBuyLayer::set_button_flag_true() {
    if (_buttonStart) {
        _buttonStart->setOpacity(255);
        _buttonStart->setEnabled(true);
    }
}

void ItemsBuyLayer::set_button_flag_false() {
    if (_buttonStart) {
        _buttonStart->setOpacity(128);
        _buttonStart->setEnabled(false);
    }
}

void ItemsBuyLayer::Button_buy_Callback(int tag) {
    // Tag 1004 gives index 3, kDash for 30 crystals. A tag outside 1001 to 1005 is ignored without
    // a sound.
    const int index = tag - kFirstTag;
    if (isClosing() || index < 0 || index >= kRows) {
        return;
    }
    SoundManager* sound = SoundManager::sharedSoundManager();
    sound->effect_click_play();
    const Offer& offer = kOffers[index];
    LevelManager* profile = LevelManager::sharedLevelManager();
    const PurchaseResult result = purchase(
        [&] {
            return offer.currency == Currency::kCoins ? profile->gConfig_minCoin(offer.price)
                                                      : profile->gConfig_minCrystal(offer.price);
        },
        [&] { profile->gConfig_addWuPinItems(1, offer.kind); }, "ItemsBuyLayer: the purchase");
    // Runs for every result, and reads the counts from the profile instead of adding one to the
    // label, so a refused or unsaved buy shows what is really owned.
    update_items_num();
    if (result == PurchaseResult::kNotSaved) {
        return;
    }
    if (result == PurchaseResult::kBought) {
        (sound->*offer.cue)();
        ui::ActionManagerEx::getInstance()->playActionByName(kAnimationFile, "Animation0");
    } else if (offer.currency == Currency::kCoins) {
        // OK on this window opens the coin shop, where crystals buy coins. The crystal refusal
        // below has no such follow-up.
        showMessageWindow(text_key::kNotCoin, &ItemsBuyLayer::CoinBuyLayerShow_Callback);
    } else {
        showMessageWindow(text_key::kNotCrystal);
    }
}

void ItemsBuyLayer::Button_start_Callback() {
    if (isClosing()) {
        return;
    }
    SoundManager::sharedSoundManager()->effect_click_play();
    LevelManager* profile = LevelManager::sharedLevelManager();
    // Fetched ahead of the payment because the failure branch hands it back to gConfig_setTiLi.
    EncryptValueInt* before = profile->gConfig_returnTiLi();
    // A refusal leaves before the button is locked, so the player can try again at once after
    // getting stamina.
    if (!profile->gConfig_minTiLi(kBattleStamina)) {
        showMessageWindow(text_key::kNotTiLi, &ItemsBuyLayer::TiLiBuyLayerShow_Callback);
        return;
    }
    commFunction::refreshTopBars();
    // The lock keeps a second tap from paying another 20 stamina while the battle is being opened.
    // The timer lifts it after two seconds if this layer is still there.
    set_button_flag_false();
    scheduleOnce([this](float) { set_button_flag_true(); }, kStartLockSeconds, kUnlockKey);
    if (!navigateTo(scenes::kBattle)) {
        // No battle to fly (logged): the stamina goes back and the player stays in the shop.
        profile->gConfig_setTiLi(before);
        // The button is unlocked right away here, so the pending timed unlock is dropped.
        unschedule(kUnlockKey);
        set_button_flag_true();
        commFunction::refreshTopBars();
    }
}

void ItemsBuyLayer::Button_close_Callback() {
    closeWithClick(kFadeSeconds);
}

// Static, like the stamina version below, so the message window holds no pointer to this shop and
// its OK button works even if the shop has gone.
void ItemsBuyLayer::CoinBuyLayerShow_Callback() {
    openPopup<CoinBuyLayer>();
}

void ItemsBuyLayer::TiLiBuyLayerShow_Callback() {
    openPopup<TiLiBuyLayer>();
}

// Stages 1 … 3 each point at the start button.
const Rect ItemsBuyLayer::kGuideStart(330, 315, 420, 140);

// Passes stage 1 and step 12. init calls all three of these hooks each time, leaving it to
// guide::hook to tell which stage applies.
void ItemsBuyLayer::newUserlevel_itembuy_Guidy_01() {
    guide::hook(this, 1, 12, kGuideStart);
}

void ItemsBuyLayer::newUserlevel_itembuy_Guidy_02() {
    guide::hook(this, 2, 13, kGuideStart);
}

void ItemsBuyLayer::newUserlevel_itembuy_Guidy_03() {
    guide::hook(this, 3, 14, kGuideStart);
}
