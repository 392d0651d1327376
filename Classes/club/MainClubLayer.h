#pragma once

#include "club/ClubRules.h"

#include "base/WeakPtr.h"
#include "shell/ModalLayer.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace engine {
namespace ui {
class Button;
class ImageView;
class Text;
class Widget;
} // namespace ui
} // namespace engine

/// The club: the lucky wheel and the card draw, a pop-up opened from the top bar. Each game is a
/// panel over the club; a prize is paid and granted in one save and shown in the message window
/// with its picture.
///
/// While the disc turns or the cards close and shuffle, the buttons that would leave or change
/// the game are disabled, and the back key (which taps the open panel's close button, else the
/// club's) does nothing.
class MainClubLayer : public ModalLayer {
public:
    /// Null when the club's layout cannot be read (logged).
    static MainClubLayer* create(engine::Node* holder);
    bool init() override;
    void onExit() override;

    /// Added to the holder, fading in over 0.5 s.
    void DoModal();
    /// "Button_close": click cue, fade out, removal with the holder.
    void Button_close_Callback();
    void onBackKey() override;

    // The wheel panel.
    void BtnLuckyCallBack();
    /// "Button_4": start (idle) or stop (turning).
    void onBtnRandRewardStart();
    /// "btn_refresh": asks, then re-rolls the slots for 100 crystals.
    void onBtnLuckyFresh();

    // The card panel.
    void BtnBaozangCallBack();
    /// "btn_start": the cards turn down one by one and are shuffled.
    void onBtnCardStart();
    /// A tap on card `index` (0 to 3) while the cards wait for a pick.
    void onBtnCard(int index);
    /// "btn_refesh": a free deal when due, else the paid-deal dialog.
    void onBtnRefresh();
    /// The paid-deal dialog's "btn_sure".
    void OnRefreshBtnSure();

    /// "btn_close" of the wheel, "Button_8" of the cards: the panel fades out.
    void onBtnCloseLuckyLayer();

    enum class SpinState { kIdle, kAccelerating, kTurning, kSlowing };
    enum class CardPhase {
        kNone,
        kDealing,
        kReady,
        kClosing,
        kShuffling,
        kWaiting,
        kPicking,
        kShowing,
        kRevealing
    };

    SpinState spinState() const { return _spin; }
    CardPhase cardPhase() const { return _cardPhase; }
    const std::array<club::Slot, club::kWheelSlots>& wheelSlots() const { return _wheelSlots; }
    const std::array<club::Slot, club::kCards>& cards() const { return _cardSlots; }
    engine::ui::Widget* wheelPanel() const { return _wheel; }
    engine::ui::Widget* cardPanel() const { return _cardsPanel; }
    /// The disc that turns ("bg_lucky").
    engine::ui::Widget* disc() const { return _disc; }
    /// Card `index`'s picture; it keeps its prize as it moves.
    engine::ui::ImageView* card(int index) const { return _cardViews[index].card; }
    bool cardFaceUp(int index) const { return _cardViews[index].faceUp; }
    bool freeRefreshDue() const { return _freeRefresh; }

    static constexpr float kFadeSeconds = 0.5f;

protected:
    explicit MainClubLayer(engine::Node* holder) : _holder(holder) {}
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);

private:
    struct CardView {
        engine::ui::ImageView* card = nullptr;
        engine::ui::ImageView* item = nullptr;
        engine::ui::Widget* flash = nullptr;
        engine::ui::Button* button = nullptr;
        bool faceUp = true;
    };

    void createLuckyLayer();
    void getRandomLucky8Id();
    void LuckyCallBack1();
    void LuckyEndCallFuc();
    void zhuanlunHelper();
    void setWheelButtons(bool enabled);

    void createBaoZangLayer();
    void getRandom4Id();
    void DoCardRefreshAction();
    void turnCard(int index, float halfSeconds, std::function<void()> done);
    void closeNextCard(int index);
    void DoCardRandAction();
    void fanpaiHelper();
    void setCardButton(engine::ui::Button* button, bool enabled);

    void checkRefresh();
    void OnTimerUpdate(float dt);
    void showRefreshState(int64_t remaining);

    /// The message window with the prize's picture and, for currencies, its amount.
    void showPrizeWindow(const club::Slot& slot, std::function<void()> confirm);
    /// Pays `price` crystals and grants `slot`'s prize in one save; false when the crystals do
    /// not reach or the save failed (nothing changed either way).
    static bool payAndGrant(int price, const club::Slot& slot);
    void HideClubModal();
    void InitVar();

    engine::WeakPtr<engine::Node> _holder;
    engine::ui::Widget* _clubButtons = nullptr; // the club's own buttons, hidden behind a panel

    engine::ui::Widget* _wheel = nullptr; // a child of this layer while open
    engine::ui::Widget* _disc = nullptr;
    engine::ui::Button* _spinButton = nullptr;
    engine::ui::Button* _wheelClose = nullptr;
    engine::ui::Button* _wheelReroll = nullptr;
    engine::ui::ImageView* _spinLabel = nullptr;
    engine::ui::Text* _wheelHint = nullptr;
    std::array<engine::ui::ImageView*, club::kWheelSlots> _slotViews{};
    std::array<club::Slot, club::kWheelSlots> _wheelSlots{};
    SpinState _spin = SpinState::kIdle;

    engine::ui::Widget* _cardsPanel = nullptr; // a child of this layer while open
    engine::ui::Button* _cardStart = nullptr;
    engine::ui::Button* _cardRefresh = nullptr;
    engine::ui::Button* _cardClose = nullptr;
    engine::ui::Text* _refreshLabel = nullptr;
    std::array<CardView, club::kCards> _cardViews{};
    std::array<club::Slot, club::kCards> _cardSlots{};
    CardPhase _cardPhase = CardPhase::kNone;
    int _swaps = 0;
    int _pendingMoves = 0;
    int _pendingTurns = 0;
    bool _freeRefresh = false;
    bool _panelClosing = false;
};
