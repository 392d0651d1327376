// The one prize function of the club, the sign-in and the chest window: each kind lands in its
// stock or currency, stamina never above 100, gift boxes one of each, unknown kinds nothing.
#include "support/game/StoredRows.h"
#include "support/game/TitleLaunch.h"

#include "shop/Prizes.h"
#include "storage/EncryptValueInt.h"
#include "storage/LevelManager.h"
#include "storage/StockKinds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

LevelManager* profile() {
    return LevelManager::sharedLevelManager();
}

int stock(int kind) {
    return profile()->gConfig_returnWuPinItems(kind)->getValue();
}

class Prizes : public TitleLaunch {};

TEST_F(Prizes, EachKindLandsInItsStockOrCurrency) {
    struct Case {
        int kind;
        int amount;
        // Captureless lambdas convert to this plain function pointer, so each row brings its own
        // way of reading the balance it should change.
        int (*read)();
        int expectedGain;
    };
    const Case cases[] = {
        {prize::kCrystals, 30, [] { return profile()->gConfig_returnCrystal()->getValue(); }, 30},
        {prize::kCoins, 1000, [] { return profile()->gConfig_returnCoin()->getValue(); }, 1000},
        {stock_kind::kBomb, 2, [] { return stock(stock_kind::kBomb); }, 2},
        {stock_kind::kLastMaterial, 3, [] { return stock(stock_kind::kLastMaterial); }, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // The gain is measured from the value just before the grant, so the case does not depend
        // on what the profile already holds.
        const int before = c.read();
        EXPECT_TRUE(prize::grant(c.kind, c.amount));
        EXPECT_EQ(c.read(), before + c.expectedGain);
    }
}

TEST_F(Prizes, StaminaStopsAtAFullBarAndGiftBoxesGiveOneOfEach) {
    EncryptValueInt* cell = EncryptValueInt::create();
    // Starting at 60, a plain addition of 100 would give 160; reading 100 shows that the cap was
    // applied.
    cell->setValue(60);
    profile()->gConfig_setTiLi(cell);
    EXPECT_TRUE(prize::grant(prize::kStamina, 100));
    EXPECT_EQ(profile()->gConfig_returnTiLi()->getValue(), 100);

    // Stocks from before either box is opened, stored at kind minus the first kind of the range.
    // Two item boxes must then add 2 to every item, and three material boxes 3 to every material.
    std::vector<int> items, materials;
    for (int k = stock_kind::kFirstItem; k <= stock_kind::kLastItem; ++k) {
        items.push_back(stock(k));
    }
    for (int k = stock_kind::kFirstMaterial; k <= stock_kind::kLastMaterial; ++k) {
        materials.push_back(stock(k));
    }
    EXPECT_TRUE(prize::grant(prize::kItemGiftBox, 2));
    EXPECT_TRUE(prize::grant(prize::kMaterialGiftBox, 3));
    for (int k = stock_kind::kFirstItem; k <= stock_kind::kLastItem; ++k) {
        EXPECT_EQ(stock(k), items[static_cast<std::size_t>(k - stock_kind::kFirstItem)] + 2);
    }
    for (int k = stock_kind::kFirstMaterial; k <= stock_kind::kLastMaterial; ++k) {
        EXPECT_EQ(stock(k),
                  materials[static_cast<std::size_t>(k - stock_kind::kFirstMaterial)] + 3);
    }
}

TEST_F(Prizes, AnUnknownKindOrAnAmountBelowOneGrantsNothing) {
    // Comparing the stored rows before and after catches a refused grant that still wrote to
    // another row, not just a change in coins.
    const std::vector<std::string> before = testsupport::storedRows(writable.file("vantor.db3"));
    for (int kind : {0, 6, 10, 15, 100, 106, -1}) {
        SCOPED_TRACE(kind);
        EXPECT_FALSE(prize::grant(kind, 1));
    }
    // A known kind is refused too when the amount is below one; simply adding -50 would take coins
    // away.
    EXPECT_FALSE(prize::grant(prize::kCoins, 0));
    EXPECT_FALSE(prize::grant(prize::kCoins, -50));
    EXPECT_EQ(testsupport::storedRows(writable.file("vantor.db3")), before);
}

} // namespace
