// The battle state the level manager keeps: pause and resume over the live lists and the
// hero, the item-state flags and the dash's scroll step and background shift.
#include "battle/Bosses.h"
#include "battle/Enemyies.h"
#include "battle/GameControllers.h"
#include "battle/GameLayer.h"
#include "items/Items_BaoDan.h"
#include "storage/LevelManager.h"
#include "storage/LocalStorage.h"
#include "support/game/CollisionWorld.h"
#include "vocabulary/Notifications.h"

#include "actions/MoveBy.h"
#include "base/RefPtr.h"
#include "core/NotificationCenter.h"
#include "scene/Sprite.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// Every test gets a fresh data base file, main level 1 and observers that log each pause and
// resume post. The level manager is a shared singleton, so TearDown has to put back by hand the
// pointers and fields the tests change, or they would leak into the next test.
class StorageBattleStateTest : public CollisionWorld {
protected:
    void SetUp() override {
        // The store is switched before the base SetUp and the gConfig_ setters run, so whatever
        // they read or write falls on this test's own file.
        localStorageFree();
        localStorageInit(store.file("vantor.db3"));
        CollisionWorld::SetUp();
        manager->gConfig_setLevelType(1);
        manager->gConfig_setCurrentLevel(1);
        // The far and near strips of levels 1 to 10.
        std::filesystem::create_directories(assets.file("background/back_01"));
        // What the picture shows does not matter: the tests read the strips' pointers and
        // positions, so one existing image serves for both.
        const std::string picture = testsupport::readFile(assets.file("Planemodel/hero_blue.png"));
        testsupport::writeFile(assets.file("background/back_01/bg_level01_back_01.png"), picture);
        testsupport::writeFile(assets.file("background/back_01/bg_level01_middle_01.png"), picture);
        // The address of posted is the observer key that TearDown removes by. The line is captured
        // by copy because the loop's string is gone by the time a notification arrives.
        for (const char* name : {kGameLayerPauseTheLayer, kGameLayerResumeTheLayer}) {
            std::string line = std::string("post ") + name;
            engine::NotificationCenter::getInstance()->addObserver(
                &posted, name, [this, line](engine::Ref*) { posted.push_back(line); });
        }
    }
    void TearDown() override {
        // The callbacks hold this, so they must go before the fixture does; a later post would
        // otherwise write into a destroyed vector.
        engine::NotificationCenter::getInstance()->removeAllObservers(&posted);
        // The manager lets go of the layer before battleLayer drops its reference, so it is not
        // left pointing at a layer which that release may free.
        manager->setGamelayer(nullptr);
        manager->setPlayer(nullptr);
        battleLayer = nullptr;
        manager->isPaused = false;
        manager->dashActive = false;
        manager->scrollStep = 5;
        CollisionWorld::TearDown();
        localStorageFree();
    }
    // A gtest ASSERT cannot be used in a function that returns a value, so a failure is recorded
    // and null returned; callers assert on the result before going on.
    GameLayer* addBattleLayer() {
        GameLayer* battle = GameLayer::create();
        if (battle == nullptr) {
            ADD_FAILURE() << "the battle layer could not be made";
            return nullptr;
        }
        // Kept off stage: only its pointer and its strips are needed, not a running battle.
        battleLayer = battle;
        manager->setGamelayer(battle);
        return battle;
    }

    testsupport::TempDir store;
    // No parent holds the layer, so this reference is what keeps it alive while frames are
    // stepped.
    engine::RefPtr<GameLayer> battleLayer;
    LevelManager* manager = LevelManager::sharedLevelManager();
    std::vector<std::string> posted;
};

} // namespace

TEST_F(StorageBattleStateTest, PauseAndResumeReachEveryLiveObjectAndTheHero) {
    ASSERT_NE(addBattleLayer(), nullptr);
    TestHero* hero = addHero();
    ASSERT_NE(hero, nullptr);
    manager->setPlayer(hero);
    Enemyies* first = addEnemy(engine::Vec2(0, 300));
    Enemyies* second = addEnemy(engine::Vec2(100, 300));
    Bosses* boss = addBoss(engine::Vec2(0, 600));
    Items_BaoDan* bomb = Items_BaoDan::create(hero);
    ASSERT_TRUE(first && second && boss && bomb);
    layer->addChild(bomb);
    // The item is entered in the controller's list as well as the scene, because the pause works
    // over the live lists.
    EnemyController::_items_BaoDan.pushBack(bomb);
    first->runAction(engine::MoveBy::create(1.0f, engine::Vec2(0, -60)));
    std::vector<engine::Node*> objects = {first, second, boss, bomb, hero};

    manager->setPaused();
    EXPECT_TRUE(manager->isPaused);
    for (engine::Node* object : objects) {
        EXPECT_TRUE(object->isPaused());
    }
    // Half of a typical second's frames: the 60-point move would show by now if the pause had
    // missed the enemy's actions.
    stepFrames(30);
    EXPECT_FLOAT_EQ(first->getPositionY(), 300); // its action waits

    manager->setResume();
    EXPECT_FALSE(manager->isPaused);
    for (engine::Node* object : objects) {
        EXPECT_FALSE(object->isPaused());
    }
    stepFrames(30);
    // Only a lower y is asked for, so the check does not depend on how far the move has come.
    EXPECT_LT(first->getPositionY(), 300);
    // Comparing the whole list also proves that each notification was posted once, and the pause
    // first.
    EXPECT_EQ(posted, (std::vector<std::string>{"post GameLayer_pauseTheLayer",
                                                "post GameLayer_resumeTheLayer"}));
}

TEST_F(StorageBattleStateTest, PauseOutsideABattleDoesNothing) {
    Enemyies* enemy = addEnemy(engine::Vec2(0, 300));
    ASSERT_NE(enemy, nullptr);
    // No battle layer is registered here, so the call must leave the flag, the enemy and the
    // notifications untouched.
    manager->setPaused();
    EXPECT_FALSE(manager->isPaused);
    EXPECT_FALSE(enemy->isPaused());
    manager->setResume();
    EXPECT_FALSE(manager->isPaused);
    EXPECT_TRUE(posted.empty());
}

// The registered hero can be freed while the battle goes on (a test, a later screen): the
// level manager then reads null instead of the freed hero.
TEST_F(StorageBattleStateTest, AFreedHeroIsForgottenAndThePauseStillReachesTheBattle) {
    ASSERT_NE(addBattleLayer(), nullptr);
    TestHero* hero = addHero();
    ASSERT_NE(hero, nullptr);
    manager->setPlayer(hero);
    Enemyies* enemy = addEnemy(engine::Vec2(0, 300));
    ASSERT_NE(enemy, nullptr);
    hero->removeFromParent();
    // One frame is run so that references held until the end of a frame are gone before the
    // manager is asked for the hero.
    stepFrames(1);
    EXPECT_EQ(manager->getPlayer(), nullptr);
    manager->setPaused();
    EXPECT_TRUE(manager->isPaused);
    EXPECT_TRUE(enemy->isPaused());
    manager->setResume();
    EXPECT_FALSE(enemy->isPaused());
    EXPECT_EQ(posted, (std::vector<std::string>{"post GameLayer_pauseTheLayer",
                                                "post GameLayer_resumeTheLayer"}));
}

TEST_F(StorageBattleStateTest, EachItemStateRaisesAndClearsOnlyItsFlag) {
    LevelManager& m = *manager;
    struct Case {
        const char* name;
        std::function<void()> raise;
        std::function<void()> clear;
        // Points into the manager itself, so a row can reset and read its flag without a setter.
        bool* flag;
    };
    const std::vector<Case> cases = {
        {"bomb", [&] { m.setState_BaoDan(); }, [&] { m.setState_BaoDan_False(); }, &m.bombActive},
        {"ring", [&] { m.setState_BaoHuQuan(); }, [&] { m.setState_BaoHuQuan_False(); },
         &m.ringActive},
        {"fire power", [&] { m.setState_JiHuo(); }, [&] { m.setState_JiHuo_False(); },
         &m.firePowerActive},
        {"dash", [&] { m.setState_ChongCi(); }, [&] { m.setState_ChongCi_False(); }, &m.dashActive},
    };
    // Rows are taken by reference because the check below tells them apart by address; copies
    // would never match.
    for (const Case& c : cases) {
        // All four flags start false, so a true one after the raise can only come from this row's
        // call.
        for (const Case& other : cases) {
            *other.flag = false;
        }
        c.raise();
        for (const Case& other : cases) {
            EXPECT_EQ(*other.flag, &other == &c) << c.name << " raised, " << other.name;
        }
        c.clear();
        EXPECT_FALSE(*c.flag) << c.name;
    }
    // The dash row has moved the step up and back again by now, here without a battle layer and so
    // without strips to shift.
    EXPECT_EQ(m.scrollStep, 5);
}

TEST_F(StorageBattleStateTest, DashChangesTheScrollStepAndShiftsTheFarStrips) {
    GameLayer* battle = addBattleLayer();
    ASSERT_NE(battle, nullptr);
    engine::Sprite* far[2] = {battle->getBackStrip(0), battle->getBackStrip(1)};
    engine::Sprite* nearStrip = battle->getMiddleStrip(0);
    ASSERT_TRUE(far[0] && far[1] && nearStrip);
    // The start positions are kept because the shifts are checked relative to them, whatever the
    // layout chose.
    float farY[2] = {far[0]->getPositionY(), far[1]->getPositionY()};
    float nearY = nearStrip->getPositionY();
    manager->scrollStep = 5;

    // The step goes from 5 to 15 first and the strips then move by the new value: a strip at y 0
    // would now be at -15.
    manager->setState_ChongCi();
    EXPECT_TRUE(manager->dashActive);
    EXPECT_EQ(manager->scrollStep, 15);
    EXPECT_FLOAT_EQ(far[0]->getPositionY(), farY[0] - 15);
    EXPECT_FLOAT_EQ(far[1]->getPositionY(), farY[1] - 15);

    manager->setState_ChongCi_False();
    EXPECT_FALSE(manager->dashActive);
    EXPECT_EQ(manager->scrollStep, 5);
    // Up by the new step: the strips end 10 points lower than they started.
    EXPECT_FLOAT_EQ(far[0]->getPositionY(), farY[0] - 10);
    EXPECT_FLOAT_EQ(far[1]->getPositionY(), farY[1] - 10);
    // The dash shifts only the far strips; the near one has to be where it began after both calls.
    EXPECT_FLOAT_EQ(nearStrip->getPositionY(), nearY);
}
