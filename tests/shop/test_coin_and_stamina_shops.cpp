/*
 * Buys in the coin shop and the stamina shop and checks the wallet, the message window and the
 * clean-up afterwards. Each case sets the wallet in the real profile, opens the shop from the
 * hangar's top bar, taps a buy button and compares balances and text. A purchase or a refusal
 * closes the shop and leaves a message window, which the back key then removes. Cases run one
 * after another in the same hangar, so each has to leave no pop-up behind for the next.
 */
#include "shop/ShopLaunch.h"

#include "shop/CoinBuyLayer.h"
#include "shop/TiLiBuyLayer.h"
#include "vocabulary/TextKeys.h"

#include "ui/ActionManagerEx.h"
#include "ui/Button.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

using CoinShop = ShopLaunch;
using StaminaShop = ShopLaunch;

TEST_F(CoinShop, EachRowTradesItsCrystalsForCoinsOrRefusesAndTheShopClosesEitherWay) {
    struct Case {
        const char* row;
        int crystals;
        int coins;
        int crystalsAfter;
        int coinsAfter;
        const char* key;
    };
    // Row 1 trades 10 crystals for 100 coins: 5 coins become 105, while 9 crystals are refused and
    // nothing changes. Row 2 takes 150 for 2000, row 4 takes 1000 for 20000. In the last case
    // 20000 coins no longer fit, so the balance ends at INT_MAX, but the full 1000 crystals are
    // still paid.
    const Case cases[] = {
        {"Image_list01", 10, 5, 0, 105, text_key::kSuccCoin},
        {"Image_list01", 9, 5, 9, 5, text_key::kNotCrystal},
        {"Image_list02", 151, 0, 1, 2000, text_key::kSuccCoin},
        {"Image_list03", 499, 7, 499, 7, text_key::kNotCrystal},
        {"Image_list04", 1000, 0, 0, 20000, text_key::kSuccCoin},
        // The profile stops at the top instead of wrapping round.
        {"Image_list04", 2000, INT_MAX - 50, 1000, INT_MAX, text_key::kSuccCoin},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.row) + " with " + std::to_string(c.crystals) + " crystals");
        setWallet(40, c.coins, c.crystals);
        // Each pop-up brings its own holder into the scene; the count is compared after both have
        // closed, so a holder left behind shows up.
        const std::size_t holders = scene()->getChildrenCount();
        openFromTopBar("Button_addCoins");
        ASSERT_NE(front<CoinBuyLayer>(), nullptr);
        audio->clear();

        tapOnScreen(inFront(c.row, "Button_buy"));
        EXPECT_EQ(crystals(), c.crystalsAfter);
        EXPECT_EQ(coins(), c.coinsAfter);
        EXPECT_EQ(frontWindowText(), textOf(c.key));
        EXPECT_TRUE(played("music/effect_click.mp3")) << "closed as by its close button";
        // The message window is already in front while the shop is still fading out, so the shop
        // is looked for only after the fade.
        stepFrames(kSettleFrames);
        EXPECT_FALSE(onStage<CoinBuyLayer>());

        pressBack(); // the message window
        EXPECT_EQ(ModalLayer::topModal(), nullptr);
        EXPECT_EQ(scene()->getChildrenCount(), holders) << "the holders went with their pop-ups";
        // The top bar shows the new balance at its next refresh.
        stepFrames(61);
        EXPECT_EQ(screenprobe::text("Label_coins"), std::to_string(c.coinsAfter));
    }
}

TEST_F(CoinShop, RowsCarryTheirTagsAndTheCloseButtonAndTheBackKeyCloseIt) {
    openFromTopBar("Button_addCoins");
    for (int row = 1; row <= 4; ++row) {
        auto* buy = inFront("Image_list0" + std::to_string(row), "Button_buy");
        ASSERT_NE(buy, nullptr);
        EXPECT_EQ(buy->getTag(), 1000 + row);
    }
    // Enough for every row tried above, so a purchase made by mistake while closing would show in
    // the balances.
    setWallet(40, 0, 5000);
    tapOnScreen(inFront("Button_close"));
    stepFrames(kSettleFrames);
    EXPECT_FALSE(onStage<CoinBuyLayer>());

    openFromTopBar("Button_addCoins");
    ASSERT_NE(front<CoinBuyLayer>(), nullptr);
    pressBack();
    EXPECT_FALSE(onStage<CoinBuyLayer>());
    EXPECT_EQ(ModalLayer::topModal(), nullptr) << "no window: closing buys nothing";
    EXPECT_EQ(crystals(), 5000);
    EXPECT_EQ(coins(), 0);
}

TEST_F(StaminaShop, FillsTheBarForThirtyCrystalsUnlessItIsFull) {
    struct Case {
        int stamina;
        int crystals;
        int staminaAfter;
        int crystalsAfter;
        const char* key;
    };
    // A refill costs 30 crystals and fills to 100 whatever is missing: 99 with 30 crystals gives
    // 100 and 0, and 0 with 31 gives 100 and 1. One crystal short, 29, changes nothing.
    const Case cases[] = {
        {100, 50, 100, 50, text_key::kFullTiLi},
        {99, 30, 100, 0, text_key::kSuccTiLi},
        {0, 31, 100, 1, text_key::kSuccTiLi},
        {99, 29, 99, 29, text_key::kNotCrystal},
        // Above the cap (set without it) is full too: paying would lower it.
        {150, 50, 150, 50, text_key::kFullTiLi},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stamina) + " stamina, " + std::to_string(c.crystals) +
                     " crystals");
        setWallet(c.stamina, 0, c.crystals);
        openFromTopBar("Button_addTiLi");
        ASSERT_NE(front<TiLiBuyLayer>(), nullptr);
        EXPECT_EQ(screenprobe::text("Label_itemValue"), "30");

        tapOnScreen(inFront("Button_buy"));
        EXPECT_EQ(stamina(), c.staminaAfter);
        EXPECT_EQ(crystals(), c.crystalsAfter);
        EXPECT_EQ(frontWindowText(), textOf(c.key));
        stepFrames(kSettleFrames);
        EXPECT_FALSE(onStage<TiLiBuyLayer>());
        pressBack();
        EXPECT_EQ(ModalLayer::topModal(), nullptr);
    }
}

TEST_F(StaminaShop, ItsOpeningAnimationPlaysAndGoesWithItAndTheBackKeyClosesIt) {
    openFromTopBar("Button_addTiLi");
    auto* animations = engine::ui::ActionManagerEx::getInstance();
    engine::ui::ActionObject* opening =
        animations->getActionByName("TiLiBuyUIXLayer.json", "Animation0");
    // Null when the layout brought no such animation; the next line needs it.
    ASSERT_NE(opening, nullptr);
    EXPECT_TRUE(opening->isPlaying());
    // Below full and able to pay, so a purchase made by mistake would change both numbers.
    setWallet(80, 0, 500);
    pressBack();
    EXPECT_FALSE(onStage<TiLiBuyLayer>());
    // The animations registered for this layout go with the shop, so the pointer fetched above
    // must not be used from here on.
    EXPECT_EQ(animations->getActionCount("TiLiBuyUIXLayer.json"), 0u);
    EXPECT_EQ(stamina(), 80);
    EXPECT_EQ(crystals(), 500);
}

} // namespace
