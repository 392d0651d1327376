/*
 * Places planes, bosses, bullets and items at chosen points, runs GameController::update by hand
 * and reads back health, hero state, level counters and recorded events. The objects sit in the
 * static lists of EnemyController and BulletController, which the update walks and the tests
 * inspect directly. Several effects take two passes: a plane brought to zero health stays in its
 * list until the following update, which removes and counts it, so the order of update calls and
 * checks matters. Tests that don't concern the hero pass nullptr for it. Value-parameterised
 * suites run one scenario over tables of distances, hit rates, guards and ways of leaving.
 */
#include "base/Random.h"
#include "battle/Bosses.h"
#include "battle/Bullet.h"
#include "battle/Enemyies.h"
#include "battle/GameControllers.h"
#include "core/Director.h"
#include "items/Items_BaoDan.h"
#include "items/Items_CaiLiao.h"
#include "items/Items_ShuiJing.h"
#include "storage/LevelManager.h"
#include "support/LogCapture.h"
#include "support/game/CollisionWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Vec2;
using Lines = std::vector<std::string>;

namespace {

// The update counts into this shared object too. The tests compare its counters with absolute
// values, so they rely on zero counts at the start.
LevelManager* level() {
    return LevelManager::sharedLevelManager();
}

} // namespace

// Gives the plain tests a suite of their own. GoogleTest wants a single fixture class per suite,
// so each parameterised group below derives separately from CollisionWorld.
class Collision : public CollisionWorld {};

// --- Contact distances ---------------------------------------------------------------------

enum class Contact {
    // Each value selects a branch of the switch in the margin test, which decides what is placed,
    // where the hero stands and which reading counts as a touch.
    HeroBulletOnEnemy,
    HeroBulletOnBoss,
    EnemyBodyOnHero,
    BossBodyOnHero,
    EnemyBulletOnHero,
    ShieldAbsorbsBullet,
    ShieldRamsEnemy,
    PickUp,
};

// One distance to try for one kind of contact. The distance used is margin + extra.
struct MarginCase {
    const char* name;
    Contact contact;
    float margin; // the farthest centre distance that still touches
    float extra;  // 0: at the margin (touches); 1: just beyond (does not)
};

class CollisionMargins : public CollisionWorld, public ::testing::WithParamInterface<MarginCase> {};

// Turns every table row into two cases, so the eight rows give sixteen tests: for
// HeroBulletOnEnemy, one at 40 and one at 41.
std::vector<MarginCase> marginCases() {
    const MarginCase table[] = {
        {"HeroBulletOnEnemy", Contact::HeroBulletOnEnemy, 40, 0},
        {"HeroBulletOnBoss", Contact::HeroBulletOnBoss, 70, 0},
        {"EnemyBodyOnHero", Contact::EnemyBodyOnHero, 70, 0},
        {"BossBodyOnHero", Contact::BossBodyOnHero, 100, 0},
        {"EnemyBulletOnHero", Contact::EnemyBulletOnHero, 50, 0},
        {"ShieldAbsorbsBullet", Contact::ShieldAbsorbsBullet, 150, 0},
        {"ShieldRamsEnemy", Contact::ShieldRamsEnemy, 170, 0},
        {"PickUp", Contact::PickUp, 80, 0},
    };
    std::vector<MarginCase> cases;
    // Taken by value, because extra is overwritten after the first push and the table is const.
    for (MarginCase c : table) {
        cases.push_back(c);
        c.extra = 1;
        cases.push_back(c);
    }
    return cases;
}

// Shows that each contact limit is inclusive: the pair touches at exactly the margin and no longer
// does one unit further out. The values are whole numbers along one axis, so no rounding blurs the
// edge.
TEST_P(CollisionMargins, TouchWithinTheSumOfRadiiAndMargin) {
    const MarginCase& c = GetParam();
    const float d = c.margin + c.extra;
    // The other party stands at the origin, so the y coordinate is also the centre distance.
    const Vec2 there(0, d);
    TestHero* hero = addHero();
    ASSERT_NE(hero, nullptr);
    bool touched = false;
    switch (c.contact) {
    case Contact::HeroBulletOnEnemy: {
        // About 1118 from the origin, far beyond every margin in the table, so the hero's own
        // contacts can't disturb the bullet's.
        hero->setPosition(500, -1000);
        Enemyies* enemy = addEnemy(Vec2(0, 0));
        addHeroBullet(there);
        GameController::update(kDt, hero);
        // Planes from the fixture start with 100 health, so a drop below that means the bullet
        // struck.
        touched = enemy->getHp() < 100;
        break;
    }
    case Contact::HeroBulletOnBoss: {
        hero->setPosition(500, -1000);
        Bosses* boss = addBoss(Vec2(0, 0));
        addHeroBullet(there);
        GameController::update(kDt, hero);
        touched = boss->getHp() < 100;
        break;
    }
    case Contact::EnemyBodyOnHero:
        addEnemy(there);
        GameController::update(kDt, hero);
        // Touching a plane's body is read from the hero's state, whereas a bullet hit is read from
        // its health.
        touched = hero->getHeroState() == Player::kboom;
        break;
    case Contact::BossBodyOnHero:
        addBoss(there);
        GameController::update(kDt, hero);
        touched = hero->getHeroState() == Player::kboom;
        break;
    case Contact::EnemyBulletOnHero:
        addEnemyBullet(there);
        GameController::update(kDt, hero);
        // The fixture's hero starts with 1000 health.
        touched = hero->getHp() < 1000;
        break;
    case Contact::ShieldAbsorbsBullet:
        hero->setProtected(true);
        addEnemyBullet(there);
        GameController::update(kDt, hero);
        // An absorbed bullet leaves the list without costing health, so the touch is read from the
        // list. The health check below has to hold at 150, where the bullet is absorbed, and at
        // 151, where it is not.
        touched = BulletController::enemyBullets.empty();
        EXPECT_EQ(hero->getHp(), 1000);
        break;
    case Contact::ShieldRamsEnemy: {
        hero->setProtected(true);
        Enemyies* enemy = addEnemy(there);
        GameController::update(kDt, hero);
        // A single ram takes all 100 health, not a share of it.
        touched = enemy->getHp() <= 0;
        EXPECT_NE(hero->getHeroState(), Player::kboom);
        break;
    }
    case Contact::PickUp: {
        Items_ShuiJing* item = Items_ShuiJing::create(nullptr); // no owner: it stays put
        ASSERT_NE(item, nullptr);
        item->setPosition(there);
        layer->addChild(item, 13);
        // The reading below is this list becoming empty, so an item that was added to the layer
        // alone would wrongly look collected.
        EnemyController::_items_ShuiJing.pushBack(item);
        GameController::update(kDt, hero);
        touched = EnemyController::_items_ShuiJing.empty();
        break;
    }
    }
    // One comparison covers both halves of a pair: touched must be true when extra is 0 and false
    // when it is 1.
    EXPECT_EQ(touched, c.extra == 0) << c.name << " at " << d;
}

INSTANTIATE_TEST_SUITE_P(Collision, CollisionMargins, ::testing::ValuesIn(marginCases()),
                         [](const ::testing::TestParamInfo<MarginCase>& info) {
                             // Both cases of a row carry the same name, and GoogleTest needs
                             // unique test names, hence the suffix.
                             return std::string(info.param.name) +
                                    (info.param.extra == 0 ? "_AtMargin" : "_JustBeyond");
                         });

// --- One pass, in order --------------------------------------------------------------------

TEST_F(Collision, OnePassPostsAndPlaysInStepOrder) {
    // Sets up one event for every step of the pass, far enough apart that they don't mix. The boss
    // and the dying enemy are about 424 from the hero, so neither touches it, and a crystal
    // dropped by that enemy is out of pick-up reach.
    TestHero* hero = addHero();
    ASSERT_NE(hero, nullptr);
    addEnemy(Vec2(300, 300), 0, 1); // destroyed last frame: goes first
    addBoss(Vec2(-300, 300));
    addHeroBullet(Vec2(-300, 300));
    addEnemyBullet(Vec2(0, 30), 10);
    // Pooled crystal first, bomb second: the bomb kind is still collected first.
    Items_ShuiJing* crystal = Items_ShuiJing::create(nullptr);
    Items_BaoDan* bomb = Items_BaoDan::create(nullptr);
    ASSERT_TRUE(crystal && bomb);
    // Both items lie 10 from the hero, well within the pick-up distance of 80, so they are
    // collected in the same pass.
    crystal->setPosition(10, 0);
    bomb->setPosition(-10, 0);
    layer->addChild(crystal, 13);
    layer->addChild(bomb, 13);
    EnemyController::_items_ShuiJing.pushBack(crystal);
    EnemyController::_items_BaoDan.pushBack(bomb);
    // Drops whatever the set-up recorded, leaving the update's own events to compare.
    events.clear();

    GameController::update(kDt, hero);

    // Posts and sounds share one recorded list, so their order relative to each other is checked
    // as well. In sequence: the enemy's removal, the boss hit, the hero hit with two posts before
    // its sound, the bomb, then the crystal. The two items sound before they post, while the
    // planes post before they sound.
    const Lines expected = {
        "post GameLayer_updateJinDuBlood",         "sound music/effect_baozha01.mp3",
        "post GameLayer_updateBossoBlood",         "sound music/effect_bullet_hit.mp3",
        "post GameLayer_updateHeroBlood",          "post Player_MinusAttack",
        "sound music/effect_hero_attacked.mp3",    "sound music/effect_item_baodan.mp3",
        "post GameLayer_Items_getEffect_BaoDan",   "sound music/effect_shuijing.mp3",
        "post GameLayer_Items_getEffect_shuijing",
    };
    EXPECT_EQ(events, expected);
    EXPECT_EQ(level()->killedCount, 1);
    // One bullet of 10 damage: 1000 - 10 = 990.
    EXPECT_EQ(hero->getHp(), 990);
}

// --- Hero bullets --------------------------------------------------------------------------

TEST_F(Collision, ABulletThatHitStaysInTheFramesSnapshot) {
    // All three planes are within reach of the same bullet: the boss at 50 of 70 and each enemy at
    // 20 of 40.
    Bosses* boss = addBoss(Vec2(0, 50));
    Enemyies* left = addEnemy(Vec2(-20, 0));
    Enemyies* right = addEnemy(Vec2(20, 0));
    addHeroBullet(Vec2(0, 0), 10);

    GameController::update(kDt, nullptr);

    // One bullet of 10 costs each plane 10. Removing it from the live list at its first hit must
    // not hide it from planes checked later in the same pass.
    EXPECT_EQ(boss->getHp(), 90);
    EXPECT_EQ(left->getHp(), 90);
    EXPECT_EQ(right->getHp(), 90);
    EXPECT_TRUE(BulletController::playerBullets.empty());
    // One mark per plane hit, not one per bullet.
    EXPECT_EQ(marksOnLayer(), 3);
}

// Contrasts the two rules for several bullets on one target: an enemy takes them all in the same
// pass, a boss takes one and leaves the rest for later passes.
TEST_F(Collision, EveryOverlappingBulletHitsAnEnemyButABossTakesOnePerFrame) {
    Enemyies* enemy = addEnemy(Vec2(-300, 0));
    Bosses* boss = addBoss(Vec2(300, 0));
    addHeroBullet(Vec2(-300, 5));
    addHeroBullet(Vec2(-300, -5));
    Bullet* earlier = addHeroBullet(Vec2(300, 5));
    Bullet* later = addHeroBullet(Vec2(300, -5));

    GameController::update(kDt, nullptr);
    // The enemy loses 2 x 10 and ends at 80, while the boss loses a single 10 and ends at 90.
    EXPECT_EQ(enemy->getHp(), 80);
    EXPECT_EQ(boss->getHp(), 90);
    EXPECT_FALSE(BulletController::playerBullets.contains(later)) << "walked from the end";
    EXPECT_TRUE(BulletController::playerBullets.contains(earlier));

    // The bullet left over from the first pass now reaches the boss, taking it from 90 to 80.
    GameController::update(kDt, nullptr);
    EXPECT_EQ(boss->getHp(), 80);
    EXPECT_TRUE(BulletController::playerBullets.empty());
}

TEST_F(Collision, AFinishedBossLeavesItsListFallsAndDropsAMaterial) {
    // Health equals the bullet's damage, so the first hit brings it to exactly 0, which already
    // counts as finished.
    Bosses* boss = addBoss(Vec2(100, 200), 10);
    addHeroBullet(Vec2(100, 200), 10);
    events.clear();

    GameController::update(kDt, nullptr);

    EXPECT_TRUE(EnemyController::bosses.empty());
    // An assertion rather than an expectation, since the lines below index element 0.
    ASSERT_EQ(EnemyController::_items_CaiLiao.size(), 1u);
    EXPECT_EQ(EnemyController::_items_CaiLiao[0]->getPosition(), Vec2(100, 200));
    EXPECT_EQ(EnemyController::_items_CaiLiao[0]->getParent(), layer);
    // The comparison is exact: a fatal hit plays the explosion and not the effect_bullet_hit sound
    // of an ordinary one.
    EXPECT_EQ(sounds(), (Lines{"sound music/effect_baozha01.mp3"}));
    EXPECT_EQ(posts(), (Lines{"post GameLayer_updateBossoBlood"}));
    EXPECT_TRUE(BulletController::playerBullets.empty());
    // The next bullet meets no boss.
    addHeroBullet(Vec2(100, 200), 10);
    GameController::update(kDt, nullptr);
    // Stays at 0. A boss still being checked would have dropped to -10.
    EXPECT_EQ(boss->getHp(), 0);
}

// --- Enemy bullets on the hero -------------------------------------------------------------

struct HitCase {
    const char* name;
    // Behaves as a percentage: 0 never dodges and 100 always does.
    float dodgeRate;
    // Percent taken off each hit: 25 turns 40 damage into 30.
    float damageReduction;
    float damage;
    float lossPerFrame; // with two bullets on the hero every frame
    std::size_t bulletsLeftEachFrame;
    const char* cue;
};

class CollisionHits : public CollisionWorld, public ::testing::WithParamInterface<HitCase> {};

// Repeats the same two-bullet frame fifty times with rates at the extremes, so the outcome of each
// frame is fixed although a roll is involved.
TEST_P(CollisionHits, DodgeAndReductionOverManyRolls) {
    const HitCase& c = GetParam();
    // A fixed seed makes the rolls repeat from run to run.
    engine::random::seed(20260101);
    TestHero* hero = addHero();
    ASSERT_NE(hero, nullptr);
    // Enough health to outlast the loop: the heaviest case costs 50 x 80 = 4000.
    hero->setHp(1e6f);
    hero->setDodgeRate(c.dodgeRate);
    hero->setDamageReduction(c.damageReduction);
    for (int frame = 0; frame < 50; ++frame) {
        // In the dodging case one bullet survives each frame. Without this, the next frame would
        // start with three and the count left would be wrong.
        BulletController::enemyBullets.clear();
        addEnemyBullet(Vec2(0, 20), c.damage);
        addEnemyBullet(Vec2(0, -20), c.damage);
        float before = hero->getHp();
        events.clear();

        GameController::update(kDt, hero);

        // For Reduction25 this is 2 x 40 x 0.75 = 60.
        ASSERT_FLOAT_EQ(before - hero->getHp(), c.lossPerFrame) << "frame " << frame;
        ASSERT_EQ(BulletController::enemyBullets.size(), c.bulletsLeftEachFrame);
        // Compares the first sound of the frame. at() throws when nothing was played, so silence
        // fails the test instead of reading past the end.
        ASSERT_EQ(sounds().at(0), std::string("sound ") + c.cue);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Collision, CollisionHits,
    ::testing::Values(
        // k is at least 1, so nothing is dodged; both bullets hit.
        HitCase{"NeverDodged", 0, 0, 40, 80, 0, "music/effect_hero_attacked.mp3"},
        HitCase{"Reduction25", 0, 25, 40, 60, 0, "music/effect_hero_attacked.mp3"},
        // Every roll dodges; a dodge ends the walk, so one bullet waits for the next frame.
        HitCase{"AlwaysDodged", 100, 0, 40, 0, 1, "music/effect_hero_miss.mp3"}),
    [](const ::testing::TestParamInfo<HitCase>& info) { return info.param.name; });

TEST_F(Collision, AFatalBulletBlowsTheHeroUpAndEndsTheWalk) {
    TestHero* hero = addHero();
    ASSERT_NE(hero, nullptr);
    // The amounts make the order visible. With the 40 walked first the hero is finished and the 10
    // stays listed; the other way round 30 would go to 20, then below zero, and both bullets would
    // be gone.
    hero->setHp(30);
    addEnemyBullet(Vec2(0, 20), 10);
    addEnemyBullet(Vec2(0, -20), 40); // walked first

    GameController::update(kDt, hero);

    EXPECT_EQ(hero->getHeroState(), Player::kboom);
    EXPECT_EQ(BulletController::enemyBullets.size(), 1u);
    // A hero already falling is not hit again.
    GameController::update(kDt, hero);
    EXPECT_EQ(BulletController::enemyBullets.size(), 1u);
}

// --- Shield and dash -----------------------------------------------------------------------

struct GuardCase {
    // The shield and the dash are expected to protect alike, so both run through the same checks.
    const char* name;
    bool protectedHero;
    bool dashing;
};

class CollisionGuards : public CollisionWorld, public ::testing::WithParamInterface<GuardCase> {};

// Two passes over a crowded scene. Bullets and enemies are both walked from the end of their
// lists, so the order in which they are added below decides what is handled in which pass.
TEST_P(CollisionGuards, AbsorbBulletsRamOneEnemyPerFrameIgnoreBosses) {
    const GuardCase& c = GetParam();
    TestHero* hero = addHero();
    ASSERT_NE(hero, nullptr);
    hero->setProtected(c.protectedHero);
    hero->setDashing(c.dashing);
    // One unit beyond the absorbing distance of 150, so it must outlast both passes.
    Bullet* far = addEnemyBullet(Vec2(0, 151));
    addEnemyBullet(Vec2(0, 150));
    addEnemyBullet(Vec2(100, 0));
    addEnemyBullet(Vec2(0, -30), 500); // inside the body: absorbed, and the walk ends there
    // At 100 and 160 both enemies are inside the ramming distance of 170 but outside the 70 at
    // which bodies touch.
    Enemyies* near = addEnemy(Vec2(-100, 0));
    Enemyies* outer = addEnemy(Vec2(0, -160)); // spawned last: rammed first
    // At 60 this boss would blow up an unguarded hero, whose limit for boss bodies is 100.
    addBoss(Vec2(0, 60));
    events.clear();

    GameController::update(kDt, hero);

    EXPECT_EQ(hero->getHp(), 1000);
    EXPECT_NE(hero->getHeroState(), Player::kboom);
    // The walk starts with the bullet at 30 and stops there, so 4 - 1 = 3 remain, including two
    // that were within absorbing reach.
    EXPECT_EQ(BulletController::enemyBullets.size(), 3u) << "only the bullet inside went";
    EXPECT_EQ(outer->getHp(), 0);
    EXPECT_EQ(near->getHp(), 100);

    GameController::update(kDt, hero);
    // With no bullet inside the body the walk runs through: those at 100 and 150 are absorbed and
    // the one at 151 stays.
    EXPECT_EQ(BulletController::enemyBullets.size(), 1u);
    EXPECT_TRUE(BulletController::enemyBullets.contains(far));
    // The second ram takes the nearer enemy, which is at zero but still listed, so it is not in
    // the kill count yet.
    EXPECT_EQ(near->getHp(), 0);
    EXPECT_EQ(level()->killedCount, 1) << "the first rammed enemy went at the second pass";
    EXPECT_EQ(hero->getHp(), 1000);
    EXPECT_NE(hero->getHeroState(), Player::kboom);
}

INSTANTIATE_TEST_SUITE_P(Collision, CollisionGuards,
                         ::testing::Values(GuardCase{"Shield", true, false},
                                           GuardCase{"Dash", false, true}),
                         [](const ::testing::TestParamInfo<GuardCase>& info) {
                             return info.param.name;
                         });

// --- Enemies leaving -----------------------------------------------------------------------

struct LeaveCase {
    const char* name;
    // Model 99 is the missile: it moves neither counter, yet drops its crystal when destroyed.
    int modelId;
    bool offBottom; // otherwise destroyed
    int killed;
    int passed;
    std::size_t crystals;
};

class CollisionLeaving : public CollisionWorld, public ::testing::WithParamInterface<LeaveCase> {};

// Follows one enemy out of the game either way. Being shot down needs a pass for the hit and
// another for the removal, while flying off the bottom needs just one.
TEST_P(CollisionLeaving, CountsAndDropsOnTheNextPass) {
    const LeaveCase& c = GetParam();
    // Carries a crystal in every case, so the rows with none show that flying off drops nothing.
    Enemyies* enemy = addEnemy(Vec2(200, c.offBottom ? -1200 : 200), 10, 1, c.modelId);
    if (!c.offBottom) {
        addHeroBullet(Vec2(200, 200), 10);
        GameController::update(kDt, nullptr);
        EXPECT_EQ(enemy->getHp(), 0);
        EXPECT_EQ(EnemyController::enemies.size(), 1u) << "destroyed on the next pass";
        EXPECT_EQ(level()->killedCount, 0);
    }
    events.clear();

    GameController::update(kDt, nullptr);

    EXPECT_TRUE(EnemyController::enemies.empty());
    EXPECT_EQ(enemy->getParent(), nullptr);
    EXPECT_EQ(level()->killedCount, c.killed);
    EXPECT_EQ(level()->passedCount, c.passed);
    // The progress post is expected just when a counter moved, so a missile must leave silently
    // both ways.
    Lines progress;
    if (c.killed + c.passed > 0) {
        progress.push_back("post GameLayer_updateJinDuBlood");
    }
    EXPECT_EQ(posts(), progress);
    ASSERT_EQ(EnemyController::_items_ShuiJing.size(), c.crystals);
    if (c.crystals) {
        // The crystal appears where the enemy was destroyed.
        EXPECT_EQ(EnemyController::_items_ShuiJing[0]->getPosition(), Vec2(200, 200));
        EXPECT_EQ(EnemyController::_items_ShuiJing[0]->getLocalZOrder(), 13);
    }
}

INSTANTIATE_TEST_SUITE_P(Collision, CollisionLeaving,
                         ::testing::Values(LeaveCase{"Destroyed", 1, false, 1, 0, 1},
                                           LeaveCase{"FlownOff", 1, true, 0, 1, 0},
                                           LeaveCase{"MissileDestroyed", 99, false, 0, 0, 1},
                                           LeaveCase{"MissileFlownOff", 99, true, 0, 0, 0}),
                         [](const ::testing::TestParamInfo<LeaveCase>& info) {
                             return info.param.name;
                         });

// --- Bullets leaving, bomb, dash ------------------------------------------------------------

TEST_F(Collision, BulletsOutsideTheFieldGoWithoutAFlash) {
    struct Case {
        int kind;
        Vec2 start;
        bool gone;
    };
    // Probes the edges by start position: x = 541 goes and x = -540 stays, y = -1109 goes and y =
    // -1108 stays. Both bullet lists are covered.
    const Case cases[] = {
        {0, Vec2(0, 1109), true}, {5, Vec2(-541, 0), true},  {5, Vec2(0, -1109), true},
        {0, Vec2(541, 0), true},  {5, Vec2(0, 1100), false}, {0, Vec2(-540, -1108), false},
    };
    std::vector<Bullet*> bullets;
    for (const Case& c : cases) {
        // The type has to be one that the kind can be made from, otherwise spawnBullet returns
        // null.
        const int type = c.kind == 0 ? 101 : 1;
        bullets.push_back(BulletController::spawnBullet(c.kind, c.start, Vec2(0, 60), type));
        ASSERT_NE(bullets.back(), nullptr);
    }

    GameController::update(kDt, nullptr);

    for (std::size_t i = 0; i < bullets.size(); ++i) {
        const auto& list =
            cases[i].kind == 0 ? BulletController::playerBullets : BulletController::enemyBullets;
        // A bullet that went may no longer exist, so its pointer is merely compared. Its position
        // is read further down for surviving bullets alone.
        EXPECT_EQ(list.contains(bullets[i]), !cases[i].gone) << "case " << i;
        if (!cases[i].gone) {
            // A speed of 60 per second over one step of a sixtieth gives 1 unit.
            EXPECT_FLOAT_EQ(bullets[i]->getPositionY(), cases[i].start.y + 1) << "case " << i;
        }
    }
    EXPECT_EQ(marksOnLayer(), 0);
}

TEST_F(Collision, TheBombKillsEveryEnemyOnTheNextPassButNoBoss) {
    // Stays set through all three passes, which is why an enemy added later is struck too.
    level()->bombActive = true;
    // The one enemy here that carries an item, hence the single crystal expected later.
    addEnemy(Vec2(-200, 300), 100, 1);
    addEnemy(Vec2(200, 300), 100);
    addEnemyBullet(Vec2(0, 500));
    addEnemyBullet(Vec2(0, 600));
    Bosses* boss = addBoss(Vec2(0, 800));

    GameController::update(kDt, nullptr);
    // The bomb empties health but leaves the enemies listed. Removal, counting and drops wait for
    // the next pass.
    EXPECT_EQ(EnemyController::enemies.size(), 2u);
    for (AirCraft* enemy : EnemyController::enemies) {
        EXPECT_EQ(enemy->getHp(), 0);
    }
    EXPECT_TRUE(BulletController::enemyBullets.empty());
    EXPECT_EQ(marksOnLayer(), 2);
    EXPECT_EQ(boss->getHp(), 100);

    // Joins between passes. The second pass removes the first two, giving a count of 2, and brings
    // this one to zero; the third removes it, giving 3.
    Enemyies* late = addEnemy(Vec2(0, 0), 100);
    GameController::update(kDt, nullptr);
    EXPECT_EQ(level()->killedCount, 2);
    EXPECT_EQ(EnemyController::_items_ShuiJing.size(), 1u);
    EXPECT_EQ(late->getHp(), 0);

    GameController::update(kDt, nullptr);
    EXPECT_EQ(level()->killedCount, 3);
    EXPECT_TRUE(EnemyController::enemies.empty());
    EXPECT_EQ(boss->getHp(), 100);
}

// One scroll step of 15 is taken off the y of enemies and their bullets: 500 becomes 485 and 400
// becomes 385. The hero's bullet keeps its place.
TEST_F(Collision, WhileDashingEnemiesAndTheirBulletsFallBehind) {
    level()->dashActive = true;
    level()->scrollStep = 15;
    Enemyies* enemy = addEnemy(Vec2(0, 500));
    Bullet* enemyBullet = addEnemyBullet(Vec2(300, 400));
    Bullet* heroBullet = addHeroBullet(Vec2(-300, 400));

    GameController::update(kDt, nullptr);

    EXPECT_EQ(enemy->getPosition(), Vec2(0, 485));
    EXPECT_EQ(enemyBullet->getPosition(), Vec2(300, 385));
    EXPECT_EQ(heroBullet->getPosition(), Vec2(-300, 400));
}

// --- Pools ---------------------------------------------------------------------------------

TEST_F(Collision, PoolsRefuseWhatTheyCannotMake) {
    testsupport::LogCapture log;
    // Kinds 1 and 7 are refused outright, while kind 5 is valid but has no type 77. A refusal must
    // return null and leave both lists untouched.
    EXPECT_EQ(BulletController::spawnBullet(1, Vec2(0, 0), Vec2(0, 0), 1), nullptr);
    EXPECT_EQ(BulletController::spawnBullet(7, Vec2(0, 0), Vec2(0, 0), 1), nullptr);
    EXPECT_EQ(BulletController::spawnBullet(5, Vec2(0, 0), Vec2(0, 0), 77), nullptr);
    EXPECT_TRUE(BulletController::enemyBullets.empty());
    EXPECT_TRUE(BulletController::playerBullets.empty());

    EnemyController::erase(0); // empty list: nothing
    // A null bullet has to be accepted quietly, like the index into an empty list above.
    BulletController::enemyErase(nullptr);

    // Without a layer there is nowhere to put the plane, so the spawn returns null and logs
    // instead of adding to the list.
    EnemyController::_enemyLayer = nullptr;
    EXPECT_EQ(EnemyController::spawnEnemy(1, 1), nullptr);
    EXPECT_TRUE(log.contains("spawnEnemy"));
    EXPECT_TRUE(EnemyController::enemies.empty());
}

TEST_F(Collision, SpawnedObjectsSitOnTheirLayersAndLeaveThemWhenErased) {
    Bullet* bullet = BulletController::spawnBullet(5, Vec2(10, 20), Vec2(0, -300), 1);
    ASSERT_NE(bullet, nullptr);
    EXPECT_EQ(bullet->getParent(), layer);
    EXPECT_EQ(bullet->getLocalZOrder(), 1);
    EXPECT_EQ(bullet->getVector(), Vec2(0, -300));
    Enemyies* enemy = EnemyController::spawnEnemy(1, 1);
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(enemy->getParent(), layer);

    // Erasing drops the references of the list and the layer. This one keeps the enemy alive so
    // that its parent can still be read.
    engine::RefPtr<Enemyies> keep(enemy);
    EnemyController::erase(0);
    EXPECT_EQ(enemy->getParent(), nullptr);
    EXPECT_TRUE(EnemyController::enemies.empty());
    // Bullets are erased by pointer, enemies by index.
    BulletController::enemyErase(bullet);
    EXPECT_TRUE(BulletController::enemyBullets.empty());
}

// Fills the lists, then ends the director and expects it to clear them. They are static and hold
// references, so anything left inside would outlive the engine.
TEST_F(Collision, TheDirectorsEndEmptiesEveryList) {
    addEnemy(Vec2(0, 0));
    addBoss(Vec2(0, 300));
    addHeroBullet(Vec2(0, 600));
    addEnemyBullet(Vec2(0, -600));
    // Never added to a layer, so it is the list itself that has to let go of it.
    Items_CaiLiao* item = Items_CaiLiao::create(nullptr);
    ASSERT_NE(item, nullptr);
    EnemyController::_items_CaiLiao.pushBack(item);

    engine::Director::destroyInstance();

    EXPECT_TRUE(EnemyController::enemies.empty());
    EXPECT_TRUE(EnemyController::bosses.empty());
    EXPECT_TRUE(BulletController::playerBullets.empty());
    EXPECT_TRUE(BulletController::enemyBullets.empty());
    EXPECT_TRUE(EnemyController::_items_CaiLiao.empty());
    // The layer pointers are cleared as well, so a later spawn is refused rather than attached to
    // a layer that is gone.
    EXPECT_EQ(EnemyController::_enemyLayer, nullptr);
    EXPECT_EQ(BulletController::_bulletLayer, nullptr);
    // The fixture's end checks that no engine object outlived the test.
}
