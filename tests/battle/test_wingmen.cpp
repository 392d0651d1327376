// The wingmen in the headless game, deployed through the profile: glued beside the hero from the
// fly-in to the exit flight, their volleys, bullet types and damage, maximum fire power in and
// out, the pause, touch banking, victory and a revive. Then the wingman bay's display models.
#include "battle/BattlePhase.h"
#include "battle/Bullet.h"
#include "battle/GameControllers.h"
#include "battle/GameLayer.h"
#include "battle/LiaoJiModel.h"
#include "battle/Player.h"
#include "battle/PlayerLiaoji.h"
#include "storage/LevelManager.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"
#include "support/game/BattleWorld.h"
#include "vocabulary/Notifications.h"

#include "base/RefPtr.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/FileUtils.h"
#include "core/NotificationCenter.h"
#include "scene/Scene.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace battleworld;

namespace {

// Three whole seconds leave about half a second of margin, so a test that steps this far starts
// with the hero in place.
constexpr int kFlownIn = 3 * kFramesPerSecond; // the fly-in takes 2.45 s

/// The wingman bullets that came into the pool while frames were stepped, grouped by the frame
/// they first showed up in (one volley each).
struct Volley {
    // Counted from 1 within one call of volleysOver, so it starts over with the next call.
    int frame;
    // Runs parallel to damages: the same index in both is the same bullet, in pool order.
    std::vector<int> types;
    std::vector<float> damages;
};

// Keeps track of wingman bullets across a whole test. A bullet is reported once at most, however
// many calls of volleysOver it stays in the pool, which is what lets the tests count volleys phase
// by phase.
class Wingmen : public BattleLayer {
protected:
    /// Deploys wingmen `slots` (0 … 2), the others stay home, then starts a level whose only
    /// enemy is far away.
    void deploy(const std::vector<int>& slots, const std::vector<Wave>& waves = {}) {
        // All three slots are cleared first, so a slot that the profile already had deployed
        // cannot slip into the battle. Both loops have to run before startLevel.
        for (int i = 0; i < 3; ++i) {
            lm()->gConfig_setLiaoji_ShangChang(i, 0);
        }
        for (int slot : slots) {
            lm()->gConfig_setLiaoji_ShangChang(slot, 1);
        }
        std::vector<Wave> level = waves;
        // No waves given means one wave with one enemy; only its y is set, the rest keeps the
        // defaults of Placement.
        if (level.empty()) {
            Placement far;
            far.y = "100000";
            level.emplace_back();
            level.back().placements.push_back(far);
        }
        startLevel(level);
    }

    /// Steps `frames` frames and returns the new wingman bullets (types 200 and above) by frame;
    /// with 0 frames, takes note of those already flying.
    std::vector<Volley> volleysOver(int frames) {
        std::vector<Volley> volleys;
        // Runs frames + 1 passes. Pass 0 steps nothing and only marks what is already in the pool,
        // so those bullets never count as a volley; volleysOver(0) is that pass alone, and
        // volleysOver(2) reports frames 1 and 2.
        for (int frame = 0; frame <= frames; ++frame) {
            if (frame > 0) {
                step();
            }
            Volley volley{frame, {}, {}};
            for (Bullet* bullet : BulletController::playerBullets) {
                // The type is tested first, so bullets below 200 never enter the set.
                // insert().second is true only the first time a pointer turns up, which makes a
                // bullet belong to the frame it appeared in.
                if (bullet->getBulletType() >= 200 && seen.insert(bullet).second) {
                    kept.emplace_back(bullet); // so no later bullet reuses its address
                    volley.types.push_back(bullet->getBulletType());
                    volley.damages.push_back(bullet->getDamage());
                }
            }
            // Frames without a new bullet leave no entry, so the size of the result is the number
            // of volleys and not of frames.
            if (frame > 0 && !volley.types.empty()) {
                volleys.push_back(volley);
            }
        }
        return volleys;
    }

    static std::size_t bulletsIn(const std::vector<Volley>& volleys) {
        std::size_t count = 0;
        for (const Volley& volley : volleys) {
            count += volley.types.size();
        }
        return count;
    }

    /// Every pair of live wingman and hero: the wingman is at the hero plus its place.
    void expectBesideTheHero(const std::string& when) const {
        Player* hero = layer->getPlayer();
        // A fatal failure here leaves only this helper; the calling test goes on.
        ASSERT_NE(hero, nullptr);
        for (int i = 0; i < 3; ++i) {
            // Empty slots are skipped, so with nobody deployed the check passes without comparing
            // anything.
            if (PlayerLiaoji* wingman = layer->getWingman(i)) {
                // The place depends on the kind, not on the slot: kind 12 belongs 200 to the right
                // of the hero and 25 below.
                const engine::Vec2 expected =
                    hero->getPosition() + PlayerLiaoji::placeOf(wingman->getWingmanKind());
                EXPECT_FLOAT_EQ(wingman->getPositionX(), expected.x) << when << ", wingman " << i;
                EXPECT_FLOAT_EQ(wingman->getPositionY(), expected.y) << when << ", wingman " << i;
            }
        }
    }

    static void post(const char* name) {
        engine::NotificationCenter::getInstance()->postNotification(name);
    }

    static engine::EventDispatcher* dispatcher() {
        return engine::Director::getInstance()->getEventDispatcher();
    }

    // Lives as long as the test's fixture, so it spans all calls of volleysOver in one test.
    std::set<Bullet*> seen;
    // Gains one reference with each new entry in seen. Without it a freed bullet's address could
    // come back for a new one, which would then pass for already seen and be missing from its
    // volley.
    std::vector<engine::RefPtr<Bullet>> kept;
};

// --- Deployment and place ----------------------------------------------------------------------

struct DeployCase {
    const char* name;
    std::vector<int> slots;
};

// Googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DeployCase; without it a failure would print the raw bytes of the parameter.
void PrintTo(const DeployCase& c, std::ostream* os) {
    *os << c.name;
}

// Takes WithParamInterface rather than TestWithParam, because Wingmen already brings the test base
// class and a second one would clash.
class WingmenDeployed : public Wingmen, public ::testing::WithParamInterface<DeployCase> {};

TEST_P(WingmenDeployed, OnlyDeployedSlotsFlyAndStayBesideTheHeroThroughTheFlyIn) {
    const DeployCase& c = GetParam();
    deploy(c.slots);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(testing::Message() << "slot " << i);
        const bool deployed = std::find(c.slots.begin(), c.slots.end(), i) != c.slots.end();
        PlayerLiaoji* wingman = layer->getWingman(i);
        // Checks both directions: a deployed slot has a wingman and a slot left at home has none.
        ASSERT_EQ(wingman != nullptr, deployed);
        if (!wingman) {
            continue;
        }
        // Slots count from 0 and kinds from 11, so slot 2 flies kind 13.
        EXPECT_EQ(wingman->getWingmanKind(), 11 + i);
        EXPECT_EQ(wingman->getParent(), layer);
        EXPECT_EQ(wingman->getLocalZOrder(), 11);
        EXPECT_FLOAT_EQ(wingman->getScale(), 0.5f);
        EXPECT_TRUE(wingman->getCanControl());
        EXPECT_EQ(wingman->getFireLevel(), 3);
    }
    // Glued to the hero on every frame of the fly-in, and once the hero has been dragged.
    for (int frame = 1; frame <= kFlownIn; ++frame) {
        step();
        expectBesideTheHero("fly-in frame " + std::to_string(frame));
    }
    dispatcher()->dispatchTouchBegan(1, engine::Vec2(540, 600));
    dispatcher()->dispatchTouchMoved(1, engine::Vec2(340, 900));
    dispatcher()->dispatchTouchEnded(1, engine::Vec2(340, 900));
    // The touch moved by -200 across and 300 up. One frame runs before the comparison, so the
    // wingmen need not follow within the touch event itself.
    step();
    EXPECT_EQ(layer->getPlayer()->getPosition(), engine::Vec2(-200, 200));
    expectBesideTheHero("after a drag");
}

INSTANTIATE_TEST_SUITE_P(Profiles, WingmenDeployed,
                         ::testing::Values(DeployCase{"None", {}}, DeployCase{"OnlyWingman1", {1}},
                                           DeployCase{"Wingmen0And2", {0, 2}},
                                           DeployCase{"AllThree", {0, 1, 2}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Wingmen, PlacesByKindAndUnknownKindsAreRefused) {
    deploy({});
    EXPECT_EQ(PlayerLiaoji::placeOf(11), engine::Vec2(-200, 0));
    EXPECT_EQ(PlayerLiaoji::placeOf(12), engine::Vec2(200, -25));
    EXPECT_EQ(PlayerLiaoji::placeOf(13), engine::Vec2(0, -200));
    // 10 and 14 are the neighbours just outside the valid range 11 to 13. For a refused kind
    // placeOf gives (0, 0), which is the hero's own spot, so only the null from create tells that
    // the kind is unknown.
    for (int kind : {-1, 0, 10, 14, 21}) {
        SCOPED_TRACE(testing::Message() << "kind " << kind);
        EXPECT_EQ(PlayerLiaoji::create(kind, 1), nullptr);
        EXPECT_EQ(PlayerLiaoji::placeOf(kind), engine::Vec2(0, 0));
    }
}

// --- Volleys -----------------------------------------------------------------------------------

struct FireCase {
    const char* name;
    int slot;
    int level; // written to the profile before the battle
    // Bullet types expected at fire level 3 and at fire level 4.
    int type3, type4;
    // One value for both fire levels: maximum fire power adds bullets and volleys, not damage per
    // bullet.
    float damage;
};

void PrintTo(const FireCase& c, std::ostream* os) {
    *os << c.name;
}

class WingmanFire : public Wingmen, public ::testing::WithParamInterface<FireCase> {};

TEST_P(WingmanFire, FiresItsBulletsAtItsLevelIntoAndOutOfMaximumFirePower) {
    const FireCase& c = GetParam();
    lm()->gConfig_setLiaoji_level(c.slot, c.level);
    deploy({c.slot});
    PlayerLiaoji* wingman = layer->getWingman(c.slot);
    ASSERT_NE(wingman, nullptr);
    step(kFlownIn);
    // Takes the bullets already flying as seen, so the first phase counts only its own.
    volleysOver(0);

    struct Phase {
        const char* name;
        const char* notification; // posted before the phase, null for none
        int fireLevel;
        // 8 volleys in 2 s is one every 0.25 s, 16 is one every 0.125 s. With three and four
        // bullets each, that makes 24 bullets in 2 s at level 3 and 64 at level 4.
        int volleysIn2s;
        std::size_t bullets;
        int type;
    };
    // The hero's lower fire levels leave the wingmen alone; the maximum and its end do not.
    const std::vector<Phase> phases = {
        {"start", nullptr, 3, 8, 3, c.type3},
        {"hero one level up", kPlayerPlusAttack, 3, 8, 3, c.type3},
        {"maximum fire power", kPlayerPlusAttackMax, 4, 16, 4, c.type4},
        {"back from the maximum", kPlayerPlusAttackSecond, 3, 8, 3, c.type3},
    };
    // The phases build on each other: one wingman goes through them in this order, and each starts
    // from the fire level the one before left behind. The last row means something only after the
    // maximum.
    for (const Phase& phase : phases) {
        SCOPED_TRACE(phase.name);
        if (phase.notification) {
            post(phase.notification);
        }
        // Read straight after the post with no frame stepped, so the new level has to be set by
        // the notification itself.
        EXPECT_EQ(wingman->getFireLevel(), phase.fireLevel);
        EXPECT_EQ(wingman->getFireRateLevel(), phase.fireLevel);
        const std::vector<Volley> volleys = volleysOver(2 * kFramesPerSecond);
        EXPECT_EQ(static_cast<int>(volleys.size()), phase.volleysIn2s);
        for (const Volley& volley : volleys) {
            // Comparing whole vectors checks number and type at once: wingman 0 has to give {201,
            // 201, 201} at the start and four times 202 at the maximum.
            EXPECT_EQ(volley.types, std::vector<int>(phase.bullets, phase.type))
                << "frame " << volley.frame;
            EXPECT_EQ(volley.damages, std::vector<float>(phase.bullets, c.damage))
                << "frame " << volley.frame;
        }
    }
}

// In these rows the damage is the profile level times 10 plus the slot: 7 × 10 = 70, 31 × 11 =
// 341, 41 × 12 = 492. The types go up by 100 from slot to slot, with 1 at the end for fire level 3
// and 2 for level 4.
INSTANTIATE_TEST_SUITE_P(Kinds, WingmanFire,
                         ::testing::Values(FireCase{"Wingman0AtLevel7", 0, 7, 201, 202, 70},
                                           FireCase{"Wingman1AtLevel31", 1, 31, 301, 302, 341},
                                           FireCase{"Wingman2AtLevel41", 2, 41, 401, 402, 492}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Wingmen, VolleysSpreadFromTheWingmanAndLevelFourIsFourBulletsAtTripleSpeed) {
    struct Shot {
        engine::Vec2 offset;
        engine::Vec2 vector;
    };
    // Sideways speed equals the sideways offset and forward speed is 1600, so the outer shots
    // drift apart and the middle one flies straight.
    const std::vector<Shot> level3 = {
        {{30, 30}, {30, 1600}}, {{0, 60}, {0, 1600}}, {{-30, 30}, {-30, 1600}}};
    // The same rule with everything tripled: offset 40 gives 3 × 40 = 120 sideways and 3 × 1600 =
    // 4800 forward. The order is right to left in both tables, and the indexes below rely on it.
    const std::vector<Shot> level4 = {{{40, 30}, {120, 4800}},
                                      {{20, 60}, {60, 4800}},
                                      {{-20, 60}, {-60, 4800}},
                                      {{-40, 30}, {-120, 4800}}};
    deploy({2});
    PlayerLiaoji* wingman = layer->getWingman(2);
    ASSERT_NE(wingman, nullptr);
    step(kFlownIn);
    // The first pass runs at the level the wingman starts with; the post at the end of the pass
    // raises it to the maximum for the second.
    for (const auto* shots : {&level3, &level4}) {
        SCOPED_TRACE(testing::Message() << "fire level " << wingman->getFireLevel());
        // Empties the pool, so the indexes from 0 on belong to the volley fired next.
        BulletController::reset();
        // Fired by a direct call with no frame stepped afterwards, so the bullets are still at
        // their starting offsets when they are measured.
        wingman->shoot(0);
        // Has to be fatal, since the loop below reads the pool at each index of the table.
        ASSERT_EQ(BulletController::playerBullets.size(), shots->size());
        for (std::size_t i = 0; i < shots->size(); ++i) {
            Bullet* bullet = BulletController::playerBullets.at(i);
            const engine::Vec2 at = wingman->getPosition() + (*shots)[i].offset;
            EXPECT_FLOAT_EQ(bullet->getPositionX(), at.x) << "bullet " << i;
            EXPECT_FLOAT_EQ(bullet->getPositionY(), at.y) << "bullet " << i;
            EXPECT_EQ(bullet->getVector(), (*shots)[i].vector) << "bullet " << i;
            EXPECT_EQ(bullet->getKind(), 0) << "bullet " << i;
        }
        post(kPlayerPlusAttackMax);
    }
}

// --- Pause and banking -------------------------------------------------------------------------

TEST_F(Wingmen, PauseStopsVolleysAndBankingWhileTheTimersRun) {
    deploy({0, 1});
    step(kFlownIn);
    volleysOver(0);
    lm()->setPaused();
    // Frames go on being stepped while the level is paused, so a whole second passes in which
    // volleys would have been due.
    EXPECT_TRUE(volleysOver(kFramesPerSecond).empty());
    dispatcher()->dispatchTouchBegan(1, engine::Vec2(540, 600));
    dispatcher()->dispatchTouchMoved(1, engine::Vec2(600, 600));
    for (int i = 0; i < 2; ++i) {
        // The timer is still scheduled: the pause holds back the volley, it does not take the
        // timer away. That is why fire can go on after setResume without anything being scheduled
        // again.
        EXPECT_TRUE(layer->getWingman(i)->isScheduled("shoot")) << "wingman " << i;
        EXPECT_EQ(layer->getWingman(i)->getRoll(), 0) << "wingman " << i;
    }
    // Ends the touch before the resume, so no drag is left open when the game runs on.
    dispatcher()->dispatchTouchEnded(1, engine::Vec2(600, 600));
    lm()->setResume();
    // Two wingmen, four volleys of three each.
    EXPECT_EQ(bulletsIn(volleysOver(kFramesPerSecond)), 24u);
}

TEST_F(Wingmen, SidewaysDragBanksTheHeroAndEveryWingmanAlike) {
    deploy({0, 1, 2});
    step(kFlownIn);
    Player* hero = layer->getPlayer();
    dispatcher()->dispatchTouchBegan(1, engine::Vec2(540, 600));
    dispatcher()->dispatchTouchMoved(1, engine::Vec2(580, 600));
    dispatcher()->dispatchTouchMoved(1, engine::Vec2(640, 620));
    // Fatal, because the check after the loop needs it: a roll below 50 shows damping only if it
    // was above 50 before.
    ASSERT_GT(hero->getRoll(), 50);
    // Compares first and steps afterwards, so the first round looks at the bank as the drag left
    // it and the others at 19 damped frames.
    for (int frame = 0; frame < 20; ++frame) {
        for (int i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(layer->getWingman(i)->getRoll(), hero->getRoll())
                << "wingman " << i << ", frame " << frame;
            const engine::Vec3 turn = layer->getWingman(i)->getRotation3D();
            // The tilt follows the size of the bank and not its side: a turn.y of 40 or of -40
            // both ask for a turn.x of 6.
            EXPECT_FLOAT_EQ(turn.x, std::fabs(turn.y) * 0.15f) << "wingman " << i;
        }
        step();
    }
    EXPECT_LT(hero->getRoll(), 50); // both damped back by the same rule
    dispatcher()->dispatchTouchEnded(1, engine::Vec2(640, 620));
    // The wingmen claim touches only while controllable.
    PlayerLiaoji* wingman = layer->getWingman(0);
    // Called directly with neither touch nor event, so the control flag alone makes the difference
    // between the two answers.
    EXPECT_TRUE(wingman->onTouchBegan(nullptr, nullptr));
    wingman->setCanControl(false);
    EXPECT_FALSE(wingman->onTouchBegan(nullptr, nullptr));
}

// --- Victory and revive ------------------------------------------------------------------------

TEST_F(Wingmen, StopFiringAtVictoryButFollowTheHeroOut) {
    // One enemy that comes in after the fly-in and leaves the field 1 s later.
    deploy({0, 2}, {{"1", {Placement{"1", "1000"}}}});
    ASSERT_TRUE(stepUntil(20 * kFramesPerSecond,
                          [&] { return lm()->battlePhase == battle_phase::kVictoryDue; }));
    EXPECT_FALSE(volleysOver(kFramesPerSecond).empty()) << "still firing before the exit";
    // Waits for wingman 0 to lose its timer; wingman 2 has to have lost its own by the same frame.
    ASSERT_TRUE(stepUntil(2 * kFramesPerSecond,
                          [&] { return !layer->getWingman(0)->isScheduled("shoot"); }));
    EXPECT_FALSE(layer->getWingman(2)->isScheduled("shoot"));
    EXPECT_TRUE(played("music/effect_flyaway.mp3"));
    // Shots fired before the stop may still be in the air; they are marked here so that they do
    // not count as new.
    volleysOver(0);
    const float heroStart = layer->getPlayer()->getPositionY();
    for (int frame = 0; frame < 2 * kFramesPerSecond; ++frame) {
        // One frame per call, so the places can be compared after each frame of the exit and not
        // just at its end.
        EXPECT_TRUE(volleysOver(1).empty()) << "frame " << frame;
        expectBesideTheHero("exit frame " + std::to_string(frame));
    }
    EXPECT_GT(layer->getPlayer()->getPositionY(), heroStart + 500);
}

TEST_F(Wingmen, HeroRevivedAfterFallingAtMaximumFirePowerBringsThemBackToLevelThree) {
    deploy({1});
    step(kFlownIn);
    post(kPlayerPlusAttackMax);
    PlayerLiaoji* wingman = layer->getWingman(1);
    // The starting point of the test: without level 4 here, level 3 after the revive would prove
    // nothing.
    ASSERT_EQ(wingman->getFireLevel(), 4);
    layer->getPlayer()->boom();
    step(3 * kFramesPerSecond); // the tumble, the explosion, the hero out of sight
    ASSERT_EQ(layer->getPlayer()->getHeroState(), Player::kdead);
    // The wingmen keep their places even beside a fallen hero, and the player object has to be
    // there still for this to be checked.
    expectBesideTheHero("hero gone");

    // What the revive window does on a revive.
    lm()->setResume();
    post(kGameLayerResetAgain);
    step(kFlownIn);
    // Hero and wingmen count their fire levels separately: after a revive the hero is back at 0
    // and the wingman at 3.
    EXPECT_EQ(layer->getPlayer()->getFireLevel(), 0);
    EXPECT_EQ(wingman->getFireLevel(), 3);
    EXPECT_EQ(wingman->getFireRateLevel(), 3);
    volleysOver(0);
    const std::vector<Volley> volleys = volleysOver(2 * kFramesPerSecond);
    // The same rhythm as a fresh wingman 1: eight volleys of three in 2 s, so the timer as well as
    // the level is back.
    EXPECT_EQ(volleys.size(), 8u);
    for (const Volley& volley : volleys) {
        EXPECT_EQ(volley.types, std::vector<int>(3, 301)) << "frame " << volley.frame;
    }
}

// --- Display models of the wingman bay ---------------------------------------------------------

// A unit square as a model file, enough to load.
const char* const kSquareModel =
    "{\"version\":1,\"meshes\":[{\"name\":\"body\",\"positions\":[-1,-1,0,1,-1,0,1,1,0,-1,1,0],"
    "\"normals\":[0,0,1,0,0,1,0,0,1,0,0,1],\"uvs\":[0,1,1,1,1,0,0,0],"
    "\"indices\":[0,1,2,0,2,3]}]}";

class WingmanModels : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The temporary directory becomes the only search path, so a model exists only if the test
        // has written it. This comes after the base set-up.
        engine::FileUtils::getInstance()->setSearchPaths({dir.path()});
    }
    void TearDown() override {
        EngineFixture::TearDown();
        // Drops the file utilities together with their search path into the temporary directory,
        // after the base class has finished with them. The next user gets a new instance.
        engine::FileUtils::destroyInstance();
    }

    // File numbers start at 1 and model indexes at 0, so writeModel(3) serves the model with index
    // 2. The texture is a 4 × 4 picture, enough to be saved and loaded.
    void writeModel(int n) {
        const std::string stem = "Planemodel/liaoji/";
        std::filesystem::create_directories(dir.file(stem));
        testsupport::writeFile(dir.file(stem + "objliaoji0" + std::to_string(n) + ".c3b"),
                               kSquareModel);
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(surface, nullptr);
        const std::string png = dir.file(stem + "liaoji0" + std::to_string(n) + ".png");
        ASSERT_EQ(IMG_SavePNG(surface, png.c_str()), 0);
        SDL_FreeSurface(surface);
    }

    // A member, so it is made before SetUp asks for its path and removed only after TearDown.
    testsupport::TempDir dir;
};

TEST_F(WingmanModels, EachShowsItsWingmanAndWobblesLikeTheHangarPlane) {
    writeModel(1);
    writeModel(3); // wingman 1's files are missing
    engine::Scene* scene = runScene();
    LiaoJiModel* models[3] = {engine::createAutoreleased<LiaoJi01>(),
                              engine::createAutoreleased<LiaoJi02>(),
                              engine::createAutoreleased<LiaoJi03>()};
    const char* files[3] = {"Planemodel/liaoji/objliaoji01.c3b", nullptr,
                            "Planemodel/liaoji/objliaoji03.c3b"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(testing::Message() << "model " << i);
        ASSERT_NE(models[i], nullptr) << "a missing model still gives an (empty) display";
        EXPECT_EQ(models[i]->getIndex(), i);
        EXPECT_EQ(models[i]->getRotation3D(), engine::Vec3(-105, 160, 10));
        EXPECT_EQ(models[i]->getModel() != nullptr, files[i] != nullptr);
        // The model with index 1 has no files and a null getModel(), so its details must not be
        // read.
        if (files[i]) {
            EXPECT_EQ(models[i]->getModelFile(), files[i]);
            EXPECT_FLOAT_EQ(models[i]->getModel()->getScale(), 3.0f);
            EXPECT_EQ(models[i]->getModel()->getRotation3D(), engine::Vec3(-105, 160, 10));
        }
        scene->addChild(models[i]);
    }
    stepFrames(100);
    // The phase starts at a quarter turn and grows by 0.01 a frame: 1.5708 + 1 = 2.5708 after 100
    // frames. That puts turn.x at -sin(2.8279), about -0.309, and turn.y at -7 × sin(1.5425),
    // about -6.997.
    const double phase = 1.5707963 + 100 * 0.01;
    for (int i : {0, 2}) {
        SCOPED_TRACE(testing::Message() << "model " << i);
        const engine::Vec3 turn = models[i]->getModel()->getRotation3D();
        EXPECT_NEAR(turn.x, -std::sin(1.1 * phase), 1e-4);
        EXPECT_NEAR(turn.y, -7.0 * std::sin(0.6 * phase), 1e-4);
        EXPECT_EQ(turn.z, 0);
        EXPECT_EQ(models[i]->getRotation3D(), engine::Vec3(-105, 160, 10)); // the node stays
    }
    // The display without a model still advances its phase like the others.
    EXPECT_NEAR(models[1]->getBobPhase(), phase, 1e-9);
}

} // namespace
