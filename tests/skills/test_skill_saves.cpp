// What a skill use stores: the stock it spends and the use counter are one player action, so
// the file gets both or neither.
#include "support/game/BattleWorld.h"

#include "battle/GameLayer.h"
#include "skills/SkillButtonBase.h"
#include "storage/EncryptValueInt.h"
#include "storage/LevelManager.h"
#include "storage/StockKinds.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

using namespace battleworld;

namespace {

constexpr int kDashButton = 3;
constexpr int kDashUses = 3;

class SkillSaves : public BattleLayer {
protected:
    void startWithDashes(int dashes) {
        testsupport::writeFile(fixture.file("wav01.json"),
                               levelJson({{"1", {Placement{"1", "100000"}}}}));
        EncryptValueInt* cell = EncryptValueInt::create();
        cell->setValue(dashes);
        lm()->gConfig_setWuPinItems(cell, stock_kind::kDash);
        startBattle(1, 10);
        step(3 * kFramesPerSecond); // the fly-in
    }

    // A refusal of one key's writes by the file, as a full disk would refuse them.
    void refuseWritesOf(const std::string& key) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(writable.file("vantor.db3").c_str(), &db), SQLITE_OK);
        std::string sql = "CREATE TRIGGER refuse BEFORE INSERT ON data WHEN NEW.key='" + key +
                          "' BEGIN SELECT RAISE(ABORT, 'disk full'); END;";
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }

    static int stored(int kind) { return lm()->gConfig_returnWuPinItems(kind)->getValue(); }
    static int dashUses() { return lm()->gConfig_returnItemsUsed(kDashUses)->getValue(); }
};

} // namespace

// The dash writes three values: its stock, its use counter and the bomb it credits.
TEST_F(SkillSaves, ADashWhoseCounterCannotBeStoredStoresNothing) {
    startWithDashes(2);
    const int bombs = stored(stock_kind::kBomb);
    const int uses = dashUses();
    refuseWritesOf("item03_used");
    testsupport::LogCapture log;
    ASSERT_NE(layer->getSkillButton(kDashButton), nullptr);
    ASSERT_TRUE(layer->getSkillButton(kDashButton)->press());
    EXPECT_TRUE(log.contains("a transaction failed"));
    EXPECT_EQ(stored(stock_kind::kDash), 2);
    EXPECT_EQ(stored(stock_kind::kBomb), bombs);
    EXPECT_EQ(dashUses(), uses);
}
