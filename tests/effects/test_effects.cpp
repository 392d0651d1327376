// The battle's effects: explosions and the bomb blast, the hit flash, the missile warning and
// the boss warning, each on a small asset folder of its own.
#include "battle/BattlePhase.h"
#include "effects/AttackEffect.h"
#include "effects/DaodanWarning.h"
#include "effects/Effect.h"
#include "effects/UIEffectLayer.h"

#include "battle/AIActionManager.h"
#include "battle/AirCraft.h"
#include "battle/Enemyies.h"
#include "battle/GameControllers.h"
#include "battle/GameLayer.h"
#include "battle/GameScene.h"
#include "sound/SoundManager.h"
#include "storage/LevelManager.h"
#include "support/game/GameHarness.h"
#include "support/game/ScreenPixels.h"
#include "support/game/ScreenProbe.h"

#include "engine/ArmatureFixture.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include "armature/ArmatureAnimation.h"
#include "armature/ArmatureDataManager.h"
#include "audio/AudioEngine.h"
#include "audio/RecordingAudioBackend.h"
#include "base/Random.h"
#include "base/RefPtr.h"
#include "core/Director.h"
#include "core/FileUtils.h"
#include "render/Renderer.h"
#include "scene/AnimationCache.h"
#include "scene/Layer.h"
#include "scene/ParticleSystem.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"
#include "scene/TextureCache.h"
#include "ui/ActionManagerEx.h"
#include "ui/Widget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::Node;
using engine::ParticleSystem;
using engine::Vec2;

// A burst that emits for 0.05 s; its particles live 0.1 s.
const char* kBurst = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
    <key>maxParticles</key><integer>8</integer>
    <key>duration</key><real>0.05</real>
    <key>life</key><real>0.1</real>
    <key>emissionRate</key><real>100</real>
</dict></plist>)";

// One bone, one 30-frame movement at 60 frames per second: it completes in the 30th update.
std::string skeleton(const std::string& name) {
    // The same name goes into the armature and, through writeSkeleton, into the file name. The
    // bone fades from opacity 255 at frame 0 to 0 at frame 30, which is half a second at 60 frames
    // per second.
    return R"({"frameRate": 60, "armatures": [{"name": ")" + name + R"(",
        "bones": [{"name": "glow", "displays": [{"picture": "glow.png"}]}],
        "movements": [{"name": "play", "duration": 30,
            "bones": [{"name": "glow", "frames": [{"frame": 0, "opacity": 255},
                                                 {"frame": 30, "opacity": 0}]}]}]}]})";
}

// The boss warning layout; "warn" runs 60 frames at 60 fps, one second.
const char* kWarningLayout = R"({"version": 1,
    "root": {"type": "Layout", "name": "UIEffectUIXLayer", "size": [1080, 1920],
             "children": [{"type": "Widget", "name": "Image_warn", "position": [540, 960]}]},
    "animations": [{"name": "warn", "fps": 60, "timelines": [{"widget": "Image_warn",
        "frames": [{"frame": 0, "opacity": 0}, {"frame": 60, "opacity": 255}]}]}]})";

// The same root as above but with no child widget and no "animations" list, so there is no "warn"
// to wait for and the warning is expected to end on the next frame.
const char* kLayoutWithoutWarn = R"({"version": 1,
    "root": {"type": "Layout", "name": "UIEffectUIXLayer", "size": [1080, 1920]}})";

// Also fixes the number of sheet entries and the picture width, 34 * 8 = 272 pixels.
constexpr int kExplosionFrames = 34; // 0.01 s each: the animation lasts 0.34 s

// Effects outside a battle. SetUp leaves the level manager without a game layer, so the hit flash
// and the missile warning fall back to the running scene, and a finished missile warning has no
// field to launch into. GoogleTest builds a new fixture object for each test, so the audio
// recorder starts empty each time.
class Effects : public ArmatureFixture {
protected:
    // Process-wide singletons, made before the fixture counts objects.
    static void SetUpTestSuite() {
        LevelManager::sharedLevelManager();
        SoundManager::sharedSoundManager();
        AIActionManager::sharedAIActionManager();
    }

    void SetUp() override {
        ArmatureFixture::SetUp();
        // The recorder takes the place of real playback, so tests can read back the names of the
        // effects played.
        engine::AudioEngine::setBackend(audio);
        // One burst of the explosion gets a random rotation; a fixed seed makes runs repeatable.
        engine::random::seed(7);
        // The level manager lives as long as the process, so whatever an earlier test left in it,
        // such as a raised bomb state or the boss phase, has to be put back by hand.
        LevelManager* level = LevelManager::sharedLevelManager();
        level->setGamelayer(nullptr);
        level->battlePhase = battle_phase::kIdle;
        level->isPaused = false;
        level->bombActive = false;
    }

    void TearDown() override {
        // These two managers are process-wide and hold loaded animations. They are emptied before
        // the base fixture tears down, and the next test then loads its own files afresh.
        engine::ui::ActionManagerEx::destroyInstance();
        engine::AnimationCache::destroyInstance();
        ArmatureFixture::TearDown();
        engine::AudioEngine::setBackend(nullptr);
    }

    /// The sheet "explosion.plist": 34 frames of 8 x 8 side by side.
    void writeExplosionSheet() {
        std::string frames;
        for (int i = 1; i <= kExplosionFrames; ++i) {
            // The longest entry, that of frame 34 at x = 264, is 88 characters, well within the
            // buffer. A longer format would be cut by snprintf without an error and leave a broken
            // plist.
            char entry[160];
            std::snprintf(entry, sizeof entry,
                          "<key>explosion_%02d.png</key><dict><key>frame</key>"
                          "<string>{{%d,0},{8,8}}</string></dict>",
                          i, (i - 1) * 8);
            frames += entry;
        }
        writeAsset("explosion.plist", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                                      "<key>frames</key><dict>" +
                                          frames + "</dict></dict></plist>");
        writePicture("explosion.png", kExplosionFrames * 8, 8);
    }

    /// The explosion sheet and the four burst files present or not.
    void useFiles(bool sheet, bool bursts) {
        // The cases of one test share one asset folder, so a file that a case wants absent must be
        // removed, not merely left unwritten. Removing a file that does not exist is no error, so
        // the first case may ask for it too.
        if (sheet) {
            writeExplosionSheet();
        } else {
            std::filesystem::remove(assets.file("explosion.plist"));
        }
        for (int i = 1; i <= 4; ++i) {
            std::string name = "effect/boom_lizi/boom_lizi0" + std::to_string(i) + ".plist";
            if (bursts) {
                writeAsset(name, kBurst);
            } else {
                std::filesystem::remove(assets.file(name));
            }
        }
    }

    /// Forgets loaded sheets and animations between the cases of a table.
    static void dropCaches() {
        // Without this, a case that has no sheet would still find the animation cached by the case
        // before it and show a sprite. Animations refer to sprite frames and frames to textures,
        // so the caches go in that order.
        engine::AnimationCache::destroyInstance();
        engine::SpriteFrameCache::destroyInstance();
        engine::TextureCache::destroyInstance();
    }

    // The skeleton names its picture as plain "glow.png", so the picture is written into the same
    // folder as the ExportJson file.
    void writeSkeleton(const std::string& folder, const std::string& name) {
        writeAsset("effect/" + folder + "/" + name + ".ExportJson", skeleton(name));
        writePicture("effect/" + folder + "/glow.png", 16, 16);
    }

    // Looks at direct children only and keeps their order, which callers rely on when they index
    // the result. The cast also accepts subclasses of T.
    template <class T> static std::vector<T*> childrenOf(Node* parent) {
        std::vector<T*> found;
        for (Node* child : parent->getChildren()) {
            if (T* typed = dynamic_cast<T*>(child)) {
                found.push_back(typed);
            }
        }
        return found;
    }

    std::vector<std::string> playedEffects() const { return audio->playedEffects(); }

    std::shared_ptr<engine::RecordingAudioBackend> audio =
        std::make_shared<engine::RecordingAudioBackend>();
};

// --- Explosions -----------------------------------------------------------------------------

struct ExplosionCase {
    const char* name;
    bool sheet;
    bool bursts;
    // Direct children of each kind expected right after explode, before a frame has run.
    std::size_t sprites;
    std::size_t particles;
    const char* logged; // a file the log must name, or null
};

// Runs the explosion with all files, without the bursts and without the sheet. The sprite and the
// particles are independent: losing one kind of file must not keep the other from showing, and the
// missing file must be named in the log.
TEST_F(Effects, ExplosionShowsItsPartsAtThePositionAndAllRemoveThemselves) {
    const std::vector<ExplosionCase> cases = {
        {"every file", true, true, 1, 2, nullptr},
        {"no particle files", true, false, 1, 0, "effect/boom_lizi/boom_lizi01.plist"},
        {"no sheet", false, true, 0, 2, "explosion.plist"},
    };
    engine::Scene* scene = runScene();
    for (const ExplosionCase& c : cases) {
        SCOPED_TRACE(c.name);
        useFiles(c.sheet, c.bursts);
        logs.lines.clear();
        // Loads the shared animation from the files of this case, so it has to come after useFiles
        // and before explode.
        Effect::sharedExplosion();
        Node* layer = Node::create();
        scene->addChild(layer);

        Effect::create()->explode(layer, Vec2(100, 200));

        std::vector<engine::Sprite*> sprites = childrenOf<engine::Sprite>(layer);
        std::vector<ParticleSystem*> particles = childrenOf<ParticleSystem>(layer);
        ASSERT_EQ(sprites.size(), c.sprites);
        ASSERT_EQ(particles.size(), c.particles);
        for (engine::Sprite* sprite : sprites) {
            EXPECT_EQ(sprite->getPosition(), Vec2(100, 200));
            EXPECT_FLOAT_EQ(sprite->getScale(), 3.0f);
        }
        for (ParticleSystem* burst : particles) {
            EXPECT_EQ(burst->getPosition(), Vec2(100, 200));
            EXPECT_EQ(burst->getLocalZOrder(), 2);
            EXPECT_FLOAT_EQ(burst->getScale(), 1.0f);
            EXPECT_TRUE(burst->isAutoRemoveOnFinish());
        }
        // The first burst stands upright and the second is turned by a random angle, so only the
        // range from 0 up to, but not including, 360 is checked.
        if (particles.size() == 2) {
            EXPECT_FLOAT_EQ(particles[0]->getRotation(), 0.0f);
            EXPECT_GE(particles[1]->getRotation(), 0.0f);
            EXPECT_LT(particles[1]->getRotation(), 360.0f);
        }
        if (c.logged) {
            EXPECT_TRUE(logs.contains(c.logged));
        }

        // 15 frames are 0.25 s, short of the 0.34 s animation. The ten more below make about 0.42
        // s, past both the animation and the bursts, whose last particles are gone after about
        // 0.05 + 0.1 = 0.15 s.
        stepFrames(15);
        EXPECT_EQ(childrenOf<engine::Sprite>(layer).size(), c.sprites)
            << "the sprite stays while its animation runs";
        stepFrames(10);
        EXPECT_EQ(layer->getChildrenCount(), 0u) << "everything has removed itself";
        scene->removeAllChildren();
        dropCaches();
    }
}

// The bomb state starts lowered in SetUp. A blast without a parent has nothing to run the timer
// that would lower it again, so raising it here would leave it raised for good.
TEST_F(Effects, ExplosionWithoutParentDoesNothing) {
    useFiles(true, true);
    Effect::sharedExplosion();
    runScene();
    Effect::create()->explode(nullptr, Vec2(0, 0));
    Effect::create()->explodeBaoDan(nullptr, Vec2(0, 0));
    EXPECT_FALSE(LevelManager::sharedLevelManager()->bombActive)
        << "a blast that shows nothing must not leave the bomb state raised";
    EXPECT_TRUE(logs.contains("without a parent"));
}

struct BombCase {
    const char* name;
    bool sheet;
};

// Both cases expect the same timing: the bomb state lasts 0.34 s even when there is no sheet and
// so no sprite to animate. The length of the state must therefore not hang on the sprite.
TEST_F(Effects, BombBlastHoldsTheBombStateForItsAnimation) {
    engine::Scene* scene = runScene();
    for (const BombCase& c :
         std::vector<BombCase>{{"with the sheet", true}, {"without the sheet", false}}) {
        SCOPED_TRACE(c.name);
        useFiles(c.sheet, true);
        Effect::sharedExplosion();
        Node* layer = Node::create();
        scene->addChild(layer);
        audio->clear();
        LevelManager* level = LevelManager::sharedLevelManager();

        Effect::create()->explodeBaoDan(layer, Vec2(30, -40));

        EXPECT_TRUE(level->bombActive);
        EXPECT_EQ(playedEffects(), std::vector<std::string>{"music/effect_baozha03.mp3"});
        std::vector<ParticleSystem*> bursts = childrenOf<ParticleSystem>(layer);
        ASSERT_EQ(bursts.size(), 4u);
        // Expected scales in the order the bursts were added. The bursts sit at the parent's
        // origin whatever position was passed; the sprite alone takes the position (30, -40).
        const float scales[4] = {3, 4, 3, 2};
        for (std::size_t i = 0; i < bursts.size(); ++i) {
            EXPECT_EQ(bursts[i]->getPosition(), Vec2(0, 0));
            EXPECT_FLOAT_EQ(bursts[i]->getScale(), scales[i]);
            EXPECT_EQ(bursts[i]->getLocalZOrder(), 2);
        }
        std::vector<engine::Sprite*> sprites = childrenOf<engine::Sprite>(layer);
        ASSERT_EQ(sprites.size(), c.sheet ? 1u : 0u);
        if (c.sheet) {
            EXPECT_EQ(sprites[0]->getPosition(), Vec2(30, -40));
        }

        stepFrames(19); // 0.32 s of the 0.34 s
        EXPECT_TRUE(level->bombActive) << "still raised just before the animation ends";
        // 22 frames in all, about 0.37 s, so the 0.34 s have just passed.
        stepFrames(3);
        EXPECT_FALSE(level->bombActive);
        stepFrames(10);
        EXPECT_EQ(layer->getChildrenCount(), 0u);
        scene->removeAllChildren();
        dropCaches();
    }
}

// --- Hit flash ------------------------------------------------------------------------------

TEST_F(Effects, HitFlashPlaysOnceShakesTheSceneAndGoesAwayAfterItsAnimation) {
    writeSkeleton("HeroAttacked", "HeroAttacked");
    engine::Scene* scene = runScene();

    // Timeline of this test in frames: the movement completes at 30, and the removal follows 0.1 s
    // later, about 6 frames. At 34 the flash is still on the scene, and at 38 it is gone.
    AttackEffect* flash = AttackEffect::create();
    flash->showExplosion(Vec2(540, 960));

    ASSERT_EQ(flash->getParent(), scene) << "no battle running: the flash goes on the scene";
    EXPECT_TRUE(flash->hasSkeleton());
    EXPECT_EQ(flash->getPosition(), Vec2(540, 960));
    EXPECT_FLOAT_EQ(flash->getScale(), 2.0f);
    EXPECT_EQ(flash->getAnimation()->getCurrentMovementID(), "play");
    EXPECT_EQ(scene->getNumberOfRunningActions(), 1u) << "the screen shake";

    stepFrames(29);
    EXPECT_TRUE(flash->getAnimation()->isPlaying());
    EXPECT_EQ(flash->getParent(), scene);
    stepFrames(1);
    EXPECT_FALSE(flash->getAnimation()->isPlaying()) << "stopped when it completes";
    EXPECT_EQ(scene->getNumberOfRunningActions(), 0u) << "the shake lasts 0.08 s";
    // Once the scene drops the flash nothing else would hold it, and asking it for its parent
    // below would read freed memory.
    engine::RefPtr<AttackEffect> keep(flash);
    stepFrames(4);
    EXPECT_EQ(flash->getParent(), scene) << "removed only 0.1 s after the end";
    stepFrames(4);
    EXPECT_EQ(flash->getParent(), nullptr);
    EXPECT_EQ(scene->getPosition(), Vec2(0, 0)) << "the shake leaves the scene in place";
}

// --- Missile warning ------------------------------------------------------------------------

struct ColumnCase {
    const char* x;
    float screenX;
    bool logged;
};

// The placement gives x on a scale of 0 to 128 that is stretched over the 1080 wide screen, a
// factor of 8.4375: "12.5" becomes 105.46875. Text that is not a number as a whole, including
// "64px" and the empty string, counts as 0 and is logged.
TEST_F(Effects, MissileWarningSitsAtTheTopOfItsColumn) {
    writeSkeleton("effect_daodanCome", "effect_daodanCome");
    engine::Scene* scene = runScene();
    const std::vector<ColumnCase> cases = {
        {"64", 540, false}, {"0", 0, false}, {"128", 1080, false}, {"12.5", 105.46875f, false},
        {"abc", 0, true},   {"", 0, true},   {"64px", 0, true},
    };
    for (const ColumnCase& c : cases) {
        SCOPED_TRACE(std::string("x \"") + c.x + "\"");
        logs.lines.clear();
        info_objectsNode placement;
        placement.enemyID = "99";
        placement.x = c.x;
        DaodanWarning* warning = DaodanWarning::create();
        warning->showExplosion(placement);
        EXPECT_EQ(warning->getParent(), scene);
        EXPECT_FLOAT_EQ(warning->getPositionX(), c.screenX);
        EXPECT_FLOAT_EQ(warning->getPositionY(), 1920.0f);
        EXPECT_FLOAT_EQ(warning->getScale(), 2.0f);
        EXPECT_EQ(logs.contains("DaodanWarning"), c.logged);
    }
    scene->removeAllChildren();
}

TEST_F(Effects, MissileWarningHoldsWhileTheBattleIsPaused) {
    writeSkeleton("effect_daodanCome", "effect_daodanCome");
    engine::Scene* scene = runScene();
    info_objectsNode placement;
    placement.x = "64";
    DaodanWarning* warning = DaodanWarning::create();
    warning->showExplosion(placement);
    engine::RefPtr<DaodanWarning> keep(warning);
    LevelManager* level = LevelManager::sharedLevelManager();

    // The warning needs 30 frames of animation and about 6 frames of wait. Ten run here, then 120
    // pass while paused, far more than the whole warning takes. After 19 more it has run 29 and
    // must still be there; after another 10 it has run 39 and must be gone.
    stepFrames(10);
    int before = warning->getAnimation()->getCurrentFrameIndex();
    level->isPaused = true;
    stepFrames(120);
    EXPECT_EQ(warning->getAnimation()->getCurrentFrameIndex(), before);
    EXPECT_EQ(warning->getParent(), scene) << "a paused warning does not end";
    level->isPaused = false;
    stepFrames(19);
    EXPECT_EQ(warning->getParent(), scene) << "the time paused did not count";
    stepFrames(10);
    EXPECT_EQ(warning->getParent(), nullptr) << "the 30 frames are done and the 0.1 s after";
    // SetUp cleared the game layer, so the end of the warning shows up as this log line instead of
    // a missile.
    EXPECT_TRUE(logs.contains("no battle to launch the missile"));
}

// --- Missing skeleton files -----------------------------------------------------------------

TEST_F(Effects, OneShotEffectsWithoutTheirSkeletonShowNothingAndStillEnd) {
    // A missing skeleton file must not make create fail: the effect exists, logs the file and goes
    // through its normal life with an animation of no length. The one-frame delay matters to
    // callers, which may still be using the effect when showExplosion returns.
    engine::Scene* scene = runScene();
    AttackEffect* flash = AttackEffect::create();
    DaodanWarning* warning = DaodanWarning::create();
    ASSERT_NE(flash, nullptr);
    ASSERT_NE(warning, nullptr);
    EXPECT_FALSE(flash->hasSkeleton());
    EXPECT_TRUE(logs.contains("effect/HeroAttacked/HeroAttacked.ExportJson"));
    EXPECT_TRUE(logs.contains("effect/effect_daodanCome/effect_daodanCome.ExportJson"));

    flash->showExplosion(Vec2(540, 960));
    info_objectsNode placement;
    placement.x = "10";
    warning->showExplosion(placement);
    EXPECT_EQ(flash->getParent(), scene);
    EXPECT_FALSE(logs.contains("no battle to launch the missile"))
        << "the end never comes inside the caller";
    stepFrames(1);
    EXPECT_TRUE(logs.contains("no battle to launch the missile"))
        << "with nothing to wait for, the missile is asked for on the next frame";
    // Eight more frames are about 0.13 s, enough for the 0.1 s between the end and the removal.
    stepFrames(8);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

// --- Boss warning ---------------------------------------------------------------------------

struct BossWarningCase {
    const char* name;
    const char* layout; // null: no layout file
    int framesToEnd;    // frames after play until the phase turns 4
};

TEST_F(Effects, BossWarningPlaysItsCuesAndBringsTheBossWhenItEnds) {
    const std::vector<BossWarningCase> cases = {
        // 60 frames of animation, then 0.016 s: the phase turns on the next frame.
        {"layout with its animation", kWarningLayout, 61},
        {"layout without the animation", kLayoutWithoutWarn, 1},
        {"no layout", nullptr, 1},
    };
    engine::Scene* scene = runScene();
    for (const BossWarningCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears away the layout of the case before, since all cases use the same path.
        std::filesystem::remove(assets.file("UIEffectUIXLayer/UIEffectUIXLayer.json"));
        if (c.layout) {
            writeAsset("UIEffectUIXLayer/UIEffectUIXLayer.json", c.layout);
        }
        Node* battle = engine::Layer::create();
        scene->addChild(battle);
        LevelManager* level = LevelManager::sharedLevelManager();
        // The case before ended with the boss phase set, so without this reset the checks for the
        // idle phase would fail from the second case on.
        level->battlePhase = battle_phase::kIdle;
        audio->clear();
        logs.lines.clear();

        UIEffectLayer* warning = UIEffectLayer::create(battle);
        ASSERT_NE(warning, nullptr);
        // DoModal puts the warning on its parent and play starts the sounds and the animation, so
        // they are called in this order. The reference is taken before play because the warning
        // removes itself at its end and is asked for its parent afterwards.
        warning->DoModal();
        EXPECT_EQ(warning->getParent(), battle);
        engine::RefPtr<UIEffectLayer> keep(warning);
        warning->play();

        EXPECT_EQ(playedEffects(), std::vector<std::string>{"music/effect_bosswarning.mp3"});
        EXPECT_EQ(engine::AudioEngine::getBackgroundMusicPath(), "music/bg_battle_boss_play.mp3");
        if (!c.layout) {
            EXPECT_TRUE(logs.contains("UIEffectUIXLayer/UIEffectUIXLayer.json"));
        }
        // For the cases that end after one frame this steps no frame at all, so the checks below
        // show that play itself does not turn the phase or remove the warning.
        stepFrames(c.framesToEnd - 1);
        EXPECT_EQ(level->battlePhase, battle_phase::kIdle)
            << "the boss waits for the end of the warning";
        EXPECT_EQ(warning->getParent(), battle);
        stepFrames(1);
        EXPECT_EQ(level->battlePhase, battle_phase::kBossWave);
        EXPECT_EQ(warning->getParent(), nullptr);
        stepFrames(5);
        EXPECT_EQ(level->battlePhase, battle_phase::kBossWave) << "the end comes once";
        scene->removeAllChildren();
    }
}

// A null parent is a valid choice and means the running scene. The next test covers the other
// situation, a parent that was given but has since been freed.
TEST_F(Effects, BossWarningWithoutParentGoesOnTheRunningScene) {
    writeAsset("UIEffectUIXLayer/UIEffectUIXLayer.json", kWarningLayout);
    engine::Scene* scene = runScene();
    UIEffectLayer* warning = UIEffectLayer::create(nullptr);
    warning->DoModal();
    EXPECT_EQ(warning->getParent(), scene);
    scene->removeAllChildren();
}

TEST_F(Effects, BossWarningWhoseBattleIsGoneIsNotShown) {
    writeAsset("UIEffectUIXLayer/UIEffectUIXLayer.json", kWarningLayout);
    engine::Scene* scene = runScene();
    // The battle layer is added to no parent, so nothing holds it past the frame in which it was
    // made. The warning itself is held by the reference and outlives it.
    engine::RefPtr<UIEffectLayer> warning(UIEffectLayer::create(engine::Layer::create()));
    stepFrames(1); // frees the battle stand-in
    testsupport::LogCapture log;
    // The warning must notice that its parent is gone, neither touching the freed layer nor
    // falling back to the running scene as it does for a null parent.
    warning->DoModal();
    EXPECT_TRUE(log.contains("UIEffectLayer: the battle layer is gone"));
    EXPECT_EQ(warning->getParent(), nullptr);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

// --- In a running battle --------------------------------------------------------------------

// A level of one enemy wave; the tests look only at what the effects bring in.
const char* const kOneWaveLevel =
    "{\"layers\":[{\"name\":\"1\",\"objects\":[{\"x\":64,\"y\":1000000,\"properties\":"
    "{\"enemyID\":\"1\",\"enemyColor\":\"1\",\"AIAction\":\"1\",\"BulletAction\":\"1\","
    "\"Health\":\"10\",\"Attack\":\"1\",\"ItemsGrade\":\"0\",\"distance\":\"1\"}}]}]}";
// A path of two points, from the origin to 3000 units below it.
const char* const kStraightDown = "{\"layers\":[{\"name\":\"1\",\"objects\":[{\"x\":0,\"y\":0,"
                                  "\"polyline\":[{\"x\":0,\"y\":0},{\"x\":0,\"y\":-3000}]}]}]}";
const char* const kOneShot = "{\"layers\":[{\"name\":\"1\",\"objects\":[{\"x\":0,\"y\":100}]}]}";

/// The headless game with the built assets, a battle of level 1 running.
class EffectsInBattle : public ::testing::Test {
protected:
    // The save is prepared once for the suite and copied into a new folder for each test, so what
    // one test writes does not reach the next.
    static void SetUpTestSuite() { SeededSave::make(); }
    static void TearDownTestSuite() { SeededSave::drop(); }

    void SetUp() override {
        SeededSave::copyTo(writable);
        // The three small level files are written before the launch, and their folder is listed
        // ahead of the built assets.
        testsupport::writeFile(fixture.file("wav01.json"), kOneWaveLevel);
        testsupport::writeFile(fixture.file("action.json"), kStraightDown);
        testsupport::writeFile(fixture.file("bullettype.json"), kOneShot);
        game = std::make_unique<GameLaunch>(
            writable.path(), std::vector<std::string>{fixture.path(), VANTOR_TEST_ASSETS});
        ASSERT_TRUE(game->launch());
        LevelManager* level = LevelManager::sharedLevelManager();
        level->gConfig_setLevelType(1);
        level->gConfig_setCurrentLevel(1);
        level->gConfig_setNewuserguideType(10);
        engine::Scene* scene = GameScene::createScene();
        ASSERT_NE(scene, nullptr);
        auto* holder = dynamic_cast<GameScene*>(scene->getChildByName("GameScene"));
        ASSERT_NE(holder, nullptr);
        layer = holder->getGameLayer();
        ASSERT_NE(layer, nullptr);
        engine::Director::getInstance()->replaceScene(scene);
        // The director does not swap scenes inside replaceScene, so frames are stepped until the
        // battle layer has registered itself and is running, for at most 120 frames. If that
        // fails, the fatal assertion keeps the test body from running.
        ASSERT_TRUE(screenprobe::stepUntil(*game, 120, [this] {
            return LevelManager::sharedLevelManager()->getGamelayer() == layer &&
                   layer->isRunning();
        }));
        ASSERT_NE(layer->getControlLayout(), nullptr) << "the overlay layout ships with the assets";
    }

    // Members are destroyed in reverse order, so the game goes before the two folders it works in.
    // Keep the folders declared above it.
    testsupport::TempDir writable;
    testsupport::TempDir fixture;
    std::unique_ptr<GameLaunch> game;
    GameLayer* layer = nullptr;
};

/// The first live enemy marked as a missile, or null.
Enemyies* missileOnField() {
    // A null entry or an aircraft of another class gives a null cast and is passed over.
    for (AirCraft* enemy : EnemyController::enemies) {
        auto* typed = dynamic_cast<Enemyies*>(enemy);
        if (typed && typed->getModelId() == 99) {
            return typed;
        }
    }
    return nullptr;
}

// With a battle running, the flash goes on the banner layer and not on the scene as in the tests
// without one.
TEST_F(EffectsInBattle, HitFlashGoesOnTheBannerLayerOverTheField) {
    AttackEffect* flash = AttackEffect::create();
    flash->showExplosion(Vec2(540, 960));
    EXPECT_TRUE(flash->hasSkeleton()) << "the built assets carry the hit flash";
    EXPECT_EQ(flash->getParent(), layer->getBannerLayer());
}

struct StackCase {
    int flashes;
    // Frames between two flashes; the test steps at least 2, so 0 also means 2.
    int framesApart;
};

/// Triangles the running scene draws now.
std::size_t trianglesOnScreen() {
    // Draws into a renderer of its own, which starts with no triangles, and steps no frame. The
    // count therefore belongs to the present moment, and two counts in a row can be compared.
    engine::Renderer renderer;
    engine::Director* director = engine::Director::getInstance();
    renderer.setViewProjection(
        engine::Renderer::designFromClip(director->getProjectionMatrix(), director->getWinSize()));
    director->getRunningScene()->visit(renderer);
    return renderer.getTriangleCount();
}

int largestChannelDifference(const screenpixels::Shot& a, const screenpixels::Shot& b) {
    int largest = 0;
    // Compares the channels one by one, alpha included, and goes no further than the shorter
    // picture, so both should have the same size.
    for (std::size_t i = 0; i < a.rgba.size() && i < b.rgba.size(); ++i) {
        largest = std::max(largest, std::abs(a.rgba[i] - b.rgba[i]));
    }
    return largest;
}

/// Triangles of the running scene and its picture with `flashes` shown or hidden, at one moment.
std::size_t trianglesWith(const std::vector<engine::RefPtr<AttackEffect>>& flashes, bool shown) {
    for (const auto& flash : flashes) {
        flash->setVisible(shown);
    }
    std::size_t triangles = trianglesOnScreen();
    // The flashes are left visible whatever was asked for. A caller that wants a picture without
    // them has to hide them again itself.
    for (const auto& flash : flashes) {
        flash->setVisible(true);
    }
    return triangles;
}

// Shows that merging equal flashes changes the cost but not the look. From the first count to the
// last picture no frame is stepped, so all counts and pictures show the same point of the
// animations.
TEST_F(EffectsInBattle, StackedHitFlashesDrawOneQuadThatLooksLikeTheCopiesDrawnOneByOne) {
    const std::vector<StackCase> cases = {{1, 0}, {2, 3}, {3, 0}, {5, 4}};
    engine::Node* banners = layer->getBannerLayer();
    for (const StackCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.flashes) + " flashes " + std::to_string(c.framesApart) +
                     " frames apart");
        banners->removeAllChildren();
        std::vector<engine::RefPtr<AttackEffect>> flashes;
        for (int i = 0; i < c.flashes; ++i) {
            flashes.emplace_back(AttackEffect::create());
            flashes.back()->showExplosion(Vec2(540, 960));
            game->harness.stepFrames(std::max(c.framesApart, 2));
        }
        // Everything on screen except the flashes. Subtracting it from the later counts leaves the
        // flashes' own triangles: for five flashes 2 when merged and 10 when drawn apart.
        const std::size_t bare = trianglesWith(flashes, false);
        for (const auto& flash : flashes) {
            flash->setVisible(false);
        }
        const screenpixels::Shot none = screenpixels::take();
        for (const auto& flash : flashes) {
            flash->setVisible(true);
        }
        const std::size_t merged = trianglesWith(flashes, true);
        const screenpixels::Shot one = screenpixels::take();

        // Something between each two flashes: every copy draws its own quad, as before.
        for (auto& flash : flashes) {
            // Removed without cleanup, so that the animation keeps its state and the flash looks
            // the same when it is added again. The references in the vector keep it alive while it
            // has no parent.
            banners->removeChild(flash.get(), false);
        }
        for (auto& flash : flashes) {
            banners->addChild(flash.get());
            // An empty node draws nothing and adds no triangles, but it separates the flashes in
            // the child list, which is enough to stop the merging.
            banners->addChild(engine::Node::create());
        }
        const std::size_t apart = trianglesWith(flashes, true);
        const screenpixels::Shot each = screenpixels::take();

        EXPECT_EQ(merged - bare, 2u) << "one quad for the whole stack";
        EXPECT_EQ(apart - bare, 2u * static_cast<std::size_t>(c.flashes));
        EXPECT_GT(screenpixels::changedPixels(none, each), 1000) << "the flash shows";
        // Each copy's blend rounds to a whole step, the one quad rounds once (2 of 255 seen).
        EXPECT_LE(largestChannelDifference(one, each), 3);
    }
    banners->removeAllChildren();
}

TEST_F(EffectsInBattle, FlashesOnDifferentSpotsAreNotMerged) {
    engine::Node* banners = layer->getBannerLayer();
    banners->removeAllChildren();
    std::vector<engine::RefPtr<AttackEffect>> flashes;
    for (float x : {540.0f, 500.0f, 500.0f}) {
        flashes.emplace_back(AttackEffect::create());
        flashes.back()->showExplosion(Vec2(x, 960));
    }
    game->harness.stepFrames(3);
    // Two triangles for the flash at 540 and two for the pair at 500. No merging would give 6, and
    // merging regardless of position would give 2. Either count may be taken first, since both
    // leave the flashes visible.
    EXPECT_EQ(trianglesWith(flashes, true) - trianglesWith(flashes, false), 4u)
        << "the moved one alone, then the two alike";
}

// Health 45 and grade 3 are in the placement handed to the warning and nowhere in the level's
// single wave, so finding them on the missile proves that this placement was carried through to
// the launch.
TEST_F(EffectsInBattle, MissileWarningLaunchesTheMissileOfItsOwnPlacementWhenItEnds) {
    info_objectsNode placement;
    placement.enemyID = "99";
    placement.x = "32";
    placement.Health = "45";
    placement.ItemsGrade = "3";
    DaodanWarning* warning = DaodanWarning::create();
    EXPECT_TRUE(warning->hasSkeleton()) << "the built assets carry the missile warning";
    engine::RefPtr<DaodanWarning> keep(warning);
    warning->showExplosion(placement);
    ASSERT_EQ(warning->getParent(), layer->getBannerLayer());
    EXPECT_EQ(missileOnField(), nullptr);

    // Gives the shipped animation up to 600 frames, ten seconds, as its length is set by the
    // assets.
    ASSERT_TRUE(screenprobe::stepUntil(*game, 10 * 60, [] { return missileOnField(); }))
        << "the missile comes in when the warning ends";
    Enemyies* missile = missileOnField();
    // The missile's x is measured from the middle of the 1080 wide field: 32 * 8.4375 = 270, less
    // 540, gives -270. The warning uses the same factor without the shift.
    EXPECT_FLOAT_EQ(missile->getPositionX(), 32 * 8.4375f - 540);
    EXPECT_FLOAT_EQ(missile->getHp(), 45.0f);
    EXPECT_EQ(missile->getModelId(), 99);
    EXPECT_EQ(missile->getItemType(), 3);
    EXPECT_TRUE(warning->getAnimation()->isComplete() || !warning->hasSkeleton());
    EXPECT_TRUE(screenprobe::stepUntil(*game, 10, [&] { return !warning->getParent(); }))
        << "the warning goes away 0.1 s after its end";
    // Counted after the warning has gone, so a second launch at its removal would be caught as
    // well.
    int missiles = 0;
    for (AirCraft* enemy : EnemyController::enemies) {
        auto* typed = dynamic_cast<Enemyies*>(enemy);
        missiles += typed && typed->getModelId() == 99;
    }
    EXPECT_EQ(missiles, 1) << "one missile per warning";
}

TEST_F(EffectsInBattle, ShippedExplosionAndBossWarningAreWhatTheCodeAsksFor) {
    engine::Animation* explosion = engine::AnimationCache::getInstance()->getAnimation("Explosion");
    ASSERT_NE(explosion, nullptr) << "the battle caches the explosion at set-up";
    EXPECT_EQ(explosion->getFrames().size(), 34u);
    EXPECT_FLOAT_EQ(explosion->getDuration(), 0.34f);

    UIEffectLayer* warning = UIEffectLayer::create(layer);
    warning->DoModal();
    engine::RefPtr<UIEffectLayer> keep(warning);
    // The action is looked up by layout file and name after DoModal. It must not loop, because a
    // looping animation would have no end and the boss waits for that end.
    engine::ui::ActionObject* warn = engine::ui::ActionManagerEx::getInstance()->getActionByName(
        "UIEffectUIXLayer.json", "warn");
    ASSERT_NE(warn, nullptr);
    EXPECT_FALSE(warn->getLoop());
    LevelManager* level = LevelManager::sharedLevelManager();
    int phase = level->battlePhase;
    warning->play();
    EXPECT_EQ(level->battlePhase, phase);
    // The three extra frames cover the fraction lost in the cast and the short wait after the
    // animation. A duration of one second, for example, allows 63 frames.
    int frames = static_cast<int>(warn->getDuration() * 60) + 3;
    ASSERT_TRUE(screenprobe::stepUntil(
        *game, frames, [&] { return level->battlePhase == battle_phase::kBossWave; }));
    EXPECT_EQ(warning->getParent(), nullptr);
}

} // namespace
