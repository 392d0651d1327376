// The daily sign-in as a player meets it over many days of the game clock: one claim a calendar
// day, in order, each day's reward paid into the profile, the cycle starting over after day 28,
// month, year and leap-day boundaries, a clock set back, and a stored state that is not one.
#include "daily/DailyLaunch.h"

#include "support/LogCapture.h"
#include "support/game/StoredRows.h"

#include "shop/Prizes.h"
#include "storage/ProfileKeys.h"
#include "storage/StockKinds.h"
#include "vocabulary/TextKeys.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

/// What the profile shows after a claim, less what it showed before.
struct Gain {
    // Stamina has no field here, because its cap would break the plain "row times week"
    // comparison.
    int coins = 0;
    int crystals = 0;
    std::array<int, 5> items{};     // battle items 1..5
    std::array<int, 4> materials{}; // materials 11..14
    bool operator==(const Gain& o) const {
        return coins == o.coins && crystals == o.crystals && items == o.items &&
               materials == o.materials;
    }
};

/// The week's first-week rewards (stamina apart: it is capped, checked on its own).
Gain weekRow(int row) {
    // Rows run from 1 to 7; another number gives an empty Gain. The arrays start at 0, so items[1]
    // is battle item 2 and materials[0] is material 11.
    Gain g;
    switch (row) {
    case 1:
        g.coins = 100;
        break;
    case 2:
        g.crystals = 10;
        break;
    case 3:
        g.coins = 100, g.crystals = 10;
        break;
    case 4:
        g.items[1] = 1;
        break; // a bomb
    case 5:
        g.materials[0] = 1;
        break;
    case 6:
        g.items[2] = 1, g.materials[1] = 1;
        break; // a shield, material 2
    case 7:
        g.coins = 200, g.crystals = 20;
        g.items.fill(1);
        g.materials.fill(1);
        break;
    }
    return g;
}

// Measures a claim by difference: a snapshot before, one after, minus() between them, and the
// result held against weekRow() scaled by times().
class SignIn : public DailyLaunch {
protected:
    Gain snapshot() const {
        Gain g;
        g.coins = coins();
        g.crystals = crystals();
        for (int k = 0; k < 5; ++k) {
            // The kinds lie next to each other from kFirstItem on, so index k stands for kind
            // kFirstItem + k; the materials below follow the same pattern.
            g.items[static_cast<std::size_t>(k)] = stock(stock_kind::kFirstItem + k);
        }
        for (int k = 0; k < 4; ++k) {
            g.materials[static_cast<std::size_t>(k)] = stock(stock_kind::kFirstMaterial + k);
        }
        return g;
    }
    static Gain minus(const Gain& a, const Gain& b) {
        Gain d;
        d.coins = a.coins - b.coins;
        d.crystals = a.crystals - b.crystals;
        for (std::size_t i = 0; i < 5; ++i) {
            d.items[i] = a.items[i] - b.items[i];
        }
        for (std::size_t i = 0; i < 4; ++i) {
            d.materials[i] = a.materials[i] - b.materials[i];
        }
        return d;
    }
    // Works on its own copy of the row. Row 7 times 4 becomes 800 coins, 80 crystals and 4 of each
    // item and material.
    static Gain times(Gain g, int w) {
        g.coins *= w;
        g.crystals *= w;
        for (int& v : g.items) {
            v *= w;
        }
        for (int& v : g.materials) {
            v *= w;
        }
        return g;
    }
    /// The next day to claim is open: the claim button takes a tap.
    static bool claimable() {
        // Also false when no claim button is in front, so a test must first assert that the
        // sign-in opened; otherwise "not claimable" could just mean that nothing was there.
        engine::ui::Button* sure = claimButton();
        return sure && sure->isEnabled();
    }
};

TEST_F(SignIn, TwentyEightDaysInARowPayEachDaysRewardThenTheCycleStartsOver) {
    const Date start{2026, 3, 1};
    for (int day = 1; day <= MainHuoYueLayer::kCycleDays; ++day) {
        SCOPED_TRACE(day);
        setToday(start, day - 1);
        // The wallet is set anew each day. Stamina has to start from 0 for the check below: 50 in
        // week one, 100 in week two, and still 100 in week three, where 150 would be due.
        setWallet(0, 1000, 1000);
        // Taken after setWallet(), or the reset itself would count as part of the day's gain.
        const Gain before = snapshot();
        MainHuoYueLayer* signIn = openSignIn();
        ASSERT_NE(signIn, nullptr);
        ASSERT_TRUE(claimable());
        if (day == 1 || day == MainHuoYueLayer::kCycleDays) {
            screenshot("signin_day" + std::to_string(day));
        }
        tapOnScreen(claimButton());
        stepFrames(kSettleFrames);
        EXPECT_EQ(frontWindowText(), textOf(text_key::kLoginGetSuccess));
        // Day 8 gives week 2 and row 1, so 100 coins doubled; day 28 gives week 4 and row 7.
        const int week = (day - 1) / 7 + 1;
        EXPECT_TRUE(minus(snapshot(), before) == times(weekRow((day - 1) % 7 + 1), week));
        EXPECT_EQ(stamina(), std::min(100, 50 * week)) << "the bar stops at 100";
        EXPECT_EQ(stored(MainHuoYueLayer::kCountKey), day);
        closeAll();
    }
    // The stored date is that of the last claim: 28 days from 1 March end on the 28th, with no
    // month boundary in between.
    const Date last = storedDate();
    EXPECT_EQ(last.year, 2026);
    EXPECT_EQ(last.month, 3);
    EXPECT_EQ(last.day, 28);

    // Day 29 of the calendar is day 1 of a new cycle.
    setToday(start, MainHuoYueLayer::kCycleDays);
    const int coinsBefore = coins();
    // Opening the sign-in on the new day is what takes the count from 28 to 0, before anything is
    // claimed.
    ASSERT_NE(openSignIn(), nullptr);
    EXPECT_EQ(stored(MainHuoYueLayer::kCountKey), 0);
    EXPECT_TRUE(claimable());
    auto* dayOne = dynamic_cast<engine::ui::Button*>(inFront("day_1"));
    ASSERT_NE(dayOne, nullptr);
    EXPECT_TRUE(dayOne->isEnabled());
    tapOnScreen(claimButton());
    stepFrames(kSettleFrames);
    // 100 and not 500: the week factor starts over at 1 together with the day.
    EXPECT_EQ(coins(), coinsBefore + 100);
    EXPECT_EQ(stored(MainHuoYueLayer::kCountKey), 1);
}

TEST_F(SignIn, ASecondClaimOnOneDayIsRefused) {
    setToday({2026, 5, 10});
    claimToday();
    ASSERT_EQ(stored(MainHuoYueLayer::kCountKey), 1);
    // Read after the first claim, so that whatever the second attempt wrote to the database would
    // show as a difference.
    const std::vector<std::string> rows = testsupport::storedRows(writable.file("vantor.db3"));

    // Later the same day, and again after a close: the button is greyed and takes no tap.
    engine::Clock::advance(11 * 3600);
    // The clock stands at 23:00 of the same date, noon from setToday() plus eleven hours.
    ASSERT_NE(openSignIn(), nullptr);
    engine::ui::Button* sure = claimButton();
    ASSERT_NE(sure, nullptr);
    EXPECT_FALSE(sure->isEnabled());
    EXPECT_EQ(sure->getTitleText(), textOf(text_key::kBtnGettedText));
    // The tap is sent although the button is disabled, to show that the touch itself has no
    // effect.
    tapOnScreen(sure);
    stepFrames(kSettleFrames);
    EXPECT_EQ(front<MainHuoYueLayer>(), ModalLayer::topModal()) << "no message came";
    EXPECT_EQ(stored(MainHuoYueLayer::kCountKey), 1);
    EXPECT_EQ(testsupport::storedRows(writable.file("vantor.db3")), rows);
    auto* dayOne = dynamic_cast<engine::ui::Button*>(inFront("day_1"));
    ASSERT_NE(dayOne, nullptr);
    EXPECT_FALSE(dayOne->isEnabled()) << "a claimed day is closed";
}

TEST_F(SignIn, ASkippedDayMovesNoDayOfTheCycle) {
    setToday({2026, 6, 1});
    claimToday();
    setToday({2026, 6, 5});
    const int crystalsBefore = crystals();
    claimToday();
    // The count numbers the claims and not the calendar days: 1 June and 5 June make 2.
    EXPECT_EQ(stored(MainHuoYueLayer::kCountKey), 2);
    EXPECT_EQ(crystals(), crystalsBefore + 10) << "day 2's reward, not day 5's";
}

TEST_F(SignIn, MonthYearAndLeapDayBoundariesAreNewDays) {
    struct Case {
        Date first;
        Date next;
    };
    // 2028 is a leap year and 2027 is not, so 28 February is followed by the 29th in one and by 1
    // March in the other.
    const Case cases[] = {
        {{2028, 2, 28}, {2028, 2, 29}},
        {{2028, 2, 29}, {2028, 3, 1}},
        {{2027, 2, 28}, {2027, 3, 1}},
        {{2026, 12, 31}, {2027, 1, 1}},
    };
    // Runs on over all the cases, because just the stored year is set back and not the count: two
    // claims a case bring it to 8.
    int claimed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first.year) + "-" + std::to_string(c.first.month) + "-" +
                     std::to_string(c.first.day));
        // Each case from a state whose last claim was long before.
        defaults()->setIntegerForKey(MainHuoYueLayer::kYearKey, 2020);
        // The year set back is needed because the cases overlap. The first one claims 29 February
        // 2028, the day the second starts on, and the later cases begin before the date last
        // claimed. 2020 is itself a leap year, so a stored 29 February stays a real date.
        setToday(c.first);
        claimToday();
        EXPECT_EQ(stored(MainHuoYueLayer::kCountKey), ++claimed);
        setToday(c.first);
        ASSERT_NE(openSignIn(), nullptr);
        EXPECT_FALSE(claimable()) << "the same day again";
        closeAll();
        setToday(c.next);
        claimToday();
        EXPECT_EQ(stored(MainHuoYueLayer::kCountKey), ++claimed);
        const Date last = storedDate();
        EXPECT_EQ(last.year, c.next.year);
        EXPECT_EQ(last.month, c.next.month);
        EXPECT_EQ(last.day, c.next.day);
    }
}

TEST_F(SignIn, AClockSetBackPaysNoDayTwiceAndLocksOutOnlyUntilItPassesTheClaim) {
    setToday({2026, 8, 20});
    claimToday();
    const int coinsBefore = coins();
    // One day back is 19 August, before the claim; zero is the day of the claim itself.
    for (int back : {1, 0}) {
        SCOPED_TRACE(back);
        setToday({2026, 8, 20}, -back);
        ASSERT_NE(openSignIn(), nullptr);
        EXPECT_FALSE(claimable());
        closeAll();
    }
    EXPECT_EQ(coins(), coinsBefore);
    // Had opening on the 19th moved the stored date back, the 20th would count as a new day and
    // pay a second time.
    EXPECT_EQ(storedDate().day, 20) << "the later claim date stays";
    setToday({2026, 8, 21});
    const int crystalsBefore = crystals();
    claimToday();
    EXPECT_EQ(stored(MainHuoYueLayer::kCountKey), 2);
    EXPECT_EQ(crystals(), crystalsBefore + 10);
}

TEST_F(SignIn, AStoredStateThatIsNotOneStartsTheSignInOverAndLeavesTheProfile) {
    struct Case {
        const char* name;
        // Kept as text, not as numbers, so that values such as "abc" and "20x6" can be stored as
        // they are.
        const char* count;
        const char* year;
        const char* month;
        const char* day;
        bool todayClaimable;
    };
    // Today is 2026-09-10.
    const Case cases[] = {
        {"count not a number", "abc", "2026", "9", "1", true},
        {"count above 28", "29", "2026", "9", "1", true},
        {"count below 0", "-1", "2026", "9", "1", true},
        {"month 13", "3", "2026", "13", "1", true},
        {"30 February", "3", "2026", "2", "30", true},
        {"year not a number", "3", "20x6", "9", "1", true},
        {"a count without a date", "5", "0", "0", "0", true},
        // Far ahead of the clock: not believable, but a reward was paid on some day at or
        // after this one, so today counts as taken.
        {"a year ahead", "12", "2027", "9", "10", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setToday({2026, 9, 10});
        // Each case writes all four marks, so nothing is left over from the case before it.
        defaults()->setStringForKey(MainHuoYueLayer::kCountKey, c.count);
        defaults()->setStringForKey(MainHuoYueLayer::kYearKey, c.year);
        defaults()->setStringForKey(MainHuoYueLayer::kMonthKey, c.month);
        defaults()->setStringForKey(MainHuoYueLayer::kDayKey, c.day);
        // The marks are in the defaults file and the profile in the database, so the rows must
        // stay equal while the marks are reset.
        const std::vector<std::string> rows = testsupport::storedRows(writable.file("vantor.db3"));
        // Begins after the set-up, so the message looked for can come only from opening the
        // sign-in.
        testsupport::LogCapture log;
        ASSERT_NE(openSignIn(), nullptr);
        EXPECT_TRUE(log.contains("MainHuoYueLayer"));
        // The count is dropped in the "year ahead" case too, from 12 to 0; what differs there is
        // that today stays closed.
        EXPECT_EQ(stored(MainHuoYueLayer::kCountKey), 0);
        EXPECT_EQ(claimable(), c.todayClaimable);
        EXPECT_EQ(testsupport::storedRows(writable.file("vantor.db3")), rows);
        closeAll();
    }
    // The sign-in works on from the reset.
    setToday({2026, 9, 11});
    // The last case left 10 September closed with the count at 0, so the next claim falls on the
    // 11th and is the first of a cycle.
    claimToday();
    EXPECT_EQ(stored(MainHuoYueLayer::kCountKey), 1);
}

TEST_F(SignIn, ADaysButtonShowsItsRewardsTimesTheWeek) {
    setToday({2026, 10, 1});
    ASSERT_NE(openSignIn(), nullptr);
    tapOnScreen(inFront("day_28"));
    engine::ui::Widget* tips = inFront("tips");
    ASSERT_NE(tips, nullptr);
    EXPECT_GT(tips->getScale(), 0.5f);
    std::vector<std::string> amounts;
    // The amounts hang two levels down, as texts under each icon. They are gathered in child
    // order, so the comparison below checks the order as well as the values.
    for (engine::Node* icon : tips->getChildren()) {
        for (engine::Node* child : icon->getChildren()) {
            if (auto* text = dynamic_cast<engine::ui::Text*>(child)) {
                amounts.push_back(text->getString());
            }
        }
    }
    const std::string x = textOf(text_key::kLabelCha);
    // Day 28 is row 7 in week 4: 200 coins make 800, 20 crystals make 80, and one of each item or
    // material makes 4. The last 200 is 50 stamina times 4, shown without the cap that applies
    // when it is paid.
    EXPECT_EQ(amounts,
              (std::vector<std::string>{x + "800", x + "80", x + "4", x + "4", x + "200"}));
}

} // namespace

TEST_F(SignIn, AClaimTheStoreRefusesMarksNoDayAndPaysOnceTheStoreWrites) {
    setToday({2026, 5, 10});
    const int coinsBefore = coins();
    // The whole file is kept as text, so a change to any mark during the failed claim would be
    // seen.
    const std::string marksBefore = testsupport::readFile(defaults()->getFilePath());
    const std::string db = writable.file("vantor.db3");
    // The coin row is the one to refuse because day 1 pays coins; a refused row that the claim
    // never touched would prove nothing.
    ASSERT_TRUE(testsupport::refuseWritesOf(db, profile_key::kCoin));
    claimToday();
    EXPECT_EQ(coins(), coinsBefore);
    EXPECT_EQ(testsupport::readFile(defaults()->getFilePath()), marksBefore)
        << "the day was marked claimed without its reward";

    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &handle), SQLITE_OK);
    // The names must match the triggers refuseWritesOf() made. Without IF EXISTS, a wrong name
    // makes the call fail instead of leaving the refusal in place unnoticed.
    EXPECT_EQ(sqlite3_exec(handle, "DROP TRIGGER refuse_INSERT; DROP TRIGGER refuse_UPDATE;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(handle);
    // The clock has not moved, so this also shows that the same day is still open after the
    // failure.
    claimToday();
    EXPECT_EQ(coins(), coinsBefore + 100);
    EXPECT_EQ(stored(MainHuoYueLayer::kCountKey), 1);
    EXPECT_EQ(storedDate().day, 10);
}
