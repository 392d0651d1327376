#pragma once

#include "base/WeakPtr.h"
#include "shell/ModalLayer.h"

#include <array>
#include <string>

namespace engine {
class Armature;
namespace ui {
class Button;
class ImageView;
} // namespace ui
} // namespace engine

/// One reward of the sign-in: `amount` of prize `kind` (shop/Prizes.h), shown with `icon`.
struct SignInReward {
    int amount;
    int kind;
    const char* icon;
};

/// A calendar date (year, month 1..12, day 1..31).
struct SignInDate {
    int year = 0;
    int month = 0;
    int day = 0;
    bool empty() const { return year == 0 && month == 0 && day == 0; }
};

/// The daily sign-in: a 28-day calendar in four weeks, one claim per calendar day of the game
/// clock, in order; a missed day skips nothing, and after day 28 the next new day starts over.
/// The claimed count and the last claim's date are kept in user defaults ("get_time", "year",
/// "month", "day"), so a profile reset leaves them.
///
/// The clock set back: a last claim one or two days ahead of today (a date changed by hand, a
/// trip across time zones) counts as today's claim until the clock passes it, so no day pays
/// twice. A last claim further ahead is not believable and would lock the player out for as
/// long: the cycle starts over with today counted as claimed.
class MainHuoYueLayer : public ModalLayer {
public:
    static constexpr int kCycleDays = 28;
    static constexpr int kWeekDays = 7;
    /// How far ahead of today a stored claim date is still believed.
    static constexpr int kMaxDaysAhead = 2;

    static constexpr const char* kCountKey = "get_time";
    static constexpr const char* kYearKey = "year";
    static constexpr const char* kMonthKey = "month";
    static constexpr const char* kDayKey = "day";

    /// Null when the layout cannot be read (logged).
    static MainHuoYueLayer* create(engine::Node* holder);
    bool init() override;

    /// Added to the holder, fading in over 0.5 s.
    void DoModal();
    /// "btn_close": click cue, fade out, removal.
    void Button_close_Callback();
    /// "btn_sure": claims the next day of the cycle, once per calendar day.
    void Button_start_Callback();
    /// A day button: its rewards in the tips picture.
    void Btn_Touch_IdxCallBack(int day);
    /// "btn_tips": hides the tips.
    void Btn_Tips_CallBack();
    std::string backButtonName() const override { return "btn_close"; }

    /// Grants day `dayIndex + 1` of the cycle (inside the caller's transaction).
    static bool loginRewardGet(int dayIndex);
    static bool MyGetItems(int kind, int amount);
    /// The rewards of day `day` (1..28) before the week's multiplier, and that multiplier.
    static const SignInReward* rewardsOf(int day, int& count, int& multiplier);

    /// Today on the game clock.
    static SignInDate getCurTime();
    /// The stored last claim date and count; false (both reset, logged) when what is stored is
    /// not a sign-in state.
    static bool getTimeFromLocal(SignInDate& date, int& claimed, const SignInDate& today);
    static void saveYearMonthDay(const SignInDate& date);
    /// Stores `date` as the last claim unless an equal or later one is stored.
    static void UpdataLocalTime(const SignInDate& date);
    /// Days since 1970-01-01 of a calendar date.
    static long TimeToDays(const SignInDate& date);
    static bool isValidDate(const SignInDate& date);

    bool claimedToday() const { return _claimedToday; }
    int claimedCount() const { return _claimed; }

protected:
    explicit MainHuoYueLayer(engine::Node* holder) : _holder(holder) {}
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);

private:
    void markClaimed(engine::ui::Button* day);
    void hideTips();

    engine::WeakPtr<engine::Node> _holder;
    std::array<engine::ui::Button*, kCycleDays + 1> _days{}; // inside the root; [0] unused
    engine::ui::Button* _sure = nullptr;
    engine::ui::ImageView* _tips = nullptr;
    engine::ui::Button* _tipsButton = nullptr;
    engine::Armature* _marker = nullptr; // on the next day's button
    SignInDate _today;
    int _claimed = 0;
    bool _claimedToday = false;
};
