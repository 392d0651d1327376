/*
 * Checks how level data becomes motion and fire: movement layers turn into repeating path actions,
 * bullet layers into timed shots, and the fixed missile dive and exit flight are followed to their
 * last frame. The helpers build layers from strings, as the converters expect them, with the layer
 * name giving the duration in seconds. Firing tests spawn an enemy through its controller, run the
 * pattern on it and step frames, noting which frame adds which bullet. Controllers are shared
 * state, so a test that runs several cases must clear them and set them up again in between.
 */
#include "support/game/EntitiesWorld.h"

#include "battle/AIActionManager.h"
#include "battle/AIBulletManager.h"
#include "battle/Bullet.h"
#include "battle/Enemyies.h"
#include "battle/GameControllers.h"
#include "battle/MovementActions.h"
#include "storage/LevelRecords.h"

#include "support/LogCapture.h"

#include "actions/Action.h"
#include "base/Random.h"
#include "scene/Layer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Builds a layer with a single path. Names and coordinates stay strings and are not checked here,
// so a test can pass in text that is not a number.
info_LayersNode_Action movementLayer(const std::string& name,
                                     const std::vector<std::pair<std::string, std::string>>& path) {
    info_LayersNode_Action layer;
    layer.name = name;
    std::vector<info_Node_Action> points;
    for (const auto& point : path) {
        points.push_back({point.first, point.second});
    }
    layer.objects = {{points}};
    return layer;
}

info_bulletLayersNode pattern(const std::string& name,
                              const std::vector<std::pair<std::string, std::string>>& points) {
    info_bulletLayersNode layer;
    layer.name = name;
    for (const auto& point : points) {
        layer.objects.push_back({point.first, point.second});
    }
    return layer;
}

// The smallest turn from heading `a` to heading `b`, in degrees.
float turnBetween(float a, float b) {
    // remainder rounds to the nearest full turn and gives a result from -180 to 180, so equal
    // headings written differently compare as equal: from 90 to -270 is -360, which becomes 0.
    return std::remainder(b - a, 360.0f);
}

class EntitiesPatterns : public EntitiesWorld {
protected:
    // Spawning goes through the controller, so the enemy is registered as in a battle. On failure
    // the test is marked as failed but goes on, and null comes back, so callers must check the
    // pointer before using it.
    Enemyies* addShooter(const Vec2& position, float attack = 33, int bulletType = 1) {
        Enemyies* enemy = EnemyController::spawnEnemy(1, 1);
        if (!enemy) {
            ADD_FAILURE() << "the enemy fixture did not load";
            return nullptr;
        }
        enemy->setPosition(position);
        enemy->setAttack(attack);
        enemy->setBulletType(bulletType);
        return enemy;
    }

    // One bullet that appeared, with the frame it appeared in (1 = the first stepped frame).
    struct Shot {
        int frame;
        // Not owned. The pointer is good only while the bullet lives, so it must be read before
        // the controllers are cleared.
        Bullet* bullet;
    };

    // Steps `frames` frames and records each enemy bullet the frame it appears in.
    std::vector<Shot> fire(int frames) {
        std::vector<Shot> shots;
        for (int frame = 1; frame <= frames; ++frame) {
            // New bullets are found by position: everything past the old size has just been added.
            // This relies on bullets being appended and on none leaving the list during the step,
            // since a removal would shift the indices.
            std::size_t before = BulletController::enemyBullets.size();
            stepFrames(1);
            for (std::size_t i = before; i < BulletController::enemyBullets.size(); ++i) {
                shots.push_back({frame, BulletController::enemyBullets.at(i)});
            }
        }
        return shots;
    }
};

using EntitiesMovement = EntitiesPatterns;
using EntitiesFixedActions = EntitiesPatterns;

// --- Movement paths --------------------------------------------------------------------------

TEST_F(EntitiesMovement, FourSecondPathMovesThroughItsOffsetsAndRolls) {
    // Four points make three segments, so 4 s gives 80 frames to each. Points are offsets from
    // where the craft starts: from (100, 200) the second point, (300, -600), leads to (400, -400).
    // The roll is a fifth of the sideways step, 300 / 5 = 60 degrees.
    RefVector<Action> actions = actionNodePlay(
        {movementLayer("4", {{"0", "0"}, {"300", "-600"}, {"0", "-1200"}, {"-300", "-1800"}})});
    ASSERT_EQ(actions.size(), 1u);
    Node* craft = Node::create();
    craft->setPosition(100, 200);
    layer->addChild(craft);
    craft->runAction(actions.at(0)->clone());

    struct Mark {
        int frames; // from the start, 80 frames a segment
        Vec2 position;
        float roll;
    };
    // +60 degrees over the first segment, then -60 and -60; the second run starts at the end
    // of the first and adds its rolls on top.
    const std::vector<Mark> marks = {{40, {-1, -1}, 30},     {80, {400, -400}, 60},
                                     {160, {100, -1000}, 0}, {240, {-200, -1600}, -60},
                                     {320, {100, -2200}, 0}, {480, {-500, -3400}, -120}};
    int done = 0;
    for (const Mark& mark : marks) {
        SCOPED_TRACE("frame " + std::to_string(mark.frames));
        // The marks count frames from the start, so only the difference is stepped. They must stay
        // in rising order.
        stepFrames(mark.frames - done);
        done = mark.frames;
        // An x of -1 in the table means that the position is not compared at that mark. Frame 40
        // lies in the middle of a segment, and there only the roll, halfway to 60, is checked.
        if (mark.position.x != -1) {
            EXPECT_NEAR(craft->getPositionX(), mark.position.x, 0.05f);
            EXPECT_NEAR(craft->getPositionY(), mark.position.y, 0.05f);
        }
        EXPECT_NEAR(craft->getRotation3D().y, mark.roll, 0.05f);
        EXPECT_FLOAT_EQ(craft->getRotation3D().x, 0);
        EXPECT_FLOAT_EQ(craft->getRotation3D().z, 0);
    }
}

TEST_F(EntitiesMovement, BadLayersKeepTheirSlotAndNeverHang) {
    info_LayersNode_Action noPaths;
    noPaths.name = "3";
    info_LayersNode_Action emptyPath = movementLayer("2", {});
    testsupport::LogCapture log;
    RefVector<Action> actions =
        actionNodePlay({movementLayer("2", {{"50", "60"}}), noPaths, emptyPath,
                        movementLayer("fast", {{"0", "0"}, {"100", "0"}}),
                        movementLayer("1", {{"x", "0"}, {"10", "y"}}),
                        movementLayer("-3", {{"0", "0"}, {"0", "10"}})});
    // Levels refer to movement layers by number, so a layer that cannot be used still has to yield
    // an action. Dropping one would shift the layers after it.
    ASSERT_EQ(actions.size(), 6u) << "the numbering of later layers is kept";
    EXPECT_TRUE(log.contains("\"fast\""));
    EXPECT_TRUE(log.contains("has no points"));

    std::vector<Node*> crafts;
    for (std::size_t i = 0; i < actions.size(); ++i) {
        Node* craft = Node::create();
        craft->setPosition(10, 20);
        layer->addChild(craft);
        craft->runAction(actions.at(i)->clone());
        crafts.push_back(craft);
    }
    stepFrames(90);
    // One point: the craft holds still on it (start + offset) for the whole duration.
    EXPECT_NEAR(crafts[0]->getPositionX(), 60, 1e-3f);
    EXPECT_NEAR(crafts[0]->getPositionY(), 80, 1e-3f);
    // A layer without paths and a path without points both leave the craft where it was placed.
    EXPECT_EQ(crafts[1]->getPosition(), Vec2(10, 20));
    EXPECT_EQ(crafts[2]->getPosition(), Vec2(10, 20));
    for (Node* craft : crafts) {
        EXPECT_EQ(craft->getNumberOfRunningActions(), 1u) << "every path repeats for ever";
    }
}

TEST_F(EntitiesMovement, BankingSequenceRollsAFifthOfEachSidewaysStep) {
    // The values after the first are sideways steps, not positions, and the 2 s are shared equally
    // between them. The first second rolls 100 / 5 = 20 degrees, the next -50 / 5 = -10, which
    // leaves 10.
    ActionInterval* banking = createWithVector({0, 100, -50}, 2);
    ASSERT_NE(banking, nullptr);
    EXPECT_FLOAT_EQ(banking->getDuration(), 2);
    Node* craft = Node::create();
    layer->addChild(craft);
    craft->runAction(banking);
    stepFrames(60);
    EXPECT_NEAR(craft->getRotation3D().y, 20, 1e-3f);
    stepFrames(60);
    EXPECT_NEAR(craft->getRotation3D().y, 10, 1e-3f);
    EXPECT_EQ(craft->getNumberOfRunningActions(), 0u);
}

// --- Firing patterns -------------------------------------------------------------------------

TEST_F(EntitiesPatterns, PointsFireByTheirDistanceFromTheOrigin) {
    struct Expected {
        float seconds;
        Vec2 velocity;
        float rotation;
    };
    struct Case {
        const char* name;
        info_bulletLayersNode pattern;
        std::vector<Expected> shots;
    };
    // Bullets fly at 1000 points per second along the point's direction with y turned over: (30,
    // -40) has length 50 and gives (600, 800). A point at the origin has no direction and fires to
    // the right.
    const Vec2 down(0, -1000);
    const std::vector<Case> cases = {
        {"three points down the screen",
         pattern("2", {{"0", "100"}, {"0", "50"}, {"0", "25"}}),
         {{0, down, 180}, {1, down, 180}, {1.5f, down, 180}}},
        {"a point at the origin fires right at the end",
         pattern("1.5", {{"0", "80"}, {"0", "0"}}),
         {{0, down, 180}, {1.5f, {1000, 0}, -270}}},
        {"right and left at once",
         pattern("3", {{"100", "0"}, {"-100", "0"}}),
         {{0, {1000, 0}, -270}, {0, {-1000, 0}, -90}}},
        {"one point fires at once", pattern("9", {{"30", "-40"}}), {{0, {600, 800}, 36.87f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Enemyies* enemy = addShooter(Vec2(-200, 400));
        ASSERT_NE(enemy, nullptr);
        enemy->runAction(AIBulletManager::create(enemy)->fireAction(c.pattern));
        // 150 frames are 2.5 s, longer than the latest shot, so a surplus shot would be noticed.
        // The patterns named 3 and 9 must be over by then too, since their points are all due at
        // once and the rest of the named time is not waited out.
        std::vector<Shot> shots = fire(150);
        ASSERT_EQ(shots.size(), c.shots.size());
        for (std::size_t i = 0; i < shots.size(); ++i) {
            SCOPED_TRACE("shot " + std::to_string(i));
            const Expected& want = c.shots[i];
            // A shot due at t seconds comes in the first frame whose end reaches t.
            int frame = std::max(1, static_cast<int>(std::ceil(want.seconds * 60 - 1e-3)));
            // The wait follows from the distance compared with the first point: 25 against 100 in
            // a 2 s pattern is due at 1.5 s, frame 90. The small amount subtracted stops rounding
            // from making that 91, and a shot due at 0 s is raised to frame 1, the first that fire
            // counts.
            EXPECT_EQ(shots[i].frame, frame);
            Bullet* bullet = shots[i].bullet;
            EXPECT_NEAR(bullet->getVector().x, want.velocity.x, 1e-2f);
            EXPECT_NEAR(bullet->getVector().y, want.velocity.y, 1e-2f);
            EXPECT_NEAR(turnBetween(bullet->getRotation(), want.rotation), 0, 1e-2f);
            EXPECT_EQ(bullet->getPosition(), Vec2(-200, 400));
            EXPECT_FLOAT_EQ(bullet->getDamage(), 33) << "the owner's attack";
            EXPECT_FLOAT_EQ(bullet->getScale(), 3);
            EXPECT_EQ(bullet->getBulletType(), 1);
        }
        EXPECT_EQ(enemy->getNumberOfRunningActions(), 0u) << "an enemy's pattern runs once";
        // Removes this case's enemy and bullets. Clearing also detaches the controllers from the
        // layer, so both need init again before the next case can spawn anything.
        GameController::clearAll();
        BulletController::init(layer);
        EnemyController::init(layer);
    }
}

TEST_F(EntitiesPatterns, BrokenPatternsFireNothingOrFireAtOnce) {
    Enemyies* enemy = addShooter(Vec2(0, 0));
    ASSERT_NE(enemy, nullptr);
    // A manager lives until the end of its frame; each pattern gets its own, as in a battle.
    auto firing = [enemy](const info_bulletLayersNode& layer) {
        return AIBulletManager::create(enemy)->fireAction(layer);
    };

    FiniteTimeAction* empty = firing(pattern("2", {}));
    ASSERT_NE(empty, nullptr);
    EXPECT_FLOAT_EQ(empty->getDuration(), 0);
    enemy->runAction(empty);
    EXPECT_TRUE(fire(5).empty());

    testsupport::LogCapture log;
    FiniteTimeAction* unnamed = firing(pattern("soon", {{"0", "10"}, {"0", "5"}}));
    EXPECT_TRUE(log.contains("\"soon\""));
    // A name that is not a number is logged and treated as no time at all, so both points fire in
    // the first frame.
    EXPECT_FLOAT_EQ(unnamed->getDuration(), 0);
    enemy->runAction(unnamed);
    std::vector<Shot> shots = fire(2);
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots[1].frame, 1);

    // Every point at the origin: all fire at the end, none waits a broken time.
    FiniteTimeAction* allAtOrigin = firing(pattern("1", {{"0", "0"}, {"0", "0"}}));
    EXPECT_FLOAT_EQ(allAtOrigin->getDuration(), 1);
    enemy->runAction(allAtOrigin);
    // One frame more than the 60 that make up the second, so that a shot arriving late would show
    // up as frame 61.
    shots = fire(61);
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots[0].frame, 60);
    EXPECT_EQ(shots[1].frame, 60);

    // Points out of order never wait a negative time.
    FiniteTimeAction* unsorted = firing(pattern("2", {{"0", "50"}, {"0", "100"}}));
    // The first point sets the scale, so the second, twice as far out, would come to -2 s. The
    // wait is held at zero and both bullets appear in the first frame.
    EXPECT_FLOAT_EQ(unsorted->getDuration(), 0);
    enemy->runAction(unsorted);
    EXPECT_EQ(fire(1).size(), 2u);

    AIBulletManager::shootType01(nullptr, Vec2(0, 1));
    enemy->setBulletType(42); // no picture: the shot is skipped
    AIBulletManager::shootType01(enemy, Vec2(0, 1));
    EXPECT_TRUE(fire(1).empty());
}

TEST_F(EntitiesPatterns, SequenceKeepsItsOwnerAfterTheManagerIsGone) {
    Enemyies* enemy = addShooter(Vec2(5, 6), 12);
    ASSERT_NE(enemy, nullptr);
    FiniteTimeAction* firing = nullptr;
    {
        AIBulletManager* manager = AIBulletManager::create(enemy);
        firing = manager->fireAction(pattern("1", {{"0", "10"}, {"0", "5"}}));
        enemy->runAction(firing);
    }
    // This step also fires the first shot, before fire starts counting, which is why just one shot
    // is recorded below.
    stepFrames(1); // the autorelease pool drains: the manager is gone
    std::vector<Shot> shots = fire(30);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].frame, 29); // 0.5 s after the start, one frame already stepped
    EXPECT_FLOAT_EQ(shots[0].bullet->getDamage(), 12);
}

// --- Fixed actions ---------------------------------------------------------------------------

TEST_F(EntitiesFixedActions, MissileDiveCrossesInOneSecondAndSpinsForTen) {
    Node* missile = Node::create();
    missile->setPosition(40, 1000);
    layer->addChild(missile);
    missile->runAction(AIActionManager::sharedAIActionManager()->returnAction_DaoDan(3));
    stepFrames(30);
    EXPECT_NEAR(missile->getPositionY(), -250, 1e-2f);
    EXPECT_NEAR(missile->getRotation3D().y, 360, 1e-2f);
    stepFrames(30);
    EXPECT_NEAR(missile->getPositionY(), -1500, 1e-2f);
    EXPECT_FLOAT_EQ(missile->getPositionX(), 40);
    // The dive ends after 1 s but the spin goes on at 720 degrees per second. This step reaches
    // frame 599, one short of 10 s, so the action must still be running; the next frame ends it at
    // 7200 degrees.
    stepFrames(539);
    EXPECT_EQ(missile->getNumberOfRunningActions(), 1u);
    stepFrames(1);
    EXPECT_EQ(missile->getNumberOfRunningActions(), 0u);
    EXPECT_NEAR(missile->getRotation3D().y, 7200, 1e-2f);
    EXPECT_NEAR(missile->getPositionY(), -1500, 1e-2f);
}

TEST_F(EntitiesFixedActions, ExitFlightDipsThenLeavesOffTheTopWithARandomRoll) {
    for (long seed : {1L, 5L, 11L}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        random::seed(seed);
        // Makes the draw ahead of the action and then seeds again, so that the action gets the
        // same value. A draw of 0.5 means a final roll of 30 degrees. The roll must stay the first
        // random value the action takes.
        const float roll = static_cast<float>(60 * random::nextUnit());
        random::seed(seed);
        Node* hero = Node::create();
        hero->setPosition(120, -300);
        layer->addChild(hero);
        hero->runAction(AIActionManager::sharedAIActionManager()->playerWinAction());
        stepFrames(6);
        EXPECT_FLOAT_EQ(hero->getPositionY(), -300) << "waits 0.1 s";
        stepFrames(30);
        EXPECT_NEAR(hero->getPositionY(), -400, 1e-2f) << "the dip ends 100 points lower";
        EXPECT_NEAR(hero->getPositionX(), 120, 1e-2f);
        // After the 6 frames of waiting and 30 of dipping, the climb takes 3 s, or 180 frames.
        // Stopping one frame early shows that the flight does not end before frame 216.
        stepFrames(179);
        EXPECT_EQ(hero->getNumberOfRunningActions(), 1u);
        stepFrames(1);
        EXPECT_EQ(hero->getNumberOfRunningActions(), 0u);
        EXPECT_NEAR(hero->getPositionX(), 0, 1e-2f);
        EXPECT_NEAR(hero->getPositionY(), 2400, 1e-2f);
        EXPECT_NEAR(hero->getRotation3D().y, roll, 1e-3f);
        EXPECT_GE(roll, 0);
        EXPECT_LT(roll, 60);
        layer->removeChild(hero);
    }
}

} // namespace
