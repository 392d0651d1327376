/*
 * Runs the club screen with its two games, a prize wheel and a four-card draw, which open one at a
 * time as panels over the club's buttons. Taps move a small state machine for each game (`_spin`,
 * `_cardPhase`), and the callbacks at the end of the animations move it on, so a tap in the wrong
 * state is dropped. Both games draw their slots when the panel opens and take the price together
 * with the prize through `payAndGrant`. The card game also keeps a countdown to its next free
 * deal. Closing a panel fades it, removes it and resets the shared fields in `InitVar`.
 */
#include "club/MainClubLayer.h"

#include "shell/StringHelper.h"
#include "shell/WindowsLayer.h"
#include "shop/CoinBuyLayer.h"
#include "shop/Prizes.h"
#include "shop/commFunction.h"
#include "sound/SoundManager.h"
#include "storage/DataConfigManager.h"
#include "storage/EncryptValueInt.h"
#include "storage/LevelManager.h"
#include "vocabulary/TextKeys.h"

#include "actions/ActionEase.h"
#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/FadeIn.h"
#include "actions/FadeOut.h"
#include "actions/MoveTo.h"
#include "actions/OrbitY.h"
#include "actions/RepeatForever.h"
#include "actions/RotateBy.h"
#include "actions/ScaleTo.h"
#include "actions/Sequence.h"
#include "armature/Armature.h"
#include "armature/ArmatureAnimation.h"
#include "armature/ArmatureDataManager.h"
#include "base/Log.h"
#include "base/Random.h"
#include "core/Clock.h"
#include "core/Director.h"
#include "scene/Scene.h"
#include "ui/ActionManagerEx.h"
#include "ui/Button.h"
#include "ui/GUIReader.h"
#include "ui/Helper.h"
#include "ui/ImageView.h"
#include "ui/Text.h"

using namespace engine;

namespace {
constexpr const char* kLayoutFile = "MainClubUIXLayer/MainClubUIXLayer.json";
constexpr const char* kWheelFile = "MainLayer_lucky/MainLayer_lucky.json";
constexpr const char* kCardsFile = "MainLayer_baozang/MainLayer_baozang.json";
constexpr const char* kRefreshFile = "MainLayer_Refresh/MainLayer_Refresh.json";
constexpr const char* kRefreshAnimation = "MainLayer_Refresh.json";
constexpr const char* kSpinDown = "MainLayer_lucky/image_yuan2_down.png";
constexpr const char* kSpinNormal = "MainLayer_lucky/image_yuan2_normal.png";
constexpr const char* kLabelStart = "MainLayer_lucky/label_start.png";
constexpr const char* kLabelStop = "MainLayer_lucky/label_stop.png";
constexpr const char* kCardBack = "MainLayer_baozang/Bg_RandomCard_Back.png";
constexpr const char* kCardFront = "MainLayer_baozang/Bg_RandomCard_Front.png";
constexpr const char* kCountdownKey = "club_refresh";
// Marks the endless turn of the disc so that `stopActionByTag` can end that one action.
constexpr int kEndlessTurnTag = 7001;
// Seconds for half a turn: a full flip through `turnCard` takes 0.4 s in a deal and 1.2 s for the
// picked card.
constexpr float kDealTurn = 0.2f;
constexpr float kPickTurn = 0.6f;
const Color3B kGrey(160, 160, 160);

ui::Widget* seek(ui::Widget* root, const char* name) {
    return root ? ui::Helper::seekWidgetByName(root, name) : nullptr;
}

// A null `root` gives null as well, so children can be sought under a widget that was itself not
// found. A missing widget or one of another type is logged and returned as null, and the callers
// test for that before use.
template <class T> T* seekAs(ui::Widget* root, const char* name, const char* file) {
    T* widget = dynamic_cast<T*>(seek(root, name));
    if (!widget) {
        log("MainClubLayer: %s has no %s", file, name);
    }
    return widget;
}

// The listener keeps its own copy of `handler`, so lambdas passed here must capture by value
// whatever does not outlive the button. A null button is skipped.
void onTouchEnded(ui::Button* button, std::function<void()> handler) {
    if (button) {
        button->addTouchEventListener([handler](Ref*, ui::Widget::TouchEventType type) {
            if (type == ui::Widget::TouchEventType::ENDED) {
                handler();
            }
        });
    }
}

/// The armature `name` of `file` playing `movement` (its first when empty); null, logged, when
/// the file does not hold it: the screen goes on without the decoration.
Armature* decoration(const char* file, const char* name, const char* movement) {
    ArmatureDataManager* data = ArmatureDataManager::getInstance();
    // The file has to be registered before its armature data can be looked up by name.
    if (!data->addArmatureFileInfo(file) || !data->getArmatureData(name)) {
        log("MainClubLayer: no skeleton %s in %s", name, file);
        return nullptr;
    }
    Armature* armature = Armature::create(name);
    if (armature) {
        if (*movement) {
            armature->getAnimation()->play(movement);
        } else {
            armature->getAnimation()->playWithIndex(0);
        }
    }
    return armature;
}

std::string text(const char* key) {
    return StringHelper::getInstance()->getString(key);
}

void setText(ui::Text* label, const std::string& value) {
    if (label) {
        label->setString(value);
    }
}

int crystals() {
    return LevelManager::sharedLevelManager()->gConfig_returnCrystal()->getValue();
}

/// The paid-deal dialog: 300 coins for four new cards now.
class ClubRefreshDialog : public ModalLayer {
public:
    /// On a new holder in the running scene, in front of the club.
    static void open(MainClubLayer* club) {
        Scene* scene = Director::getInstance()->getRunningScene();
        Layer* holder = Layer::create();
        auto* dialog = createAutoreleased<ClubRefreshDialog>(club);
        // The holder joins the scene only once the dialog has been shown in it, so a dialog that
        // fails to load leaves no empty layer in front of the club.
        if (scene && dialog && dialog->showModal(holder, 0.f)) {
            scene->addChild(holder, ModalLayer::kZOrder);
        }
    }
    bool init() override {
        if (!initModal("ClubRefreshDialog", kRefreshFile)) {
            return false;
        }
        setRemoveHolder(true);
        bindButton("btn_sure", [this] {
            // A second tap while the dialog is closing would otherwise ask for a second paid deal.
            if (isClosing()) {
                return;
            }
            SoundManager::sharedSoundManager()->effect_click_play();
            closeModal(0.f);
            // The payment is left to the club, which checks its own phase again. If the club has
            // gone in the meantime, the dialog just closes and nothing is charged.
            if (MainClubLayer* club = _club.get()) {
                club->OnRefreshBtnSure();
            }
        });
        bindButton("btn_close", [this] {
            if (isClosing()) {
                return;
            }
            SoundManager::sharedSoundManager()->effect_click_play();
            closeModal(0.f);
        });
        ui::ActionManagerEx::getInstance()->playActionByName(kRefreshAnimation, "Animation0");
        SoundManager::sharedSoundManager()->effect_duihua_02();
        return true;
    }
    void onExit() override {
        ModalLayer::onExit();
        // The layout's actions are looked up by file name in a shared manager, so they are
        // released here, when the dialog leaves the screen.
        ui::ActionManagerEx::getInstance()->releaseActions(kRefreshAnimation);
    }
    std::string backButtonName() const override { return "btn_close"; }

protected:
    explicit ClubRefreshDialog(MainClubLayer* club) : _club(club) {}
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);

private:
    // Weak because the dialog sits in a holder of its own in the scene, not under the club, and
    // may outlast it.
    WeakPtr<MainClubLayer> _club;
};
} // namespace

MainClubLayer* MainClubLayer::create(Node* holder) {
    return createAutoreleased<MainClubLayer>(holder);
}

bool MainClubLayer::init() {
    if (!initModal("MainClubLayer", kLayoutFile)) {
        return false;
    }
    setRemoveHolder(true);
    // The club's own buttons, hidden while a game panel is open and shown again by
    // `HideClubModal`.
    _clubButtons = seek(getRoot(), "Image_bg");
    bindButton("Button_close", [this] { Button_close_Callback(); });
    bindButton("Button_zhuanpan", [this] { BtnLuckyCallBack(); });
    bindButton("Button_baozang", [this] { BtnBaozangCallBack(); });
    return true;
}

void MainClubLayer::onExit() {
    unschedule(kCountdownKey);
    ModalLayer::onExit();
}

void MainClubLayer::DoModal() {
    showModal(_holder.get(), kFadeSeconds);
}

void MainClubLayer::Button_close_Callback() {
    closeWithClick(kFadeSeconds);
}

void MainClubLayer::onBackKey() {
    // Back leaves the open game first, then the club; a disabled close button (a turning disc,
    // shuffling cards) takes the key as it takes a finger: not at all.
    if (_wheel) {
        tapWidget(_wheelClose);
    } else if (_cardsPanel) {
        tapWidget(_cardClose);
    } else {
        ModalLayer::onBackKey();
    }
}

// --- prizes ---

bool MainClubLayer::payAndGrant(int price, const club::Slot& slot) {
    const club::Prize& prize = slot.prize();
    // Opened before the price is taken, so that the payment and the grant belong to the same save.
    DataConfigManager::Transaction saving;
    if (!LevelManager::sharedLevelManager()->gConfig_minCrystal(price)) {
        return false;
    }
    const bool granted = prize::grant(prize.kind, prize.amount);
    // `commit` stands first in the condition so that it runs whether or not the grant succeeded.
    if (!saving.commit() || !granted) {
        log("MainClubLayer: the prize of kind %d could not be saved", prize.kind);
        return false;
    }
    commFunction::refreshTopBars();
    return true;
}

// Shows the prize in a window with a holder of its own. `confirm` is handed to that window and may
// run after the club is gone, so it must not hold a bare pointer to the club; the wheel passes
// null because nothing follows its prize.
void MainClubLayer::showPrizeWindow(const club::Slot& slot, std::function<void()> confirm) {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) {
        return;
    }
    Layer* holder = Layer::create();
    WindowsLayer* window = WindowsLayer::create(holder, std::move(confirm));
    if (!window) {
        return;
    }
    window->setneirong(text(text_key::kClubTips));
    window->setCloseBtnShow(false);
    window->setWindowsImage(slot.iconPath());
    const club::Prize& prize = slot.prize();
    ui::ImageView* picture = window->getWindowsImage();
    // Kinds from `kCrystals` to `kCoins` get their amount written beside the picture; other kinds
    // show the picture alone. The test relies on the order of the kind constants.
    if (picture && prize.kind >= prize::kCrystals && prize.kind <= prize::kCoins) {
        // Moves the picture 40 to the left to make room for the amount, which is its child and
        // starts beyond its right edge.
        picture->setPositionX(picture->getPositionX() - 40);
        const Size& size = picture->getContentSize();
        ui::Text* amount = ui::Text::create();
        amount->setFontSize(30);
        amount->setString(text(text_key::kLabelCha) + " " + std::to_string(prize.amount));
        amount->setName("Label_amount");
        amount->setPosition(Vec2(size.width + 30, size.height * 0.5f));
        picture->addChild(amount);
    }
    window->DoModal();
    scene->addChild(holder, ModalLayer::kZOrder);
}

// --- the wheel ---

void MainClubLayer::BtnLuckyCallBack() {
    // One game at a time: both panels share the closing code and `_panelClosing`, so neither opens
    // while the other is there.
    if (isClosing() || _wheel || _cardsPanel) {
        return;
    }
    SoundManager::sharedSoundManager()->effect_click_play();
    createLuckyLayer();
}

// Builds the wheel panel, then fills it. If the layout does not load, `_wheel` stays null and the
// club's buttons stay visible, so the screen remains usable.
void MainClubLayer::createLuckyLayer() {
    _wheel = ui::GUIReader::getInstance()->widgetFromJsonFile(kWheelFile);
    if (!_wheel) {
        return;
    }
    _wheel->setName("MainLayer_lucky");
    addChild(_wheel, 1);
    if (_clubButtons) {
        _clubButtons->setVisible(false);
    }
    _disc = seek(_wheel, "bg_lucky");
    _spinButton = seekAs<ui::Button>(_wheel, "Button_4", kWheelFile);
    _wheelClose = seekAs<ui::Button>(_wheel, "btn_close", kWheelFile);
    _wheelReroll = seekAs<ui::Button>(_wheel, "btn_refresh", kWheelFile);
    _spinLabel = seekAs<ui::ImageView>(_wheel, "Image_8", kWheelFile);
    _wheelHint = seekAs<ui::Text>(_wheel, "Label_9", kWheelFile);
    for (int k = 0; k < club::kWheelSlots; ++k) {
        const std::string name = "item_" + std::to_string(k + 1);
        _slotViews[k] = seekAs<ui::ImageView>(_wheel, name.c_str(), kWheelFile);
    }
    // The label pulses between normal size and 1.2 times that, 1.8 s a round, until the first
    // accepted tap on the spin button stops it.
    if (_spinLabel) {
        _spinLabel->runAction(RepeatForever::create(
            Sequence::create(ScaleTo::create(1.f, 1.2f), ScaleTo::create(0.8f, 1.f))));
    }
    if (_spinButton) {
        _spinButton->addTouchEventListener([this](Ref*, ui::Widget::TouchEventType type) {
            if (type == ui::Widget::TouchEventType::BEGAN && _spinLabel) {
                _spinLabel->setScale(0.8f);
            } else if (type == ui::Widget::TouchEventType::ENDED) {
                onBtnRandRewardStart();
            }
        });
    }
    onTouchEnded(_wheelClose, [this] { onBtnCloseLuckyLayer(); });
    onTouchEnded(_wheelReroll, [this] { onBtnLuckyFresh(); });
    if (Armature* backdrop = decoration("duihua_bg/duihua_bg.ExportJson", "duihua_bg", "")) {
        backdrop->setPosition(Vec2(540, 960));
        _wheel->addChild(backdrop, -1);
    }
    SoundManager::sharedSoundManager()->effect_duihua_02();
    // Has to come after `_slotViews` is filled, because it loads the pictures into those views.
    getRandomLucky8Id();
    if (Armature* lights = decoration("MainLayer_lucky/Animation/rolling_disk.ExportJson",
                                      "rolling_disk", "Animation1")) {
        lights->setScale(2.f);
        lights->setPosition(Vec2(540, 1670));
        lights->setTag(100);
        // The sound follows the animation: it plays when the armature reaches a frame that carries
        // this event.
        lights->getAnimation()->setFrameEventCallFunc(
            [](Bone*, const std::string& event, int, int) {
                if (event == "OnSoundPlay") {
                    SoundManager::sharedSoundManager()->effect_duihua_02();
                }
            });
        _wheel->addChild(lights, 100);
    }
}

// Draws new wheel slots and shows them. The prize is later read from `_wheelSlots`, not from the
// pictures, so a slot whose view is missing can still be won.
void MainClubLayer::getRandomLucky8Id() {
    _wheelSlots = club::fillWheel();
    for (int k = 0; k < club::kWheelSlots; ++k) {
        if (_slotViews[k]) {
            _slotViews[k]->loadTexture(_wheelSlots[k].iconPath());
        }
    }
}

void MainClubLayer::setWheelButtons(bool enabled) {
    for (ui::Button* button : {_wheelClose, _wheelReroll, _spinButton}) {
        setCardButton(button, enabled);
    }
}

// The one button both starts and stops the disc: from `kIdle` it speeds up, from `kTurning` it
// slows down. In `kAccelerating` and `kSlowing` neither branch applies, and the button is disabled
// then anyway.
void MainClubLayer::onBtnRandRewardStart() {
    if (!_disc || _panelClosing) {
        return;
    }
    SoundManager::sharedSoundManager()->effect_click_play();
    if (_spinLabel) {
        _spinLabel->stopAllActions();
        _spinLabel->setScale(1.f);
    }
    if (_spin == SpinState::kIdle) {
        // The price is taken with the prize, in one save; here it only has to be there.
        if (crystals() < club::kSpinPrice) {
            showMessageWindow(text_key::kNotCrystal);
            return;
        }
        if (_spinButton) {
            _spinButton->loadTextureNormal(kSpinDown);
        }
        setText(_wheelHint, text(text_key::kWheelTipsBegan));
        if (_wheelHint) {
            _wheelHint->setVisible(false);
        }
        if (_spinLabel) {
            _spinLabel->setVisible(false);
        }
        // Closing and re-rolling stay locked from here until `LuckyEndCallFuc`; only the spin
        // button comes back in between, to stop the disc.
        setWheelButtons(false);
        _spin = SpinState::kAccelerating;
        // The disc starts from where the last spin left it. It eases in over 600 degrees, and the
        // callback hands over to the endless turn.
        _disc->runAction(Sequence::create(EaseSineIn::create(RotateBy::create(2.f, 600.f)),
                                          CallFunc::create([this] { LuckyCallBack1(); })));
    } else if (_spin == SpinState::kTurning) {
        // Ends the endless turn wherever it is, so the moment of the tap decides the slot. The
        // slowing turn must not run beside it, or the two rotations would add up.
        _disc->stopActionByTag(kEndlessTurnTag);
        if (_spinButton) {
            _spinButton->loadTextureNormal(kSpinDown);
        }
        if (_spinLabel) {
            _spinLabel->setVisible(false);
        }
        if (_wheelHint) {
            _wheelHint->setVisible(false);
        }
        setWheelButtons(false);
        setText(_wheelHint, text(text_key::kWheelTipsBegan));
        _spin = SpinState::kSlowing;
        // Example: a disc starting at 0 stands at 600 after speeding up. A stop 1.5 s into the
        // 400-degrees-a-second turn adds 600, and the slowing adds 300. That makes 1500, or 60
        // past four full turns, which lies in slot 2 (45 to 90).
        _disc->runAction(Sequence::create(EaseExponentialOut::create(RotateBy::create(5.f, 300.f)),
                                          CallFunc::create([this] { LuckyEndCallFuc(); })));
    }
}

// Runs when the disc is up to speed. The spin button now means stop, and the state changes to
// `kTurning` so that the next tap takes the second branch of `onBtnRandRewardStart`.
void MainClubLayer::LuckyCallBack1() {
    if (_spinButton) {
        setCardButton(_spinButton, true);
        _spinButton->loadTextureNormal(kSpinNormal);
    }
    if (_spinLabel) {
        _spinLabel->loadTexture(kLabelStop);
        _spinLabel->setVisible(true);
    }
    if (_wheelHint) {
        _wheelHint->setString(text(text_key::kWheelTipsEnd));
        _wheelHint->setVisible(true);
    }
    _spin = SpinState::kTurning;
    Action* endless = RepeatForever::create(RotateBy::create(1.f, 400.f));
    endless->setTag(kEndlessTurnTag);
    _disc->runAction(endless);
}

// Runs when the disc has come to rest. State and buttons are restored before the payment is tried,
// so the wheel can be used again whether or not a prize is paid out.
void MainClubLayer::LuckyEndCallFuc() {
    _spin = SpinState::kIdle;
    setWheelButtons(true);
    if (_spinButton) {
        _spinButton->loadTextureNormal(kSpinNormal);
    }
    if (_spinLabel) {
        _spinLabel->loadTexture(kLabelStart);
        _spinLabel->setVisible(true);
    }
    if (_wheelHint) {
        _wheelHint->setString(text(text_key::kWheelTipsBegan));
        _wheelHint->setVisible(true);
    }
    // Slots are counted from 1 and the array from 0, hence the minus one. The slot is copied, so a
    // later re-roll cannot change the prize being shown.
    const club::Slot won = _wheelSlots[club::wheelSlotAt(_disc->getRotation()) - 1];
    if (!payAndGrant(club::kSpinPrice, won)) {
        showMessageWindow(text_key::kNotCrystal);
        return;
    }
    showPrizeWindow(won, nullptr);
}

void MainClubLayer::onBtnLuckyFresh() {
    if (_spin != SpinState::kIdle || _panelClosing) {
        return;
    }
    SoundManager::sharedSoundManager()->effect_click_play();
    // The question stays open for as long as the player likes, so its answer goes through a weak
    // pointer and is dropped if the club has gone.
    WeakPtr<MainClubLayer> self(this);
    showMessageWindow(text_key::kWheelRerollTips, [self] {
        if (MainClubLayer* club = self.get()) {
            club->zhuanlunHelper();
        }
    });
}

void MainClubLayer::zhuanlunHelper() {
    // Checked again because the wheel may have been closed or set turning since the question was
    // asked.
    if (!_wheel || _spin != SpinState::kIdle) {
        return;
    }
    DataConfigManager::Transaction saving;
    const bool paid = LevelManager::sharedLevelManager()->gConfig_minCrystal(club::kRerollPrice);
    if (!saving.commit()) {
        log("MainClubLayer: the re-roll could not be saved");
        return;
    }
    if (!paid) {
        showMessageWindow(text_key::kNotCrystal);
        return;
    }
    commFunction::refreshTopBars();
    // The new slots are drawn only after the price has been taken and saved; on the earlier
    // returns the old slots stay on the wheel.
    getRandomLucky8Id();
}

// --- the cards ---

void MainClubLayer::BtnBaozangCallBack() {
    if (isClosing() || _wheel || _cardsPanel) {
        return;
    }
    SoundManager::sharedSoundManager()->effect_click_play();
    createBaoZangLayer();
}

// Builds the card panel and ends with a deal, so the prizes are drawn as the cards first turn up.
// If the layout does not load, the club's buttons stay visible.
void MainClubLayer::createBaoZangLayer() {
    _cardsPanel = ui::GUIReader::getInstance()->widgetFromJsonFile(kCardsFile);
    if (!_cardsPanel) {
        return;
    }
    _cardsPanel->setName("MainLayer_baozang");
    addChild(_cardsPanel, 1);
    if (_clubButtons) {
        _clubButtons->setVisible(false);
    }
    _cardStart = seekAs<ui::Button>(_cardsPanel, "btn_start", kCardsFile);
    _cardClose = seekAs<ui::Button>(_cardsPanel, "Button_8", kCardsFile);
    _cardRefresh = seekAs<ui::Button>(_cardsPanel, "btn_refesh", kCardsFile);
    _refreshLabel = seekAs<ui::Text>(_cardsPanel, "label_text_refresh", kCardsFile);
    onTouchEnded(_cardStart, [this] { onBtnCardStart(); });
    if (_cardStart) {
        if (Armature* glow =
                decoration("MainLayer_baozang/check_backlight/check_backlight.ExportJson",
                           "check_backlight", "check")) {
            glow->setScale(0.9f, 1.f);
            const Size& size = _cardStart->getContentSize();
            glow->setPosition(Vec2(size.width / 2, size.height / 2 + 2));
            // The tag is how `setCardButton` finds the glow to hide it with the button; the two
            // numbers must match.
            glow->setTag(100);
            _cardStart->addChild(glow, 100);
        }
    }
    onTouchEnded(_cardClose, [this] { onBtnCloseLuckyLayer(); });
    onTouchEnded(_cardRefresh, [this] { onBtnRefresh(); });
    for (int i = 0; i < club::kCards; ++i) {
        const std::string name = "card_" + std::to_string(i + 1);
        CardView& view = _cardViews[i];
        view = CardView{};
        view.card = seekAs<ui::ImageView>(_cardsPanel, name.c_str(), kCardsFile);
        // The parts are sought under their own card, since the four cards use the same names for
        // them.
        view.item = seekAs<ui::ImageView>(view.card, "item", kCardsFile);
        view.flash = seek(view.card, "flash");
        view.button = seekAs<ui::Button>(view.card, "btn", kCardsFile);
        if (view.flash) {
            view.flash->setVisible(false);
            // The flash keeps fading in and out even while hidden; making it visible in `kWaiting`
            // is enough to show the cards can be picked.
            view.flash->runAction(RepeatForever::create(
                Sequence::create(FadeOut::create(1.f), FadeIn::create(0.8f))));
        }
        // `i` names the view and its prize, not a place on the table, so it stays right after the
        // shuffle has moved the cards.
        onTouchEnded(view.button, [this, i] { onBtnCard(i); });
    }
    DoCardRefreshAction();
}

void MainClubLayer::getRandom4Id() {
    _cardSlots = club::fillCards();
    for (int i = 0; i < club::kCards; ++i) {
        if (_cardViews[i].item) {
            _cardViews[i].item->loadTexture(_cardSlots[i].iconPath());
        }
    }
}

// Enables or greys a button together with its glow, the child tagged 100 if there is one. The
// wheel's buttons go through here too.
void MainClubLayer::setCardButton(ui::Button* button, bool enabled) {
    if (button) {
        button->setEnabled(enabled);
        button->setColor(enabled ? Color3B::WHITE : kGrey);
        if (Node* glow = button->getChildByTag(100)) {
            glow->setVisible(enabled);
        }
    }
}

// Flips a card and then calls `done`, which may be empty. Callers must set their counters
// beforehand, because a missing card is flipped in name only and calls `done` at once; without
// that call a deal would wait forever for its turn.
void MainClubLayer::turnCard(int index, float halfSeconds, std::function<void()> done) {
    CardView& view = _cardViews[index];
    if (!view.card) {
        view.faceUp = !view.faceUp;
        if (done) {
            done();
        }
        return;
    }
    auto flip = [this, index] {
        CardView& turned = _cardViews[index];
        turned.faceUp = !turned.faceUp;
        turned.card->loadTexture(turned.faceUp ? kCardFront : kCardBack);
        if (turned.item) {
            turned.item->setVisible(turned.faceUp);
        }
    };
    // The picture changes between the two halves, when the card stands at 90 degrees, edge-on, so
    // the swap is not seen.
    view.card->runAction(
        Sequence::create(OrbitY::create(halfSeconds, 0, 90), CallFunc::create(flip),
                         OrbitY::create(halfSeconds, 90, -90), CallFunc::create([done] {
                             if (done) {
                                 done();
                             }
                         })));
}

// Deals new prizes. `_pendingTurns` counts the cards twice: from 4 to 0 as they go face down, then
// from 4 to 0 as they come up. The start and refresh buttons are locked until the second count
// ends, while the close button is left alone.
void MainClubLayer::DoCardRefreshAction() {
    checkRefresh();
    _cardPhase = CardPhase::kDealing;
    for (ui::Button* button : {_cardStart, _cardRefresh}) {
        setCardButton(button, false);
    }
    // Down, new prizes while the backs show, up again.
    _pendingTurns = club::kCards;
    auto allUp = [this] {
        if (--_pendingTurns > 0) {
            return;
        }
        _cardPhase = CardPhase::kReady;
        for (ui::Button* button : {_cardStart, _cardRefresh}) {
            setCardButton(button, true);
        }
    };
    auto down = [this, allUp] {
        if (--_pendingTurns > 0) {
            return;
        }
        // Drawn when the last card is down, so no face-up card changes its picture before the
        // player's eyes.
        getRandom4Id();
        _pendingTurns = club::kCards;
        for (int i = 0; i < club::kCards; ++i) {
            turnCard(i, kDealTurn, allUp);
        }
    };
    // A card already face down counts as done straight away. On a first deal all four are, so the
    // fourth pass through this loop draws the prizes and starts the turns up.
    for (int i = 0; i < club::kCards; ++i) {
        if (_cardViews[i].faceUp) {
            turnCard(i, kDealTurn, down);
        } else {
            down();
        }
    }
}

// Starts a round with the prizes now on the table; nothing is charged until a card is picked. No
// new prizes are drawn, so playing again without a refresh shuffles the same four.
void MainClubLayer::onBtnCardStart() {
    if (_cardPhase != CardPhase::kReady || _panelClosing) {
        return;
    }
    SoundManager::sharedSoundManager()->effect_click_play();
    _cardPhase = CardPhase::kClosing;
    for (ui::Button* button : {_cardStart, _cardRefresh, _cardClose}) {
        setCardButton(button, false);
    }
    closeNextCard(0);
}

// Turns the cards down one after another, each turn starting the next, and skips those already
// down. Four open cards take 4 * 0.4 = 1.6 s, then the shuffle begins.
void MainClubLayer::closeNextCard(int index) {
    while (index < club::kCards && !_cardViews[index].faceUp) {
        ++index;
    }
    if (index == club::kCards) {
        _cardPhase = CardPhase::kShuffling;
        _swaps = 0;
        DoCardRandAction();
        return;
    }
    turnCard(index, kDealTurn, [this, index] { closeNextCard(index + 1); });
}

// Does one swap and is called again when it ends, until `kShuffleSwaps` is reached. With the
// longer move at 0.35 s, 20 swaps take about 7 s. Then the cards wait for a pick and the panel may
// be closed again.
void MainClubLayer::DoCardRandAction() {
    if (_swaps == club::kShuffleSwaps) {
        _cardPhase = CardPhase::kWaiting;
        for (CardView& view : _cardViews) {
            if (view.flash) {
                view.flash->setVisible(true);
            }
        }
        setCardButton(_cardClose, true);
        return;
    }
    ++_swaps;
    const int first = static_cast<int>(engine::random::next31() % club::kCards);
    int second = first;
    // Draws again until the two differ, so that a swap really moves two cards.
    while (second == first) {
        second = static_cast<int>(engine::random::next31() % club::kCards);
    }
    ui::ImageView* a = _cardViews[first].card;
    ui::ImageView* b = _cardViews[second].card;
    // A swap with a missing card is counted but not shown. Since `_swaps` has already gone up,
    // this direct call ends after 20 rounds at the latest.
    if (!a || !b) {
        DoCardRandAction();
        return;
    }
    // Both cards are at rest here, so these are exact places on the table. Only the views move:
    // `_cardViews[i]` and `_cardSlots[i]` still belong together, and a card keeps its prize
    // through the shuffle.
    const Vec2 from = a->getPosition();
    const Vec2 to = b->getPosition();
    _pendingMoves = 2;
    auto moved = [this] {
        // The two moves last 0.35 s and 0.3 s; the next swap waits for both, or it would read the
        // position of a card still on its way.
        if (--_pendingMoves == 0) {
            DoCardRandAction();
        }
    };
    a->runAction(Sequence::create(MoveTo::create(0.35f, to), CallFunc::create(moved)));
    b->runAction(Sequence::create(MoveTo::create(0.3f, from), CallFunc::create(moved)));
}

void MainClubLayer::onBtnCard(int index) {
    if (_cardPhase != CardPhase::kWaiting || _panelClosing || index < 0 || index >= club::kCards) {
        return;
    }
    const club::Slot picked = _cardSlots[index];
    // Paid before the phase changes: if it fails, the cards stay in `kWaiting` and the player can
    // pick again or leave.
    if (!payAndGrant(club::kPickPrice, picked)) {
        showMessageWindow(text_key::kNotCrystal);
        return;
    }
    _cardPhase = CardPhase::kPicking;
    // Stays locked until the other cards have been revealed, so the panel is not closed under the
    // turning card or the prize window.
    setCardButton(_cardClose, false);
    for (CardView& view : _cardViews) {
        if (view.flash) {
            view.flash->setVisible(false);
        }
    }
    SoundManager::sharedSoundManager()->effect_click_play();
    turnCard(index, kPickTurn, [this, picked] {
        _cardPhase = CardPhase::kShowing;
        WeakPtr<MainClubLayer> self(this);
        showPrizeWindow(picked, [self] {
            if (MainClubLayer* club = self.get()) {
                club->fanpaiHelper();
            }
        });
    });
}

// Turns up the cards that were not picked, once the prize window is confirmed. The phase check
// lets this happen once per pick and drops a confirmation that comes after the panel was reset.
void MainClubLayer::fanpaiHelper() {
    if (_cardPhase != CardPhase::kShowing) {
        return;
    }
    _cardPhase = CardPhase::kRevealing;
    _pendingTurns = 0;
    // Counted before the first turn starts, as a missing card reports back at once. Normally the
    // picked card is up and three remain.
    for (const CardView& view : _cardViews) {
        _pendingTurns += view.faceUp ? 0 : 1;
    }
    auto revealed = [this] {
        if (--_pendingTurns > 0) {
            return;
        }
        _cardPhase = CardPhase::kReady;
        for (ui::Button* button : {_cardStart, _cardRefresh, _cardClose}) {
            setCardButton(button, true);
        }
    };
    if (_pendingTurns == 0) {
        // `revealed` takes one off before it tests, so it needs a count of 1 to finish when no
        // card is left to turn.
        _pendingTurns = 1;
        revealed();
        return;
    }
    for (int i = 0; i < club::kCards; ++i) {
        if (!_cardViews[i].faceUp) {
            turnCard(i, kDealTurn, revealed);
        }
    }
}

// --- the card refresh ---

void MainClubLayer::checkRefresh() {
    // Drops a timer left from an earlier deal before a new one may be started. When the free deal
    // is already due, no timer is needed.
    unschedule(kCountdownKey);
    const int64_t remaining = club::refresh_clock::remaining(Clock::nowSeconds());
    showRefreshState(remaining);
    if (!_freeRefresh) {
        schedule([this](float dt) { OnTimerUpdate(dt); }, 1.f, kCountdownKey);
    }
}

// The time left is worked out anew from the clock and the stored stamp, not summed from the ticks,
// so late or missed ticks do not shift the countdown.
void MainClubLayer::OnTimerUpdate(float) {
    showRefreshState(club::refresh_clock::remaining(Clock::nowSeconds()));
    if (_freeRefresh) {
        unschedule(kCountdownKey);
    }
}

void MainClubLayer::showRefreshState(int64_t remaining) {
    // 0 counts as due. Otherwise the label shows the time left: 3725 seconds appear as 01:02:05
    // after the text.
    _freeRefresh = remaining <= 0;
    setText(_refreshLabel, _freeRefresh
                               ? text(text_key::kRefreshText)
                               : text(text_key::kRefreshTime) + club::timeString(remaining));
}

void MainClubLayer::onBtnRefresh() {
    if (_cardPhase != CardPhase::kReady || _panelClosing) {
        return;
    }
    SoundManager::sharedSoundManager()->effect_click_play();
    if (_freeRefresh) {
        // Clearing the stamp restarts the countdown: `checkRefresh`, the first step of the deal,
        // finds none stored, stores the present time and shows five hours again.
        club::refresh_clock::store(0);
        DoCardRefreshAction();
        return;
    }
    ClubRefreshDialog::open(this);
}

// Called by the refresh dialog after the player agrees to pay. The phase is tested again because
// the panel may have closed while the dialog was open; `InitVar` leaves `kNone`, and nothing is
// charged.
void MainClubLayer::OnRefreshBtnSure() {
    if (_cardPhase != CardPhase::kReady) {
        return;
    }
    DataConfigManager::Transaction saving;
    const bool paid = LevelManager::sharedLevelManager()->gConfig_minCoin(club::kRefreshPrice);
    if (!saving.commit()) {
        log("MainClubLayer: the paid deal could not be saved");
        return;
    }
    if (!paid) {
        showMessageWindow(text_key::kNotCoin, [] { openPopup<CoinBuyLayer>(); });
        return;
    }
    commFunction::refreshTopBars();
    // A paid deal restarts the five hours just as a free one does. This comes after the payment is
    // saved, so a failed payment leaves the countdown untouched.
    club::refresh_clock::store(0);
    DoCardRefreshAction();
}

// --- closing a panel ---

void MainClubLayer::onBtnCloseLuckyLayer() {
    if (_panelClosing || _spin != SpinState::kIdle) {
        return;
    }
    SoundManager::sharedSoundManager()->effect_click_play();
    _panelClosing = true;
    for (ui::Widget* panel : {_wheel, _cardsPanel}) {
        if (panel) {
            // Without this the fade would reach the panel itself but not the widgets inside it.
            panel->setCascadeOpacityEnabled(true);
            panel->runAction(FadeOut::create(kFadeSeconds));
        }
    }
    // The delay runs on the club, not on the panel, because the panel is removed when it ends. It
    // lasts as long as the fade.
    runAction(Sequence::create(DelayTime::create(kFadeSeconds),
                               CallFunc::create([this] { HideClubModal(); })));
}

// Removes the panel before `InitVar` clears the pointers, since after that nothing here could
// reach it.
void MainClubLayer::HideClubModal() {
    for (ui::Widget* panel : {_wheel, _cardsPanel}) {
        if (panel) {
            panel->removeFromParent();
        }
    }
    if (_clubButtons) {
        _clubButtons->setVisible(true);
    }
    InitVar();
}

// Forgets the widgets of the removed panel and puts both games back to their starting state. The
// null `_wheel` and `_cardsPanel` let a game be opened again and give the back key to the club.
// The drawn slots are left as they are, because opening a game draws new ones.
void MainClubLayer::InitVar() {
    // The countdown writes to a label that went with the panel, so it must not tick on.
    unschedule(kCountdownKey);
    _wheel = nullptr;
    _disc = nullptr;
    _spinButton = nullptr;
    _wheelClose = nullptr;
    _wheelReroll = nullptr;
    _spinLabel = nullptr;
    _wheelHint = nullptr;
    _slotViews.fill(nullptr);
    _spin = SpinState::kIdle;
    _cardsPanel = nullptr;
    _cardStart = nullptr;
    _cardRefresh = nullptr;
    _cardClose = nullptr;
    _refreshLabel = nullptr;
    _cardViews.fill(CardView{});
    _cardPhase = CardPhase::kNone;
    _swaps = 0;
    _pendingMoves = 0;
    _pendingTurns = 0;
    _freeRefresh = false;
    _panelClosing = false;
}
