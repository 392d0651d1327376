/*
 * Runs the sign-in calendar from opening to claim. init() checks the stored count and date against
 * today, decides whether today's reward is still open and dresses the 28 day buttons to match. A
 * claim first writes the new count and date to user defaults, then grants the rewards in a storage
 * transaction. The reward tables reach both the tips picture and the grant through rewardsOf(), so
 * both use the same amounts. _today, _claimed and _claimedToday are set in init() and steer the
 * later taps.
 */
#include "daily/MainHuoYueLayer.h"

#include "shell/LayerZR.h"
#include "shell/StringHelper.h"
#include "shell/WindowsLayer.h"
#include "shop/Prizes.h"
#include "shop/commFunction.h"
#include "sound/SoundManager.h"
#include "storage/DataConfigManager.h"
#include "storage/StockKinds.h"
#include "vocabulary/TextKeys.h"

#include "armature/Armature.h"
#include "armature/ArmatureAnimation.h"
#include "armature/ArmatureDataManager.h"
#include "base/Log.h"
#include "core/Clock.h"
#include "core/UserDefault.h"
#include "ui/Button.h"
#include "ui/Helper.h"
#include "ui/ImageView.h"
#include "ui/Text.h"

#include <string>

using namespace engine;

namespace {
constexpr const char* kLayoutFile = "MainLayer_Login/MainLayer_Login.json";
constexpr const char* kMarkerFile = "MainLayer_Login/vantor_Day/vantor_Day.ExportJson";
constexpr const char* kMarkerName = "vantor_Day";
constexpr const char* kIconFolder = "MainLayer_baozang/icon/";
constexpr const char* kClaimedPicture = "MainLayer_Login/MapSelectUIXLayer/image_select03.png";
// Indexed by week, 0 to 3; the seventh day of a week takes its picture from kChestPictures
// instead.
constexpr const char* kWeekPictures[] = {
    "MainLayer_Login/MapSelectUIXLayer/image_select01.png",
    "MainLayer_Login/MapSelectUIXLayer/image_select_V1.png",
    "MainLayer_Login/MapSelectUIXLayer/image_select_V2.png",
    "MainLayer_Login/MapSelectUIXLayer/image_select_V3.png",
};
constexpr const char* kChestPictures[] = {
    "MainLayer_Login/icon_chest_1.png",
    "MainLayer_Login/icon_chest_2.png",
    "MainLayer_Login/icon_chest_3.png",
    "MainLayer_Login/icon_chest_4.png",
};
constexpr float kFadeSeconds = 0.5f;
constexpr float kTipsHiddenX = 1000;
constexpr float kTipsShownX = 270;
const Color3B kGrey(160, 160, 160);
constexpr int kTipsEntryTag = 100;
// The oldest and newest years a stored claim may carry.
constexpr int kFirstYear = 1970;
constexpr int kLastYear = 9999;

constexpr const char* kCoinIcon = "item_baoxiang_11";
constexpr const char* kStaminaIcon = "item_baoxiang_10";
constexpr const char* kCrystalIcon = "item_baoxiang_12";

// Each entry is amount, kind, icon. The amounts are those of week 1; rewardsOf() hands out the
// multiplier for the later weeks.
const SignInReward kRow1[] = {{100, prize::kCoins, kCoinIcon}, {50, prize::kStamina, kStaminaIcon}};
const SignInReward kRow2[] = {{10, prize::kCrystals, kCrystalIcon},
                              {50, prize::kStamina, kStaminaIcon}};
const SignInReward kRow3[] = {{100, prize::kCoins, kCoinIcon},
                              {10, prize::kCrystals, kCrystalIcon},
                              {50, prize::kStamina, kStaminaIcon}};
const SignInReward kRow4[] = {{1, stock_kind::kBomb, "icon_bomb"},
                              {50, prize::kStamina, kStaminaIcon}};
const SignInReward kRow5[] = {{1, stock_kind::kFirstMaterial, "jiashijingyan"},
                              {50, prize::kStamina, kStaminaIcon}};
const SignInReward kRow6[] = {{1, stock_kind::kShield, "icon_shield"},
                              {1, stock_kind::kFirstMaterial + 1, "jishutuzhi"},
                              {50, prize::kStamina, kStaminaIcon}};
const SignInReward kRow7[] = {{200, prize::kCoins, kCoinIcon},
                              {20, prize::kCrystals, kCrystalIcon},
                              {1, prize::kItemGiftBox, "DaoJuLiHe"},
                              {1, prize::kMaterialGiftBox, "QiaoDaoLiHe"},
                              {50, prize::kStamina, kStaminaIcon}};

struct Row {
    const SignInReward* entries;
    int count;
};
// Takes the count from the array's own type, so adding an entry to a table needs no second edit
// here.
template <std::size_t N> constexpr Row row(const SignInReward (&entries)[N]) {
    return {entries, static_cast<int>(N)};
}
// Indexed by (day - 1) % 7, so days 1, 8, 15 and 22 share the first row.
const Row kRows[MainHuoYueLayer::kWeekDays] = {row(kRow1), row(kRow2), row(kRow3), row(kRow4),
                                               row(kRow5), row(kRow6), row(kRow7)};

// Where a tips picture shows its n entries.
const Vec2 kSlots2[] = {{40, 108}, {40, 66}};
// The tables hold two, three and five places, matching the row lengths in use.
// Btn_Touch_IdxCallBack reads one place per entry without a bounds check, so a row of six would
// need a longer table.
const Vec2 kSlots3[] = {{30, 115}, {30, 66}, {118, 115}};
const Vec2 kSlots5[] = {{40, 169}, {40, 113}, {40, 62}, {140, 169}, {140, 113}};

/// A stored integer; -1 (never a valid value) when it is there but not a number.
int storedInt(UserDefault* defaults, const char* key) {
    // A missing key reads as 0, so a profile that never claimed gives an empty date with count 0,
    // which getTimeFromLocal accepts as a fresh start.
    if (!defaults->hasKey(key)) {
        return 0;
    }
    return defaults->getIntegerForKey(key, -1);
}

void resetState(const SignInDate& lastClaim) {
    UserDefault* defaults = UserDefault::getInstance();
    // Holds the count and the date together; saveYearMonthDay opens its own batch inside this one.
    UserDefault::Batch together;
    defaults->setIntegerForKey(MainHuoYueLayer::kCountKey, 0);
    MainHuoYueLayer::saveYearMonthDay(lastClaim);
}
} // namespace

MainHuoYueLayer* MainHuoYueLayer::create(Node* holder) {
    return createAutoreleased<MainHuoYueLayer>(holder);
}

const SignInReward* MainHuoYueLayer::rewardsOf(int day, int& count, int& multiplier) {
    // Days outside the cycle give null with a count of 0, so a caller that loops over the count
    // does nothing.
    if (day < 1 || day > kCycleDays) {
        count = 0;
        multiplier = 0;
        return nullptr;
    }
    // Day 10 has index 9: 9 % 7 = 2 picks the third row and 9 / 7 + 1 = 2 doubles it, giving 200
    // coins, 20 crystals and 100 stamina.
    const Row& r = kRows[(day - 1) % kWeekDays];
    count = r.count;
    multiplier = (day - 1) / kWeekDays + 1;
    return r.entries;
}

bool MainHuoYueLayer::MyGetItems(int kind, int amount) {
    return prize::grant(kind, amount);
}

// The index is zero-based and equals the number of days already claimed. Index 28 lies past the
// cycle: nothing is granted and the result is false.
bool MainHuoYueLayer::loginRewardGet(int dayIndex) {
    int count = 0;
    int multiplier = 0;
    const SignInReward* entries = rewardsOf(dayIndex + 1, count, multiplier);
    bool granted = entries != nullptr;
    for (int i = 0; i < count; ++i) {
        // The grant stands left of the &&, so a failed entry does not keep the later ones from
        // being tried, yet the result stays false.
        granted = MyGetItems(entries[i].kind, entries[i].amount * multiplier) && granted;
    }
    return granted;
}

SignInDate MainHuoYueLayer::getCurTime() {
    const std::tm now = Clock::localTime();
    // std::tm counts years from 1900 and months from 0.
    return {now.tm_year + 1900, now.tm_mon + 1, now.tm_mday};
}

bool MainHuoYueLayer::isValidDate(const SignInDate& date) {
    // The month is checked here before it is used as an index into kMonthDays below.
    if (date.year < kFirstYear || date.year > kLastYear || date.month < 1 || date.month > 12 ||
        date.day < 1) {
        return false;
    }
    static const int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 2000 is a leap year because 400 divides it; 2100 is not, as 100 divides it and 400 does not.
    const bool leap = (date.year % 4 == 0 && date.year % 100 != 0) || date.year % 400 == 0;
    const int last = date.month == 2 && leap ? 29 : kMonthDays[date.month - 1];
    return date.day <= last;
}

// Gives consecutive numbers to consecutive days, so subtracting two results counts the days
// between them across month and year ends. It does not check the date; callers pass a validated
// one or today's.
long MainHuoYueLayer::TimeToDays(const SignInDate& date) {
    // Days from the civil calendar: March starts the year, so the leap day comes last.
    const long y = date.year - (date.month <= 2 ? 1 : 0);
    const long era = y / 400;
    const long yearOfEra = y - era * 400;
    // The month becomes 0 for March up to 11 for February, and (153 * m + 2) / 5 is the number of
    // days before it: 0 for March, 31 for April, 61 for May.
    const long dayOfYear = (153 * (date.month + (date.month > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;
    const long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 400 years have 146097 days, and 719468 moves day 0 to 1970-01-01. That date gives 4 * 146097
    // + 135080 - 719468 = 0.
    return era * 146097 + dayOfEra - 719468;
}

bool MainHuoYueLayer::getTimeFromLocal(SignInDate& date, int& claimed, const SignInDate& today) {
    UserDefault* defaults = UserDefault::getInstance();
    claimed = storedInt(defaults, kCountKey);
    date = {storedInt(defaults, kYearKey), storedInt(defaults, kMonthKey),
            storedInt(defaults, kDayKey)};
    const bool countOk = claimed >= 0 && claimed <= kCycleDays;
    // Without a date the count must be 0. The reverse is allowed: a valid date with count 0 is
    // what init() leaves when a finished cycle starts over.
    const bool dateOk = date.empty() ? claimed == 0 : isValidDate(date);
    if (!countOk || !dateOk) {
        log("MainHuoYueLayer: stored sign-in (%d on %d-%d-%d) is not valid; it starts over",
            claimed, date.year, date.month, date.day);
        claimed = 0;
        date = SignInDate();
        resetState(date);
        return false;
    }
    // With a last claim on 10 June, a clock showing 8 June is 2 days behind and the claim stands;
    // on 7 June the difference is 3 and the cycle is reset.
    if (!date.empty() && TimeToDays(date) - TimeToDays(today) > kMaxDaysAhead) {
        log("MainHuoYueLayer: last claim %d-%d-%d is far after today; the cycle starts over",
            date.year, date.month, date.day);
        claimed = 0;
        date = today; // today counts as claimed: the day was paid on the clock that went back
        resetState(date);
        return false;
    }
    return true;
}

void MainHuoYueLayer::saveYearMonthDay(const SignInDate& date) {
    UserDefault* defaults = UserDefault::getInstance();
    UserDefault::Batch together; // a kill must not leave a new year with an old day
    defaults->setIntegerForKey(kYearKey, date.year);
    defaults->setIntegerForKey(kMonthKey, date.month);
    defaults->setIntegerForKey(kDayKey, date.day);
}

void MainHuoYueLayer::UpdataLocalTime(const SignInDate& date) {
    SignInDate stored;
    int claimed = 0;
    // An equal or later stored date is kept, so claiming on a clock that was set back cannot move
    // the last claim into the past. The read may itself reset the stored state, including the
    // count.
    if (getTimeFromLocal(stored, claimed, date) && !stored.empty() &&
        TimeToDays(stored) >= TimeToDays(date)) {
        return;
    }
    saveYearMonthDay(date);
}

bool MainHuoYueLayer::init() {
    // Read once: the layer keeps this day while it is open, and a claim after midnight is still
    // stored under it.
    _today = getCurTime();
    if (!initModal("MainHuoYueLayer", kLayoutFile)) {
        return false;
    }
    setRemoveHolder(true);
    addChild(LayerZR::create(), 9999);
    bindButton("btn_close", [this] { Button_close_Callback(); });
    _sure = bindButton("btn_sure", [this] { Button_start_Callback(); });
    _tipsButton = bindButton("btn_tips", [this] { Btn_Tips_CallBack(); });
    _tips = dynamic_cast<ui::ImageView*>(ui::Helper::seekWidgetByName(getRoot(), "tips"));
    if (!_tips) {
        log("MainHuoYueLayer: %s has no tips", kLayoutFile);
    }
    hideTips();

    SignInDate stored;
    // The result is not needed, since on false both outputs already hold the reset state.
    getTimeFromLocal(stored, _claimed, _today);
    // No stored claim counts as one new day. After missed days the difference is larger than 1,
    // but it is only tested for being positive, so no calendar day is skipped.
    const long days = stored.empty() ? 1 : TimeToDays(_today) - TimeToDays(stored);
    if (days > 0) {
        // A full cycle is cleared when a new day comes, not at the 28th claim, so the finished
        // calendar stays visible for the rest of that day. The stored date is left as it is.
        if (_claimed >= kCycleDays) {
            _claimed = 0;
            UserDefault::getInstance()->setIntegerForKey(kCountKey, 0);
        }
    } else {
        // Today, or a day ahead of a clock that was set back: today's reward is taken.
        _claimedToday = true;
        if (_sure) {
            _sure->setTitleText(StringHelper::getInstance()->getString(text_key::kBtnGettedText));
            _sure->setEnabled(false);
            _sure->setColor(kGrey);
        }
    }

    for (int d = 1; d <= kCycleDays; ++d) {
        const std::string name = "day_" + std::to_string(d);
        ui::Button* button = bindButton(name, [this, d] { Btn_Touch_IdxCallBack(d); });
        // Stored before the tips are opened below, because Btn_Touch_IdxCallBack looks the button
        // up here. The day number is the index.
        _days[static_cast<std::size_t>(d)] = button;
        if (!button) {
            continue;
        }
        button->setTag(d);
        button->setScale(0.9f);
        const int week = (d - 1) / kWeekDays;
        if (d <= _claimed) {
            // markClaimed sets the scale to 1, so it is brought back to 0.9 right after.
            markClaimed(button);
            button->setScale(0.9f);
            continue;
        }
        // Day 14 is the last of its week and has week index 1, so it shows the second chest.
        button->loadTextureNormal(d % kWeekDays == 0 ? kChestPictures[week] : kWeekPictures[week]);
        if (d != _claimed + 1) {
            continue;
        }
        // The next unclaimed day opens with its rewards shown. This relies on _tips and
        // _claimedToday being set above. With all 28 days claimed there is no such day and the
        // tips stay hidden.
        Btn_Touch_IdxCallBack(d);
        // When today's reward is taken, the next day is a preview without enlargement or marker.
        if (_claimedToday) {
            continue;
        }
        button->setScale(1.1f);
        if (ArmatureDataManager::getInstance()->addArmatureFileInfo(kMarkerFile)) {
            _marker = Armature::create(kMarkerName);
        }
        if (_marker) {
            const Size& size = button->getContentSize();
            _marker->setScale(0.8f);
            _marker->setPosition(Vec2(size.width * 0.5f, size.height - 20));
            _marker->setOpacity(255);
            _marker->getAnimation()->playWithIndex(0);
            button->addChild(_marker);
        } else {
            log("MainHuoYueLayer: no day marker from %s", kMarkerFile);
        }
    }
    return true;
}

void MainHuoYueLayer::DoModal() {
    showModal(_holder.get(), kFadeSeconds);
}

void MainHuoYueLayer::Button_close_Callback() {
    closeWithClick(kFadeSeconds);
}

void MainHuoYueLayer::markClaimed(ui::Button* day) {
    day->setScale(1.0f);
    // A claimed day no longer reacts to taps, so its tips cannot be reopened.
    day->setEnabled(false);
    day->loadTextureNormal(kClaimedPicture);
}

// Hides by scale, keeping the widgets in the layout for Btn_Touch_IdxCallBack to bring back.
void MainHuoYueLayer::hideTips() {
    if (_tips) {
        _tips->setScale(0);
    }
    if (_tipsButton) {
        _tipsButton->setScale(0);
        _tipsButton->setPositionX(kTipsHiddenX);
    }
}

void MainHuoYueLayer::Button_start_Callback() {
    if (isClosing() || _claimedToday || _claimed >= kCycleDays) {
        return;
    }
    SoundManager::sharedSoundManager()->effect_click_play();
    // Set before the work starts, so a second tap ends at the check above.
    _claimedToday = true;
    if (_marker) {
        _marker->removeFromParent();
        // The day button owned the marker, so the pointer must not outlive its removal.
        _marker = nullptr;
    }
    if (_sure) {
        _sure->setTitleText(StringHelper::getInstance()->getString(text_key::kBtnGettedText));
        _sure->setEnabled(false);
        _sure->setColor(kGrey);
    }
    hideTips();

    // The day is marked claimed before its reward is saved, both marks in one file write: a
    // kill in between loses one day's reward instead of paying it twice. A save that fails
    // takes the marks back.
    UserDefault* defaults = UserDefault::getInstance();
    const char* const marks[] = {kYearKey, kMonthKey, kDayKey, kCountKey};
    std::vector<std::pair<bool, std::string>> before;
    for (const char* key : marks) {
        // Remembers whether the key existed as well as its text, so the rollback can delete a key
        // that was absent rather than store an empty value.
        before.emplace_back(defaults->hasKey(key), defaults->getStringForKey(key));
    }
    {
        // The braces end this batch before the reward's transaction opens, which puts the marks
        // first.
        UserDefault::Batch marking;
        UpdataLocalTime(_today);
        // Written after UpdataLocalTime, whose read can reset the stored count to 0.
        defaults->setIntegerForKey(kCountKey, _claimed + 1);
    }
    DataConfigManager::Transaction saving;
    // _claimed still holds the old count, which is the zero-based index of the day being paid:
    // with 9 claimed, index 9 grants day 10.
    const bool granted = loginRewardGet(_claimed);
    if (!saving.commit() || !granted) {
        log("MainHuoYueLayer: day %d could not be granted", _claimed + 1);
        UserDefault::Batch unmarking;
        for (std::size_t i = 0; i < before.size(); ++i) {
            if (before[i].first) {
                defaults->setStringForKey(marks[i], before[i].second);
            } else {
                defaults->deleteValueForKey(marks[i]);
            }
        }
        return;
    }
    // Raised only after the grant is saved; from here it is also the number of the day just
    // claimed, and so its index in _days.
    ++_claimed;
    if (ui::Button* day = _days[static_cast<std::size_t>(_claimed)]) {
        markClaimed(day);
    }
    commFunction::refreshTopBars();
    showMessageWindow(text_key::kLoginGetSuccess);
}

void MainHuoYueLayer::Btn_Touch_IdxCallBack(int day) {
    int count = 0;
    int multiplier = 0;
    const SignInReward* entries = rewardsOf(day, count, multiplier);
    // The range is tested before indexing, and a day whose button is absent from the layout leaves
    // the tips unchanged.
    ui::Button* button =
        day >= 1 && day <= kCycleDays ? _days[static_cast<std::size_t>(day)] : nullptr;
    if (!entries || !_tips || !button) {
        return;
    }
    _tips->setPosition(button->getPosition());
    _tips->setScale(1);
    if (_tipsButton) {
        _tipsButton->setScale(1);
        // The button gets its full scale either way, but it moves to its shown place only once
        // today is claimed.
        _tipsButton->setPositionX(_claimedToday ? kTipsShownX : kTipsHiddenX);
    }
    // One picture serves all days, so the entries of the day shown before must go first.
    _tips->removeAllChildren();
    _tips->loadTexture(count <= 2   ? "MainLayer_Login/bg_daily_tips1.png"
                       : count <= 4 ? "MainLayer_Login/bg_daily_tips2.png"
                                    : "MainLayer_Login/bg_daily_tips3.png");
    // Must follow the same count limits as the background above. Four entries would use the second
    // background with the first four places of kSlots5.
    const Vec2* slots = count <= 2 ? kSlots2 : count == 3 ? kSlots3 : kSlots5;
    const std::string times = StringHelper::getInstance()->getString(text_key::kLabelCha);
    for (int i = 0; i < count; ++i) {
        ui::ImageView* icon =
            ui::ImageView::create(kIconFolder + std::string(entries[i].icon) + ".png");
        icon->setScale(0.6f);
        icon->setAnchorPoint(Vec2(0.5f, 0.5f));
        icon->setPosition(slots[i]);
        ui::Text* amount = ui::Text::create();
        amount->setFontSize(count <= 2 ? 35 : 40);
        // The same product that loginRewardGet grants: day 28 is the seventh row times 4, so 800
        // coins and 80 crystals.
        amount->setString(times + std::to_string(entries[i].amount * multiplier));
        const Size& size = icon->getContentSize();
        // The text is a child of the icon, so its offset and font size shrink with the icon's 0.6
        // scale.
        amount->setPosition(Vec2(size.width * 0.5f + 70, size.height * 0.5f));
        icon->addChild(amount);
        _tips->addChild(icon, 100, kTipsEntryTag);
    }
}

void MainHuoYueLayer::Btn_Tips_CallBack() {
    hideTips();
}
