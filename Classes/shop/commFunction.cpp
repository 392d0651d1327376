/*
 * Gives a screen its top bar and keeps the bar's numbers current. addTopBar loads the layout,
 * wires each button to a clicked_ method, fills the labels and adds a hidden helper node to the
 * screen. That node calls update_3_uis once a second, and also when refreshTopBars posts its
 * notification, so a pop-up can update the bar without knowing which screen lies below. The
 * numbers are read from the LevelManager profile on each refresh and no copy is kept here.
 */
#include "shop/commFunction.h"

#include "club/MainClubLayer.h"
#include "daily/MainHuoYueLayer.h"
#include "daily/MainTaskLayer.h"
#include "shell/WindowsLayer.h"
#include "shop/CoinBuyLayer.h"
#include "shop/TiLiBuyLayer.h"
#include "sound/SoundManager.h"
#include "storage/EncryptValueInt.h"
#include "storage/LevelManager.h"
#include "vocabulary/Notifications.h"
#include "vocabulary/TextKeys.h"

#include "base/Log.h"
#include "core/Director.h"
#include "core/NotificationCenter.h"
#include "scene/Layer.h"
#include "scene/Scene.h"
#include "ui/Button.h"
#include "ui/GUIReader.h"
#include "ui/Helper.h"
#include "ui/Text.h"

using namespace engine;

namespace {
constexpr const char* kRefreshKey = "commFunction.topBar";

/// Keeps a screen's top bar current while the screen is on stage: every second, and at once
/// when a pop-up says the currencies changed.
class TopBarRefresher : public Node {
public:
    static TopBarRefresher* create(commFunction* owner) {
        return createAutoreleased<TopBarRefresher>(owner);
    }
    // Observer and timer are taken on entering and dropped in onExit, so a screen off stage does
    // no refreshing and one that returns starts both again.
    void onEnter() override {
        Node::onEnter();
        NotificationCenter::getInstance()->addObserver(this, kCommFunctionUpdate3Uis,
                                                       [this](Ref*) { _owner->update_3_uis(0); });
        schedule([this](float dt) { _owner->update_3_uis(dt); }, 1.0f, kRefreshKey);
    }
    void onExit() override {
        NotificationCenter::getInstance()->removeAllObservers(this);
        unschedule(kRefreshKey);
        Node::onExit();
    }

protected:
    explicit TopBarRefresher(commFunction* owner) : _owner(owner) {}
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);

private:
    // Not owned: the owner has to outlive this node's time on stage, because both callbacks call
    // through the pointer unchecked.
    commFunction* _owner; // the screen that holds this node
};

// A missing label, or a widget of that name that is not a Text, is passed over silently, so a
// layout may carry just some of the three.
void setLabel(ui::Widget* layout, const char* name, int value) {
    if (!layout) {
        return;
    }
    if (auto* label = dynamic_cast<ui::Text*>(ui::Helper::seekWidgetByName(layout, name))) {
        label->setString(std::to_string(value));
    }
}
} // namespace

void commFunction::clicked_HuoYue() {
    openPopup<MainHuoYueLayer>();
}

void commFunction::clicked_RenWu() {
    LevelManager* profile = LevelManager::sharedLevelManager();
    EncryptValueInt* owned = profile->gConfig_returnHeroLocked(profile->gConfig_getCurrHero());
    // The current plane is looked up at each tap, so a change of plane or a new unlock counts at
    // once; a value of 0 means not owned.
    if (owned->getValue() == 0) {
        showMessageWindow(text_key::kNeedUnlock);
        return;
    }
    openPopup<MainTaskLayer>();
}

void commFunction::clicked_Club() {
    openPopup<MainClubLayer>();
}

void commFunction::clicked_addTiLi() {
    openPopup<TiLiBuyLayer>();
}

void commFunction::clicked_addCoins() {
    openPopup<CoinBuyLayer>();
}

void commFunction::update_TiLi(ui::Widget* layout) {
    setLabel(layout, "Label_TiLi",
             LevelManager::sharedLevelManager()->gConfig_returnTiLi()->getValue());
}

void commFunction::update_Coin(ui::Widget* layout) {
    setLabel(layout, "Label_coins",
             LevelManager::sharedLevelManager()->gConfig_returnCoin()->getValue());
}

void commFunction::update_Crystal(ui::Widget* layout) {
    setLabel(layout, "Label_crystal",
             LevelManager::sharedLevelManager()->gConfig_returnCrystal()->getValue());
}

// With no top bar the label updates do nothing, but onTopBarRefresh still runs.
void commFunction::update_3_uis(float) {
    update_TiLi(_topBar);
    update_Coin(_topBar);
    update_Crystal(_topBar);
    onTopBarRefresh();
}

ui::Widget* commFunction::addTopBar(Node* screen) {
    _topBar = ui::GUIReader::getInstance()->widgetFromJsonFile(kTopBarFile);
    // Leaving here also skips the refresher, so a screen whose bar failed to load gets no periodic
    // onTopBarRefresh.
    if (!_topBar) {
        return nullptr;
    }
    _topBar->setPosition(Vec2(0, kTopBarY));
    screen->addChild(_topBar);
    const struct {
        const char* button;
        void (commFunction::*open)();
    } buttons[] = {
        {"Button_huoyue", &commFunction::clicked_HuoYue},
        {"Button_renwu", &commFunction::clicked_RenWu},
        {"Button_huodong", &commFunction::clicked_Club},
        {"Button_addTiLi", &commFunction::clicked_addTiLi},
        {"Button_addCoins", &commFunction::clicked_addCoins},
    };
    for (const auto& entry : buttons) {
        auto* button =
            dynamic_cast<ui::Button*>(ui::Helper::seekWidgetByName(_topBar, entry.button));
        // One absent button is logged and the others are still bound.
        if (!button) {
            log("commFunction: %s has no %s", kTopBarFile, entry.button);
            continue;
        }
        // Copied out of the table because the table is a local and is gone by the time a touch
        // arrives.
        auto open = entry.open;
        button->addTouchEventListener([this, open](Ref*, ui::Widget::TouchEventType type) {
            // Acting on ENDED alone opens the pop-up once per tap, on release, and not on a touch
            // that is cancelled.
            if (type == ui::Widget::TouchEventType::ENDED) {
                SoundManager::sharedSoundManager()->effect_click_play();
                (this->*open)();
            }
        });
    }
    // Fills the labels without waiting for the first tick. It also calls the virtual
    // onTopBarRefresh while the screen may still be in its init, so an override must cope with
    // members that are not built yet.
    update_3_uis(0);
    screen->addChild(TopBarRefresher::create(this));
    return _topBar;
}

// Reaches the refresher of each screen on stage; those off stage have dropped their observer and
// are not called.
void commFunction::refreshTopBars() {
    NotificationCenter::getInstance()->postNotification(kCommFunctionUpdate3Uis);
}
