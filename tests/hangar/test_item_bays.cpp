/*
 * Opens the two bays that sell and select barrages and armour, taps items in a running game and
 * compares what the buttons show with what the profile stores. A typical test writes wallet,
 * unlock flags and selection, opens a bay, taps, and reads sound, window text and stored values
 * before it closes the window and reads the looks. Screen items count from 1 to 3 but profile
 * indices from 0 to 2, so a test passes k - 1 to the profile helpers. Two further tests take the
 * stored selection into a battle and check the hero and the bullets there.
 */
#include "shop/ShopLaunch.h"
#include "support/LogCapture.h"
#include "support/game/ScreenPixels.h"
#include "support/game/StoredRows.h"

#include "battle/GameScene.h"
#include "battle/Player.h"
#include "battle/PlayerBullet.h"
#include "hangar/ItemBayScene.h"
#include "shell/Navigation.h"
#include "storage/LocalStorage.h"
#include "storage/ProfileKeys.h"
#include "vocabulary/TextKeys.h"

#include "scene/Sprite.h"
#include "scene/Texture2D.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

// The helpers below branch on kBarrage and treat the other value as armour, so a third bay would
// need each of them extended.
enum class Bay { kBarrage, kArmour };

// Gives the name to navigate by; nameOf gives wording for failure traces only.
const char* sceneOf(Bay bay) {
    return bay == Bay::kBarrage ? scenes::kBarrageBay : scenes::kArmourBay;
}
const char* nameOf(Bay bay) {
    return bay == Bay::kBarrage ? "barrage bay" : "armour bay";
}

/// The three states of an item as the player reads them off its button.
enum class Look { kLocked, kOwned, kSelected };

// The screen and its widgets are looked up afresh on each call instead of being kept in fields,
// because navigation replaces the scene and a kept pointer would refer to the old one.
class ItemBays : public ShopLaunch {
protected:
    // Finds the bay by type among the direct children of the running scene. Null means that
    // another screen, or none, is running; open() waits for that to end and the back test expects
    // it.
    static ItemBayScene* bay() {
        engine::Scene* running = scene();
        if (!running) {
            return nullptr;
        }
        for (engine::Node* child : running->getChildren()) {
            if (auto* found = dynamic_cast<ItemBayScene*>(child)) {
                return found;
            }
        }
        return nullptr;
    }

    // The parameter hides the static bay(), hence the qualified call in the lambda. A failed
    // ASSERT leaves only this helper, not the calling test, so a caller that depends on the screen
    // can check bay() itself.
    void open(Bay bay) {
        engine::Scene* before = scene();
        ASSERT_TRUE(navigateTo(sceneOf(bay)));
        // Both conditions are needed. When a bay is already running, as between the two armour
        // cases of the buying test, bay() is non-null at once and the test would go on with the
        // old screen; the changed scene pointer rules that out.
        ASSERT_TRUE(screenprobe::stepUntil(*game, kMaxFrames, [before] {
            return scene() != before && ItemBays::bay() != nullptr;
        }));
        stepFrames(5);
    }

    // The tag is kItemTagBase + k with k from 1. Without an open bay the result is null, which
    // part() passes on.
    static engine::ui::Widget* item(int k) {
        return bay() ? engine::ui::Helper::seekWidgetByTag(bay(), ItemBayScene::kItemTagBase + k)
                     : nullptr;
    }
    // Searches below the one button, because the three items use the same part names and a search
    // from the screen could return another item's part.
    static engine::ui::Widget* part(int k, const char* name) {
        engine::ui::Widget* button = item(k);
        return button ? engine::ui::Helper::seekWidgetByName(button, name) : nullptr;
    }
    /// What item k (1 to 3) shows: the crystal picture and price while locked, the marker when
    /// selected; each part must be all there or all gone.
    static Look lookOf(int k) {
        // The parts are read without a null check, so a bay must be open. The crystal decides
        // first: 255 means locked. Otherwise the marker separates the rest, so crystal 0, price 0
        // and marker 255 give kSelected, and marker 0 gives kOwned.
        const int crystal = part(k, "Image_zuanshi")->getOpacity();
        const int price = part(k, "Label_state_01")->getOpacity();
        const int marker = part(k, "Label_state_02")->getOpacity();
        EXPECT_EQ(crystal, price) << "item " << k;
        EXPECT_TRUE(marker == 0 || marker == 255) << "item " << k;
        if (crystal == 255) {
            EXPECT_EQ(marker, 0) << "a locked item " << k << " shows no marker";
            return Look::kLocked;
        }
        EXPECT_EQ(crystal, 0) << "item " << k;
        return marker == 255 ? Look::kSelected : Look::kOwned;
    }
    static std::array<Look, 3> looks() { return {lookOf(1), lookOf(2), lookOf(3)}; }

    // Clears the recorded sounds first, so that played() afterwards answers for this tap and not
    // for an earlier one.
    void tapItem(int k) {
        audio->clear();
        tapOnScreen(item(k));
    }
    /// The message window in front, closed by its button.
    void closeWindow() {
        ASSERT_NE(front<WindowsLayer>(), nullptr);
        tapOnScreen(inFront("Button_ok"));
        // Lets the closing finish before the caller reads the looks or taps an item behind the
        // window.
        stepFrames(kSettleFrames);
    }

    // Takes flags in item order, 1 for unlocked and 0 for locked: {1, 0, 0} opens item 1 alone.
    // The selection is stored separately and stays as it was.
    static void setUnlocked(Bay bay, std::array<int, 3> flags) {
        for (int i = 0; i < 3; ++i) {
            if (bay == Bay::kBarrage) {
                profile()->gConfig_setDanmu_Lock(i, flags[static_cast<std::size_t>(i)]);
            } else {
                profile()->gConfig_setHujia_Lock(i, flags[static_cast<std::size_t>(i)]);
            }
        }
    }
    // Here i is the profile index, so the flag of item 3 is read with 2.
    static int unlocked(Bay bay, int i) {
        return bay == Bay::kBarrage ? profile()->gConfig_getDanmu_Lock(i)
                                    : profile()->gConfig_getHujia_Lock(i);
    }
    // Returns the stored index from 0; for armour, -1 stands for nothing selected.
    static int selected(Bay bay) {
        return bay == Bay::kBarrage ? profile()->gConfig_getDanmu_curr()
                                    : profile()->gConfig_getHujia_curr();
    }
    // Stores s without a range check, which lets the tests below plant values such as 7 or -4.
    static void select(Bay bay, int s) {
        if (bay == Bay::kBarrage) {
            profile()->gConfig_setDanmu_curr(s);
        } else {
            profile()->gConfig_setHujia_curr(s);
        }
    }
    static std::string topBarCrystals() {
        auto* label = dynamic_cast<engine::ui::Text*>(
            engine::ui::Helper::seekWidgetByName(bay()->getTopBar(), "Label_crystal"));
        return label ? label->getString() : "<none>";
    }
};

// Short names let an expected row read like the screen: {O, S, L} is item 1 owned, item 2
// selected, item 3 locked.
constexpr Look L = Look::kLocked;
constexpr Look O = Look::kOwned;
constexpr Look S = Look::kSelected;

} // namespace

// Writes nothing to the profile before opening the bays, so the table describes the state that the
// fixture starts with.
TEST_F(ItemBays, AFreshProfileHasBarrageOneSelectedAndNoArmour) {
    struct Case {
        Bay bay;
        std::array<Look, 3> looks;
        std::array<std::string, 3> prices;
    };
    const Case cases[] = {
        {Bay::kBarrage, {S, L, L}, {"", "150", "250"}},
        {Bay::kArmour, {L, L, L}, {"400", "600", "1000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(nameOf(c.bay));
        open(c.bay);
        ASSERT_NE(bay(), nullptr);
        EXPECT_EQ(looks(), c.looks);
        for (int k = 1; k <= 3; ++k) {
            auto* price = dynamic_cast<engine::ui::Text*>(part(k, "Label_state_01"));
            ASSERT_NE(price, nullptr);
            if (!c.prices[static_cast<std::size_t>(k - 1)].empty()) {
                EXPECT_EQ(price->getString(), c.prices[static_cast<std::size_t>(k - 1)]);
            }
            // The marker is on screen only on the selected item.
            engine::ui::Widget* marker = part(k, "Label_state_02");
            // Converts the middle of the marker from its own coordinates to the screen, to centre
            // the area that is compared.
            const engine::Vec2 at =
                screenpixels::onScreen(marker, engine::Vec2(marker->getContentSize().width / 2,
                                                            marker->getContentSize().height / 2));
            // lookOf() trusts the opacity value; this counts the pixels that the marker really
            // contributes, so one with opacity 255 that draws nothing still fails.
            const int drawn = screenpixels::pixelsDrawnBy(marker, screenpixels::around(at, 60));
            if (c.looks[static_cast<std::size_t>(k - 1)] == S) {
                EXPECT_GT(drawn, 50) << "item " << k;
            } else {
                EXPECT_EQ(drawn, 0) << "item " << k;
            }
        }
    }
}

TEST_F(ItemBays, ClickingTheSelectedBarrageAgainKeepsIt) {
    setWallet(0, 0, 500);
    open(Bay::kBarrage);
    // The second round starts from what the first left behind, so a tap that charged, locked or
    // deselected the item would show up at the latest there.
    for (int round = 0; round < 2; ++round) {
        tapItem(1);
        EXPECT_TRUE(played("music/effect_ui_change.mp3"));
        EXPECT_FALSE(played("music/effect_upgrade.mp3"));
        EXPECT_EQ(frontWindowText(), textOf(text_key::kDanMuChuZhan));
        EXPECT_EQ(selected(Bay::kBarrage), 0);
        EXPECT_EQ(unlocked(Bay::kBarrage, 0), 1);
        EXPECT_EQ(crystals(), 500);
        stepFrames(kSettleFrames);
        closeWindow();
        EXPECT_EQ(looks(), (std::array<Look, 3>{S, L, L}));
    }
}

// Each case runs three taps on one open bay: refused one crystal short, bought at the exact price,
// then selected again for nothing. The three outcomes have different sounds: click, upgrade and
// change.
TEST_F(ItemBays, ABuyIsRefusedOneCrystalShortAndGoesThroughWithThePrice) {
    struct Case {
        Bay bay;
        int k; // 1 to 3
        int price;
        const char* selectedKey;
        std::array<Look, 3> after;
    };
    const Case cases[] = {
        {Bay::kArmour, 3, 1000, text_key::kHuJiaChuZhan, {L, L, S}},
        {Bay::kArmour, 1, 400, text_key::kHuJiaChuZhan, {S, L, L}},
        {Bay::kBarrage, 2, 150, text_key::kDanMuChuZhan, {O, S, L}},
        {Bay::kBarrage, 3, 250, text_key::kDanMuChuZhan, {O, L, S}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(nameOf(c.bay)) + " item " + std::to_string(c.k));
        // As a new profile has them.
        setUnlocked(Bay::kBarrage, {1, 0, 0});
        // Both bays are reset for each case, since the purchase of the case before would otherwise
        // leave its item unlocked and selected.
        select(Bay::kBarrage, 0);
        setUnlocked(Bay::kArmour, {0, 0, 0});
        select(Bay::kArmour, -1);
        // Read before the bay opens: 0 for the barrage, -1 for armour. The refused tap must leave
        // it there.
        const int before = selected(c.bay);
        const std::array<Look, 3> fresh =
            c.bay == Bay::kBarrage ? std::array<Look, 3>{S, L, L} : std::array<Look, 3>{L, L, L};

        // For the 400 crystal armour the wallet holds 399, and all 399 must remain after the
        // refusal.
        setWallet(0, 0, c.price - 1);
        open(c.bay);
        tapItem(c.k);
        EXPECT_TRUE(played("music/effect_click.mp3"));
        EXPECT_FALSE(played("music/effect_upgrade.mp3"));
        EXPECT_EQ(frontWindowText(), textOf(text_key::kNotCrystal));
        EXPECT_EQ(crystals(), c.price - 1);
        EXPECT_EQ(unlocked(c.bay, c.k - 1), 0);
        EXPECT_EQ(selected(c.bay), before);
        stepFrames(kSettleFrames);
        closeWindow();
        EXPECT_EQ(looks(), fresh);

        // The same bay stays open while the wallet is raised, so the purchase must go by the new
        // balance and not by one remembered from opening.
        setWallet(0, 0, c.price);
        stepFrames(1);
        tapItem(c.k);
        EXPECT_TRUE(played("music/effect_upgrade.mp3"));
        EXPECT_EQ(crystals(), 0);
        EXPECT_EQ(topBarCrystals(), "0") << "the top bar shows the spend at once";
        EXPECT_EQ(unlocked(c.bay, c.k - 1), 1);
        EXPECT_EQ(selected(c.bay), c.k - 1);
        EXPECT_EQ(frontWindowText(), textOf(c.selectedKey));
        stepFrames(kSettleFrames);
        closeWindow();
        // For barrage 2 the row goes from {S, L, L} to {O, S, L}: index 1 is unlocked and
        // selected, and item 1 falls back to owned because only one item is selected at a time.
        EXPECT_EQ(looks(), c.after);

        // Owned now: a second tap selects it again for nothing.
        tapItem(c.k);
        EXPECT_TRUE(played("music/effect_ui_change.mp3"));
        EXPECT_EQ(crystals(), 0);
        EXPECT_EQ(frontWindowText(), textOf(c.selectedKey));
        stepFrames(kSettleFrames);
        closeWindow();
    }
}

// The selection cannot be stored (the file refuses it): the spend and the unlock go back with it.
TEST_F(ItemBays, APurchaseWhoseSelectionIsNotSavedCostsNothing) {
    // Exactly the price of armour 3, so the money suffices and only the storage can stop the
    // purchase.
    setWallet(0, 0, 1000);
    open(Bay::kArmour);
    // Set up after the wallet is written and the bay is open. Only the selection's row is refused,
    // so the spend and the unlock have to be undone and not merely never tried.
    ASSERT_TRUE(testsupport::refuseWritesOf(writable.file("vantor.db3"), "State_curr_hujia"));

    testsupport::LogCapture log;
    tapItem(3);
    EXPECT_TRUE(log.contains("could not be saved"));
    EXPECT_EQ(crystals(), 1000);
    EXPECT_EQ(unlocked(Bay::kArmour, 2), 0);
    EXPECT_EQ(selected(Bay::kArmour), -1);
    EXPECT_FALSE(played("music/effect_upgrade.mp3"));
    EXPECT_EQ(front<WindowsLayer>(), nullptr) << "nothing is claimed";
    EXPECT_EQ(looks(), (std::array<Look, 3>{L, L, L}));
}

TEST_F(ItemBays, AnOwnedArmourIsSelectedForNothingAndReplacesTheSelection) {
    // 30 crystals are below the cheapest armour at 400, so treating the tap as a purchase would
    // end in a refusal instead of a selection.
    setWallet(0, 0, 30);
    setUnlocked(Bay::kArmour, {1, 0, 1});
    select(Bay::kArmour, 2);
    open(Bay::kArmour);
    EXPECT_EQ(looks(), (std::array<Look, 3>{O, L, S}));
    tapItem(1);
    EXPECT_TRUE(played("music/effect_ui_change.mp3"));
    EXPECT_EQ(selected(Bay::kArmour), 0);
    EXPECT_EQ(crystals(), 30);
    EXPECT_EQ(frontWindowText(), textOf(text_key::kHuJiaChuZhan));
    stepFrames(kSettleFrames);
    closeWindow();
    // The selection moves from index 2 to 0: {O, L, S} becomes {S, L, O}, and armour 3 stays
    // owned.
    EXPECT_EQ(looks(), (std::array<Look, 3>{S, L, O}));
}

TEST_F(ItemBays, BackButtonAndBackKeyReturnToTheHangar) {
    for (Bay which : {Bay::kBarrage, Bay::kArmour}) {
        for (bool byKey : {false, true}) {
            SCOPED_TRACE(std::string(nameOf(which)) + (byKey ? ", back key" : ", back button"));
            open(which);
            // Cleared after the bay has opened, so that the click heard below comes from leaving
            // it.
            audio->clear();
            if (byKey) {
                engine::pressBackKey();
            } else {
                ASSERT_TRUE(screenprobe::tap(*game, "Button_back"));
            }
            stepFrames(1);
            EXPECT_TRUE(played("music/effect_click.mp3"));
            // A second press during the fade starts nothing more.
            engine::pressBackKey();
            EXPECT_TRUE(
                screenprobe::stepUntil(*game, kMaxFrames, [] { return hangar() != nullptr; }));
            EXPECT_EQ(bay(), nullptr);
        }
    }
}

// Barrages accept 0 to 2 and armour -1 to 2, as -1 is a valid "none". So 7 shows item 3 and -4
// item 1, while armour -5 shows nothing selected; the valid -1 looks the same but logs nothing.
TEST_F(ItemBays, AStoredSelectionOutOfRangeShowsTheNearestValidOne) {
    struct Case {
        Bay bay;
        int stored;
        std::array<Look, 3> looks;
        bool logged;
    };
    const Case cases[] = {
        {Bay::kBarrage, 7, {O, O, S}, true},      {Bay::kBarrage, -4, {S, O, O}, true},
        {Bay::kBarrage, 1, {O, S, O}, false},     {Bay::kArmour, 9, {O, O, S}, true},
        {Bay::kArmour, -5, {O, O, O}, true},      {Bay::kArmour, -1, {O, O, O}, false},
        {Bay::kArmour, 1000000, {O, O, S}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(nameOf(c.bay)) + " stored " + std::to_string(c.stored));
        // With all three unlocked, the looks differ only by the selection.
        setUnlocked(c.bay, {1, 1, 1});
        select(c.bay, c.stored);
        testsupport::LogCapture log;
        open(c.bay);
        EXPECT_EQ(looks(), c.looks);
        EXPECT_EQ(log.contains("out of range"), c.logged);
        EXPECT_EQ(selected(c.bay), c.stored) << "showing it changes nothing stored";
    }
}

TEST_F(ItemBays, TheBattleFliesWhatTheBaysBought) {
    profile()->gConfig_setLevelType(1);
    profile()->gConfig_setCurrentLevel(1);
    // Uses EXPECT because the ASSERT macros return without a value and so do not compile in a
    // lambda that returns a pointer. The scene comparison keeps it from returning the hero of the
    // previous battle.
    const auto battleHero = [this]() -> Player* {
        engine::Scene* before = scene();
        EXPECT_TRUE(navigateTo(scenes::kBattle));
        EXPECT_TRUE(screenprobe::stepUntil(*game, kMaxFrames, [before] {
            return scene() != before && Player::registered() != nullptr;
        }));
        return Player::registered();
    };
    Player* plain = battleHero();
    ASSERT_NE(plain, nullptr);
    // The baseline is kept as plain numbers, since each later battle brings its own hero.
    const float attack = plain->getAttack();
    const float hp = plain->getMaxHp();
    // With a baseline of 0 any factor would give 0 and the comparisons below would prove nothing.
    ASSERT_GT(attack, 0);
    ASSERT_GT(hp, 0);

    struct Case {
        int barrage; // item tapped, 1 to 3
        int armour;  // 0: none tapped
        float attackFactor, hpFactor;
        const char* bulletPicture;
    };
    // Selections carry over from case to case. Ending with factors of 1.0 after 2.0 shows that a
    // bonus follows the current selection and neither adds up nor lingers.
    const Case cases[] = {
        {2, 2, 1.5f, 1.0f, "hero_b2_01.png"},
        {3, 3, 2.0f, 2.0f, "hero_b3_01.png"},
        {1, 1, 1.0f, 1.0f, "hero_b1_01.png"},
    };
    // Covers the whole table: 150 + 250 for barrages and 600 + 1000 + 400 for armour make 2400 at
    // most.
    setWallet(0, 0, 5000);
    for (const Case& c : cases) {
        SCOPED_TRACE("barrage " + std::to_string(c.barrage) + ", armour " +
                     std::to_string(c.armour));
        open(Bay::kBarrage);
        tapItem(c.barrage);
        stepFrames(kSettleFrames);
        closeWindow();
        open(Bay::kArmour);
        tapItem(c.armour);
        stepFrames(kSettleFrames);
        closeWindow();

        Player* hero = battleHero();
        ASSERT_NE(hero, nullptr);
        EXPECT_FLOAT_EQ(hero->getAttack(), attack * c.attackFactor);
        EXPECT_FLOAT_EQ(hero->getMaxHp(), hp * c.hpFactor);
        // The hero must also start with the raised hit points, not just have a higher maximum.
        EXPECT_FLOAT_EQ(hero->getHp(), hp * c.hpFactor);
        PlayerBullet* bullet = PlayerBullet::create(101);
        ASSERT_NE(bullet, nullptr);
        auto* picture = dynamic_cast<engine::Sprite*>(bullet->getModel());
        ASSERT_NE(picture, nullptr);
        const std::string path = picture->getTexture()->getPath();
        EXPECT_NE(path.find(c.bulletPicture), std::string::npos) << path;
    }
}

// Battle and bay treat a bad value differently: a stored 7 shows as item 3 in the bay but fires
// the picture of barrage one here. The valid 0 is the reference.
TEST_F(ItemBays, AStoredBarrageOutOfRangeFliesAsBarrageOne) {
    profile()->gConfig_setLevelType(1);
    profile()->gConfig_setCurrentLevel(1);
    for (int stored : {0, 7, -1}) {
        SCOPED_TRACE("stored " + std::to_string(stored));
        select(Bay::kBarrage, stored);
        engine::Scene* before = scene();
        ASSERT_TRUE(navigateTo(scenes::kBattle));
        ASSERT_TRUE(screenprobe::stepUntil(*game, kMaxFrames, [before] {
            return scene() != before && Player::registered() != nullptr;
        }));
        PlayerBullet* bullet = PlayerBullet::create(101);
        ASSERT_NE(bullet, nullptr) << "the hero still fires";
        auto* picture = dynamic_cast<engine::Sprite*>(bullet->getModel());
        ASSERT_NE(picture, nullptr);
        EXPECT_NE(picture->getTexture()->getPath().find("hero_b1_01.png"), std::string::npos);
    }
}
