// The game on a full or failing disk: the data base under a VFS that fails writes or syncs,
// the user defaults under the file layer's write-failure seam. What was saved before stays
// whole (read back through a connection of its own), and the player is told, on whatever
// screen runs, that the game cannot save.
#include "shop/ItemShopLaunch.h"
#include "support/TempDir.h"
#include "support/game/BattleWorld.h"
#include "support/game/FaultyVfs.h"
#include "support/game/GameHarness.h"
#include "support/game/SaveNoticeProbe.h"
#include "support/game/ScreenPixels.h"
#include "support/game/ScreenProbe.h"
#include "support/game/StoredRows.h"

#include "battle/GameLayer.h"
#include "outcome/GameWinScene.h"
#include "shell/Navigation.h"
#include "shell/SaveNotice.h"
#include "shell/SceneRegistry.h"
#include "shell/ShanPingLayer.h"
#include "shop/ItemsBuyLayer.h"
#include "skills/SkillButtonBase.h"
#include "storage/LevelManager.h"
#include "storage/ProfileKeys.h"
#include "storage/StockKinds.h"
#include "vocabulary/TextKeys.h"

#include "core/Director.h"
#include "core/FileUtils.h"
#include "core/UserDefault.h"
#include "scene/Layer.h"
#include "scene/TransitionScene.h"
#include "ui/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr int kFramesPerSecond = 60;
constexpr float kDesignWidth = 1080;
constexpr float kDesignHeight = 1920;

std::string notSaveText() {
    return StringHelper::getInstance()->getString(text_key::kNotSave);
}

// The notice as the player must see it: the table's text, across the top of the screen, in
// front of everything.
void expectNoticeShown() {
    screenprobe::SaveNoticeSeen seen = screenprobe::saveNotice();
    ASSERT_TRUE(seen.shown);
    // A missing table entry could come back empty or as the key itself, and the comparison below
    // would then pass without a readable text.
    EXPECT_FALSE(notSaveText().empty());
    EXPECT_NE(notSaveText(), text_key::kNotSave);
    EXPECT_EQ(seen.text, notSaveText());
    EXPECT_TRUE(seen.inFrontOfAll);
    EXPECT_GE(seen.onScreen.getMinX(), 0);
    EXPECT_LE(seen.onScreen.getMaxX(), kDesignWidth);
    EXPECT_GT(seen.onScreen.size.height, 0);
    EXPECT_LE(seen.onScreen.getMaxY(), kDesignHeight);
    // y grows upwards, so the lower edge must lie at 1920 * 3 / 4 = 1440 or higher.
    EXPECT_GE(seen.onScreen.getMinY(), kDesignHeight * 3 / 4) << "near the top";
    // Drawn there: hiding it changes most pixels of its rectangle and nothing outside it.
    screenpixels::Shot with = screenpixels::take();
    // No frame is stepped between the two shots, so the banner's visibility is the one thing this
    // helper changes between them.
    seen.banner->setVisible(false);
    screenpixels::Shot without = screenpixels::take();
    seen.banner->setVisible(true);
    ASSERT_FALSE(with.empty());
    // The rectangle is measured in points and the shots in pixels, so the scale counts once for
    // the width and once for the height.
    const float area = seen.onScreen.size.width * seen.onScreen.size.height *
                       screenpixels::kPixelsPerPoint * screenpixels::kPixelsPerPoint;
    EXPECT_GT(screenpixels::changedPixels(with, without, seen.onScreen), area / 2);
    // The count over the whole screen equals the count inside the rectangle just when no pixel
    // outside it changed.
    EXPECT_EQ(screenpixels::changedPixels(with, without),
              screenpixels::changedPixels(with, without, seen.onScreen));
}

std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// --- The item shop ------------------------------------------------------------------------

struct DiskFault {
    const char* name;
    std::function<void(testsupport::FaultyVfs&)> arm;
};
// Called by GoogleTest to print the parameter in messages; without it the struct would show up as
// raw bytes.
void PrintTo(const DiskFault& fault, std::ostream* out) {
    *out << fault.name;
}

// The VFS is a member of this derived class and would be destroyed before the base's game, which
// still has its store open on it. TearDown therefore resets the game by hand.
class DiskShop : public ItemShopLaunch {
protected:
    void TearDown() override {
        game.reset(); // the store closes while the VFS it was opened on still lives
        ItemShopLaunch::TearDown();
    }
    void buyFirstRow() { tapOnScreen(inFront("Image_list01", "Button_buy")); }
    std::vector<std::string> stored() const {
        return testsupport::storedRows(writable.file("vantor.db3"));
    }

    testsupport::FaultyVfs vfs; // made before the launch opens the store
};

class FullDiskShop : public DiskShop, public ::testing::WithParamInterface<DiskFault> {};

TEST_P(FullDiskShop, APurchaseThatCannotBeSavedSpendsAndDeliversNothingAndSaysSo) {
    setWallet(40, 1000, 0);
    profile()->gConfig_setWuPinItems(cellOf(2), 1);
    openItemShop();
    // Taken after the wallet and stock are set and before the fault is armed, so it is the state a
    // refused purchase must leave.
    const std::vector<std::string> before = stored();

    GetParam().arm(vfs);
    buyFirstRow();
    stepFrames(2);
    EXPECT_GT(vfs.refusedWrites() + vfs.refusedSyncs(), 0) << "the fault was reached";
    EXPECT_EQ(coins(), 1000);
    EXPECT_EQ(stock(1), 2);
    EXPECT_EQ(shownCount(1), "2");
    expectNoticeShown();
    EXPECT_NE(front<ItemsBuyLayer>(), nullptr) << "the shop stays usable under the notice";

    vfs.free();
    // Compared once the disk is free: the refused purchase must not slip in afterwards. The second
    // tap then goes through, 1000 - 200 = 800 coins and 2 + 1 = 3 in stock.
    EXPECT_EQ(stored(), before);
    buyFirstRow();
    EXPECT_EQ(coins(), 800);
    EXPECT_EQ(stock(1), 3);
    EXPECT_EQ(shownCount(1), "3");
    EXPECT_NE(stored(), before);
}

// The faults strike at different points: from the first write on, after 4096 bytes have gone
// through, at the sync that follows the writes, and at a single write with the later ones working.
INSTANTIATE_TEST_SUITE_P(
    Faults, FullDiskShop,
    ::testing::Values(
        DiskFault{"FullDisk", [](testsupport::FaultyVfs& v) { v.fillDisk(); }},
        DiskFault{"FullAfterAPage", [](testsupport::FaultyVfs& v) { v.fillAfter(4096); }},
        DiskFault{"FailingSync", [](testsupport::FaultyVfs& v) { v.failSyncs(); }},
        DiskFault{"OneFailingWrite", [](testsupport::FaultyVfs& v) { v.failNextWrite(); }}),
    [](const ::testing::TestParamInfo<DiskFault>& info) { return std::string(info.param.name); });

TEST_F(DiskShop, TheNoticeStaysAFewSecondsAndComesBackAtMostEverySixWhileFailuresGoOn) {
    setWallet(40, 100000, 0);
    openItemShop();
    vfs.fillDisk();
    int frame = 0;
    // Runs up to an absolute time since the first failure: 0.1 s is frame 6, 1.0 s frame 60. A
    // time already reached steps nothing.
    auto stepTo = [&](float seconds) {
        for (; frame < static_cast<int>(seconds * kFramesPerSecond); ++frame) {
            stepFrames(1);
        }
    };
    struct Moment {
        float at;   // seconds since the first failure
        bool buy;   // a purchase that fails, just before the look
        bool shown; // the notice on screen
    };
    // Times must rise, since frames only go forward. The failure at 4 s falls inside the quiet
    // interval counted from the first notice; it is remembered, shown once when kRepeatSeconds has
    // passed, and gone again kShownSeconds later.
    const Moment moments[] = {
        {0.1f, true, true}, // at once
        {1.0f, true, true}, // the same notice goes on
        {SaveNotice::kShownSeconds + 0.2f, false, false},
        {4.0f, true, false},                              // too soon after the last one
        {SaveNotice::kRepeatSeconds + 0.1f, false, true}, // the failure at 4 s, told now
        {SaveNotice::kRepeatSeconds + SaveNotice::kShownSeconds + 0.2f, false, false},
        {15.0f, false, false}, // no failure since: nothing more
    };
    buyFirstRow(); // the first failure, at 0 s
    for (const Moment& m : moments) {
        SCOPED_TRACE(std::to_string(m.at) + " s");
        stepTo(m.at);
        if (m.buy) {
            buyFirstRow();
            stepFrames(1);
            // This frame was stepped outside stepTo, so it is counted here; otherwise later looks
            // would drift by a frame per purchase.
            ++frame;
        }
        EXPECT_EQ(screenprobe::saveNotice().shown, m.shown);
    }
    EXPECT_EQ(coins(), 100000);
}

TEST_F(DiskShop, ATapOnTheNoticeReachesTheButtonUnderIt) {
    // Filled before the wallet is set, unlike in the purchase tests: here the wallet's own writes
    // have to fail and raise the notice.
    vfs.fillDisk();
    setWallet(40, 500, 0); // writes that fail
    stepFrames(2);
    screenprobe::SaveNoticeSeen seen = screenprobe::saveNotice();
    ASSERT_TRUE(seen.shown);
    engine::ui::Widget* tasks =
        engine::ui::Helper::seekWidgetByName(hangar()->getTopBar(), "Button_renwu");
    ASSERT_NE(tasks, nullptr);
    const engine::Size& size = tasks->getContentSize();
    // If the centre of the button were not covered by the notice, a tap that opens the board would
    // prove nothing.
    ASSERT_TRUE(seen.onScreen.containsPoint(
        screenpixels::onScreen(tasks, engine::Vec2(size.width / 2, size.height / 2))))
        << "the button lies under the notice";
    // No dialog may be open yet, so the one found after the tap comes from it.
    ASSERT_EQ(ModalLayer::topModal(), nullptr);
    openFromTopBar("Button_renwu");
    EXPECT_NE(ModalLayer::topModal(), nullptr) << "the task board opened through the notice";
}

// --- The victory ---------------------------------------------------------------------------

class DiskGame : public TitleLaunch {
protected:
    void TearDown() override {
        game.reset();
        // The seam is static and outlives the test, so a fault left in place would hit the next
        // one's files.
        engine::FileUtils::setWriteFault(nullptr);
        SceneRegistry::getInstance().clear();
        registerGameScenes();
    }
    static LevelManager* lm() { return LevelManager::sharedLevelManager(); }
    static engine::Scene* running() { return engine::Director::getInstance()->getRunningScene(); }
    static GameWinScene* victory() { return screenprobe::screen<GameWinScene>("GameWinScene"); }
    // Levels count from 1, so level 1 is list[0]; a list too short for the level gives a marker
    // that no star count equals.
    static std::string storedStars(int level) {
        std::vector<level_UIconfig> list = lm()->getLevel_renwuList_info();
        return static_cast<int>(list.size()) >= level ? list[level - 1].Star : "<none>";
    }
    // The setter is passed as a member pointer, so one helper serves the setters that take a
    // wrapped int.
    static void setMasked(void (LevelManager::*set)(EncryptValueInt*), int value) {
        EncryptValueInt* cell = EncryptValueInt::create();
        cell->setValue(value);
        (lm()->*set)(cell);
    }
    std::vector<std::string> stored() const {
        return testsupport::storedRows(writable.file("vantor.db3"));
    }
    testsupport::FaultyVfs vfs;
};

TEST_F(DiskGame, AWinOnAFullDiskKeepsTheLevelsEarlierProgressAndStockAndSaysSo) {
    // Level 1 won before with one star; the stock a win adds to.
    lm()->setLevel_renwuList_info(1, "1", "1");
    setMasked(&LevelManager::gConfig_setCoin, 500);
    setMasked(&LevelManager::gConfig_setBaoXiang, 2);
    const int stockBefore = lm()->gConfig_returnWuPinItems(1)->getValue();
    // The battle as it ends: every enemy down (three stars), crystals and materials picked up.
    lm()->gConfig_setLevelType(1);
    lm()->gConfig_setCurrentLevel(1);
    lm()->enemyTotal = 30;
    lm()->killedCount = 30;
    lm()->crystalsCollected = 10;
    lm()->materialsCollected = 2;
    const std::vector<std::string> before = stored();

    vfs.fillDisk();
    navigateTo(scenes::kVictory);
    // During the transition the running scene is the TransitionScene, so the wait needs both: the
    // transition over and the victory screen found.
    ASSERT_TRUE(screenprobe::stepUntil(*game, kMaxFrames, [] {
        return !dynamic_cast<engine::TransitionScene*>(running()) && victory() != nullptr;
    }));
    stepFrames(kFramesPerSecond / 2);
    EXPECT_GT(vfs.refusedWrites(), 0);
    expectNoticeShown();
    // The finished win is worth three stars, so anything other than the old 1 would mean that an
    // unsaved result is shown.
    EXPECT_EQ(storedStars(1), "1");
    // What LevelManager reports has to match the file; a reward shown here but not stored would be
    // lost at the next start.
    EXPECT_EQ(lm()->gConfig_returnCoin()->getValue(), 500);
    EXPECT_EQ(lm()->gConfig_returnBaoXiang()->getValue(), 2);
    EXPECT_EQ(lm()->gConfig_returnWuPinItems(1)->getValue(), stockBefore);
    vfs.free();
    EXPECT_EQ(stored(), before);
}

// --- The battle ----------------------------------------------------------------------------

class DiskBattle : public battleworld::BattleLayer {
protected:
    // The battle goes first, then the game with its store, and the VFS last as a member of this
    // class.
    void TearDown() override {
        battleworld::BattleLayer::TearDown();
        game.reset();
    }
    testsupport::FaultyVfs vfs;
};

TEST_F(DiskBattle, ASkillUseThatCannotBeSavedIsToldWithoutPausingTheBattle) {
    constexpr int kDashButton = 3;
    testsupport::writeFile(
        fixture.file("wav01.json"),
        battleworld::levelJson({{"1", {battleworld::Placement{"1", "100000"}}}}));
    EncryptValueInt* cell = EncryptValueInt::create();
    cell->setValue(2);
    lm()->gConfig_setWuPinItems(cell, stock_kind::kDash);
    startBattle(1, 10);
    step(3 * kFramesPerSecond); // the fly-in

    // Filled only after the fly-in, so the notice comes from the skill use and not from starting
    // the battle.
    vfs.fillDisk();
    ASSERT_NE(layer->getSkillButton(kDashButton), nullptr);
    layer->getSkillButton(kDashButton)->press();
    const int distance = layer->getDistance();
    step(kFramesPerSecond / 2);
    expectNoticeShown();
    EXPECT_EQ(runningScreen(), "GameScene");
    EXPECT_GT(layer->getDistance(), distance) << "the battle scrolls on under the notice";
    // Still the 2 that were put in: the use could not be saved, so it does not leave 1.
    EXPECT_EQ(lm()->gConfig_returnWuPinItems(stock_kind::kDash)->getValue(), 2);
}

// --- The user defaults ---------------------------------------------------------------------

TEST_F(DiskGame, AUserDefaultsWriteThatFailsKeepsTheOldFileAndSaysSo) {
    // The launch of the fixture wrote the user defaults (its launch in the analytics queue).
    game.reset();
    const std::string path = writable.file(engine::UserDefault::fileName());
    const std::string before = testsupport::readFile(path);
    ASSERT_FALSE(before.empty());
    const std::vector<std::string> files = filesIn(writable.path());

    int refused = 0;
    engine::FileUtils::setWriteFault(
        [path, &refused](const std::string& target, engine::FileUtils::WriteStep step) {
            // Only the data write of this one file is refused, so the data base and the other
            // files work and the notice has to come from the user defaults.
            if (target != path || step != engine::FileUtils::WriteStep::Write) {
                return 0;
            }
            ++refused;
            return ENOSPC;
        });
    game = std::make_unique<GameLaunch>(writable.path());
    ASSERT_TRUE(game->launch());
    ASSERT_TRUE(screenprobe::stepUntil(*game, 10, [] { return screenprobe::saveNotice().shown; }));
    EXPECT_GT(refused, 0);
    expectNoticeShown();
    EXPECT_EQ(testsupport::readFile(path), before);
    EXPECT_EQ(filesIn(writable.path()), files) << "no temporary left beside it";
}

// --- The first launch ----------------------------------------------------------------------

class DiskFirstLaunch : public ::testing::Test {
protected:
    // Steps the launch until the title screen is found and gives up after 600 steps, returning
    // false.
    static bool reachesTitle(GameLaunch& launch) {
        return screenprobe::stepUntil(
            launch, 600, [] { return screenprobe::screen<engine::Node>("MainScene") != nullptr; });
    }
};

TEST_F(DiskFirstLaunch, AResetCutShortByAFullDiskLeavesTheSeedAndTheNextLaunchStartsCleanly) {
    // What a first launch on a working disk stores.
    testsupport::TempDir clean;
    {
        GameLaunch first(clean.path());
        ASSERT_TRUE(first.launch());
        ASSERT_TRUE(reachesTitle(first));
    }
    const std::vector<std::string> cleanRows = testsupport::storedRows(clean.file("vantor.db3"));
    const std::vector<std::string> seedRows =
        testsupport::storedRows(std::string(VANTOR_TEST_ASSETS) + "/vantor.db3");
    // An empty seed would make the comparison after the cut-short reset meaningless.
    ASSERT_FALSE(seedRows.empty());

    // No room at all, room for the journal's first pages, room for all but the last pages.
    for (std::int64_t room : {std::int64_t{0}, std::int64_t{3000}, std::int64_t{12000}}) {
        SCOPED_TRACE(std::to_string(room) + " bytes free");
        testsupport::TempDir writable;
        {
            // The VFS has to exist before the launch opens its store and outlive it, which the
            // nested blocks ensure.
            testsupport::FaultyVfs vfs;
            vfs.fillAfter(room);
            {
                GameLaunch first(writable.path());
                ASSERT_TRUE(first.launch());
                // The seed copy goes through the file layer, not the VFS, so it succeeds even with
                // 0 bytes free and only the reset fails.
                EXPECT_TRUE(first.report().seedCopied);
                screenprobe::stepFrame(first);
                expectNoticeShown();
            }
            EXPECT_GT(vfs.refusedWrites(), 0);
            vfs.free();
            // A reset that stopped halfway must be rolled back whole: the rows are the seed's,
            // with no part of the reset in them.
            EXPECT_EQ(testsupport::storedRows(writable.file("vantor.db3")), seedRows);
        }
        GameLaunch next(writable.path());
        ASSERT_TRUE(next.launch());
        // The failed reset must not have been marked as done, or this launch would skip it and
        // keep the seed's rows.
        EXPECT_TRUE(next.report().resetRan);
        EXPECT_TRUE(reachesTitle(next));
        EXPECT_FALSE(screenprobe::saveNotice().shown);
        EXPECT_EQ(testsupport::storedRows(writable.file("vantor.db3")), cleanRows);
    }
}

// Without its seed the store is made afresh at the next launch, and the first-run steps fill it
// as they fill the seed.
TEST_F(DiskFirstLaunch, ASeedCopyThatFailsSaysSoAndTheNextLaunchStartsCleanly) {
    testsupport::TempDir clean;
    {
        GameLaunch first(clean.path());
        ASSERT_TRUE(first.launch());
        ASSERT_TRUE(reachesTitle(first));
    }
    testsupport::TempDir writable;
    const std::string path = writable.file("vantor.db3");
    // Here the copy itself fails, since it is written by the file layer; the VFS below refuses the
    // store's own writes.
    engine::FileUtils::setWriteFault(
        [path](const std::string& target, engine::FileUtils::WriteStep step) {
            return target == path && step == engine::FileUtils::WriteStep::Write ? ENOSPC : 0;
        });
    {
        testsupport::FaultyVfs vfs; // the disk is full for the store too
        vfs.fillDisk();
        {
            GameLaunch first(writable.path());
            ASSERT_TRUE(first.launch());
            EXPECT_TRUE(first.report().copyFailed);
            screenprobe::stepFrame(first);
            expectNoticeShown();
        }
    }
    // This fixture has no TearDown of its own to clear the seam, and the next launch needs it
    // clear.
    engine::FileUtils::setWriteFault(nullptr);
    GameLaunch next(writable.path());
    ASSERT_TRUE(next.launch());
    EXPECT_TRUE(reachesTitle(next));
    // No seed was copied, yet the rows must equal those of a clean first launch that started from
    // the seed.
    EXPECT_EQ(testsupport::storedRows(path), testsupport::storedRows(clean.file("vantor.db3")));
}

} // namespace
