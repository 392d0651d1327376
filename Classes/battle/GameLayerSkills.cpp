// The skill buttons on the battle overlay and what their requests do: each spends one item
// from the battle's counter and from the stored stock, starts its effect and has its button
// cool down.
#include "battle/BattleZOrder.h"
#include "battle/GameLayer.h"
#include "vocabulary/Notifications.h"

#include "battle/Bosses.h"
#include "battle/GameControllers.h"
#include "battle/Player.h"
#include "effects/Effect.h"
#include "effects/Effect_ChongCi.h"
#include "effects/Effect_JiHuo.h"
#include "effects/Effect_Protect.h"
#include "skills/SkillButton.h"
#include "skills/SkillButton_BaoDan.h"
#include "skills/SkillButton_ChongCi.h"
#include "skills/SkillButton_HuDun.h"
#include "skills/SkillButton_YaoXiang.h"
#include "skills/SkillButton_ZhanSheng.h"
#include "skills/SkillKeys.h"
#include "skills/ZhanShengLayer.h"
#include "sound/SoundManager.h"
#include "storage/DataConfigManager.h"
#include "storage/EncryptValueInt.h"
#include "storage/LevelManager.h"
#include "storage/StockKinds.h"

#include "base/Log.h"
#include "core/NotificationCenter.h"
#include "ui/Button.h"
#include "ui/Helper.h"

using namespace engine;

namespace {
constexpr float kSkillScale = 2.5f;
// Compared with equality in addSkillButtons, so the sixth button appears at exactly this level.
constexpr int kTransformationLevel = 50;

// The profile's use counters (for the item bonus steps).
constexpr int kUsedFirePower = 1;
constexpr int kUsedShield = 2;
constexpr int kUsedDash = 3;
constexpr int kUsedMedicine = 4;
// This battle's use counters, shown on the victory screen.
enum BattleUse { kUseFirePower, kUseBomb, kUseShield, kUseDash, kUseMedicine };

// The overlay anchors, in the order of the skill buttons.
const char* const kAnchors[6] = {
    "Button_skill_huoliquankai", "Button_skill_daodan",   "Button_skill_hujia",
    "Button_skill_chongci",      "Button_skill_yaoxiang", "Button_skill_leitingzhansheng",
};

void post(const char* name) {
    NotificationCenter::getInstance()->postNotification(name);
}

void refuse() {
    SoundManager::sharedSoundManager()->effect_item_cannot_use();
}

// Gives the six button classes one function signature, so that addSkillButtons can keep their
// makers in a table. Each class brings its own kPicture and kCoolDown, and the one picture fills
// all three picture arguments.
template <class Button> SkillButtonBase* makeSkill() {
    return Button::create(Button::kPicture, Button::kPicture, Button::kPicture, Button::kCoolDown);
}

/// Takes one of stored kind `kind` (never below 0) and counts the use.
void spendStored(int kind, int battleUse, int profileUse) {
    DataConfigManager::Transaction saving; // the stock and its counter move together
    LevelManager* lm = LevelManager::sharedLevelManager();
    lm->gConfig_minWuPinItems(1, kind);
    // battleUse is a BattleUse value and indexes itemUses directly, so the order of that enum must
    // match the order in which the array is read.
    ++lm->itemUses[battleUse];
    // Zero stands for an item without a profile counter. The bomb passes 0, so its use is counted
    // for this battle only.
    if (profileUse > 0) {
        lm->gConfig_setItemsUsed_once(profileUse);
    }
}
} // namespace

// Builds the six skill buttons over their anchors, all hidden, then adds the key handler. Needs
// _controlLayout to be loaded. Without it nothing is built, and the other methods cope because
// they test each slot of _skills before using it.
void GameLayer::addSkillButtons() {
    if (!_controlLayout) {
        return;
    }
    // This table, the callbacks below and kAnchors share one index, which is also the slot in
    // _skills and _skillAnchors. Reordering one means reordering them all, as well as the stock
    // array in showSkillStock and the fixed index 5 used for the transformation.
    SkillButtonBase* (*const makers[6])() = {
        makeSkill<SkillButton>,          makeSkill<SkillButton_BaoDan>,
        makeSkill<SkillButton_HuDun>,    makeSkill<SkillButton_ChongCi>,
        makeSkill<SkillButton_YaoXiang>, makeSkill<SkillButton_ZhanSheng>,
    };
    using Callback = void (GameLayer::*)(Ref*, ui::Widget::TouchEventType);
    static const Callback callbacks[6] = {
        &GameLayer::Button_skill_huoliquankai_Callback,
        &GameLayer::Button_skill_daodan_Callback,
        &GameLayer::Button_skill_hujia_Callback,
        &GameLayer::Button_skill_chongci_Callback,
        &GameLayer::Button_skill_yaoxiang_Callback,
        &GameLayer::Button_skill_leitingzhansheng_Callback,
    };
    for (int i = 0; i < 6; ++i) {
        auto* anchor =
            dynamic_cast<ui::Button*>(ui::Helper::seekWidgetByName(_controlLayout, kAnchors[i]));
        // A missing widget costs only its own button. The loop goes on, so the later slots still
        // keep their right index.
        if (!anchor) {
            log("GameLayer: the overlay has no %s; its skill button is left out", kAnchors[i]);
            continue;
        }
        _skillAnchors[i] = anchor;
        // The plain circle takes no touch, hidden skill button or not: under a hidden button it
        // would run a free transformation or dash, under a cooling one a second use.
        anchor->setTouchEnabled(false);
        Callback callback = callbacks[i];
        // The lambda captures the member pointer by value, because the loop variable is gone by
        // the time a touch arrives. One listener body can thus serve six different methods.
        anchor->addTouchEventListener(
            [this, callback](Ref* sender, ui::Widget::TouchEventType type) {
                (this->*callback)(sender, type);
            });
        SkillButtonBase* skill = makers[i]();
        if (!skill) {
            continue;
        }
        skill->setScale(kSkillScale);
        skill->setPosition(anchor->getPosition());
        // Hidden at first: revealSkillButtons shows slots 0 to 4, and the level check below
        // decides about slot 5.
        skill->setVisible(false);
        _controlLayout->addChild(skill);
        _skills[i] = skill;
    }
    LevelManager* lm = LevelManager::sharedLevelManager();
    if (lm->gConfig_returnHeroDengji(lm->gConfig_getCurrHero())->getValue() ==
        kTransformationLevel) {
        showSkillButton(5);
    }
    addChild(SkillKeys::create(this));
}

// Gives null for an index outside 0 to 5 and also for a slot whose anchor or button could not be
// had, so callers must test the result.
SkillButtonBase* GameLayer::getSkillButton(int i) const {
    return i >= 0 && i < 6 ? _skills[i] : nullptr;
}

void GameLayer::showSkillButton(int i) {
    SkillButtonBase* skill = getSkillButton(i);
    if (!skill) {
        return;
    }
    skill->setVisible(true);
}

void GameLayer::revealSkillButtons() {
    // Stops before 5: the transformation button depends on the hero's level, not on this reveal.
    for (int i = 0; i < 5; ++i) {
        showSkillButton(i);
    }
}

void GameLayer::showSkillStock() {
    // In the order of skill slots 0 to 4. If points_hudun is 0, for example, stock[2] is 0 and the
    // button in slot 2 is marked out of stock. Slot 5 has no counter of its own, since
    // Items_cost_ZhanSheng grants what it spends.
    const int stock[5] = {points_jihuo_max, points_baodan, points_hudun, points_chongci,
                          points_yaoxiang};
    for (int i = 0; i < 5; ++i) {
        if (_skills[i]) {
            _skills[i]->setOutOfStock(stock[i] <= 0);
        }
    }
}

void GameLayer::startHeroTransformation() {
    // Both a missing player and a missing body end here quietly, so callers need no check of their
    // own.
    if (ZhanShengLayer* body = _player ? _player->getZhanShengBody() : nullptr) {
        body->planeToRobot();
    }
}

// --- Plain overlay buttons -------------------------------------------------------------------

void GameLayer::Button_skill_huoliquankai_Callback(Ref*, ui::Widget::TouchEventType) {}

void GameLayer::Button_skill_daodan_Callback(Ref*, ui::Widget::TouchEventType) {}

void GameLayer::Button_skill_hujia_Callback(Ref*, ui::Widget::TouchEventType type) {
    if (type != ui::Widget::TouchEventType::ENDED || !_player) {
        return;
    }
    SoundManager::sharedSoundManager()->effect_click_play();
    // A free shield: unlike Items_cost_HuDun it tests no counter, spends no stock and starts no
    // cool-down. It is created with 0 instead of huDunTime and lies on its own z-order.
    Effect_Protect* shield = Effect_Protect::create(0);
    shield->target = _player;
    shield->showPosition(_player->getPosition());
    auraLayer()->addChild(shield, battle_z::kFreeShield);
}

void GameLayer::Button_skill_chongci_Callback(Ref* sender, ui::Widget::TouchEventType type) {
    if (type == ui::Widget::TouchEventType::ENDED) {
        // Stock and hero are checked in the called method, which also plays the click or the
        // refusal sound. A click here would sound twice.
        Items_cost_ChongCi(sender);
    }
}

void GameLayer::Button_skill_yaoxiang_Callback(Ref*, ui::Widget::TouchEventType type) {
    if (type == ui::Widget::TouchEventType::ENDED) {
        SoundManager::sharedSoundManager()->effect_click_play();
    }
}

void GameLayer::Button_skill_leitingzhansheng_Callback(Ref* sender,
                                                       ui::Widget::TouchEventType type) {
    if (type == ui::Widget::TouchEventType::ENDED) {
        SoundManager::sharedSoundManager()->effect_click_play();
        Items_cost_ZhanSheng(sender);
    }
}

// --- Item use --------------------------------------------------------------------------------

void GameLayer::Items_cost_JiHuo_max(Ref*) {
    // A hero already in the kjihuo_max state is refused too, so no item is spent on a state he
    // has. Items_cost_JiHuo restarts the period in that case instead.
    if (points_jihuo_max <= 0 || !_player || _player->getHp() <= 0 ||
        _player->getHeroState() == Player::kjihuo_max) {
        refuse();
        return;
    }
    SoundManager::sharedSoundManager()->effect_click_play();
    Effect_JiHuo* aura = Effect_JiHuo::create(jiHuoMaxTime);
    aura->target = _player;
    aura->showPosition(_player->getPosition());
    auraLayer()->addChild(aura, battle_z::kAura);
    post(kPlayerPlusAttackMax);
    // Decremented before it is shown, so the label has the count after the use: with 3 in hand it
    // shows 2. The check at the top guarantees at least 1 here, so the counter cannot fall below
    // 0.
    showCounter(_labelJiHuoMax, --points_jihuo_max);
    spendStored(stock_kind::kFirePower, kUseFirePower, kUsedFirePower);
}

// Gives the same top state as Items_cost_JiHuo_max, but without an item: neither points_jihuo_max
// nor the stored stock is touched, and an empty counter does not refuse it.
void GameLayer::Items_cost_JiHuo(Ref*) {
    if (!_player || _player->getHp() <= 0) {
        refuse();
        return;
    }
    if (_player->getHeroState() == Player::kjihuo_max) {
        // Already at the top: the period starts again in full.
        post(kSkillButtonResetCDTime);
        post(kEffectJiHuoResetEffect);
        return;
    }
    // The same jiHuoMaxTime as for the paid use, so both ways last equally long.
    Effect_JiHuo* aura = Effect_JiHuo::create(jiHuoMaxTime);
    aura->target = _player;
    aura->showPosition(_player->getPosition());
    auraLayer()->addChild(aura, battle_z::kAura);
    post(kPlayerPlusAttackMax);
}

void GameLayer::Items_cost_BaoDan(Ref*) {
    if (points_baodan < 1 || !_player || _player->getHp() <= 0) {
        refuse();
        return;
    }
    SoundManager::sharedSoundManager()->effect_click_play();
    // The explosion is only the picture. If it cannot be made, the bomb is still spent and the
    // bosses still take their damage.
    if (Effect* effect = Effect::create()) {
        effect->explodeBaoDan(auraLayer(), Vec2(0, 0));
    }
    post(kSkillButtonBaoDanCallbackCooldown);
    showCounter(_labelBaoDan, --points_baodan);
    spendStored(stock_kind::kBomb, kUseBomb, 0);
    // A copy: the damage posts notifications whose handlers may change the list.
    RefVector<AirCraft> bosses = EnemyController::bosses;
    for (AirCraft* craft : bosses) {
        // The list holds AirCraft pointers, while BaoDan_Shanghai belongs to Bosses, so any other
        // craft in the list is passed over.
        if (auto* boss = dynamic_cast<Bosses*>(craft)) {
            boss->BaoDan_Shanghai();
        }
    }
}

void GameLayer::Items_cost_HuDun(Ref*) {
    if (points_hudun < 1 || !_player || _player->getHp() <= 0) {
        refuse();
        return;
    }
    // The timed shield, lasting huDunTime. It lies at kAura, where the plain overlay button uses
    // kFreeShield.
    Effect_Protect* shield = Effect_Protect::create(huDunTime);
    shield->target = _player;
    shield->showPosition(_player->getPosition());
    auraLayer()->addChild(shield, battle_z::kAura);
    post(kSkillButtonHuDunCallbackCooldown);
    showCounter(_labelHuDun, --points_hudun);
    spendStored(stock_kind::kShield, kUseShield, kUsedShield);
}

// Trades one dash for one bomb. With 2 dashes and 0 bombs, the counters end at 1 and 1, and the
// stored stock moves by the same amounts.
void GameLayer::Items_cost_ChongCi(Ref*) {
    if (points_chongci < 1 || !_player || _player->getHp() <= 0) {
        refuse();
        return;
    }
    // Opened before spendStored opens its own and still alive when the bomb is added at the end,
    // so it spans both changes.
    DataConfigManager::Transaction saving; // the dash spent and the bomb it gives
    SoundManager::sharedSoundManager()->effect_click_play();
    Effect_ChongCi* dash = Effect_ChongCi::create(chongCiTime);
    dash->target = _player;
    dash->showPosition(_player->getPosition());
    auraLayer()->addChild(dash, battle_z::kDash);
    post(kSkillButtonChongCiCallbackCooldown);
    showCounter(_labelChongCi, --points_chongci);
    spendStored(stock_kind::kDash, kUseDash, kUsedDash);
    // The bomb the end of the dash's cool-down spends.
    showCounter(_labelBaoDan, ++points_baodan);
    LevelManager::sharedLevelManager()->gConfig_addWuPinItems(1, stock_kind::kBomb);
}

// Heals through the player and spends one item. It refuses on an empty counter or a dead hero, and
// only then, so the caller need not check either.
void GameLayer::Items_cost_YaoXiang(Ref*) {
    if (points_yaoxiang < 1 || !_player || _player->getHp() <= 0) {
        refuse();
        return;
    }
    SoundManager::sharedSoundManager()->effect_click_play();
    _player->addHP_YaoXiang();
    post(kSkillButtonYaoXiangCallbackCooldown);
    showCounter(_labelYaoXiang, --points_yaoxiang);
    spendStored(stock_kind::kMedicine, kUseMedicine, kUsedMedicine);
}

void GameLayer::Items_cost_ZhanSheng(Ref* sender) {
    // Checked before the grants below: with no living hero the three calls would all refuse, and
    // the granted items would stay in the stock.
    if (!_player || _player->getHp() <= 0) {
        refuse();
        return;
    }
    // Held to the end of the method, around the transactions that Items_cost_ChongCi and
    // spendStored open for themselves.
    DataConfigManager::Transaction saving; // the three grants and the three spends
    LevelManager* lm = LevelManager::sharedLevelManager();
    // One of each granted, then spent by the skills themselves, each with its own checks.
    showCounter(_labelJiHuoMax, ++points_jihuo_max);
    lm->gConfig_addWuPinItems(1, stock_kind::kFirePower);
    showCounter(_labelChongCi, ++points_chongci);
    lm->gConfig_addWuPinItems(1, stock_kind::kDash);
    showCounter(_labelHuDun, ++points_hudun);
    lm->gConfig_addWuPinItems(1, stock_kind::kShield);
    // Each call finds at least the one item granted above, so an empty counter cannot refuse it: a
    // dash counter of 0 goes to 1 and back to 0. The dash also leaves its extra bomb, which is not
    // one of the three grants.
    Items_cost_JiHuo_max(sender);
    Items_cost_ChongCi(sender);
    Items_cost_HuDun(sender);
    // The three skills have already posted their own cool-downs; this one is for the sixth button.
    post(kSkillButtonZhanShengCallbackCooldown);
    startHeroTransformation();
}
