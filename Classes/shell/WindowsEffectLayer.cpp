/*
 * Opens a chest while the window is being built and afterwards only presents the outcome. init
 * checks the kind, loads the layout and then calls openChest, whose result in _rewarded decides
 * between the chest animation and the refusal sound, and also which text appears. DoModal just
 * shows what init has already settled, so a chest is spent even if the window is never shown. Both
 * buttons end in closeCallback, which plays the box's ending and fades the window out.
 */
#include "shell/WindowsEffectLayer.h"

#include "effects/Effect_Box.h"
#include "shell/StringHelper.h"
#include "shop/Prizes.h"
#include "shop/commFunction.h"
#include "sound/SoundManager.h"
#include "storage/DataConfigManager.h"
#include "storage/LevelManager.h"
#include "storage/StockKinds.h"
#include "vocabulary/TextKeys.h"

#include "base/Log.h"
#include "ui/ActionManagerEx.h"
#include "ui/Helper.h"
#include "ui/Text.h"

#include <cstdio>

using namespace engine;

namespace {
constexpr const char* kLayoutFile = "WindowsUIXLayer/WindowsUIXLayer.json";
constexpr const char* kAnimationFile = "WindowsUIXLayer.json";
constexpr float kFadeSeconds = 0.5f;
const Vec2 kBoxPosition(540, 960);

constexpr int kStaminaReward = 20;
constexpr int kCoinReward = 200;
constexpr int kCrystalReward = 20;
} // namespace

WindowsEffectLayer::WindowsEffectLayer(Node* parent, ConfirmAction confirmAction, int kind)
    : _parent(parent), _confirmAction(std::move(confirmAction)), _kind(kind) {}

WindowsEffectLayer* WindowsEffectLayer::create(Node* parent, ConfirmAction confirmAction,
                                               int kind) {
    return createAutoreleased<WindowsEffectLayer>(parent, std::move(confirmAction), kind);
}

bool WindowsEffectLayer::init() {
    // Checked before anything is loaded or spent. grantReward relies on it: its last branch pays
    // crystals for whatever kind is left over, which this test limits to 12.
    if (_kind < 1 || _kind > kKindCount) {
        log("WindowsEffectLayer: no chest reward %d (1 to %d); nothing opened", _kind, kKindCount);
        return false;
    }
    if (!initModal("WindowsEffectLayer", kLayoutFile)) {
        return false;
    }
    setRemoveHolder(true);
    bindButton("Button_close", [this] { closeCallback(); });
    bindButton("Button_ok", [this] { okCallback(); });
    _labelNeirong =
        dynamic_cast<ui::Text*>(ui::Helper::seekWidgetByName(getRoot(), "Label_neirong"));
    ui::ActionManagerEx::getInstance()->playActionByName(kAnimationFile, "Animation1");
    SoundManager::sharedSoundManager()->effect_duihua_02();

    // Comes after the layout has loaded, so a window that cannot be built costs no chest.
    _rewarded = openChest();
    if (_rewarded) {
        _box = Effect_Box::create(_kind);
        _box->showPosition(kBoxPosition);
        addChild(_box);
    } else {
        SoundManager::sharedSoundManager()->effect_item_cannot_use();
    }
    // The argument is not read; the text follows from _rewarded and _kind, so this call has to
    // come after openChest.
    setneirong(std::string());
    return true;
}

void WindowsEffectLayer::onExit() {
    ModalLayer::onExit();
    ui::ActionManagerEx::getInstance()->releaseActions(kAnimationFile);
}

bool WindowsEffectLayer::openChest() {
    DataConfigManager::Transaction saving; // the chest and its reward go together
    if (!LevelManager::sharedLevelManager()->gConfig_minBaoXiang(1)) {
        log("WindowsEffectLayer: no chest left to open; nothing granted");
        return false;
    }
    grantReward();
    if (!saving.commit()) {
        // Rolled back whole: no chest spent, and no reward to show.
        log("WindowsEffectLayer: the chest and its reward %d could not be stored", _kind);
        return false;
    }
    // Reached only after the commit, so the bars are not refreshed for a reward that was rolled
    // back.
    commFunction::refreshTopBars();
    return true;
}

void WindowsEffectLayer::grantReward() {
    // The twelve chest rewards as prizes: items 1 to 5, materials, 20 stamina, 200 coins, 20
    // crystals.
    if (_kind >= stock_kind::kFirstItem && _kind <= stock_kind::kLastItem) {
        prize::grant(_kind, 1);
    } else if (_kind <= 9) {
        // Kinds 1 to 5 are taken above, so 6 to 9 arrive here and map onto the four materials:
        // kind 8 gives kFirstMaterial + 2, which is slot 13.
        prize::grant(stock_kind::kFirstMaterial + (_kind - 6), 1);
    } else if (_kind == 10) {
        prize::grant(prize::kStamina, kStaminaReward);
    } else if (_kind == 11) {
        prize::grant(prize::kCoins, kCoinReward);
    } else {
        prize::grant(prize::kCrystals, kCrystalReward);
    }
}

void WindowsEffectLayer::setneirong(const std::string&) {
    if (!_labelNeirong) {
        return;
    }
    if (!_rewarded) {
        _labelNeirong->setString(StringHelper::getInstance()->getString(text_key::kNotBaoXiang));
        return;
    }
    char key[32];
    std::snprintf(key, sizeof key, text_key::kBaoXiangItemFormat, _kind);
    _labelNeirong->setString(StringHelper::getInstance()->getString(key));
}

void WindowsEffectLayer::DoModal() {
    // Expired means a parent was given and has since been destroyed. A null parent passes this
    // test and is shown without a fade.
    if (_parent.expired()) {
        log("WindowsEffectLayer: the window's parent is gone; not shown");
        return;
    }
    Node* parent = _parent.get();
    showModal(parent, parent ? kFadeSeconds : 0);
}

void WindowsEffectLayer::closeCallback() {
    if (isClosing()) {
        return;
    }
    SoundManager::sharedSoundManager()->effect_click_play();
    // There is no box when the chest was refused.
    if (_box) {
        _box->playIndex_end();
    }
    closeModal(kFadeSeconds);
}

void WindowsEffectLayer::okCallback() {
    if (isClosing()) {
        return;
    }
    // The action is skipped when the parent is null or gone. It runs before closing starts; if it
    // closes the window itself, closeCallback returns at its isClosing test.
    if (_parent && _confirmAction) {
        _confirmAction();
    }
    closeCallback();
}
