/*
 * Checks single battle objects: aircraft damage and movement, bullet creation and marks, missile
 * homing, outlines, the display plane's wobble, the health bar steps and the ellipse action. The
 * fixture supplies a profile and a layer, and settings such as wingman levels, the flying hero and
 * the debug switch have to be in place before the bullet that reads them is created. Motion is
 * measured by stepping frames of 1/60 s with the node in the layer, or, for missiles, by calling
 * update directly. Where frames are stepped, an autoreleased object must be held by the layer or
 * by a RefPtr.
 */
#include "battle/Bullet.h"
#include "battle/GameControllers.h"
#include "battle/Missile.h"
#include "battle/Plane.h"
#include "battle/Player.h"
#include "battle/PlayerBullet.h"
#include "battle/PublicApi.h"
#include "battle/TuoyuanBy.h"
#include "storage/LevelManager.h"
#include "support/game/EntitiesWorld.h"

#include "support/LogCapture.h"

#include "actions/Action.h"
#include "base/Random.h"
#include "base/RefPtr.h"
#include "scene/Layer.h"
#include "scene/ModelReader.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "scene/Sprite3D.h"
#include "scene/Sprite3DOutline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

using namespace engine;

namespace {

// The hero with an attack of the test's choosing.
class ArmedHero : public Player {
public:
    // The attack is written after init, so it replaces whatever value init may have set. The
    // result is autoreleased: a caller that steps frames must keep its own reference, or the hero
    // goes when the pool drains.
    static ArmedHero* create(float attack) {
        auto* hero = new ArmedHero();
        if (!hero->init()) {
            delete hero;
            return nullptr;
        }
        hero->autorelease();
        hero->_attack = attack;
        return hero;
    }
    void setAttack(float attack) { _attack = attack; }

protected:
    // Protected, so that a test cannot build a hero that has skipped init and autorelease; create
    // is the way in.
    ArmedHero() : Player(1, 1) {}
};

using EntitiesAirCraft = EntitiesWorld;
using EntitiesBullets = EntitiesWorld;
using EntitiesMissile = EntitiesWorld;
using EntitiesDisplay = EntitiesWorld;

// --- Aircraft --------------------------------------------------------------------------------

TEST_F(EntitiesAirCraft, HurtKillsAtZeroAndBelow) {
    // hurt returns true when the hit uses up the remaining points, and what is left is clamped at
    // zero. With 5 points and 7.5 damage the craft ends at 0, not at -2.5, while 4 damage leaves 1
    // and returns false.
    struct Case {
        float hp, damage;
        bool killed;
        float hpAfter;
    };
    const std::vector<Case> cases = {
        {5, 5, true, 0}, {5, 4, false, 1}, {5, 7.5f, true, 0}, {5, 0, false, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE("hp " + std::to_string(c.hp) + " damage " + std::to_string(c.damage));
        TestCraft* craft = TestCraft::create();
        craft->setHp(c.hp);
        EXPECT_EQ(craft->hurt(c.damage), c.killed);
        EXPECT_FLOAT_EQ(craft->getHp(), c.hpAfter);
    }
}

TEST_F(EntitiesAirCraft, ForwardFollowsTheHeadingAndMoveIgnoresTheTurn) {
    TestCraft* craft = TestCraft::create();
    craft->setPosition(10, 20);
    craft->forward(100); // rotation 0 is straight up
    EXPECT_NEAR(craft->getPositionX(), 10, 1e-3f);
    EXPECT_NEAR(craft->getPositionY(), 120, 1e-3f);

    // The turn argument is subtracted from the clockwise rotation, so -90 gives a rotation of +90.
    // The turn comes before the step, which is why all 50 points go into x, from 10 to 60, and y
    // stays at 120.
    craft->forward(50, -90); // turns clockwise to the right, then moves
    EXPECT_FLOAT_EQ(craft->getRotation(), 90);
    EXPECT_NEAR(craft->getPositionX(), 60, 1e-3f);
    EXPECT_NEAR(craft->getPositionY(), 120, 1e-3f);

    // The second argument changes neither the rotation nor the path: the craft still travels along
    // its heading of 90, so x goes from 60 to 70.
    craft->move(10, 45);
    EXPECT_FLOAT_EQ(craft->getRotation(), 90) << "move does not turn";
    EXPECT_NEAR(craft->getPositionX(), 70, 1e-3f);

    // A newly created craft does not count as alive, even after it has been moved. It takes reset
    // to bring it into play.
    EXPECT_FALSE(craft->alive());
    craft->reset();
    EXPECT_TRUE(craft->alive());
}

// --- Bullets ---------------------------------------------------------------------------------

TEST_F(EntitiesBullets, TypesChooseClassDamageAndSpin) {
    // Each wingman has its own level slot, and the hundreds digit of the bullet type picks it: 201
    // reads slot 0, 301 slot 1, and 401 and 402 slot 2. The three levels differ so that reading
    // the wrong slot would give the wrong damage.
    profile->gConfig_setLiaoji_level(0, 4);
    profile->gConfig_setLiaoji_level(1, 31);
    profile->gConfig_setLiaoji_level(2, 5);
    profile->gConfig_setDanmu_curr(0);
    // The level manager does not retain the hero; in a battle the layer does.
    RefPtr<ArmedHero> hero(ArmedHero::create(42));
    ASSERT_NE(hero.get(), nullptr);
    profile->setPlayer(hero.get());

    struct Case {
        const char* name;
        bool enemy;
        int type;
        float damage;
        int kind;
        float scale;
        bool spins;
    };
    const std::vector<Case> cases = {
        {"enemy 1", true, 1, 10, GameEntity::kEnemyBullet, 1, false},
        {"enemy 6 spins", true, 6, 10, GameEntity::kEnemyBullet, 1, true},
        {"enemy 7", true, 7, 10, GameEntity::kEnemyBullet, 1, false},
        {"hero", false, 101, 42, GameEntity::kHeroBullet, 2, false},
        {"wingman 0 at level 4", false, 201, 40, GameEntity::kHeroBullet, 2, false},
        {"wingman 1 at level 31", false, 301, 341, GameEntity::kHeroBullet, 2, false},
        {"wingman 2 at level 5", false, 401, 60, GameEntity::kHeroBullet, 2, false},
        {"wingman 2 type 402 spins", false, 402, 60, GameEntity::kHeroBullet, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bullet* bullet = c.enemy ? Bullet::create(c.type) : PlayerBullet::create(c.type);
        ASSERT_NE(bullet, nullptr);
        ASSERT_NE(bullet->getModel(), nullptr);
        EXPECT_FLOAT_EQ(bullet->getDamage(), c.damage);
        EXPECT_EQ(bullet->getKind(), c.kind);
        EXPECT_EQ(bullet->getOwner(), c.enemy ? Bullet::kEnemySide : Bullet::kHeroSide);
        EXPECT_FLOAT_EQ(bullet->getRadius(), 10);
        EXPECT_FLOAT_EQ(bullet->getScale(), c.scale);
        EXPECT_EQ(bullet->getBulletType(), c.type);
        layer->addChild(bullet);
        // The bullet has to be in the layer for its model to spin. At 360 degrees per second, 15
        // frames of 1/60 s make 0.25 s, hence the 90 degrees expected below.
        stepFrames(15); // a quarter of a second
        float spun = bullet->getModel()->getRotation();
        if (c.spins) {
            EXPECT_NEAR(spun, 90, 1e-2f) << "360 degrees per second";
        } else {
            EXPECT_FLOAT_EQ(spun, 0);
        }
        layer->removeChild(bullet);
    }
}

TEST_F(EntitiesBullets, HeroDamageIsFixedWhenTheBulletIsMade) {
    // Created before setPlayer, when there is no attack to copy. The create must still succeed,
    // with a damage of 0, so that bullets can be made outside a battle.
    PlayerBullet* inHangar = PlayerBullet::create(101);
    ASSERT_NE(inHangar, nullptr);
    EXPECT_FLOAT_EQ(inHangar->getDamage(), 0) << "no hero flies";

    // The hero is held by a plain pointer here, which works because the test steps no frames and
    // so the autorelease pool is not drained while the hero is in use.
    ArmedHero* hero = ArmedHero::create(50);
    ASSERT_NE(hero, nullptr);
    profile->setPlayer(hero);
    PlayerBullet* early = PlayerBullet::create(101);
    // Falls between the two creates on purpose: the early bullet must stay at 50 and the late one
    // must take 80, which shows that the attack is copied at creation and not looked up on impact.
    hero->setAttack(80);
    PlayerBullet* late = PlayerBullet::create(101);
    ASSERT_NE(early, nullptr);
    ASSERT_NE(late, nullptr);
    EXPECT_FLOAT_EQ(early->getDamage(), 50);
    EXPECT_FLOAT_EQ(late->getDamage(), 80);

    // The barrage setting counts from 0 and the picture names from 1, so setting 2 selects the b3
    // series. The last two digits come from the bullet type, 102 giving 02.
    profile->gConfig_setDanmu_curr(2);
    EXPECT_NE(PlayerBullet::create(102), nullptr) << "barrage 2 wears hero_b3_02.png";
}

TEST_F(EntitiesBullets, MissingPictureFailsTheCreateAndNamesTheFile) {
    struct Case {
        bool enemy;
        int type;
        const char* file;
    };
    const std::vector<Case> cases = {{true, 12, "bullets/enemy_b12.png"},
                                     {false, 103, "bullets/hero_b1_03.png"},
                                     {false, 305, "bullets/liaoji_b02_05.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // A new capture for each case, so that a file name logged by an earlier case cannot
        // satisfy this one.
        testsupport::LogCapture log;
        Bullet* bullet = c.enemy ? Bullet::create(c.type) : PlayerBullet::create(c.type);
        EXPECT_EQ(bullet, nullptr);
        EXPECT_TRUE(log.contains(c.file));
    }
}

TEST_F(EntitiesBullets, HitCircleOnlyWithTheDebugSwitch) {
    Bullet* plain = Bullet::create(1);
    // The switch is read while a bullet is being created. The plain bullet, made a moment earlier,
    // keeps its single child, and the two made afterwards carry the circle as a second one.
    profile->showHitCircles = true;
    Bullet* marked = Bullet::create(1);
    PlayerBullet* markedHero = PlayerBullet::create(101);
    ASSERT_TRUE(plain && marked && markedHero);
    EXPECT_EQ(plain->getChildrenCount(), 1u);
    EXPECT_EQ(marked->getChildrenCount(), 2u);
    EXPECT_EQ(markedHero->getChildrenCount(), 2u);
}

// The two marks differ in blending and in the range of their random angle: below 360 degrees for
// the flash, below 45 for the miss. Several seeds are used so that the range is not judged on one
// draw.
TEST_F(EntitiesBullets, HitFlashAndMissMarkGrowFadeAndLeave) {
    struct Case {
        const char* name;
        bool hit;
        BlendFunc blend;
        float maxAngle;
    };
    const std::vector<Case> cases = {{"hit flash", true, BlendFunc::ADDITIVE, 360},
                                     {"miss mark", false, BlendFunc::NORMAL, 45}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (long seed : {1L, 7L, 99L}) {
            random::seed(seed);
            Bullet* bullet = Bullet::create(1);
            ASSERT_NE(bullet, nullptr);
            bullet->setPosition(120, -340);
            layer->addChild(bullet);
            // Counted with the bullet already in the layer. The same count is expected again at
            // the end, so the mark must remove itself and must leave the bullet where it is.
            std::size_t before = layer->getChildrenCount();
            c.hit ? bullet->destroyEffect() : bullet->missEffect();
            ASSERT_EQ(layer->getChildrenCount(), before + 1);
            // The RefPtr keeps the mark alive after it has left the layer; without it, reading its
            // parent after the last frame would touch a freed node.
            RefPtr<Sprite> mark(dynamic_cast<Sprite*>(layer->getChildren().back()));
            ASSERT_NE(mark.get(), nullptr);
            EXPECT_EQ(mark->getLocalZOrder(), 9999);
            EXPECT_TRUE(mark->getBlendFunc() == c.blend);
            EXPECT_EQ(mark->getPosition(), Vec2(120, -340));
            EXPECT_GE(mark->getRotation(), 0);
            EXPECT_LT(mark->getRotation(), c.maxAngle);
            // The mark lasts 0.5 s, which is 30 frames. After 29 it must still be in the layer and
            // have grown past 1.9, and the single frame that follows must take it out.
            stepFrames(29);
            EXPECT_EQ(mark->getParent(), layer) << "still fading just before 0.5 s";
            EXPECT_GT(mark->getScale(), 1.9f);
            stepFrames(1);
            EXPECT_EQ(mark->getParent(), nullptr);
            EXPECT_EQ(layer->getChildrenCount(), before);
            layer->removeChild(bullet);
        }
    }
}

TEST_F(EntitiesBullets, MarksWithoutABattleShowNothing) {
    // Takes the battle away after the fixture has set it up. A bullet can still be created, but
    // both effects find no battle layer to draw in, so the bullet remains the only child.
    GameController::clearAll();
    Bullet* bullet = Bullet::create(1);
    ASSERT_NE(bullet, nullptr);
    layer->addChild(bullet);
    bullet->destroyEffect();
    bullet->missEffect();
    EXPECT_EQ(layer->getChildrenCount(), 1u);
    bullet->setRotation(77);
    bullet->reset();
    EXPECT_FLOAT_EQ(bullet->getRotation(), 0);
}

// --- Missile ---------------------------------------------------------------------------------

TEST_F(EntitiesMissile, InitSetsTheFlightValuesAndARandomSpin) {
    bool sawReversed = false, sawForward = false;
    for (long seed = 1; seed <= 8; ++seed) {
        random::seed(seed);
        // Predicts the spin by making the same draw that create will make, then seeding again so
        // that create sees it too. A draw of 0.75 gives 0.5, which is above zero, so the rate is
        // -1400. The prediction holds as long as the spin is the first random value create takes.
        const bool reversed = 2 * random::nextUnit() - 1 > 0;
        random::seed(seed);
        Missile* missile = Missile::create(0);
        ASSERT_NE(missile, nullptr);
        EXPECT_EQ(missile->getKind(), GameEntity::kMissile);
        EXPECT_FLOAT_EQ(missile->getDamage(), 20);
        EXPECT_EQ(missile->getOwner(), Bullet::kHeroSide);
        EXPECT_FLOAT_EQ(missile->getSpinRate(), reversed ? -1400 : 1400);
        auto* model = dynamic_cast<Sprite3D*>(missile->getModel());
        ASSERT_NE(model, nullptr);
        EXPECT_FLOAT_EQ(model->getScale(), 3);
        ASSERT_EQ(model->getEffectCount(), 1u);
        (reversed ? sawReversed : sawForward) = true;
    }
    EXPECT_TRUE(sawReversed && sawForward) << "the seeds cover both spins";
}

TEST_F(EntitiesMissile, TargetStraightAboveKeepsTheHeading) {
    Missile* missile = Missile::create(0);
    TestCraft* target = TestCraft::create();
    ASSERT_NE(missile, nullptr);
    target->setPosition(0, 1000);
    missile->setTarget(target);

    // The missile moves with the speed it had before the frame and gains speed afterwards, so the
    // first update does not move it. After ten frames it has covered 0.25 * (0 + 1 + ... + 9) =
    // 11.25 points and its speed is 2.5 points per frame.
    float expectedY = 0, step = 0;
    for (int frame = 0; frame < 10; ++frame) {
        missile->update(kFrame);
        expectedY += step;
        step += 0.25f; // 15 per second, added every 1/60 s
        EXPECT_FLOAT_EQ(missile->getRotation(), 0);
        EXPECT_FLOAT_EQ(missile->getPositionX(), 0);
        EXPECT_NEAR(missile->getPositionY(), expectedY, 1e-3f);
    }
    EXPECT_EQ(missile->getTarget(), target);
    EXPECT_NEAR(missile->getSpeed(), 2.5f, 1e-4f);
    EXPECT_NEAR(missile->getModel()->getRotation3D().y, 10 * kFrame * missile->getSpinRate(),
                1e-2f);
}

// The missile's own speed is still zero in the first update, so the position shows the drift
// alone: 120 / 60 = 2 and -60 / 60 = -1, taken before the decay. Afterwards x drift is 118 with a
// target and 119 without one.
TEST_F(EntitiesMissile, DriftDecaysFasterWhileHoming) {
    struct Case {
        bool homing;
        float keep; // share of the drift left after one update
    };
    const std::vector<Case> cases = {{true, 1 - kFrame}, {false, 1 - 0.5f * kFrame}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.homing ? "homing" : "no target");
        Missile* missile = Missile::create(0);
        TestCraft* target = TestCraft::create();
        ASSERT_NE(missile, nullptr);
        target->setPosition(0, 1000);
        if (c.homing) {
            missile->setTarget(target);
        }
        missile->setVector(Vec2(120, -60));
        missile->update(kFrame);
        EXPECT_NEAR(missile->getPositionX(), 2, 1e-4f) << "the drift moves it by vector x dt";
        EXPECT_NEAR(missile->getPositionY(), -1, 1e-4f);
        EXPECT_NEAR(missile->getVector().x, 120 * c.keep, 1e-4f);
        EXPECT_NEAR(missile->getVector().y, -60 * c.keep, 1e-4f);
    }
}

TEST_F(EntitiesMissile, TargetFarOffIsDroppedButStillSteersThatFrame) {
    struct Case {
        float offDegrees;
        bool kept;
        float turned;
    };
    // At most 3 degrees a frame at 1/60 s.
    const std::vector<Case> cases = {{80, false, 3}, {-80, false, -3}, {60, true, 3}, {2, true, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE("target " + std::to_string(c.offDegrees) + " degrees off");
        Missile* missile = Missile::create(0);
        TestCraft* target = TestCraft::create();
        ASSERT_NE(missile, nullptr);
        // Sine goes to x and cosine to y because headings run clockwise from straight up. A target
        // 80 degrees off therefore lies to the right, at about (492, 87).
        float a = c.offDegrees * kPi / 180;
        target->setPosition(500 * std::sin(a), 500 * std::cos(a));
        missile->setTarget(target);
        missile->update(kFrame);
        EXPECT_EQ(missile->getTarget() != nullptr, c.kept);
        EXPECT_NEAR(missile->getRotation(), c.turned, 1e-3f);
        // The second update shows that a dropped target has no further effect. For targets that
        // were kept the missile goes on turning, so the rotation is not compared again.
        missile->update(kFrame);
        if (!c.kept) {
            EXPECT_NEAR(missile->getRotation(), c.turned, 1e-3f) << "no target: no more turning";
        }
    }
}

TEST_F(EntitiesMissile, ResetClearsTargetAndSpeedButKeepsTheHeading) {
    Missile* missile = Missile::create(0);
    TestCraft* target = TestCraft::create();
    ASSERT_NE(missile, nullptr);
    target->setPosition(300, 300);
    missile->setTarget(target);
    // The target lies 45 degrees to the right, inside the range that keeps it. Five updates at no
    // more than 3 degrees each leave the missile part of the way round, with a heading and a speed
    // worth checking after reset.
    for (int i = 0; i < 5; ++i) {
        missile->update(kFrame);
    }
    float heading = missile->getRotation();
    EXPECT_GT(heading, 0);
    missile->reset();
    EXPECT_EQ(missile->getTarget(), nullptr);
    EXPECT_FLOAT_EQ(missile->getSpeed(), 0);
    EXPECT_FLOAT_EQ(missile->getRotation(), heading);
}

TEST_F(EntitiesMissile, MissingModelFailsTheCreate) {
    std::filesystem::remove(dir.file("daodanv001.c3b"));
    // Deleting the file is not enough: a model that was read earlier could still come from the
    // reader's cache, and the create would then succeed.
    ModelReader::clearCache();
    testsupport::LogCapture log;
    EXPECT_EQ(Missile::create(0), nullptr);
    EXPECT_TRUE(log.contains("daodanv001.c3b"));
}

// --- Outline, display plane ------------------------------------------------------------------

TEST_F(EntitiesDisplay, OutlineIsAddedOnceThenUpdated) {
    Sprite3D* sprite = Sprite3D::create("daodanv001.c3b");
    ASSERT_NE(sprite, nullptr);
    GameEntity::UseOutlineEffect(sprite, 0.03f, Color3B(255, 0, 51));
    ASSERT_EQ(sprite->getEffectCount(), 1u);
    auto* outline = dynamic_cast<Sprite3DOutline*>(sprite->getEffect(0));
    ASSERT_NE(outline, nullptr);
    EXPECT_FLOAT_EQ(outline->getOutlineWidth(), 0.03f);
    EXPECT_FLOAT_EQ(outline->getOutlineColor().x, 1);
    // Colour bytes are scaled to the range 0 to 1, so 51 / 255 gives 0.2.
    EXPECT_FLOAT_EQ(outline->getOutlineColor().z, 0.2f);

    GameEntity::UseOutlineEffect(sprite, 0.01f, Color3B::BLACK);
    ASSERT_EQ(sprite->getEffectCount(), 1u) << "the existing outline is updated";
    EXPECT_EQ(sprite->getEffect(0), outline);
    EXPECT_FLOAT_EQ(outline->getOutlineWidth(), 0.01f);
    EXPECT_FLOAT_EQ(outline->getOutlineColor().x, 0);

    // A null sprite must be accepted and ignored. There is nothing to compare, and the check is
    // that the call returns.
    GameEntity::UseOutlineEffect(nullptr, 0.01f, Color3B::BLACK);
}

TEST_F(EntitiesDisplay, PlaneWobblesAboutItsBaseRotation) {
    struct Case {
        int hero, colour;
        const char* model;
    };
    const std::vector<Case> cases = {{1, 1, "Planemodel/objhero01.c3b"},
                                     {1, 6, "Planemodel/objhero01.c3b"},
                                     {9, 4, "Planemodel/fbxfeiji04.c3b"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        Plane* plane = Plane::create(c.hero, c.colour);
        ASSERT_NE(plane, nullptr);
        EXPECT_EQ(plane->getModelFile(), c.model);
        layer->addChild(plane);
        // Before the first frame the plane and its model both hold the base rotation. From then on
        // the wobble replaces the model's x and y angles, while the plane node keeps its own.
        EXPECT_EQ(plane->getRotation3D(), Vec3(-120, 160, 10));
        EXPECT_EQ(plane->getModel()->getRotation3D(), Vec3(-120, 160, 10));
        EXPECT_FLOAT_EQ(plane->getModel()->getScale(), 3.3f);
        for (int frames = 1; frames <= 3; ++frames) {
            stepFrames(1);
            // The phase starts at a quarter turn and grows by 0.01 a frame, whatever the frame
            // time. After one frame it is about 1.5808, which puts the model at roughly -0.99
            // degrees in x and -5.69 in y.
            double phase = 1.5707963 + 0.01 * frames;
            Vec3 wobble = plane->getModel()->getRotation3D();
            EXPECT_NEAR(wobble.x, -std::sin(1.1 * phase), 1e-5);
            EXPECT_NEAR(wobble.y, -7 * std::sin(0.6 * phase), 1e-5);
            EXPECT_EQ(plane->getRotation3D(), Vec3(-120, 160, 10));
        }
        layer->removeChild(plane);
    }
    EXPECT_EQ(Plane::create(10, 1), nullptr);
    EXPECT_EQ(Plane::create(1, 0), nullptr);
    EXPECT_EQ(Plane::create(2, 1), nullptr) << "model file missing";
}

// --- Bar steps, ellipse ----------------------------------------------------------------------

TEST(EntitiesHpPercent, QuantisesIntoSevenSteps) {
    struct Case {
        float value, expected;
    };
    // Whole numbers fall into seven bands, and a band returns one multiple of 100 / 7: 65 and 82
    // both give 500 / 7, about 71.4. Values between two bands, such as 82.5 or 10.5, and NaN give
    // 100. Anything from zero down gives 0, and values above 100 give 100.
    const std::vector<Case> cases = {
        {250, 100},       {100, 100},       {99.5f, 100},     {99, 600.0f / 7}, {83, 600.0f / 7},
        {82.5f, 100},     {82, 500.0f / 7}, {65, 500.0f / 7}, {64, 400.0f / 7}, {50, 400.0f / 7},
        {47, 400.0f / 7}, {46, 300.0f / 7}, {29, 300.0f / 7}, {28, 200.0f / 7}, {11, 200.0f / 7},
        {10.5f, 100},     {10, 100.0f / 7}, {1, 100.0f / 7},  {0.5f, 100},      {0, 0},
        {-20, 0},         {NAN, 100},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(PublicApi::hp2percent(c.value), c.expected) << "value " << c.value;
    }
}

TEST_F(EntitiesDisplay, EllipseRunsBothWaysFromTheSameStart) {
    struct Case {
        const char* name;
        bool reversed;
        int frames;
        Vec2 expected;
    };
    // 2 s at 60 frames: t = frames / 120.
    const std::vector<Case> cases = {
        {"start", false, 0, {100, 0}},        {"quarter", false, 30, {0, 50}},
        {"half", false, 60, {-100, 0}},       {"end", false, 120, {100, 0}},
        {"reverse start", true, 0, {100, 0}}, {"reverse quarter", true, 30, {0, -50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TuoyuanBy* forward = TuoyuanBy::create(2, Vec2(0, 0), 100, 50, 0, 360);
        ASSERT_NE(forward, nullptr);
        Node* node = Node::create();
        // Well away from the ellipse, so that the expected points prove the action sets positions
        // around its own centre and does not add to where the node stood.
        node->setPosition(555, 555);
        layer->addChild(node);
        // The template itself is not run; the node gets a copy or the reversed action. With radii
        // 100 and 50, frame 30 is a quarter of the turn: (0, 50) going forward and (0, -50) in
        // reverse.
        node->runAction(c.reversed ? forward->reverse() : forward->clone());
        stepFrames(c.frames); // starting places the node at the start of the arc
        EXPECT_NEAR(node->getPositionX(), c.expected.x, 1e-2f);
        EXPECT_NEAR(node->getPositionY(), c.expected.y, 1e-2f);
        layer->removeChild(node);
    }
}

} // namespace
