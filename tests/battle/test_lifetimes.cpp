// A whole battle, flown the way a level plays: enemies that fly off or are bombed into pick-ups,
// a missile, enemy and hero bullets, a boss warning and a boss that is shot down, the victory
// banner. What it makes is gone with it, three battles in a row, and a battle without faults
// writes nothing to the log unless debug lines are asked for.
#include "support/game/BattleWorld.h"

#include "battle/Bosses.h"
#include "battle/Bullet.h"
#include "battle/Enemyies.h"
#include "battle/GameControllers.h"
#include "battle/GameEntity.h"
#include "items/Items_Base.h"
#include "storage/EncryptValueInt.h"
#include "storage/LevelManager.h"
#include "vocabulary/Notifications.h"

#include "base/Log.h"
#include "base/Ref.h"
#include "core/NotificationCenter.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace battleworld;

namespace {

// Movement 1 (the fixture's) goes straight down and off; movement 2 dips 600 points and comes
// back every 2 s, so a boss stays in front of the hero's guns.
const char* const kActions =
    "{\"layers\":[{\"name\":\"1\",\"objects\":[{\"x\":0,\"y\":0,\"polyline\":"
    "[{\"x\":0,\"y\":0},{\"x\":0,\"y\":-3000}]}]},"
    "{\"name\":\"2\",\"objects\":[{\"x\":0,\"y\":0,\"polyline\":"
    "[{\"x\":0,\"y\":0},{\"x\":0,\"y\":-600},{\"x\":0,\"y\":0}]}]}]}";

struct Live {
    std::size_t entities, enemies, bosses, bullets, pickups;
    bool operator==(const Live& o) const {
        return entities == o.entities && enemies == o.enemies && bosses == o.bosses &&
               bullets == o.bullets && pickups == o.pickups;
    }
};

void PrintTo(const Live& l, std::ostream* os) {
    *os << "{entities " << l.entities << ", enemies " << l.enemies << ", bosses " << l.bosses
        << ", bullets " << l.bullets << ", pick-ups " << l.pickups << "}";
}

Live live() {
    return {GameEntity::liveCount(), Enemyies::liveCount(), Bosses::liveCount(),
            Bullet::liveCount(), Items_Base::liveCount()};
}

class Lifetimes : public BattleLayer {
protected:
    /// Wave 1: eight enemies beside the hero's column, one of each drop, and a missile, all
    /// coming after the fly-in; wave 2: a boss that one hit brings down.
    static std::string level() {
        Wave enemies{"1", {}};
        for (int i = 0; i < 8; ++i) {
            Placement p;
            p.y = std::to_string(200 + 10 * i);
            p.x = i % 2 ? "10" : "118";
            p.ItemsGrade = std::to_string(1 + i);
            enemies.placements.push_back(p);
        }
        Placement missile;
        missile.enemyID = "99";
        missile.y = "200";
        missile.x = "30";
        enemies.placements.push_back(missile);
        Placement boss;
        boss.enemyID = "51";
        boss.AIAction = "2";
        boss.Health = "1";
        return levelJson({enemies, Wave{"2", {boss}}});
    }

    /// Flies the level to the victory screen with one bomb spent on the first enemies.
    void playToVictory() {
        testsupport::writeFile(fixture.file("action.json"), kActions);
        testsupport::writeFile(fixture.file("wav01.json"), level());
        EncryptValueInt* bombs = EncryptValueInt::create();
        bombs->setValue(1);
        lm()->gConfig_setWuPinItems(bombs, 2);
        startBattle(1, 10);
        ASSERT_TRUE(
            stepUntil(10 * kFramesPerSecond, [] { return EnemyController::enemies.size() >= 3; }));
        engine::NotificationCenter::getInstance()->postNotification(kGameLayerItemsCostBaoDan);
        ASSERT_TRUE(stepUntil(5 * kFramesPerSecond, [] {
            return !EnemyController::_items_ShuiJing.empty();
        })) << "the bomb made no pick-up";
        ASSERT_TRUE(
            stepUntil(60 * kFramesPerSecond, [] { return runningScreen() == "GameWinScene"; }))
            << "phase " << lm()->battlePhase;
        step(2); // the old scene goes when the frame's autorelease pool drains
    }
};

TEST_F(Lifetimes, ThreeBattlesInARowLeaveNoLiveEntityBehind) {
    std::vector<std::size_t> refs;
    for (int battle = 1; battle <= 3; ++battle) {
        SCOPED_TRACE("battle " + std::to_string(battle));
        playToVictory();
        EXPECT_EQ(live(), (Live{0, 0, 0, 0, 0}));
        refs.push_back(engine::Ref::liveCount());
    }
    // The caches keep what the first battle loaded; each later battle gives back every engine
    // object it made.
    EXPECT_EQ(refs[1], refs[0]);
    EXPECT_EQ(refs[2], refs[0]);
}

TEST_F(Lifetimes, ABattleWithoutFaultsLogsOnlyWhenDebugLinesAreAskedFor) {
    {
        testsupport::LogCapture log;
        playToVictory();
        EXPECT_EQ(log.lines, std::vector<std::string>{});
    }
    testsupport::LogCapture log;
    engine::setDebugLogging(true);
    playToVictory();
    engine::setDebugLogging(false);
    EXPECT_TRUE(log.hasLine("debug: UIEffectLayer: boss warning over, the boss wave starts"));
    EXPECT_TRUE(log.contains("debug: AIActionManager: shake"));
    for (const std::string& line : log.lines) {
        EXPECT_EQ(line.rfind("debug: ", 0), 0u) << line;
    }
}

} // namespace
