// The star-up screen: crystals first, then the materials in order, nothing spent on a refusal;
// planes 1 … 4 unlock the next plane and make it current, planes 5 … 9 gain a star; either way
// the old plane goes up one level, all in one store transaction.
#include "hangar/UpgradeLaunch.h"

#include "battle/Player.h"
#include "support/LogCapture.h"
#include "support/game/Placeholders.h"
#include "vocabulary/TextKeys.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using StarUpScreen = UpgradeLaunch;

// Searches within box k, as the four material boxes share label names. Label_num is the amount
// needed and Label_num_cailiao the amount owned.
std::string boxText(int k, const char* name) {
    engine::ui::Widget* box = screenprobe::widget("Image_cailiao0" + std::to_string(k));
    auto* label =
        box ? dynamic_cast<engine::ui::Text*>(engine::ui::Helper::seekWidgetByName(box, name))
            : nullptr;
    return label ? label->getString() : "<none>";
}

// A missing notice gives -1, which matches neither the lit 255 nor the unlit 0, so it fails both
// expectations.
int noticeOpacity(int k) {
    engine::ui::Widget* box = screenprobe::widget("Image_cailiao0" + std::to_string(k));
    engine::ui::Widget* notice =
        box ? engine::ui::Helper::seekWidgetByName(box, "Label_notice") : nullptr;
    return notice ? notice->getOpacity() : -1;
}

/// The refusal key of material k.
std::string shortOf(int k) {
    char key[32];
    std::snprintf(key, sizeof key, text_key::kNotCaiLiaoFormat, k);
    return key;
}

// Counts only stars at full opacity; a dimmed or missing one does not count.
int starsShown() {
    int shown = 0;
    for (int s = 1; s <= 5; ++s) {
        engine::ui::Widget* star = screenprobe::widget("Image_s0" + std::to_string(s));
        if (star && star->getOpacity() == 255) {
            ++shown;
        }
    }
    return shown;
}

TEST_F(StarUpScreen, PlaneOneWithCrystalsAloneUnlocksPlaneTwoAndEndsItsOwnBand) {
    setPlane(1, 9, 0);
    // Locks plane 2 first, so that the unlocked flag found later can only come from the star-up.
    profile()->gConfig_setHeroLocked(cellOf(0), 2);
    setWallet(0, 100);
    setMaterials({0, 0, 0, 0});
    open(scenes::kFighterBay);
    tap("Button_shengxing");
    ASSERT_TRUE(
        screenprobe::stepUntil(*game, kSettleFrames * 2, [] { return starUpScreen() != nullptr; }));
    stepFrames(5);
    EXPECT_EQ(starsShown(), 0);
    for (int k = 1; k <= 4; ++k) {
        // The need equals the star grade. At grade 0 it is 0 of each material, so the 100 crystals
        // alone pay.
        EXPECT_EQ(boxText(k, "Label_num"), "0");
        EXPECT_EQ(boxText(k, "Label_num_cailiao"), "0");
    }
    ASSERT_NE(starUpScreen()->getPreview(), nullptr);
    EXPECT_EQ(starUpScreen()->getPreview()->getPosition(), engine::Vec2(540, 760));
    EXPECT_FLOAT_EQ(starUpScreen()->getPreview()->getScale(), 2.0f);

    audio->clear();
    tap("Button_shengxing");
    EXPECT_EQ(crystals(), 0);
    EXPECT_EQ(profile()->gConfig_returnHeroLocked(2)->getValue(), 1);
    // The star-up also switches the current plane, so the screen goes on with plane 2: its
    // preview, its one star and its need of one each. Plane 1 itself only rises from level 9 to
    // 10.
    EXPECT_EQ(profile()->gConfig_getCurrHero(), 2);
    EXPECT_EQ(level(1), 10);
    EXPECT_EQ(stars(1), 0) << "the old plane keeps its grade";
    EXPECT_EQ(starsShown(), 1);
    EXPECT_EQ(starUpScreen()->getPreview()->getHeroId(), 2);
    EXPECT_FALSE(inReach("Button_shengxing")) << "used once";
    EXPECT_TRUE(played("music/effect_upgrade.mp3"));
    EXPECT_EQ(boxText(1, "Label_num"), "1") << "plane 2 needs one of each";

    // Plane 1 at the top of its band: no action left.
    profile()->gConfig_setCurrHero(1);
    open(scenes::kFighterBay);
    EXPECT_EQ(screenprobe::text("Label_level"), "Level: 10");
    EXPECT_FALSE(inReach("Button_shengji"));
    EXPECT_FALSE(inReach("Button_shengxing"));
}

TEST_F(StarUpScreen, PlanesFiveToNineGainAStarForTheirGradeOfEachMaterial) {
    struct Case {
        int plane, level, grade;
        int starsAfter;
    };
    const Case cases[] = {{6, 19, 1, 2}, {5, 49, 4, 5}, {9, 49, 4, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE("plane " + std::to_string(c.plane));
        setPlane(c.plane, c.level, c.grade);
        setWallet(7, 150);
        // At grade 1 the stock {1, 3, 1, 9} becomes {0, 2, 0, 8}, at grade 4 {4, 6, 4, 9} becomes
        // {0, 2, 0, 5}. The surplus shows that the grade is deducted and the stock not simply
        // emptied; 150 crystals less 100 leave 50.
        setMaterials({c.grade, c.grade + 2, c.grade, 9});
        open(scenes::kStarUp);
        EXPECT_EQ(starsShown(), c.grade);
        tap("Button_shengxing");
        EXPECT_EQ(crystals(), 50);
        EXPECT_EQ(coins(), 7);
        EXPECT_EQ(materials(), (std::array<int, 4>{0, 2, 0, 9 - c.grade}));
        EXPECT_EQ(stars(c.plane), c.starsAfter);
        EXPECT_EQ(level(c.plane), c.level + 1);
        EXPECT_EQ(profile()->gConfig_getCurrHero(), c.plane);
        EXPECT_EQ(starsShown(), c.starsAfter);
        EXPECT_EQ(boxText(2, "Label_num_cailiao"), "2");
        // The new star raises the next need at once: grade 1 becomes 2 and each box then asks for
        // 2.
        EXPECT_EQ(boxText(1, "Label_num"), std::to_string(c.starsAfter));
        EXPECT_FALSE(inReach("Button_shengxing"));
    }
}

TEST_F(StarUpScreen, RefusesWithoutSpendingCrystalsBeforeMaterialsInOrder) {
    struct Case {
        const char* name;
        int grade;
        int crystals;
        std::array<int, 4> owned;
        std::string key;
        int lit; // the notice shown, 0 for none
    };
    // Only the first shortage is reported. With grade 3 and {2, 0, 0, 3} three materials are
    // short, but just notice 1 lights up; with 99 crystals no material is looked at and no notice
    // is lit.
    const Case cases[] = {
        {"the second material short", 2, 500, {3, 1, 5, 5}, shortOf(2), 2},
        {"99 crystals, before any material",
         2,
         99,
         {0, 0, 0, 0},
         std::string(text_key::kNotCrystal),
         0},
        {"the first short of several", 3, 100, {2, 0, 0, 3}, shortOf(1), 1},
        {"the last", 1, 100, {1, 1, 1, 0}, shortOf(4), 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setPlane(7, 29, c.grade);
        setWallet(1000, c.crystals);
        setMaterials(c.owned);
        open(scenes::kStarUp);
        // Taken after opening, so that it holds the state just before the tap and any difference
        // comes from the refusal.
        const auto before = storedProfile();
        tap("Button_shengxing");
        EXPECT_EQ(frontWindowText(), textOf(c.key.c_str()));
        for (int k = 1; k <= 4; ++k) {
            EXPECT_EQ(noticeOpacity(k), k == c.lit ? 255 : 0) << "notice " << k;
        }
        EXPECT_EQ(storedProfile(), before) << "nothing spent";
        closeAll();
        EXPECT_TRUE(inReach("Button_shengxing")) << "still there to try again";
    }
}

TEST_F(StarUpScreen, ShowsAStoredGradeOrPlaneOutsideItsRangeAsTheNearest) {
    testsupport::LogCapture log;
    setPlane(1, 9, 0);
    // Overwrites the valid values that setPlane() has just stored, so it must come after it. Plane
    // 0 shows as 1 and grade -4 as 0.
    profile()->gConfig_setCurrHero(0);
    profile()->gConfig_setHeroXingji(cellOf(-4), 1);
    setWallet(0, 100);
    open(scenes::kStarUp);
    ASSERT_NE(starUpScreen(), nullptr);
    EXPECT_EQ(starUpScreen()->shownPlane(), 1);
    EXPECT_EQ(starsShown(), 0);
    EXPECT_EQ(boxText(1, "Label_num"), "0");
    EXPECT_TRUE(log.contains("outside"));

    // Five stars is the top: a plane already there keeps five.
    setPlane(8, 39, 9);
    // Stored grade 9 counts as 5, so five of each is exactly enough. The 100 crystals set above
    // are still unspent and pay for this star-up.
    setMaterials({5, 5, 5, 5});
    open(scenes::kStarUp);
    EXPECT_EQ(starsShown(), 5);
    EXPECT_EQ(boxText(3, "Label_num"), "5");
    tap("Button_shengxing");
    // The star-up stores the corrected grade: 9 is replaced by 5, not raised to 10.
    EXPECT_EQ(stars(8), 5);
    EXPECT_EQ(materials(), (std::array<int, 4>{0, 0, 0, 0}));
    const auto found = placeholders::shownPlaceholders();
    EXPECT_TRUE(found.empty()) << placeholders::describe(found);
}

} // namespace
