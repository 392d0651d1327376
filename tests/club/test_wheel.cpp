/*
 * Drives the club window and its prize wheel through taps on the real buttons, and checks what the
 * player then sees, owns and pays. The wheel tests set the wallet before they open the wheel, then
 * compare crystals or the whole holdings around each tap. A re-roll, a refusal and a win each put
 * a message window in front, and club() finds the club only when it is the front window, so
 * confirmWindow() has to come before the next club() call. The sector test at the end needs no
 * window: it asks the rotation-to-slot function directly.
 */
#include "club/ClubLaunch.h"

#include "vocabulary/TextKeys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using Club = ClubLaunch;
using Wheel = ClubLaunch;

/// One material and distinct common prizes, each shown in its slot picture.
template <std::size_t N>
void expectFill(const std::array<club::Slot, N>& slots, const std::string& widgetFormat) {
    int materials = 0;
    // A set drops repeated kinds, so its size reaches N - 1 only if every common prize differs;
    // with eight slots that is seven.
    std::set<int> commons;
    for (std::size_t i = 0; i < N; ++i) {
        const club::Slot& slot = slots[i];
        if (slot.material) {
            ++materials;
            EXPECT_GE(slot.prize().kind, stock_kind::kFirstMaterial);
            EXPECT_LE(slot.prize().kind, stock_kind::kLastMaterial);
        } else {
            commons.insert(slot.prize().kind);
        }
        char name[32];
        // The array counts from 0 and the widget names from 1: index 0 with "item_%d" looks up
        // "item_1".
        std::snprintf(name, sizeof name, widgetFormat.c_str(), static_cast<int>(i) + 1);
        auto* picture = dynamic_cast<engine::ui::ImageView*>(ClubLaunch::inClub(name));
        // A fatal failure leaves this helper at once, so the two counts below are then not
        // checked, while the calling test runs on.
        ASSERT_NE(picture, nullptr) << name;
        EXPECT_EQ(picture->getTextureFile(), slot.iconPath()) << name;
    }
    EXPECT_EQ(materials, 1);
    EXPECT_EQ(commons.size(), N - 1) << "the common prizes differ";
}

TEST_F(Club, TheTopBarOpensItAndTheCloseButtonAndTheBackKeyCloseIt) {
    // Compared after both visits, so one check covers closing by the button and by the back key.
    const auto before = holdings();
    openClub();
    EXPECT_TRUE(played("music/effect_click.mp3"));
    screenshot("club");
    ASSERT_TRUE(tapOnScreen(inClub("Button_close")));
    stepFrames(kSettleFrames);
    EXPECT_EQ(clubOnStage(), nullptr);

    openClub();
    engine::pressBackKey();
    stepFrames(kSettleFrames);
    EXPECT_EQ(clubOnStage(), nullptr);
    EXPECT_EQ(ModalLayer::topModal(), nullptr);
    EXPECT_EQ(holdings(), before) << "looking costs nothing";
}

TEST_F(Wheel, EveryFillHoldsOneMaterialAndSevenDistinctCommonPrizes) {
    // 1299 crystals pay for twelve re-rolls at 100 each and leave 99, one short of a thirteenth.
    setWallet(50, 0, 100 * 12 + 99);
    openWheel();
    expectFill(club()->wheelSlots(), "item_%d");
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE("re-roll " + std::to_string(round + 1));
        const int had = crystals();
        ASSERT_TRUE(tapOnScreen(inClub("btn_refresh")));
        stepFrames(kSettleFrames);
        EXPECT_EQ(frontWindowText(), textOf(text_key::kWheelRerollTips));
        confirmWindow();
        EXPECT_EQ(crystals(), had - 100);
        expectFill(club()->wheelSlots(), "item_%d");
    }
    // 99 left: refused, the slots stay.
    const auto slots = club()->wheelSlots();
    ASSERT_TRUE(tapOnScreen(inClub("btn_refresh")));
    stepFrames(kSettleFrames);
    // Two windows come up in turn here: the first confirm answers the re-roll message, the second
    // closes the refusal. Without the second one club() would still be null below.
    confirmWindow();
    EXPECT_EQ(frontWindowText(), textOf(text_key::kNotCrystal));
    EXPECT_EQ(crystals(), 99);
    confirmWindow();
    // `slots` is a copy made before the refused tap, so a fill that changed in place would show up
    // here.
    for (int k = 0; k < club::kWheelSlots; ++k) {
        EXPECT_EQ(club()->wheelSlots()[k].iconPath(), slots[k].iconPath());
    }
}

TEST_F(Wheel, ASpinWithoutFiftyCrystalsIsRefusedAndSpendsNothing) {
    setWallet(50, 0, 49);
    openWheel();
    const auto before = holdings();
    // Read before the tap, so that even a short turn ahead of the refusal would be noticed.
    const float rotation = club()->disc()->getRotation();
    ASSERT_TRUE(tapOnScreen(inClub("Button_4")));
    stepFrames(kSettleFrames);
    EXPECT_EQ(frontWindowText(), textOf(text_key::kNotCrystal));
    EXPECT_EQ(club(), nullptr) << "the refusal is in front";
    confirmWindow();
    ASSERT_NE(club(), nullptr);
    EXPECT_EQ(club()->spinState(), MainClubLayer::SpinState::kIdle);
    EXPECT_EQ(club()->disc()->getRotation(), rotation);
    EXPECT_EQ(holdings(), before);
}

/// Stop pressed with the disc at `rotation`: the slow-down turns it 300 degrees further.
TEST_F(Wheel, TheSlotUnderThePointerIsWonAndPaidForInOneSpin) {
    struct Case {
        float atStop;
        int slot; // 1 to 8
    };
    // Each row ends at (atStop + 300) modulo 360, cut to whole degrees, with 45 degrees a slot:
    // 106 gives 406, which is 46 and slot 2, while 15 gives 315, the last degree of slot 7.
    const Case cases[] = {
        {105.f, 1}, // 45: the boundary belongs to the lower slot
        {106.f, 2}, // 46
        {60.f, 1},  // 360 is 0
        {150.f, 2}, // 90
        {15.f, 7},  // 315
        {16.f, 8},  // 316
        {59.9f, 8}, // 359.9 truncates to 359
    };
    // Exactly one spin's price for each of the seven cases, so the test does not depend on winning
    // crystals on the way.
    setWallet(0, 0, 50 * 7);
    openWheel();
    bool shotTaken = false;
    for (const Case& c : cases) {
        SCOPED_TRACE("stopped at " + std::to_string(c.atStop));
        ASSERT_TRUE(tapOnScreen(inClub("Button_4")));
        EXPECT_EQ(club()->spinState(), MainClubLayer::SpinState::kAccelerating);
        EXPECT_FALSE(enabled("btn_close"));
        EXPECT_FALSE(enabled("btn_refresh"));
        EXPECT_FALSE(enabled("Button_4"));
        stepFrames(kAccelerateFrames);
        ASSERT_EQ(club()->spinState(), MainClubLayer::SpinState::kTurning);
        // Button_4 both starts and stops the wheel; it is dead while the disc speeds up and comes
        // back as the stop button.
        EXPECT_TRUE(enabled("Button_4"));
        // While it turns the back key cannot leave: the close button is disabled.
        engine::pressBackKey();
        stepFrames(3);
        ASSERT_NE(club(), nullptr);
        ASSERT_NE(club()->wheelPanel(), nullptr);
        if (!shotTaken) {
            screenshot("club_wheel_spinning");
            shotTaken = true;
        }

        const auto before = holdings();
        engine::ui::Widget* stop = inClub("Button_4");
        const engine::Size& size = stop->getContentSize();
        const engine::Vec2 at =
            stop->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
        // The touch is split in two so that the rotation can be set just before the release, which
        // starts the slow-down. A whole tap would stop the disc wherever the frames had turned it.
        game->harness.touchBegan(at);
        stepFrames(1);
        club()->disc()->setRotation(c.atStop);
        game->harness.touchEnded(at);
        EXPECT_EQ(club()->spinState(), MainClubLayer::SpinState::kSlowing);
        EXPECT_FALSE(enabled("Button_4"));
        EXPECT_EQ(holdings(), before) << "nothing is paid before the result";
        stepFrames(kSlowDownFrames);

        // The win message is in front by now, so the club is reached through clubOnStage(). The
        // case counts slots from 1, the array from 0.
        const club::Slot won = clubOnStage()->wheelSlots()[c.slot - 1];
        ASSERT_NE(front<WindowsLayer>(), nullptr);
        EXPECT_EQ(frontWindowText(), textOf(text_key::kClubTips));
        EXPECT_EQ(windowPicture(), won.iconPath());
        // `before` was read with the disc already turning, so the 50 missing from it shows that
        // the price is taken with the prize and not at the start.
        auto expected = before;
        expected[101] -= 50;
        expected[won.prize().kind] += won.prize().amount;
        // Kind 102 stops at 100: 95 held and a prize of 10 would make 100, not 105.
        if (won.prize().kind == 102) {
            expected[102] = std::min(100, expected[102]);
        }
        EXPECT_EQ(holdings(), expected);
        confirmWindow();
        ASSERT_NE(club(), nullptr);
        EXPECT_EQ(club()->spinState(), MainClubLayer::SpinState::kIdle);
        EXPECT_TRUE(enabled("btn_close"));
        EXPECT_TRUE(enabled("btn_refresh"));
    }
    // Back now leaves the wheel, then the club.
    engine::pressBackKey();
    stepFrames(kSettleFrames);
    ASSERT_NE(club(), nullptr);
    EXPECT_EQ(club()->wheelPanel(), nullptr);
    engine::pressBackKey();
    stepFrames(kSettleFrames);
    EXPECT_EQ(clubOnStage(), nullptr);
}

TEST(WheelSectors, AnyRotationFallsInOneSlot) {
    struct Case {
        float rotation;
        int slot;
    };
    // Fractions are cut first, so 45.5 counts as 45 and stays in slot 1. Whole turns drop out, 765
    // being 45 again, and a negative rotation wraps, -1 being 359 in slot 8.
    for (const Case& c :
         {Case{0.f, 1}, Case{45.f, 1}, Case{45.5f, 1}, Case{46.f, 2}, Case{135.f, 3},
          Case{315.f, 7}, Case{359.99f, 8}, Case{720.f, 1}, Case{765.f, 1}, Case{-1.f, 8}}) {
        SCOPED_TRACE(c.rotation);
        EXPECT_EQ(club::wheelSlotAt(c.rotation), c.slot);
        EXPECT_GE(club::wheelSlotAt(c.rotation), 1);
        EXPECT_LE(club::wheelSlotAt(c.rotation), 8);
    }
}

} // namespace
