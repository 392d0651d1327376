/*
 * Plays the club's card game and its timed refresh through taps on the real panels, with wallet,
 * stored time and clock set by the test. The card tests go from the deal through closing and
 * shuffling to a pick, and compare everything a prize can change before and after it. The refresh
 * tests work on one stored time stamp, from which the panel derives its countdown and whether a
 * new deal is free. Frames move the clock too, so the tests put it on a whole second before an
 * action whose stamp or countdown they compare exactly.
 */
#include "club/ClubLaunch.h"

#include "shop/CoinBuyLayer.h"
#include "vocabulary/TextKeys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

namespace {

using Cards = ClubLaunch;

// The label is the translated prefix with the time right behind it, so the expected text has to be
// put together the same way.
std::string countdown(const std::string& hms) {
    return StringHelper::getInstance()->getString(text_key::kRefreshTime) + hms;
}

class CardGame : public ClubLaunch {
protected:
    /// Start, then the cards close and shuffle until they wait for a pick.
    void startAndShuffle() {
        ASSERT_TRUE(tapOnScreen(inClub("btn_start")));
        EXPECT_EQ(club()->cardPhase(), MainClubLayer::CardPhase::kClosing);
        for (const char* name : {"btn_start", "btn_refesh", "Button_8"}) {
            EXPECT_FALSE(enabled(name)) << name;
        }
        // Gives the cards time to close, so that the back key falls into the shuffle.
        stepFrames(kDealFrames * 3);
        // Back during the shuffle does nothing.
        engine::pressBackKey();
        stepFrames(1);
        ASSERT_NE(club(), nullptr);
        ASSERT_NE(club()->cardPanel(), nullptr);
        // club() is null whenever another layer is in front, so the condition tests it before
        // asking for the phase.
        ASSERT_TRUE(screenprobe::stepUntil(*game, kShuffleFrames, [] {
            return club() && club()->cardPhase() == MainClubLayer::CardPhase::kWaiting;
        }));
        EXPECT_TRUE(enabled("Button_8"));
        EXPECT_FALSE(enabled("btn_start"));
    }
    // A set forgets which card lies where: it stays the same when cards swap places and changes
    // when one ends up off its spot or on top of another.
    static std::set<std::pair<float, float>> cardPlaces() {
        std::set<std::pair<float, float>> places;
        for (int i = 0; i < club::kCards; ++i) {
            places.insert({club()->card(i)->getPositionX(), club()->card(i)->getPositionY()});
        }
        return places;
    }
};

TEST_F(CardGame, AFullGameDealsClosesShufflesAndPaysFiftyCrystalsForThePickedCard) {
    // Exactly the price of one pick, the smallest wallet that gets through.
    setWallet(0, 0, 50);
    openCards();
    for (int i = 0; i < club::kCards; ++i) {
        EXPECT_TRUE(club()->cardFaceUp(i));
    }
    // One material and three different common prizes, their icons on the cards.
    int materials = 0;
    std::set<int> kinds;
    for (int i = 0; i < club::kCards; ++i) {
        materials += club()->cards()[i].material ? 1 : 0;
        kinds.insert(club()->cards()[i].prize().kind);
        auto* item = dynamic_cast<engine::ui::ImageView*>(
            engine::ui::Helper::seekWidgetByName(club()->card(i), "item"));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->getTextureFile(), club()->cards()[i].iconPath());
    }
    EXPECT_EQ(materials, 1);
    EXPECT_EQ(kinds.size(), 4u);

    const auto places = cardPlaces();
    startAndShuffle();
    for (int i = 0; i < club::kCards; ++i) {
        EXPECT_FALSE(club()->cardFaceUp(i));
        EXPECT_TRUE(engine::ui::Helper::seekWidgetByName(club()->card(i), "flash")->isVisible());
    }
    EXPECT_EQ(cardPlaces(), places) << "the cards swap places among themselves";
    screenshot("club_cards_face_down");

    const auto before = holdings();
    // A copy taken before the tap, so the expected prize does not depend on what the game does
    // with its slots afterwards.
    const club::Slot picked = club()->cards()[2];
    ASSERT_TRUE(tapOnScreen(dynamic_cast<engine::ui::Widget*>(
        engine::ui::Helper::seekWidgetByName(club()->card(2), "btn"))));
    auto expected = before;
    // Price and prize are added up on the same map, so a prize in crystals (kind 101) comes out
    // right as well: 50 - 50 + amount.
    expected[101] -= 50;
    expected[picked.prize().kind] += picked.prize().amount;
    // Stamina stops at 100, so a larger prize is only partly credited; the wallet starts at 0
    // here.
    if (picked.prize().kind == 102) {
        expected[102] = std::min(100, expected[102]);
    }
    EXPECT_EQ(holdings(), expected) << "paid and granted together";
    // A second pick while the first turns is ignored.
    ASSERT_TRUE(tapOnScreen(dynamic_cast<engine::ui::Widget*>(
        engine::ui::Helper::seekWidgetByName(club()->card(0), "btn"))));
    EXPECT_EQ(holdings(), expected);
    stepFrames(kDealFrames * 2);
    // club() finds the layer only while it is in front, so null means covered, not closed.
    EXPECT_TRUE(club() == nullptr) << "the result window is in front";
    EXPECT_EQ(frontWindowText(), textOf(text_key::kClubTips));
    EXPECT_EQ(windowPicture(), picked.iconPath());
    confirmWindow();
    ASSERT_NE(club(), nullptr);
    for (int i = 0; i < club::kCards; ++i) {
        EXPECT_TRUE(club()->cardFaceUp(i)) << "all revealed";
    }
    EXPECT_EQ(club()->cardPhase(), MainClubLayer::CardPhase::kReady);
    EXPECT_TRUE(enabled("btn_start"));
    EXPECT_TRUE(enabled("btn_refesh"));
}

// The refusal must leave the game where it was: still waiting, the card face down, nothing paid.
// The second half then picks the same card with 50 crystals to show that it was not locked.
TEST_F(CardGame, APickWithFortyNineCrystalsIsRefusedAndTheCardsStayTouchable) {
    setWallet(0, 0, 49);
    openCards();
    startAndShuffle();
    const auto before = holdings();
    ASSERT_TRUE(tapOnScreen(dynamic_cast<engine::ui::Widget*>(
        engine::ui::Helper::seekWidgetByName(club()->card(1), "btn"))));
    stepFrames(kSettleFrames);
    EXPECT_EQ(frontWindowText(), textOf(text_key::kNotCrystal));
    EXPECT_EQ(holdings(), before);
    confirmWindow();
    ASSERT_NE(club(), nullptr);
    EXPECT_EQ(club()->cardPhase(), MainClubLayer::CardPhase::kWaiting);
    EXPECT_FALSE(club()->cardFaceUp(1));

    // One more crystal and the same card can be picked.
    profile()->gConfig_addCrystal(1);
    ASSERT_TRUE(tapOnScreen(dynamic_cast<engine::ui::Widget*>(
        engine::ui::Helper::seekWidgetByName(club()->card(1), "btn"))));
    EXPECT_EQ(club()->cardPhase(), MainClubLayer::CardPhase::kPicking);
}

TEST_F(Cards, TheCountdownStartsAtFiveHoursAndABadStoredTimeStartsItAgain) {
    struct Case {
        std::string stored; // "NOW-n": n seconds before the clock
        std::string shown;
    };
    // Five hours are 18000 s. A stamp 14691 s old leaves 3309 s, which is 00:55:09; one 3600 s old
    // leaves 04:00:00; one 18001 s old is past the end and shows the free text. Zero, negative,
    // non-numeric, too long and future values all start over at 05:00:00.
    const Case cases[] = {
        {"0", countdown("05:00:00")},        {"NOW-14691", countdown("00:55:09")},
        {"NOW-3600", countdown("04:00:00")}, {"NOW-18001", textOf(text_key::kRefreshText)},
        {"NOW+60", countdown("05:00:00")}, // the clock went back: not locked for longer
        {"soon", countdown("05:00:00")},     {"-5", countdown("05:00:00")},
        {"12abc", countdown("05:00:00")},    {"99999999999999999999999", countdown("05:00:00")},
    };
    const auto before = holdings();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        openCards(c.stored);
        EXPECT_EQ(shownAtOpen, c.shown);
        if (c.shown != textOf(text_key::kRefreshText)) {
            EXPECT_FALSE(club()->freeRefreshDue());
            // True for the entries that do not begin with "NOW-", so "NOW+60" is among those that
            // have to be replaced by a new stamp.
            if (c.stored.rfind("NOW-", 0) != 0) {
                EXPECT_LE(std::stoll(storedStamp()), engine::Clock::nowSeconds());
                // The deal has run since the panel opened, so the stamp may be a second or so
                // behind the clock.
                EXPECT_GE(std::stoll(storedStamp()), engine::Clock::nowSeconds() - 2)
                    << "a new countdown from now";
            }
        }
        // The next round goes through the hangar again, so nothing may be left open.
        closeAll();
    }
    EXPECT_EQ(holdings(), before) << "the profile is untouched";
}

TEST_F(Cards, FiveHoursLaterTheDealIsFreeAndTheCountdownRestarts) {
    setWallet(0, 0, 0);
    openCards();
    const std::string started = storedStamp();
    EXPECT_EQ(shownAtOpen, countdown("05:00:00"));
    EXPECT_EQ(screenprobe::text("label_text_refresh"), countdown("04:59:59"));

    // Stops just short of the limit: with the second of the deal and the one stepped next, about
    // 17992 of 18000 s have passed. The 600 frames after that add ten more and cross it.
    engine::Clock::advance(5 * 3600 - 10);
    stepFrames(61);
    EXPECT_FALSE(club()->freeRefreshDue());
    stepFrames(600);
    EXPECT_TRUE(club()->freeRefreshDue());
    EXPECT_EQ(screenprobe::text("label_text_refresh"), textOf(text_key::kRefreshText));

    engine::Clock::useFixed(std::floor(engine::Clock::now()) + 1);
    ASSERT_TRUE(tapOnScreen(inClub("btn_refesh")));
    EXPECT_EQ(club(), front<MainClubLayer>()) << "no dialog: the deal is free";
    EXPECT_EQ(storedStamp(), now());
    // At least the full 18000 s lie between the two stamps.
    EXPECT_GT(std::stoll(storedStamp()), std::stoll(started) + 5 * 3600 - 1);
    EXPECT_EQ(screenprobe::text("label_text_refresh"), countdown("05:00:00"));
    stepFrames(kDealFrames);
    EXPECT_EQ(club()->cardPhase(), MainClubLayer::CardPhase::kReady);
    // The wallet was empty from the start, so the deal could not have been paid for.
    EXPECT_EQ(holdings()[103], 0);

    // The clock set back an hour: no second free deal, and the countdown starts again from the
    // new time instead of running six hours.
    engine::Clock::useFixed(std::floor(engine::Clock::now()) - 3600);
    stepFrames(61);
    EXPECT_FALSE(club()->freeRefreshDue());
    // The stamp had been ahead of the clock by almost an hour; it has to be replaced by one at
    // most a second old.
    EXPECT_LE(std::stoll(now()) - std::stoll(storedStamp()), 1);
    EXPECT_GE(std::stoll(now()) - std::stoll(storedStamp()), 0);
}

TEST_F(Cards, APaidDealTakesThreeHundredCoinsOrSendsToTheCoinShop) {
    // One coin short of the price.
    setWallet(0, 299, 0);
    openCards();
    const std::string started = storedStamp();
    ASSERT_TRUE(tapOnScreen(inClub("btn_refesh")));
    stepFrames(2);
    ModalLayer* dialog = ModalLayer::topModal();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getName(), "ClubRefreshDialog");
    ASSERT_TRUE(tapOnScreen(engine::ui::Helper::seekWidgetByName(dialog->getRoot(), "btn_sure")));
    stepFrames(kSettleFrames);
    EXPECT_EQ(frontWindowText(), textOf(text_key::kNotCoin));
    EXPECT_EQ(coins(), 299);
    EXPECT_EQ(storedStamp(), started) << "the countdown runs on";
    confirmWindow();
    EXPECT_NE(front<CoinBuyLayer>(), nullptr) << "the refusal leads to the coin shop";
    engine::pressBackKey();
    stepFrames(kSettleFrames);
    ASSERT_NE(club(), nullptr);
    EXPECT_FALSE(club()->freeRefreshDue());

    // The dialog's close and the back key leave it without paying.
    ASSERT_TRUE(tapOnScreen(inClub("btn_refesh")));
    stepFrames(2);
    engine::pressBackKey();
    stepFrames(kSettleFrames);
    EXPECT_EQ(club(), front<MainClubLayer>());
    ASSERT_NE(club(), nullptr);

    // Brings the wallet to exactly 300, so the deal below leaves 0.
    profile()->gConfig_addCoin(1);
    ASSERT_TRUE(tapOnScreen(inClub("btn_refesh")));
    stepFrames(2);
    dialog = ModalLayer::topModal();
    ASSERT_NE(dialog, nullptr);
    // Ten minutes pass while the dialog is open, so the stamp compared below can only come from
    // the confirmation and not from the opening of the dialog.
    engine::Clock::useFixed(std::floor(engine::Clock::now()) + 600);
    ASSERT_TRUE(tapOnScreen(engine::ui::Helper::seekWidgetByName(dialog->getRoot(), "btn_sure")));
    EXPECT_EQ(coins(), 0);
    EXPECT_EQ(storedStamp(), now()) << "the countdown starts again";
    EXPECT_EQ(screenprobe::text("label_text_refresh"), countdown("05:00:00"));
    stepFrames(kDealFrames);
    EXPECT_EQ(club()->cardPhase(), MainClubLayer::CardPhase::kReady);
}

} // namespace
