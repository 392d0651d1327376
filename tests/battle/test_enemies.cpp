// Enemy planes and bosses: the model and skin each placement selects, what a new plane carries
// (flame, collision size, the animated body of model 2), a boss's fall from the fatal hit to
// its six explosions, and the bomb's damage to bosses.
#include "battle/AIActionManager.h"
#include "vocabulary/Notifications.h"

#include "battle/Bosses.h"
#include "battle/DiJi02Layer.h"
#include "battle/Enemyies.h"
#include "battle/GameControllers.h"
#include "battle/Player.h"
#include "storage/DataConfigManager.h"
#include "storage/EncryptValueInt.h"
#include "storage/LevelManager.h"
#include "storage/LocalStorage.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/game/StandIns.h"

#include "actions/Animate3D.h"
#include "actions/MoveBy.h"
#include "actions/RepeatForever.h"
#include "audio/AudioEngine.h"
#include "audio/RecordingAudioBackend.h"
#include "base/RefPtr.h"
#include "core/FileUtils.h"
#include "core/NotificationCenter.h"
#include "render/RenderTypes.h"
#include "scene/Layer.h"
#include "scene/ModelReader.h"
#include "scene/ParticleConfig.h"
#include "scene/ParticleSystem.h"
#include "scene/Scene.h"
#include "scene/Sprite3D.h"
#include "sound/SoundManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Model 2: a 2-second clip; the robot pose is only its first half second.
const char kAnimatedModel[] = R"({"version":1,
  "nodes":[{"name":"root"},{"name":"arm","parent":"root"}],
  "meshes":[{"node":"arm","positions":[0,0,0, 10,0,0, 0,10,0],"indices":[0,1,2]}],
  "animations":[{"duration":2,"tracks":[{"node":"arm","translation":[[0,0,0,0],[2,20,0,0]]}]}]})";

// An emitter that never stops, so what a test puts on the layer stays there to be counted.
const char kEmitter[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>maxParticles</key><integer>4</integer><key>duration</key><real>-1</real>
</dict></plist>)";

// SetUp writes both files with the endless emitter. The first is the engine flame, which one test
// removes to see a plane built without it; the second is used by a boss's explosions.
const char* const kFlameFile = "effect/effect_engine_lizi_chongci.plist";
const char* const kBurstFile = "effect/boom_lizi/boom_lizi01.plist";

/// The hero with a chosen attack (the profile tables are not loaded here).
class BombHero : public Player {
public:
    // Builds in two steps: init may fail, and until autorelease the object belongs to this
    // function, so the failure path deletes it by hand.
    static BombHero* create(float attack) {
        auto* hero = new BombHero();
        if (!hero->init()) {
            delete hero;
            return nullptr;
        }
        hero->autorelease();
        hero->stop();
        // Set after init, so nothing init writes can replace the chosen attack.
        hero->_attack = attack;
        return hero;
    }

protected:
    BombHero() : Player(1, 1) {}
};

// Runs the real planes, controllers and storage on small asset files written to a temporary
// directory. Tests vary the outcome by deleting or rewriting those files before creating a plane.
class EnemiesTest : public EngineFixture {
protected:
    void SetUp() override {
        // Process-wide singletons first, so the leak check does not count them.
        profile = LevelManager::sharedLevelManager();
        SoundManager::sharedSoundManager();
        AIActionManager::sharedAIActionManager(); // the hero's exit flight comes from it
        DataConfigManager::sharedDataConfigManager();
        EngineFixture::SetUp();
        // Closes any store that is already open, so that the one opened next is the file in this
        // test's directory.
        localStorageFree();
        localStorageInit(dir.file("vantor.db3"));
        // The temporary directory is the sole search path. A file not written below is therefore
        // missing for certain, which the failure tests depend on.
        FileUtils::getInstance()->setSearchPaths({dir.path()});
        audio = std::make_shared<RecordingAudioBackend>();
        AudioEngine::setBackend(audio);
        profile->showHitCircles = false;

        for (const char* model :
             {"Planemodel/objdiji01.c3b", "Planemodel/objhero05.c3b", "Planemodel/objhero01.c3b"}) {
            write(model, standins::kModel);
        }
        // Model 2 gets the file with a clip, because its body plays an animation that the plain
        // models don't have.
        write("Planemodel/objdiji02.c3b", kAnimatedModel);
        for (const char* picture :
             {"Planemodel/diji01_blue.png", "Planemodel/diji02_red.png",
              "Planemodel/hero_white.png", "Planemodel/hero_blue.png", "caustics.png"}) {
            write(picture, standins::picture());
        }
        write(kFlameFile, kEmitter);
        write(kBurstFile, kEmitter);

        scene = runScene();
        layer = Layer::create();
        scene->addChild(layer);
        // Both controllers share one layer, so planes, bullets and effects all end up under the
        // same parent.
        EnemyController::init(layer);
        BulletController::init(layer);
        // Registered with this as the target; the handler captures this too, so TearDown has to
        // remove it before the fixture goes away.
        NotificationCenter::getInstance()->addObserver(this, kGameLayerUpdateBossoBlood,
                                                       [this](Ref*) { ++bossBarPosts; });
    }

    void TearDown() override {
        NotificationCenter::getInstance()->removeAllObservers(this);
        // LevelManager lives for the whole process. A hero left registered would carry over into
        // the next test.
        profile->setPlayer(nullptr);
        EngineFixture::TearDown();
        AudioEngine::setBackend(nullptr);
        // Tests write different bytes under the same model name, so a cached model could otherwise
        // be handed to the next test.
        ModelReader::clearCache();
        FileUtils::destroyInstance();
        localStorageFree();
    }

    void write(const std::string& name, const std::string& bytes) {
        // The asset names contain folders, which must exist before the file can be written.
        std::filesystem::create_directories(std::filesystem::path(dir.file(name)).parent_path());
        testsupport::writeFile(dir.file(name), bytes);
    }

    /// The children of `node` that are particle systems.
    static std::vector<ParticleSystem*> particlesOf(Node* node) {
        std::vector<ParticleSystem*> out;
        // Looks at direct children only, so a flame attached to a plane is not counted among the
        // particles of the layer.
        for (Node* child : node->getChildren()) {
            if (auto* particles = dynamic_cast<ParticleSystem*>(child)) {
                out.push_back(particles);
            }
        }
        return out;
    }

    int soundsPlayed(const std::string& file) const {
        int count = 0;
        for (const std::string& played : audio->playedEffects()) {
            // Matches part of the path, so callers can leave out the folder and the extension.
            count += played.find(file) != std::string::npos ? 1 : 0;
        }
        return count;
    }

    // Selects the hero and stores its level under that hero's number. The bomb's damage depends on
    // the level, so both parts are needed.
    void setHeroLevel(int hero, int level) {
        profile->gConfig_setCurrHero(hero);
        EncryptValueInt* cell = EncryptValueInt::create();
        cell->setValue(level);
        profile->gConfig_setHeroDengji(cell, hero);
    }

    testsupport::TempDir dir;
    LevelManager* profile = nullptr;
    std::shared_ptr<RecordingAudioBackend> audio;
    Scene* scene = nullptr;
    Layer* layer = nullptr;
    int bossBarPosts = 0;
};

// --- the model and skin of a placement ------------------------------------------------------

struct ModelCase {
    int modelId;
    int colorType;
    const char* model; // empty: no model
    const char* texture;
};

// Needs no fixture: the lookup is a static function that returns names and opens no files.
TEST(EnemiesModelTable, EachModelAndColourNamesItsFiles) {
    // File numbers restart in each group: 11 to 15 lose 10 and 16 onwards lose 15, so model 19 is
    // fbxfeiji04. The same colour number can also name another skin, as 2 is red for model 1 but
    // orange for models 13 and 19.
    const std::vector<ModelCase> cases = {
        {1, 1, "Planemodel/objdiji01.c3b", "Planemodel/diji01_blue.png"},
        {1, 2, "Planemodel/objdiji01.c3b", "Planemodel/diji01_red.png"},
        {3, 4, "Planemodel/objdiji03.c3b", "Planemodel/diji03_green.png"},
        {6, 6, "Planemodel/objdiji06.c3b", "Planemodel/diji06_white.png"},
        {11, 1, "Planemodel/objhero01.c3b", "Planemodel/hero_blue.png"},
        {13, 2, "Planemodel/objhero03.c3b", "Planemodel/hero_orange.png"},
        {15, 5, "Planemodel/objhero05.c3b", "Planemodel/hero_violet.png"},
        {16, 1, "Planemodel/fbxfeiji01.c3b", "Planemodel/fbxfeiji01_blue.png"},
        {17, 6, "Planemodel/fbxfeiji02.c3b", "Planemodel/fbxfeiji02_white.png"},
        {19, 2, "Planemodel/fbxfeiji04.c3b", "Planemodel/fbxfeiji04_orange.png"},
        // The wingmen wear their one skin whatever the colour, even an unknown one.
        {21, 3, "Planemodel/liaoji/objliaoji01.c3b", "Planemodel/liaoji/liaoji01.png"},
        {22, 0, "Planemodel/liaoji/objliaoji02.c3b", "Planemodel/liaoji/liaoji02.png"},
        {23, 7, "Planemodel/liaoji/objliaoji03.c3b", "Planemodel/liaoji/liaoji03.png"},
        // Gaps between the rows, past the last row, and colours out of range.
        {0, 1, "", ""},
        {7, 1, "", ""},
        {10, 1, "", ""},
        {20, 1, "", ""},
        {24, 1, "", ""},
        {99, 1, "", ""},
        {2, 0, "", ""},
        {2, 7, "", ""},
        {12, 0, "", ""},
        {18, 7, "", ""},
    };
    for (const ModelCase& c : cases) {
        SCOPED_TRACE("model " + std::to_string(c.modelId) + " colour " +
                     std::to_string(c.colorType));
        // Filled beforehand to show that a failed lookup empties both strings rather than leaving
        // the caller's old values in them.
        std::string model = "stale", texture = "stale";
        // The first character of an empty name is zero, so rows without a model expect false.
        EXPECT_EQ(Enemyies::modelFilesFor(c.modelId, c.colorType, model, texture), *c.model != 0);
        EXPECT_EQ(model, c.model);
        EXPECT_EQ(texture, c.texture);
    }
}

TEST_F(EnemiesTest, NoModelForThePlacementMeansNoPlane) {
    struct Failure {
        int modelId;
        int colorType;
    };
    // Three model numbers outside the table, then a valid model with the colours just below and
    // just above the range 1 to 6.
    for (const Failure& f : std::vector<Failure>{{7, 1}, {20, 1}, {24, 1}, {1, 0}, {1, 7}}) {
        SCOPED_TRACE("model " + std::to_string(f.modelId) + " colour " +
                     std::to_string(f.colorType));
        // A fresh capture for each case, so a message from an earlier one can't satisfy the check.
        testsupport::LogCapture log;
        EXPECT_EQ(Enemyies::create(f.modelId, f.colorType), nullptr);
        EXPECT_EQ(Bosses::create(f.modelId, f.colorType), nullptr);
        EXPECT_TRUE(log.contains("no model " + std::to_string(f.modelId)));
    }
    // A listed model whose file is missing from the assets fails the same way.
    testsupport::LogCapture log;
    // Model 4 is in the table, but SetUp writes no file for it, so here the failure comes from
    // loading and the log names the file.
    EXPECT_EQ(Enemyies::create(4, 1), nullptr);
    EXPECT_TRUE(log.contains("Planemodel/objdiji04.c3b"));
}

// --- a new plane ----------------------------------------------------------------------------

TEST_F(EnemiesTest, EnemyFacesDownWithItsFlameBehind) {
    Enemyies* enemy = Enemyies::create(1, 1);
    ASSERT_NE(enemy, nullptr);
    EXPECT_TRUE(enemy->alive());
    EXPECT_EQ(enemy->getKind(), GameEntity::kEnemyKind);
    EXPECT_FLOAT_EQ(enemy->getRadius(), 30);
    EXPECT_EQ(enemy->getItemType(), 0);

    auto* model = dynamic_cast<Sprite3D*>(enemy->getModel());
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->getParent(), enemy);
    EXPECT_FLOAT_EQ(model->getScale(), 1);
    // Half a turn about z points the plane down the screen.
    EXPECT_EQ(model->getRotation3D(), Vec3(0, 0, 180));
    EXPECT_NE(model->getTexture(), nullptr) << "the colour's skin";
    // One above the flame's 10, so the plane is drawn over its own flame.
    EXPECT_EQ(model->getLocalZOrder(), 11);
    // A body of this type belongs to model 2; other models keep the plain sprite.
    EXPECT_EQ(enemy->getTransformBody(), nullptr);

    const std::vector<ParticleSystem*> flames = particlesOf(enemy);
    // Stops here on a mismatch, since the next line takes the first element.
    ASSERT_EQ(flames.size(), 1u);
    ParticleSystem* flame = flames[0];
    EXPECT_FLOAT_EQ(flame->getScale(), 3);
    EXPECT_FLOAT_EQ(flame->getRotation(), 180);
    EXPECT_EQ(flame->getLocalZOrder(), 10);
    EXPECT_EQ(flame->getBlendFunc(), BlendFunc::ADDITIVE_ONE);
    EXPECT_EQ(flame->getPositionType(), ParticlePositionType::GROUPED);
    EXPECT_TRUE(flame->isAutoRemoveOnFinish());
}

// The flame and the skin are optional: each loss is logged, but the plane is still made. The boss
// half goes on to check that falling copes with a flame that was never there.
TEST_F(EnemiesTest, MissingFlameOrSkinStillMakesThePlane) {
    std::filesystem::remove(dir.file(kFlameFile));
    std::filesystem::remove(dir.file("Planemodel/diji01_blue.png"));
    testsupport::LogCapture log;
    Enemyies* enemy = Enemyies::create(1, 1);
    ASSERT_NE(enemy, nullptr);
    EXPECT_TRUE(particlesOf(enemy).empty());
    EXPECT_NE(enemy->getModel(), nullptr);
    EXPECT_TRUE(log.contains(kFlameFile));
    EXPECT_TRUE(log.contains("diji01_blue.png"));

    Bosses* boss = Bosses::create(1, 1);
    ASSERT_NE(boss, nullptr);
    // The fall ends by taking the boss off the layer. This reference keeps it alive for the parent
    // check after that.
    RefPtr<Bosses> held(boss);
    EXPECT_EQ(boss->getTrail(), nullptr);
    layer->addChild(boss);
    boss->boom(); // no flame to take away
    // One second of falling at 60 frames, plus one frame for the removal.
    stepFrames(61);
    EXPECT_EQ(boss->getParent(), nullptr);
}

TEST_F(EnemiesTest, BossStartsWithFullBarAtTwiceTheSize) {
    Bosses* boss = Bosses::create(1, 1);
    ASSERT_NE(boss, nullptr);
    EXPECT_TRUE(boss->alive());
    EXPECT_EQ(boss->getKind(), GameEntity::kEnemyKind);
    EXPECT_FLOAT_EQ(boss->getHp(), 100);
    EXPECT_FLOAT_EQ(boss->getMaxHp(), 100);
    EXPECT_EQ(boss->getBulletType(), 1);
    // Twice an ordinary enemy's 30. The model and the flame double as well, from 1 to 2 and from 3
    // to 6.
    EXPECT_FLOAT_EQ(boss->getRadius(), 60);

    auto* model = dynamic_cast<Sprite3D*>(boss->getModel());
    ASSERT_NE(model, nullptr);
    EXPECT_FLOAT_EQ(model->getScale(), 2);
    EXPECT_EQ(model->getRotation3D(), Vec3(0, 0, 180));
    EXPECT_EQ(model->getLocalZOrder(), 11);

    ParticleSystem* trail = boss->getTrail();
    ASSERT_NE(trail, nullptr);
    EXPECT_EQ(trail->getParent(), boss);
    EXPECT_FLOAT_EQ(trail->getScale(), 6);
    EXPECT_FLOAT_EQ(trail->getRotation(), 180);
    EXPECT_EQ(trail->getLocalZOrder(), 10);
    EXPECT_EQ(trail->getBlendFunc(), BlendFunc::ADDITIVE_ONE);

    // Without the robot model (not in this fixture) model 15 keeps its plain model.
    Bosses* transforming = Bosses::create(15, 6);
    ASSERT_NE(transforming, nullptr);
    EXPECT_NE(dynamic_cast<Sprite3D*>(transforming->getModel()), nullptr);
}

// Creates model 2 as an enemy and as a boss, since both must swap the plain sprite for the
// animated body and differ only in the size of the sprite inside it.
TEST_F(EnemiesTest, ModelTwoFliesAsTheAnimatedBody) {
    Enemyies* enemy = Enemyies::create(2, 2);
    Bosses* boss = Bosses::create(2, 2);
    ASSERT_NE(enemy, nullptr);
    ASSERT_NE(boss, nullptr);
    layer->addChild(enemy);
    layer->addChild(boss);

    DiJi02Layer* small = enemy->getTransformBody();
    DiJi02Layer* large = boss->getTransformBody();
    ASSERT_NE(small, nullptr);
    ASSERT_NE(large, nullptr);
    for (AirCraft* plane : std::vector<AirCraft*>{enemy, boss}) {
        // The plain model is gone; the body stands in its place in front of the flame.
        int models = 0;
        // Counts direct children. The body's own sprite sits deeper, so any hit here would be a
        // plain model left behind.
        for (Node* child : plane->getChildren()) {
            models += dynamic_cast<Sprite3D*>(child) ? 1 : 0;
        }
        EXPECT_EQ(models, 0);
        EXPECT_EQ(plane->getModel()->getLocalZOrder(), 11);
    }
    EXPECT_EQ(enemy->getModel(), small);
    EXPECT_EQ(boss->getModel(), large);
    // The body needs an extra quarter turn about x compared with the plain model's (0, 0, 180).
    EXPECT_EQ(small->getRotation3D(), Vec3(90, 0, 180));
    EXPECT_EQ(small->getModelFile(), "Planemodel/objdiji02.c3b");
    EXPECT_EQ(small->getTextureFile(), "Planemodel/diji02_red.png");
    EXPECT_FLOAT_EQ(small->getSprite()->getScale(), 1);
    EXPECT_FLOAT_EQ(large->getSprite()->getScale(), 2);
    EXPECT_NE(small->getSprite()->getTexture(), nullptr);
    EXPECT_NE(small->getSprite()->getLightTexture(), nullptr);
    EXPECT_GT(small->getSprite()->getLightColor().a, 0);

    // Ninety frames: the robot pose loops within the first half second of the 2-s clip, and
    // the highlight moves every frame.
    const Vec2 lightBefore = small->getSprite()->getLightOffset();
    // Declared outside the loop so that the number of rounds can be read from the last frame's
    // action afterwards.
    RepeatForever* loop = nullptr;
    float latestClip = 0;
    for (int frame = 0; frame < 90; ++frame) {
        stepFrames(1);
        loop = dynamic_cast<RepeatForever*>(
            small->getSprite()->getActionByTag(DiJi02Layer::kRobotActionTag));
        // Looked up by tag in every frame, so a pose that stops or loses its tag part-way is
        // caught at once.
        ASSERT_NE(loop, nullptr);
        auto* clip = dynamic_cast<Animate3D*>(loop->getInnerAction());
        ASSERT_NE(clip, nullptr);
        // The clip lasts 2 seconds, so a time past 0.5 would mean the loop runs into the rest of
        // it. The small allowance is for float rounding.
        ASSERT_LE(clip->getClipTime(), 0.5f + 1e-4f);
        latestClip = clip->getClipTime();
    }
    EXPECT_GT(latestClip, 0);
    // Ninety frames are 1.5 seconds, room for three half-second rounds. Asking for two leaves
    // slack at the boundaries.
    EXPECT_GE(loop->getRounds(), 2u);
    // Starts at a quarter turn, pi/2, and gains 0.01 per frame: 90 x 0.01 = 0.9.
    EXPECT_NEAR(small->getWavePhase(), 1.5707963f + 0.9f, 1e-3f);
    EXPECT_NE(small->getSprite()->getLightOffset(), lightBefore);

    // Asked again, the robot pose replaces the running loop rather than adding a second one.
    small->planeToRobot();
    // A second loop beside the first would make this 2.
    EXPECT_EQ(small->getSprite()->getNumberOfRunningActions(), 1u);
}

TEST_F(EnemiesTest, BodyWithoutClipOrLightStillFlies) {
    // Replaces the file before any plane is created, so model 2 loads without an animation. The
    // body must then run no action at all.
    write("Planemodel/objdiji02.c3b", standins::kModel);
    std::filesystem::remove(dir.file("caustics.png"));
    testsupport::LogCapture log;
    Enemyies* enemy = Enemyies::create(2, 2);
    ASSERT_NE(enemy, nullptr);
    ASSERT_NE(enemy->getTransformBody(), nullptr);
    EXPECT_EQ(enemy->getTransformBody()->getAnimation(), nullptr);
    EXPECT_EQ(enemy->getTransformBody()->getSprite()->getNumberOfRunningActions(), 0u);
    EXPECT_TRUE(log.contains("caustics.png"));
    layer->addChild(enemy);
    // A few frames on the layer show that the per-frame update copes without a clip or a light
    // texture.
    stepFrames(3);
}

// --- a boss's fall --------------------------------------------------------------------------

TEST_F(EnemiesTest, FatalHitTumblesForOneSecondThenSixExplosionsAndGone) {
    // Follows a boss from flight to removal, counting frames on both sides of the one-second mark
    // to pin the length of the fall.
    Bosses* boss = Bosses::create(1, 1);
    ASSERT_NE(boss, nullptr);
    RefPtr<Bosses> held(boss);
    const Vec2 at(100, 200);
    boss->setPosition(at);
    layer->addChild(boss);
    // In flight: a path and a firing timer, as the battle layer gives it.
    boss->runAction(RepeatForever::create(MoveBy::create(1, Vec2(0, -300))));
    int shots = 0;
    // Named, so the test can ask later whether the fatal hit cancelled this timer.
    boss->schedule([&shots](float) { ++shots; }, "fire");
    stepFrames(5);
    // Taken after a few frames of flight, because the boss has already left its starting point.
    // The fall and the explosions are measured from here.
    const Vec2 hitAt = boss->getPosition();
    const int shotsBefore = shots;

    boss->boom();
    EXPECT_TRUE(boss->isFalling());
    EXPECT_FLOAT_EQ(boss->getHp(), 0);
    EXPECT_EQ(boss->getTrail(), nullptr);
    // The flame must be off the boss itself, not merely forgotten by getTrail().
    EXPECT_TRUE(particlesOf(boss).empty());
    EXPECT_FALSE(boss->isScheduled("fire"));
    boss->boom(); // a second fatal hit changes nothing

    // One frame short of a second. Position and shot count must not have moved, so both the path
    // and the timer stopped with the hit.
    stepFrames(59);
    EXPECT_EQ(boss->getParent(), layer) << "still tumbling just before the second is up";
    EXPECT_EQ(shots, shotsBefore);
    EXPECT_EQ(soundsPlayed("effect_baozha03"), 0);
    EXPECT_EQ(boss->getPosition(), hitAt) << "it falls where it was hit";

    // Frames 60 and 61 complete the second and carry out the removal.
    stepFrames(2);
    EXPECT_EQ(boss->getParent(), nullptr);
    // The boss shrinks to half its size while it falls.
    EXPECT_NEAR(boss->getScale(), 0.5f, 1e-4f);
    // Each axis ends at its own angle, from 180 up to but not including 280.
    for (float degrees :
         {boss->getRotation3D().x, boss->getRotation3D().y, boss->getRotation3D().z}) {
        EXPECT_GE(degrees, 180);
        EXPECT_LT(degrees, 280);
    }
    // Six explosions share a single sound.
    EXPECT_EQ(soundsPlayed("effect_baozha03"), 1);
    // The bursts are children of the layer rather than of the boss, so they outlast its removal.
    // The endless emitter keeps them there to be counted.
    std::vector<ParticleSystem*> bursts = particlesOf(layer);
    ASSERT_EQ(bursts.size(), 6u);
    for (ParticleSystem* burst : bursts) {
        // Every burst lies up to 100 to the right of and above the place of the hit, never to the
        // left or below.
        const Vec2 offset = burst->getPosition() - hitAt;
        EXPECT_GE(offset.x, 0);
        EXPECT_LT(offset.x, 100);
        EXPECT_GE(offset.y, 0);
        EXPECT_LT(offset.y, 100);
    }
    EXPECT_NE(bursts[0]->getPosition(), bursts[1]->getPosition()) << "scattered, not stacked";
}

// --- the bomb -------------------------------------------------------------------------------

TEST_F(EnemiesTest, BombTakesAttackTimesLevelTimesTenFromEveryBoss) {
    // Attack 30 x level 12 x 10 = 3600 damage.
    BombHero* hero = BombHero::create(30);
    ASSERT_NE(hero, nullptr);
    profile->setPlayer(hero);
    setHeroLevel(3, 12);

    std::vector<Bosses*> bosses;
    // The default health of 100 would be lost in the damage, so both bosses get enough to survive
    // it, in different amounts.
    for (float hp : {5000.0f, 8000.0f}) {
        Bosses* boss = Bosses::create(1, 1);
        ASSERT_NE(boss, nullptr);
        boss->setHp(hp);
        boss->setMaxHp(hp);
        layer->addChild(boss);
        EnemyController::bosses.pushBack(boss);
        bosses.push_back(boss);
    }
    for (Bosses* boss : bosses) {
        boss->BaoDan_Shanghai();
    }
    // 5000 - 3600 = 1400 and 8000 - 3600 = 4400. Each call strikes its own boss; if a call struck
    // both, each would have lost 7200.
    EXPECT_FLOAT_EQ(bosses[0]->getHp(), 1400);
    EXPECT_FLOAT_EQ(bosses[1]->getHp(), 4400);
    // One health-bar post for each boss struck.
    EXPECT_EQ(bossBarPosts, 2);
}

// Pins the difference between the bomb and a fatal hit: the bomb lowers health alone and doesn't
// start the fall, so path, timer, flame and list entry all carry on.
TEST_F(EnemiesTest, BossEmptiedByBombKeepsFlying) {
    BombHero* hero = BombHero::create(30);
    ASSERT_NE(hero, nullptr);
    profile->setPlayer(hero);
    setHeroLevel(1, 12);

    Bosses* boss = Bosses::create(1, 1);
    ASSERT_NE(boss, nullptr);
    boss->setHp(3000);
    layer->addChild(boss);
    EnemyController::bosses.pushBack(boss);
    boss->runAction(RepeatForever::create(MoveBy::create(1, Vec2(0, -60))));
    int shots = 0;
    boss->schedule([&shots](float) { ++shots; }, "fire");

    boss->BaoDan_Shanghai();
    // 3000 - 3600 = -600: the result is not held at zero.
    EXPECT_FLOAT_EQ(boss->getHp(), -600);
    stepFrames(60);
    EXPECT_FALSE(boss->isFalling());
    EXPECT_EQ(boss->getParent(), layer);
    EXPECT_NE(boss->getTrail(), nullptr);
    // A second at 60 units downwards ends near -60, and the timer fires about once a frame. The
    // limits of -50 and 50 leave room for the first and last frames.
    EXPECT_LT(boss->getPosition().y, -50);
    EXPECT_GT(shots, 50);
    EXPECT_EQ(EnemyController::bosses.size(), 1u);
}

TEST_F(EnemiesTest, BombWithoutHeroLeavesBossesAlone) {
    // Clears the hero explicitly, because LevelManager is shared by the whole process. Without one
    // there is no attack to reckon with, so the call logs, keeps the health at 100 and posts
    // nothing.
    profile->setPlayer(nullptr);
    Bosses* boss = Bosses::create(1, 1);
    ASSERT_NE(boss, nullptr);
    testsupport::LogCapture log;
    boss->BaoDan_Shanghai();
    EXPECT_FLOAT_EQ(boss->getHp(), 100);
    EXPECT_EQ(bossBarPosts, 0);
    EXPECT_TRUE(log.contains("without a registered hero"));
}

} // namespace
