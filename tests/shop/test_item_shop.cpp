/*
 * Tests the item shop that stands between the level map and a battle: buying items, running short
 * of coins or stamina, starting the battle, closing, and the guide steps. Wallet, stock and guide
 * stage are written to the real profile, then openItemShop puts the shop on the running scene and
 * the tests tap its buttons. Too few coins or too little stamina leads through a message window to
 * another shop on top, and closing that one brings the item shop back to the front. Row numbers
 * double as stock kinds and, plus 1000, as button tags.
 */
#include "shop/ItemShopLaunch.h"

#include "battle/GameScene.h"
#include "shell/Navigation.h"
#include "shell/SceneRegistry.h"
#include "shop/CoinBuyLayer.h"
#include "shop/ItemsBuyLayer.h"
#include "shop/TiLiBuyLayer.h"
#include "storage/StockKinds.h"
#include "support/LogCapture.h"
#include "vocabulary/TextKeys.h"

#include "scene/Layer.h"
#include "ui/ActionManagerEx.h"
#include "ui/Button.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Adds a way to reach the shop's own start button to the launch that opens the shop.
class ItemShop : public ItemShopLaunch {
protected:
    /// The shop's own start button (the hangar has one of that name too).
    static engine::ui::Button* startButton() {
        // Walks the scene's holders instead of asking for the front pop-up, so the shop is found
        // even with a window over it. The search by name starts at the shop's root and so cannot
        // hit the hangar's button. Without an open shop the result is null.
        for (engine::Node* holder : scene()->getChildren()) {
            for (engine::Node* child : holder->getChildren()) {
                if (auto* shop = dynamic_cast<ItemsBuyLayer*>(child)) {
                    return dynamic_cast<engine::ui::Button*>(
                        engine::ui::Helper::seekWidgetByName(shop->getRoot(), "Button_start"));
                }
            }
        }
        return nullptr;
    }
};

TEST_F(ItemShop, RowsShowTheOwnedCountsAndCarryTheirTags) {
    // Different numbers, among them 0 and one of three digits, so that swapped rows or a cut label
    // would show. Entry 0 belongs to row 1.
    const int counts[] = {0, 3, 12, 1, 250};
    for (int row = 1; row <= 5; ++row) {
        // Set before the shop opens, because its labels are expected to show the right counts
        // without a further update.
        setStock(row, counts[row - 1]);
    }
    openItemShop();
    for (int row = 1; row <= 5; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(shownCount(row), std::to_string(counts[row - 1]));
        auto* buy = inFront("Image_list0" + std::to_string(row), "Button_buy");
        ASSERT_NE(buy, nullptr);
        EXPECT_EQ(buy->getTag(), 1000 + row);
    }
}

TEST_F(ItemShop, ABuyTakesThePriceAddsOneItemAndTheCountFollowsARefusalChangesNothing) {
    struct Case {
        int row; // also the stock kind
        int coins;
        int crystals;
        int coinsAfter;
        int crystalsAfter;
        bool bought;
        const char* cue;     // on success
        const char* refusal; // the window's key otherwise
    };
    // Rows 1 and 2 cost 200 coins and row 3 costs 300; rows 4 and 5 cost 30 crystals. So 450 coins
    // leave 250 in row 2, and 31 crystals leave 1 in row 5. The refused cases are short in the
    // row's own currency and rich in the other, which must not be used instead.
    const Case cases[] = {
        {1, 200, 0, 0, 0, true, "music/effect_item_jihuo.mp3", nullptr},
        {2, 450, 9, 250, 9, true, "music/effect_item_baodan.mp3", nullptr},
        {3, 300, 0, 0, 0, true, "music/effect_item_hudun.mp3", nullptr},
        {4, 1000, 30, 1000, 0, true, "music/effect_item_chongci.mp3", nullptr},
        {5, 0, 31, 0, 1, true, "music/effect_item_yaoxiang.mp3", nullptr},
        {2, 199, 500, 199, 500, false, nullptr, text_key::kNotCoin},
        {4, 5000, 29, 5000, 29, false, nullptr, text_key::kNotCrystal},
        {5, 5000, 0, 5000, 0, false, nullptr, text_key::kNotCrystal},
    };
    openItemShop();
    auto* animations = engine::ui::ActionManagerEx::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.row) + " with " + std::to_string(c.coins) +
                     " coins, " + std::to_string(c.crystals) + " crystals");
        setWallet(40, c.coins, c.crystals);
        setStock(c.row, 2);
        // The shop is already open and the stock was changed behind its back, so its labels have
        // to be told.
        front<ItemsBuyLayer>()->update_items_num();
        // Stops what an earlier case started; otherwise isPlaying below could report the previous
        // purchase.
        animations->stopActionByName("ItemsBuyUIXLayer.json", "Animation0");
        audio->clear();

        tapOnScreen(inFront("Image_list0" + std::to_string(c.row), "Button_buy"));
        EXPECT_EQ(coins(), c.coinsAfter);
        EXPECT_EQ(crystals(), c.crystalsAfter);
        // Every case starts with 2 in stock, so a purchase gives 3 and a refusal leaves 2.
        EXPECT_EQ(stock(c.row), c.bought ? 3 : 2);
        EXPECT_TRUE(played("music/effect_click.mp3"));
        engine::ui::ActionObject* bought =
            animations->getActionByName("ItemsBuyUIXLayer.json", "Animation0");
        ASSERT_NE(bought, nullptr);
        EXPECT_EQ(bought->isPlaying(), c.bought);
        if (c.bought) {
            EXPECT_TRUE(played(c.cue));
            EXPECT_EQ(front<ItemsBuyLayer>() != nullptr, true) << "the shop stays open";
            EXPECT_EQ(shownCount(c.row), "3");
        } else {
            EXPECT_EQ(frontWindowText(), textOf(c.refusal));
            // The window has to finish fading in before its close button is tapped.
            stepFrames(kSettleFrames);
            tapOnScreen(inFront("Button_close")); // the window's close: no shop comes
            stepFrames(kSettleFrames);
            ASSERT_NE(front<ItemsBuyLayer>(), nullptr);
            EXPECT_EQ(shownCount(c.row), "2");
        }
    }
}

TEST_F(ItemShop, TooFewCoinsForAShieldOffersTheCoinShopOnTopOfTheItemShop) {
    // One coin less than the shield's 300.
    setWallet(40, 299, 10);
    setStock(stock_kind::kShield, 0);
    openItemShop();
    tapOnScreen(inFront("Image_list03", "Button_buy"));
    EXPECT_EQ(frontWindowText(), textOf(text_key::kNotCoin));
    stepFrames(kSettleFrames);

    // The window's ok opens the coin shop, where its close would just go back.
    tapOnScreen(inFront("Button_ok"));
    stepFrames(kSettleFrames);
    ASSERT_NE(front<CoinBuyLayer>(), nullptr);
    // The item shop stays on stage beneath the coin shop; it is not closed and opened again.
    EXPECT_TRUE(onStage<ItemsBuyLayer>());
    EXPECT_EQ(coins(), 299);
    EXPECT_EQ(stock(stock_kind::kShield), 0);

    // Ten crystals make the hundred coins; back in the item shop the shield is affordable.
    tapOnScreen(inFront("Image_list01", "Button_buy"));
    stepFrames(kSettleFrames);
    pressBack(); // the "succ_coin" window
    ASSERT_NE(front<ItemsBuyLayer>(), nullptr);
    tapOnScreen(inFront("Image_list03", "Button_buy"));
    // 299 + 100 - 300 = 99.
    EXPECT_EQ(coins(), 99);
    EXPECT_EQ(crystals(), 0);
    EXPECT_EQ(stock(stock_kind::kShield), 1);
    EXPECT_EQ(shownCount(3), "1");
}

TEST_F(ItemShop, StartPaysTwentyStaminaAndGoesIntoTheBattle) {
    // Exactly the price, so the start must work at the limit and leave 0.
    setWallet(20, 0, 0);
    // As the level map leaves it when level 1 is tapped.
    profile()->gConfig_setLevelType(1);
    profile()->gConfig_setCurrentLevel(1);
    openItemShop();
    engine::ui::Button* start = startButton();
    ASSERT_NE(start, nullptr);
    audio->clear();
    tapOnScreen(start);
    EXPECT_EQ(stamina(), 0);
    EXPECT_TRUE(played("music/effect_click.mp3"));
    // The button is locked and dimmed at once, before the fade is over; that is what stops a
    // second payment.
    EXPECT_FALSE(start->isEnabled());
    EXPECT_EQ(start->getOpacity(), 128);
    tapOnScreen(start); // a second tap during the fade pays nothing more
    EXPECT_EQ(stamina(), 0);
    EXPECT_TRUE(screenprobe::stepUntil(
        *game, kMaxFrames, [] { return screenprobe::screen<GameScene>("GameScene") != nullptr; }));
}

TEST_F(ItemShop, ABattleThatCannotBeBuiltCostsNoStamina) {
    // Replaces the battle's maker with one that gives no scene. The fixture's TearDown registers
    // the game's own scenes again, so later tests are not affected. The cast gives the lambda a
    // scene pointer as its return type.
    SceneRegistry::getInstance().registerScene(scenes::kBattle,
                                               [] { return static_cast<engine::Scene*>(nullptr); });
    setWallet(35, 0, 0);
    openItemShop();
    testsupport::LogCapture log;
    tapOnScreen(startButton());
    EXPECT_TRUE(log.contains("GameScene could not be built"));
    // 40 frames, longer than the 30 of a fade: a change of scene started in spite of the failure
    // would have shown by now.
    stepFrames(kFadeFrames + 10);
    EXPECT_EQ(stamina(), 35);
    EXPECT_NE(hangar(), nullptr);
    ASSERT_NE(front<ItemsBuyLayer>(), nullptr);
    // The failed start must leave the button usable, not locked and dimmed as after a successful
    // one.
    EXPECT_TRUE(startButton()->isEnabled());
    EXPECT_EQ(startButton()->getOpacity(), 255);
}

TEST_F(ItemShop, TooLittleStaminaOffersTheStaminaShopAndStaysPut) {
    // One stamina short of the 20 that a start costs, with just enough crystals for one refill.
    setWallet(19, 0, 30);
    profile()->gConfig_setLevelType(1);
    profile()->gConfig_setCurrentLevel(1);
    openItemShop();
    tapOnScreen(startButton());
    EXPECT_EQ(stamina(), 19);
    EXPECT_EQ(frontWindowText(), textOf(text_key::kNotTiLi));
    stepFrames(kSettleFrames);
    // The item shop is still on stage too, but it gets no taps until the window is gone.
    ASSERT_NE(front<WindowsLayer>(), nullptr) << "the window is in front of the shop";

    tapOnScreen(inFront("Button_ok"));
    stepFrames(kSettleFrames);
    ASSERT_NE(front<TiLiBuyLayer>(), nullptr);
    tapOnScreen(inFront("Button_buy"));
    // The refill costs all 30 crystals and fills the bar to 100.
    EXPECT_EQ(stamina(), 100);
    stepFrames(kSettleFrames);
    pressBack(); // "succ_tili"
    ASSERT_NE(front<ItemsBuyLayer>(), nullptr);
    EXPECT_TRUE(startButton()->isEnabled());
    EXPECT_NE(hangar(), nullptr);

    tapOnScreen(startButton());
    // The start now goes through and pays its 20: 100 - 20 = 80.
    EXPECT_EQ(stamina(), 80);
}

TEST_F(ItemShop, CloseAndTheBackKeyOnlyClose) {
    for (bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "back key" : "close button");
        // Enough for any item and for a start, so anything paid while closing would show.
        setWallet(60, 500, 500);
        // Taken anew in each round; the shop's holder has to go with it, whichever way it closes.
        const std::size_t holders = scene()->getChildrenCount();
        openItemShop();
        if (byKey) {
            pressBack();
        } else {
            tapOnScreen(inFront("Button_close"));
            stepFrames(kSettleFrames);
        }
        EXPECT_FALSE(onStage<ItemsBuyLayer>());
        EXPECT_EQ(ModalLayer::topModal(), nullptr);
        EXPECT_EQ(scene()->getChildrenCount(), holders);
        EXPECT_EQ(stamina(), 60);
        EXPECT_EQ(coins(), 500);
        EXPECT_EQ(crystals(), 500);
        EXPECT_NE(hangar(), nullptr);
    }
}

TEST_F(ItemShop, GuideStagesOneToThreePointAtTheStartButton) {
    struct Case {
        int stage;
        int step; // 0: none
    };
    // Stages 1 to 3 show steps 12 to 14. Stages 0 and 4 lie just outside that range and must show
    // none.
    for (const Case& c : {Case{1, 12}, Case{2, 13}, Case{3, 14}, Case{0, 0}, Case{4, 0}}) {
        SCOPED_TRACE(c.stage);
        profile()->gConfig_setNewuserguideType(c.stage);
        openItemShop();
        // With a step over the shop front<ItemsBuyLayer>() would give null, so the pointer kept by
        // openItemShop is used.
        ItemsBuyLayer* shop = _shop;
        EXPECT_EQ(screenprobe::guideStepShown(), c.step);
        if (c.step != 0) {
            // The talk is in front of the shop, and the back key leaves it be.
            pressBack();
            EXPECT_EQ(screenprobe::guideStepShown(), c.step);
            ASSERT_TRUE(screenprobe::runGuideTalk(*game));
            // The highlight is read after the talk has run to its end; the step then points at the
            // start button and the shop is in front again.
            EXPECT_EQ(screenprobe::guideHighlight()->getRect(), engine::Rect(330, 315, 420, 140));
            EXPECT_EQ(front<ItemsBuyLayer>(), shop);
        }
        // Taking the holder out removes the shop at once, without a fade, so the next stage opens
        // its own shop on an empty stage.
        shop->getParent()->removeFromParent(); // its holder
        stepFrames(1);
    }
}

} // namespace
