// The fighter level-up screen: one action by level (level-up priced level x 100, star-up at a
// level ending in 9, none at a band's top), the property rows, a level-up paid exactly or
// refused, and stored values outside their tables shown as the nearest valid state.
#include "hangar/HelpLayers.h"
#include "hangar/UpgradeLaunch.h"

#include "battle/Player.h"
#include "shop/CoinBuyLayer.h"
#include "storage/LevelRecords.h"
#include "support/LogCapture.h"
#include "support/game/Placeholders.h"
#include "support/game/StoredRows.h"
#include "vocabulary/TextKeys.h"

#include "scene/Sprite3D.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using LevelUpScreen = UpgradeLaunch;

/// The text of `name` inside the property row k (1 … 4).
std::string rowText(int k, const char* name) {
    engine::ui::Widget* row = screenprobe::widget("Button_pro_0" + std::to_string(k));
    auto* label =
        row ? dynamic_cast<engine::ui::Text*>(engine::ui::Helper::seekWidgetByName(row, name))
            : nullptr;
    return label ? label->getString() : "<none>";
}

// Walks the rule at its edges. Levels 9 and 49 wait for a star; plane 1 at 10 and plane 3 at 30
// are finished, while plane 6 at 20 goes on; level 50 ends plane 7 too. The price follows the
// level: 48 x 100 = 4800.
TEST_F(LevelUpScreen, ShowsOneActionByLevelAndPlane) {
    struct Case {
        int plane;
        int level;
        bool levelUp;
        bool starUp;
        // Null where no level-up is offered; the cost label is then not checked.
        const char* price;
    };
    const Case cases[] = {
        {1, 9, false, true, nullptr}, // the star grade stops it
        {1, 1, true, false, "100"},     {1, 5, true, false, "500"},
        {6, 20, true, false, "2000"},   // planes 6 … 9 climb on from a band's top
        {3, 30, false, false, nullptr}, // planes 1 … 5 end there
        {1, 10, false, false, nullptr}, {9, 49, false, true, nullptr},
        {9, 48, true, false, "4800"},   {7, 50, false, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("plane " + std::to_string(c.plane) + " at level " + std::to_string(c.level));
        setPlane(c.plane, c.level, 0);
        open(scenes::kFighterBay);
        ASSERT_NE(levelUpScreen(), nullptr);
        EXPECT_EQ(screenprobe::text("Label_level"), "Level: " + std::to_string(c.level));
        EXPECT_EQ(inReach("Button_shengji"), c.levelUp);
        EXPECT_EQ(inReach("Button_shengxing"), c.starUp);
        // The button in use stands at height 172 and the other is parked at -172, below the screen
        // edge, so the position must agree with inReach().
        EXPECT_FLOAT_EQ(screenprobe::widget("Button_shengji")->getPositionY(),
                        c.levelUp ? 172.0f : -172.0f);
        EXPECT_FLOAT_EQ(screenprobe::widget("Button_shengxing")->getPositionY(),
                        c.starUp ? 172.0f : -172.0f);
        if (c.price) {
            EXPECT_EQ(screenprobe::text("Label_info_cost"), c.price);
        }
    }
}

TEST_F(LevelUpScreen, FillsEveryLabelFromTheTablesAndTheItemUses) {
    setPlane(6, 14, 1);
    // Medal grades 1 … 4 on the four tracks; uses and divisors as a save may hold them.
    const int used[] = {7, 0, 25, 3};
    // Whole-number division gives 7 / 3 = 2, 0 / 10 = 0 and 25 / 5 = 5. The last divisor is 0, so
    // the screen has to show a quotient without dividing.
    const int divisor[] = {3, 10, 5, 0};
    for (int k = 1; k <= 4; ++k) {
        // Track k gets grade k, so each row expects a different table entry and a mix-up of tracks
        // or grades would show.
        profile()->gConfig_setHeroXunZhang(cellOf(k), 6, k);
        profile()->gConfig_setItemsUsed(cellOf(used[k - 1]), k);
        profile()->gConfig_setItemsBased(cellOf(divisor[k - 1]), k);
    }
    open(scenes::kFighterBay);
    stepFrames(90); // the opening animation and a top bar refresh

    LevelManager* lm = profile();
    // Guards the index below: level 14 is row 13, as the table starts with level 1.
    ASSERT_GE(lm->heroProperties.size(), 14u);
    const hero_properties& row = lm->heroProperties[13];
    // Grade k is entry k - 1 of its track's table; at() throws if a table is too short.
    const std::string bonus[] = {lm->xunzhang_a.at(0).Property, lm->xunzhang_b.at(1).Property,
                                 lm->xunzhang_c.at(2).Property, lm->xunzhang_d.at(3).Property};
    EXPECT_EQ(rowText(1, "Label_des_01"), row.Attack + " + " + bonus[0]);
    EXPECT_EQ(rowText(2, "Label_des_01"), row.HP + " + " + bonus[1]);
    EXPECT_EQ(rowText(3, "Label_des_01"), row.ShanBi + " + " + bonus[2]);
    EXPECT_EQ(rowText(4, "Label_des_01"), row.JianShang + " + " + bonus[3]);
    const char* quotients[] = {"2", "0", "5", "0"}; // a divisor of 0 has earned nothing
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_FALSE(row.Attack.empty());
        EXPECT_EQ(rowText(k, "Label_des_02"), quotients[k - 1]);
        EXPECT_EQ(rowText(k, "Label_des_03"),
                  std::to_string(used[k - 1]) + " / " + std::to_string(divisor[k - 1]));
    }
    // Looks at the whole screen once everything is filled in, to catch a label that the checks
    // above do not name.
    const auto found = placeholders::shownPlaceholders();
    EXPECT_TRUE(found.empty()) << placeholders::describe(found);

    // The preview: plane 6 stands higher, scaled 2.8, and takes no steering.
    Player* preview = levelUpScreen()->getPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->getHeroId(), 6);
    EXPECT_FALSE(preview->getCanControl());
    EXPECT_FLOAT_EQ(preview->getScale(), 2.8f);
    EXPECT_EQ(preview->getPosition(), engine::Vec2(540, 640));
    // The heading is compared with itself 30 frames later, so the test needs no knowledge of the
    // angle or speed.
    const float heading = preview->getRotation3D().y;
    stepFrames(30);
    EXPECT_NE(preview->getRotation3D().y, heading) << "it rocks";
}

// The level cannot be stored (the file refuses it): the coins go back with it, and the screen
// claims nothing.
TEST_F(LevelUpScreen, ALevelUpThatCannotBeSavedCostsNothingAndClaimsNothing) {
    setPlane(1, 5, 0);
    // Level 5 costs 5 x 100, so the coins suffice exactly and only the refused write can stop the
    // level-up.
    setWallet(500, 0);
    open(scenes::kFighterBay);
    // Taken after opening, because opening the screen can itself write to the profile, as the
    // guide stage in a later test shows.
    const auto before = storedProfile();
    ASSERT_TRUE(testsupport::refuseWritesOf(writable.file("vantor.db3"), "hero_dengji_01"));
    audio->clear();
    testsupport::LogCapture log;
    tap("Button_shengji");
    EXPECT_TRUE(log.contains("could not be saved"));
    // Compares the stored profile as a whole, which covers the coins along with the level.
    EXPECT_EQ(storedProfile(), before);
    EXPECT_EQ(screenprobe::text("Label_level"), "Level: 5");
    EXPECT_FALSE(played("music/effect_upgrade.mp3"));
    EXPECT_EQ(ModalLayer::topModal(), nullptr);
}

// Buys one level with the exact 500 coins, then tries the next with none: level 6 asks for 600, so
// the second tap must leave the profile alone.
TEST_F(LevelUpScreen, ALevelUpTakesTheExactPriceAndARefusalOpensTheCoinShop) {
    setPlane(1, 5, 0);
    setWallet(500, 0);
    open(scenes::kFighterBay);
    audio->clear();
    tap("Button_shengji");
    EXPECT_EQ(coins(), 0);
    EXPECT_EQ(level(1), 6);
    EXPECT_EQ(screenprobe::text("Label_level"), "Level: 6");
    EXPECT_EQ(screenprobe::text("Label_info_cost"), "600");
    EXPECT_TRUE(played("music/effect_upgrade.mp3"));
    // The level and cost labels are checked right after the tap, but the coin label in the top bar
    // only after these frames, since it refreshes at intervals.
    stepFrames(61);
    EXPECT_EQ(screenprobe::text("Label_coins"), "0");

    // A new snapshot after the purchase, so that only the refused tap is measured.
    const auto before = storedProfile();
    tap("Button_shengji");
    EXPECT_EQ(frontWindowText(), textOf(text_key::kNotCoin));
    EXPECT_EQ(storedProfile(), before) << "a refusal changes nothing";
    // The window has to settle before its button is tapped, and the shop opened by that button
    // needs the same time to come up.
    stepFrames(kSettleFrames);
    tap("Button_ok");
    stepFrames(kSettleFrames);
    EXPECT_NE(dynamic_cast<CoinBuyLayer*>(ModalLayer::topModal()), nullptr);
    closeAll();
    EXPECT_EQ(level(1), 6);
}

TEST_F(LevelUpScreen, AtGuideStageTwoTheLevelUpIsPointedAtAndPressedThroughTheHighlight) {
    setPlane(1, 1, 1);
    profile()->gConfig_setNewuserguideType(2);
    open(scenes::kFighterBay);
    // The stored stage moves from 2 to 3 on opening, before the player has pressed anything.
    EXPECT_EQ(profile()->gConfig_getNewuserguideType(), 3);
    EXPECT_EQ(screenprobe::guideStepShown(), 19);
    // The talk has to be run to its end before the highlight and the buttons are tested.
    ASSERT_TRUE(screenprobe::runGuideTalk(*game));
    // The centre is (340 + 200, 92 + 80) = (540, 172), the height at which the level-up button
    // stands when in reach.
    EXPECT_EQ(screenprobe::guideHighlight()->getRect(), engine::Rect(340, 92, 400, 160));
    tap("Button_help"); // outside: nothing
    EXPECT_EQ(ModalLayer::topModal(), nullptr);
    // The same tap closes the highlight and reaches the button beneath it, which takes plane 1
    // from level 1 to 2.
    tap("Button_shengji");
    EXPECT_EQ(screenprobe::guideHighlight(), nullptr);
    EXPECT_EQ(level(1), 2);
}

TEST_F(LevelUpScreen, ItsButtonsAndTheBackKeyLeadOnAndTheGuideMovesOn) {
    // Waiting for its star-up, the plane has no level-up to point at: the stage still moves.
    setPlane(2, 19, 1);
    profile()->gConfig_setNewuserguideType(2);
    open(scenes::kFighterBay);
    // 0 means that no guide step is shown; the stage still goes to 3, so a plane without a
    // level-up does not hold the guide up.
    EXPECT_EQ(screenprobe::guideStepShown(), 0);
    EXPECT_EQ(profile()->gConfig_getNewuserguideType(), 3);

    tap("Button_help");
    EXPECT_NE(dynamic_cast<ShuXingHelpLayer*>(ModalLayer::topModal()), nullptr);
    closeAll();
    EXPECT_EQ(ModalLayer::topModal(), nullptr);

    tap("Button_shengxing");
    ASSERT_TRUE(
        screenprobe::stepUntil(*game, kSettleFrames * 2, [] { return starUpScreen() != nullptr; }));
    // Back from the star-up screen leads to the hangar and not to the level-up screen it was
    // opened from, hence the fresh open below for testing this screen's own back key.
    engine::pressBackKey();
    ASSERT_TRUE(screenprobe::stepUntil(*game, kSettleFrames * 2, [] {
        return screenprobe::screen<engine::Node>(scenes::kHangar) != nullptr;
    }));

    open(scenes::kFighterBay);
    engine::pressBackKey();
    ASSERT_TRUE(screenprobe::stepUntil(*game, kSettleFrames * 2, [] {
        return screenprobe::screen<engine::Node>(scenes::kHangar) != nullptr;
    }));
}

TEST_F(LevelUpScreen, StoredValuesOutsideTheirTablesShowTheNearestValidState) {
    struct Case {
        const char* name;
        // The values as stored, before any correction; plane, shown and levelUp below are what the
        // screen makes of them.
        int current, level, medal;
        int plane;         // shown
        const char* shown; // "Level: " …
        bool levelUp;
    };
    // Plane 12 becomes 9, level 77 becomes 50 and medal 40 the last entry, with no level-up left.
    // In the other case -3, 0 and -5 become plane 1, level 1 and the first medal, from where a
    // level-up is possible.
    const Case cases[] = {
        {"plane, level and medal above their tables", 12, 77, 40, 9, "Level: 50", false},
        {"all below", -3, 0, -5, 1, "Level: 1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::LogCapture log;
        profile()->gConfig_setCurrHero(c.current);
        // Level and medals are stored for the corrected plane, not for c.current, because that is
        // the plane whose values the screen reads.
        profile()->gConfig_setHeroDengji(cellOf(c.level), c.plane);
        for (int k = 1; k <= 4; ++k) {
            profile()->gConfig_setHeroXunZhang(cellOf(c.medal), c.plane, k);
        }
        open(scenes::kFighterBay);
        ASSERT_NE(levelUpScreen(), nullptr);
        EXPECT_EQ(levelUpScreen()->shownPlane(), c.plane);
        EXPECT_EQ(screenprobe::text("Label_level"), c.shown);
        EXPECT_EQ(inReach("Button_shengji"), c.levelUp);
        ASSERT_NE(levelUpScreen()->getPreview(), nullptr);
        EXPECT_EQ(levelUpScreen()->getPreview()->getHeroId(), c.plane);

        LevelManager* lm = profile();
        // Tells the two cases apart: a stored level of 77 expects the last table row, 0 the first.
        // The medal below is picked in the same way.
        const hero_properties& row =
            c.level > 1 ? lm->heroProperties.back() : lm->heroProperties.front();
        const hero_xunzhang& medal = c.medal > 1 ? lm->xunzhang_a.back() : lm->xunzhang_a.front();
        EXPECT_EQ(rowText(1, "Label_des_01"), row.Attack + " + " + medal.Property);
        EXPECT_TRUE(log.contains("outside")) << "logged";
    }
}

} // namespace
