// The hero plane in a running scene: attributes from the profile and the tables, the volley of
// every fire level and its timer, fire-level notifications, steering by drags, healing, the
// fatal hit with its tumble and the revive window, and the revive itself.
#include "battle/AIActionManager.h"
#include "battle/BattlePhase.h"
#include "battle/GameControllers.h"
#include "battle/Player.h"
#include "battle/PlayerBullet.h"
#include "storage/DataConfigManager.h"
#include "storage/EncryptValueInt.h"
#include "storage/LevelManager.h"
#include "storage/LocalStorage.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "vocabulary/Notifications.h"

#include "audio/AudioEngine.h"
#include "audio/RecordingAudioBackend.h"
#include "base/RefPtr.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/FileUtils.h"
#include "core/NotificationCenter.h"
#include "scene/Scene.h"
#include "sound/SoundManager.h"
#include "ui/Button.h"
#include "ui/Helper.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Each volley plays this cue once, however many bullets it holds, so counting its plays counts
// volleys.
constexpr const char* kShotSound = "music/effect_hero_bullet_01.mp3";

// A unit cube as a model file: enough for the hero to load.
const char* const kCubeModel =
    "{\"version\":1,\"meshes\":[{\"name\":\"body\",\"positions\":[-1,-1,0,1,-1,0,1,1,0,-1,1,0],"
    "\"normals\":[0,0,1,0,0,1,0,0,1,0,0,1],\"uvs\":[0,1,1,1,1,0,0,0],"
    "\"indices\":[0,1,2,0,2,3]}]}";

// Builds a small battle around one hero: a temporary asset folder, fixed attribute tables, a sound
// backend that records, and a scene with enemy and bullet layers. Tests change the profile, create
// the hero, then drive it by notifications, touches and stepped frames, and read the results from
// the hero, the bullet list, `audio` and `posted`.
class PlayerTest : public EngineFixture {
protected:
    void SetUp() override {
        // Process-wide singletons first, so the leak check does not count them.
        profile = LevelManager::sharedLevelManager();
        SoundManager::sharedSoundManager();
        DataConfigManager::sharedDataConfigManager();
        AIActionManager::sharedAIActionManager();
        EngineFixture::SetUp();
        localStorageFree();
        localStorageInit(dir.file("vantor.db3"));
        // The temporary folder is the only search path, so a model or picture exists for the game
        // only if the test wrote it. The refusal of hero 2 depends on this.
        FileUtils::getInstance()->setSearchPaths({dir.path()});
        audio = std::make_shared<RecordingAudioBackend>();
        AudioEngine::setBackend(audio);

        writeModel("Planemodel/objhero01.c3b");
        // The revive window the hero opens when it dies.
        const std::string reviveLayout = "GameLayerFuhuoUIXLayer/GameLayerFuhuoUIXLayer.json";
        std::filesystem::create_directories(
            std::filesystem::path(dir.file(reviveLayout)).parent_path());
        // The real layout is copied in because the search path does not reach the test assets. The
        // death test looks up "Button_on" inside the window built from it.
        testsupport::writeFile(
            dir.file(reviveLayout),
            testsupport::readFile(std::string(VANTOR_TEST_ASSETS "/") + reviveLayout));
        writePng("Planemodel/hero_blue.png");
        // Nine pictures, bullets/hero_b1_01.png to bullets/hero_b3_03.png, so that volleys of each
        // bullet kind used below find their image.
        for (int barrage = 1; barrage <= 3; ++barrage) {
            for (int kind = 1; kind <= 3; ++kind) {
                writePng("bullets/hero_b" + std::to_string(barrage) + "_0" + std::to_string(kind) +
                         ".png");
            }
        }
        setProfile(1, {1, 1, 1, 1}, 0, 0);
        // One row per hero level, in the order health, attack, dodge rate, damage reduction. The
        // medal tables below hold grade and bonus: a adds to attack, b to health, c to dodge rate,
        // d to damage reduction.
        profile->heroProperties = {{"100", "10", "5", "3"}, {"200", "20", "6", "4"}};
        profile->xunzhang_a = {{"1", "2"}, {"2", "4"}};
        profile->xunzhang_b = {{"1", "20"}, {"2", "40"}};
        profile->xunzhang_c = {{"1", "1.5"}, {"2", "2.5"}};
        profile->xunzhang_d = {{"1", "0.5"}, {"2", "1"}};

        scene = runScene();
        battleLayer = Node::create();
        scene->addChild(battleLayer);
        Node* enemyLayer = Node::create();
        Node* bulletLayer = Node::create();
        battleLayer->addChild(enemyLayer);
        battleLayer->addChild(bulletLayer);
        // The controllers hold their layers in static members, so they must be pointed at this
        // test's nodes before a hero fires, and cleared again in TearDown.
        EnemyController::init(enemyLayer);
        BulletController::init(bulletLayer);
    }

    void TearDown() override {
        BulletController::reset();
        // The layers belong to the scene and go with it, while these static pointers outlive the
        // test. Left set, they would point at destroyed nodes.
        BulletController::_bulletLayer = nullptr;
        EnemyController::_enemyLayer = nullptr;
        // The profile is a process-wide singleton, so tables, pause flag and battle phase are put
        // back by hand, or the next test would start with this one's values.
        profile->heroProperties.clear();
        profile->xunzhang_a.clear();
        profile->xunzhang_b.clear();
        profile->xunzhang_c.clear();
        profile->xunzhang_d.clear();
        profile->isPaused = false;
        profile->battlePhase = battle_phase::kIdle;
        // The observers added by listen() capture this fixture and are not removed one by one.
        // Dropping the whole centre here ends them while the fixture still exists.
        NotificationCenter::destroyInstance();
        EngineFixture::TearDown();
        AudioEngine::end();
        FileUtils::destroyInstance();
        localStorageFree();
    }

    void writeModel(const std::string& name) {
        std::filesystem::create_directories(std::filesystem::path(dir.file(name)).parent_path());
        testsupport::writeFile(dir.file(name), kCubeModel);
    }
    // Writes an 8 x 8 picture of one colour, creating the folder first because IMG_SavePNG does
    // not. A failed ASSERT leaves only this helper, not the calling test, though the test is still
    // marked as failed.
    void writePng(const std::string& name) {
        std::filesystem::create_directories(std::filesystem::path(dir.file(name)).parent_path());
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(surface, nullptr);
        SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 200, 100, 50, 255));
        ASSERT_EQ(IMG_SavePNG(surface, dir.file(name).c_str()), 0);
        SDL_FreeSurface(surface);
    }

    // Sets level and medal grades for hero 1 only, plus the barrage and armour in use. `medals`
    // needs at least four entries, one for each track 1 to 4. Call it before Player::create, which
    // works out the attributes from these values.
    void setProfile(int level, std::vector<int> medals, int danmu, int hujia) {
        EncryptValueInt* cell = EncryptValueInt::create();
        cell->setValue(level);
        profile->gConfig_setHeroDengji(cell, 1);
        for (int track = 1; track <= 4; ++track) {
            cell->setValue(medals[static_cast<std::size_t>(track - 1)]);
            profile->gConfig_setHeroXunZhang(cell, 1, track);
        }
        profile->gConfig_setDanmu_curr(danmu);
        profile->gConfig_setHujia_curr(hujia);
    }

    /// Hero 1 in blue on the battle layer at `position`, steerable, its bank damping running.
    Player* addHero(const Vec2& position = Vec2(0, 0)) {
        Player* hero = Player::create(1, 1);
        // A refused hero comes back as null, so callers that want a clear failure assert on the
        // result before using it.
        if (!hero) {
            return nullptr;
        }
        // A new hero starts without control, and without control it neither steers nor fires.
        hero->setCanControl(true);
        hero->setPosition(position);
        battleLayer->addChild(hero);
        hero->scheduleUpdate();
        return hero;
    }

    /// Records each post of `names`, in order.
    void listen(const std::vector<std::string>& names) {
        // Calls add up: names from an earlier listen() stay registered, and `posted` is not
        // cleared here. Tests that want only later posts clear it themselves.
        for (const std::string& name : names) {
            NotificationCenter::getInstance()->addObserver(
                this, name, [this, name](Ref*) { posted.push_back(name); });
        }
    }

    static void post(const char* name, int times = 1) {
        for (int i = 0; i < times; ++i) {
            NotificationCenter::getInstance()->postNotification(name);
        }
    }

    // Counts from the last audio->clear(), or from the start of the test if there was none.
    int shotSounds() const {
        const std::vector<std::string> played = audio->playedEffects();
        return static_cast<int>(std::count(played.begin(), played.end(), kShotSound));
    }

    /// Volleys fired in 0.9 s of 1/60 s frames.
    int volleysIn900ms() {
        const int before = shotSounds();
        stepFrames(54);
        return shotSounds() - before;
    }

    static EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }
    // A whole touch in one go, with no frame between its steps. The hero moves by `to` minus
    // `from`, so only the difference matters, not where the finger lands.
    static void drag(const Vec2& from, const Vec2& to) {
        dispatcher()->dispatchTouchBegan(1, from);
        dispatcher()->dispatchTouchMoved(1, to);
        dispatcher()->dispatchTouchEnded(1, to);
    }

    // The window is looked for among the scene's own children, beside the battle layer rather than
    // inside it.
    Node* reviveWindow() const { return scene->getChildByName("GameLayerFuhuoLayer"); }
    // getChildByName stops at the first match, so finding a second window opened by mistake takes
    // a count.
    int reviveWindowCount() const {
        int count = 0;
        for (Node* child : scene->getChildren()) {
            count += child->getName() == "GameLayerFuhuoLayer" ? 1 : 0;
        }
        return count;
    }

    testsupport::TempDir dir;
    // Borrowed from the singleton; the fixture does not own it.
    LevelManager* profile = nullptr;
    std::shared_ptr<RecordingAudioBackend> audio;
    Scene* scene = nullptr;
    Node* battleLayer = nullptr;
    // Names in the order they were posted, filled by the observers of listen().
    std::vector<std::string> posted;
};

// --- Attributes -----------------------------------------------------------------------------

struct AttributeCase {
    const char* name;
    int level;
    std::vector<int> medals;
    // Scales attack after the medal bonus: with a base of 12, barrage 1 gives 18, barrage 2 gives
    // 24, and an unknown value such as 7 leaves 12.
    int danmu;
    // Only 2 has an effect in these cases: it doubles health after the medal bonus, from 120 to
    // 240.
    int hujia;
    float attack, hp, dodge, reduction;
};

TEST_F(PlayerTest, AttributesComeFromLevelMedalsBarrageAndArmour) {
    // Each value is the level's row plus the medal's bonus, then the factor. Level 2 with medals
    // 2, 1, 2, 1 gives attack 20 + 4 = 24, health 200 + 20 = 220, dodge 6 + 2.5 = 8.5 and
    // reduction 4 + 0.5 = 4.5. Level 9 uses the row of level 2, and grades of 0 use the first
    // rows.
    const std::vector<AttributeCase> cases = {
        {"level 1, medals 1", 1, {1, 1, 1, 1}, 0, 0, 12, 120, 6.5f, 3.5f},
        {"barrage 1", 1, {1, 1, 1, 1}, 1, 0, 18, 120, 6.5f, 3.5f},
        {"barrage 2 doubles attack", 1, {1, 1, 1, 1}, 2, 0, 24, 120, 6.5f, 3.5f},
        {"unknown barrage", 1, {1, 1, 1, 1}, 7, 0, 12, 120, 6.5f, 3.5f},
        {"armour 1 changes nothing", 1, {1, 1, 1, 1}, 0, 1, 12, 120, 6.5f, 3.5f},
        {"armour 2 doubles health", 1, {1, 1, 1, 1}, 0, 2, 12, 240, 6.5f, 3.5f},
        {"no armour", 1, {1, 1, 1, 1}, 0, -1, 12, 120, 6.5f, 3.5f},
        {"level 2, mixed medals", 2, {2, 1, 2, 1}, 0, 0, 24, 220, 8.5f, 4.5f},
        {"level beyond the table: last row", 9, {1, 1, 1, 1}, 0, 0, 22, 220, 7.5f, 4.5f},
        {"grades below 1: first row", 0, {0, 0, 0, 0}, 2, 2, 24, 240, 6.5f, 3.5f},
    };
    for (const AttributeCase& c : cases) {
        SCOPED_TRACE(c.name);
        setProfile(c.level, c.medals, c.danmu, c.hujia);
        Player* hero = Player::create(1, 1);
        ASSERT_NE(hero, nullptr);
        EXPECT_FLOAT_EQ(hero->getAttack(), c.attack);
        EXPECT_FLOAT_EQ(hero->getHp(), c.hp);
        EXPECT_FLOAT_EQ(hero->getMaxHp(), c.hp);
        EXPECT_FLOAT_EQ(hero->getDodgeRate(), c.dodge);
        EXPECT_FLOAT_EQ(hero->getDamageReduction(), c.reduction);
        EXPECT_EQ(hero->getHeroState(), Player::kalive);
        EXPECT_TRUE(hero->alive());
        EXPECT_EQ(hero->getFireLevel(), 0);
        EXPECT_FALSE(hero->getCanControl());
    }
}

TEST_F(PlayerTest, EmptyOrUnreadableTablesGiveZero) {
    // "nan" and "inf" are here because the usual text-to-float functions accept them; a hero with
    // such health would break each later comparison. They must count as 0, like the empty and
    // non-numeric cells.
    profile->heroProperties = {{"", "abc", "nan", "inf"}};
    profile->xunzhang_a.clear();
    profile->xunzhang_b = {{"1", "oops"}};
    profile->xunzhang_c.clear();
    profile->xunzhang_d.clear();
    Player* hero = Player::create(1, 1);
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->getAttack(), 0);
    EXPECT_EQ(hero->getHp(), 0);
    EXPECT_EQ(hero->getDodgeRate(), 0);
    EXPECT_EQ(hero->getDamageReduction(), 0);
}

// --- Creation -------------------------------------------------------------------------------

TEST_F(PlayerTest, ModelAndTextureFollowHeroAndColour) {
    struct Case {
        int heroId, colorType;
        const char* model;
        const char* texture;
    };
    // Heroes 1 and 5 take objhero models and share one set of hero_ pictures, with no number in
    // the name. Heroes 6 and 9 take fbxfeiji01 and fbxfeiji04, numbered from 1 again, and each has
    // pictures named after its own model.
    const std::vector<Case> cases = {
        {1, 1, "Planemodel/objhero01.c3b", "Planemodel/hero_blue.png"},
        {5, 6, "Planemodel/objhero05.c3b", "Planemodel/hero_white.png"},
        {6, 2, "Planemodel/fbxfeiji01.c3b", "Planemodel/fbxfeiji01_orange.png"},
        {9, 5, "Planemodel/fbxfeiji04.c3b", "Planemodel/fbxfeiji04_violet.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        writeModel(c.model);
        writePng(c.texture);
        Player* hero = Player::create(c.heroId, c.colorType);
        ASSERT_NE(hero, nullptr);
        EXPECT_EQ(hero->getModelFile(), c.model);
        EXPECT_EQ(hero->getTextureFile(), c.texture);
        EXPECT_NE(hero->getModel(), nullptr);
        EXPECT_EQ(hero->getRadius(), 40);
    }
}

TEST_F(PlayerTest, CreateRefusesUnknownPlanesColoursAndMissingModels) {
    testsupport::LogCapture logs;
    // The first three pairs have a hero number out of range, the next two a colour outside 1 to 6.
    // The last is a valid pair whose model file was not written, so it fails at loading instead.
    const int cases[][2] = {{0, 1}, {10, 1}, {-3, 1}, {1, 0}, {1, 7}, {2, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "hero " << c[0] << " colour " << c[1]);
        EXPECT_EQ(Player::create(c[0], c[1]), nullptr);
    }
    EXPECT_TRUE(logs.contains("Planemodel/objhero02.c3b")); // hero 2's model is not there
}

// --- Volleys and the fire timer ---------------------------------------------------------------

struct Shot {
    // Where the bullet starts, measured from the hero's position.
    Vec2 offset;
    Vec2 vector;
    int kind;
};

struct VolleyCase {
    int fireLevel;
    std::vector<Shot> shots;
};

// Brings a fresh hero to `level` the way the battle does.
void raiseTo(int level) {
    // Counts up from level 0, so it expects a hero that has not been raised yet, and it reaches
    // every hero on stage. Level 4 needs its own notification: four single steps would also reach
    // it, but leave the timer at the rate of level 3.
    if (level == 4) {
        NotificationCenter::getInstance()->postNotification(kPlayerPlusAttackMax);
        return;
    }
    for (int i = 0; i < level; ++i) {
        NotificationCenter::getInstance()->postNotification(kPlayerPlusAttack);
    }
}

TEST_F(PlayerTest, EachFireLevelFiresItsVolley) {
    // Bullets are listed from right to left, the order in which the volley adds them, and compared
    // by index. Each volley mirrors itself about the hero's column, so a changed order fails here
    // even if the picture on screen is the same.
    const std::vector<VolleyCase> cases = {
        {0,
         {{{30, 30}, {30, 1600}, 101}, {{0, 60}, {0, 1600}, 101}, {{-30, 30}, {-30, 1600}, 101}}},
        {1,
         {{{40, 30}, {40, 1600}, 101},
          {{20, 60}, {20, 1600}, 102},
          {{-20, 60}, {-20, 1600}, 102},
          {{-40, 30}, {-40, 1600}, 101}}},
        {2,
         {{{40, 30}, {100, 3200}, 101},
          {{20, 60}, {40, 3200}, 102},
          {{-20, 60}, {-40, 3200}, 102},
          {{-40, 30}, {-100, 3200}, 101}}},
        {3,
         {{{50, 0}, {100, 3200}, 101},
          {{30, 30}, {60, 3200}, 102},
          {{10, 60}, {20, 3200}, 103},
          {{-10, 60}, {-20, 3200}, 103},
          {{-30, 30}, {-60, 3200}, 102},
          {{-50, 0}, {-100, 3200}, 101}}},
        {4,
         {{{60, 0}, {240, 4800}, 103},
          {{40, 45}, {150, 4800}, 103},
          {{15, 90}, {45, 4800}, 103},
          {{-15, 90}, {-45, 4800}, 103},
          {{-40, 45}, {-150, 4800}, 103},
          {{-60, 0}, {-240, 4800}, 103}}},
    };
    const Vec2 at(100, -200);
    for (const VolleyCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "fire level " << c.fireLevel);
        // The RefPtr keeps the hero alive after removeFromParent, and the removal at the end of
        // each round keeps the next round's notifications from reaching an old hero.
        RefPtr<Player> hero(addHero(at));
        ASSERT_NE(hero.get(), nullptr);
        raiseTo(c.fireLevel);
        ASSERT_EQ(hero->getFireLevel(), c.fireLevel);
        BulletController::reset();
        audio->clear();

        // Called directly and checked before any frame runs, so the bullets are still exactly
        // where they were created.
        hero->shoot(0);
        ASSERT_EQ(BulletController::playerBullets.size(), c.shots.size());
        for (std::size_t i = 0; i < c.shots.size(); ++i) {
            Bullet* bullet = BulletController::playerBullets.at(i);
            EXPECT_FLOAT_EQ(bullet->getPositionX(), at.x + c.shots[i].offset.x) << "bullet " << i;
            EXPECT_FLOAT_EQ(bullet->getPositionY(), at.y + c.shots[i].offset.y) << "bullet " << i;
            EXPECT_FLOAT_EQ(bullet->getVector().x, c.shots[i].vector.x) << "bullet " << i;
            EXPECT_FLOAT_EQ(bullet->getVector().y, c.shots[i].vector.y) << "bullet " << i;
            EXPECT_EQ(bullet->getBulletType(), c.shots[i].kind) << "bullet " << i;
            EXPECT_NE(dynamic_cast<PlayerBullet*>(bullet), nullptr) << "bullet " << i;
        }
        EXPECT_EQ(shotSounds(), 1) << "one cue per volley";
        hero->removeFromParent();
    }
}

TEST_F(PlayerTest, FireIntervalFollowsTheFireRate) {
    struct Case {
        int level;
        float interval;
        int volleys; // in 0.9 s
    };
    // 0.9 s falls between two shots at each rate, so rounding of the frame times cannot change the
    // count: 0.9 / 0.25 = 3.6 gives 3 volleys, 0.9 / 0.125 = 7.2 gives 7, and 0.9 / 0.083 = 10.8
    // gives 10.
    const std::vector<Case> cases = {
        {0, 0.25f, 3}, {1, 0.25f, 3}, {2, 0.125f, 7}, {3, 0.125f, 7}, {4, 0.083f, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "fire level " << c.level);
        RefPtr<Player> hero(addHero());
        raiseTo(c.level);
        EXPECT_EQ(hero->getFireRateLevel(), c.level);
        EXPECT_FLOAT_EQ(hero->getFireInterval(), c.interval);
        EXPECT_EQ(volleysIn900ms(), c.volleys);
        hero->removeFromParent();
        BulletController::reset();
    }
}

TEST_F(PlayerTest, FivePlusAttacksSaturateWithoutRestartingTheTimer) {
    Player* hero = addHero();
    listen({kGameLayerItemsCostJiHuo, kPlayerHeroStateKjihuoMax});
    // Three steps lead to level 3 and announce nothing; the two notifications come with the step
    // to 4.
    post(kPlayerPlusAttack, 3);
    EXPECT_TRUE(posted.empty());
    post(kPlayerPlusAttack);
    EXPECT_EQ(posted, (std::vector<std::string>{"GameLayer_Items_cost_JiHuo",
                                                "Player_HeroState_kjihuo_max"}));
    // The level stays at 4, but both notifications go out once more, which makes four in all.
    post(kPlayerPlusAttack);
    EXPECT_EQ(posted.size(), 4u);
    EXPECT_EQ(hero->getFireLevel(), 4);
    EXPECT_EQ(hero->getFireRateLevel(), 4);
    EXPECT_EQ(hero->getHeroState(), Player::kjihuo_max);
    // The timer still runs at the rate of level 3 until the full fire power starts it anew.
    EXPECT_EQ(volleysIn900ms(), 7);

    posted.clear();
    // The two names from the first listen() are still recorded, so the exact list below also shows
    // that this path does not post kGameLayerItemsCostJiHuo.
    listen({kSkillButtonCallbackGamelayerJihuoMax, kPlayerLiaojiPlusAttackMax});
    post(kPlayerPlusAttackMax);
    EXPECT_EQ(posted, (std::vector<std::string>{"SkillButton_callback_gamelayer_jihuo_max",
                                                "Player_HeroState_kjihuo_max",
                                                "PlayerLiaoji_PlusAttack_max"}));
    // Ten volleys instead of seven, although level and rate were already 4: this notification
    // starts the timer again with the short interval.
    EXPECT_EQ(volleysIn900ms(), 10);
}

TEST_F(PlayerTest, LoweringTheFireLevel) {
    struct Case {
        const char* name;
        int from;
        const char* notification;
        int expected;
        bool postsToWingmen;
    };
    // Full power ends only through kPlayerPlusAttackSecond; a plain minus is ignored at level 4.
    // In turn, that notification does nothing below 4, and the wingmen are told only when the
    // level really drops.
    const std::vector<Case> cases = {
        {"minus at full power changes nothing", 4, kPlayerMinusAttack, 4, false},
        {"minus at 0 stays 0", 0, kPlayerMinusAttack, 0, false},
        {"minus from 2", 2, kPlayerMinusAttack, 1, false},
        {"end of full power drops to 3", 4, kPlayerPlusAttackSecond, 3, true},
        {"end of full power below 4 does nothing", 2, kPlayerPlusAttackSecond, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<Player> hero(addHero());
        raiseTo(c.from);
        posted.clear();
        // Registered again in each round under the same target and name. The single post expected
        // in the fourth case requires that a repeated registration does not record twice.
        listen({kPlayerLiaojiPlusAttackSecond});
        post(c.notification);
        EXPECT_EQ(hero->getFireLevel(), c.expected);
        EXPECT_EQ(hero->getFireRateLevel(), c.expected);
        EXPECT_EQ(posted.size(), c.postsToWingmen ? 1u : 0u);
        hero->removeFromParent();
    }
}

TEST_F(PlayerTest, StateNotificationsReachTheHeroOnlyWhileOnStage) {
    RefPtr<Player> hero(addHero());
    post(kPlayerHeroStateKprotected);
    post(kPlayerHeroStateKchongci);
    EXPECT_TRUE(hero->isProtected());
    EXPECT_TRUE(hero->isDashing());
    post(kPlayerHeroStateKprotectedFalse);
    post(kPlayerHeroStateKchongciFalse);
    EXPECT_FALSE(hero->isProtected());
    EXPECT_FALSE(hero->isDashing());
    post(kPlayerHeroStateKjihuoMax);
    EXPECT_EQ(hero->getHeroState(), Player::kjihuo_max);
    post(kPlayerHeroStateKalive);
    EXPECT_EQ(hero->getHeroState(), Player::kalive);

    // Off stage the hero must stop listening. The RefPtr keeps it alive, so its unchanged level
    // and shield can still be read after the posts.
    hero->removeFromParent();
    post(kPlayerPlusAttack);
    post(kPlayerHeroStateKprotected);
    EXPECT_EQ(hero->getFireLevel(), 0);
    EXPECT_FALSE(hero->isProtected());
}

// --- Steering -------------------------------------------------------------------------------

TEST_F(PlayerTest, DragsMoveTheHeroByTheFingersMovementWithinTheField) {
    struct Case {
        const char* name;
        Vec2 start, from, to, expected;
    };
    // The finger's movement is added to the start, then held within 540 to each side and 1108.5 up
    // and down. First case: 100 - 20 = 80 and 200 + 50 = 250. Second: 500 + 200 = 700 stops at
    // 540, and 1100 + 200 = 1300 stops at 1108.5.
    const std::vector<Case> cases = {
        {"relative, not to the finger", {100, 200}, {900, 300}, {880, 350}, {80, 250}},
        {"stops at the right and top edges", {500, 1100}, {100, 100}, {300, 300}, {540, 1108.5f}},
        {"stops at the left and bottom edges",
         {-500, -1100},
         {600, 600},
         {400, 400},
         {-540, -1108.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<Player> hero(addHero(c.start));
        drag(c.from, c.to);
        EXPECT_FLOAT_EQ(hero->getPositionX(), c.expected.x);
        EXPECT_FLOAT_EQ(hero->getPositionY(), c.expected.y);
        hero->removeFromParent();
    }
}

TEST_F(PlayerTest, SidewaysDragsBankLessNearTheLimitAndTheFrameClampsIt) {
    Player* hero = addHero();
    dispatcher()->dispatchTouchBegan(1, Vec2(500, 500));
    dispatcher()->dispatchTouchMoved(1, Vec2(510, 500));
    // A sideways move counts with the factor 1.02 - roll / 75. From level flight, 10 points give
    // 10 x 1.02 = 10.2 degrees.
    EXPECT_FLOAT_EQ(hero->getRoll(), 10.2f);

    dispatcher()->dispatchTouchMoved(1, Vec2(610, 500)); // far past the limit
    // The touch itself does not hold the roll to the limit: 100 points at a factor of 0.884 take
    // it to about 98.6. The hero's update in the next frame brings it back to 75.
    stepFrames(1);
    ASSERT_FLOAT_EQ(hero->getRoll(), 75);
    EXPECT_FLOAT_EQ(hero->getRotation3D().x, 75 * 0.15f);
    EXPECT_FLOAT_EQ(hero->getRotation3D().y, 75);
    EXPECT_EQ(hero->getRotation3D().z, 0);

    dispatcher()->dispatchTouchMoved(1, Vec2(620, 500));
    // At the limit the factor is only 0.02, so 10 more points add 0.2. The small difference of two
    // near-equal floats needs a tolerance rather than EXPECT_FLOAT_EQ.
    EXPECT_NEAR(hero->getRoll(), 75.2f, 1e-4);
    stepFrames(1); // damped by 10 x dt x (1.02 - 75.2 / 75), then held within the limit
    // The factor is about 0.0173, so one frame takes off some 0.22 and the roll ends near 74.98,
    // already inside the limit.
    EXPECT_NEAR(hero->getRoll(), 75.2f * (1 - 10 * kFrame * (1.02f - 75.2f / 75)), 1e-3);
    EXPECT_LE(hero->getRoll(), 75);
    dispatcher()->dispatchTouchEnded(1, Vec2(620, 500));

    // Without drags the bank dies away.
    stepFrames(120);
    EXPECT_LT(std::fabs(hero->getRoll()), 0.01f);
}

TEST_F(PlayerTest, PausedOrUncontrollableHeroNeitherMovesNorFires) {
    struct Case {
        const char* name;
        bool canControl;
        bool paused;
    };
    const std::vector<Case> cases = {
        {"paused", true, true},
        {"uncontrollable", false, false},
        {"both", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<Player> hero(addHero(Vec2(10, 20)));
        hero->setCanControl(c.canControl);
        profile->isPaused = c.paused;
        audio->clear();
        drag(Vec2(500, 500), Vec2(600, 650));
        EXPECT_EQ(hero->getPosition(), Vec2(10, 20));
        EXPECT_EQ(hero->getRoll(), 0);
        stepFrames(60);
        // The timer keeps running and each call does nothing, so firing resumes by itself when the
        // pause ends or control returns. In these 60 frames an active hero would have fired at
        // least three times.
        EXPECT_TRUE(hero->isScheduled("shoot"));
        EXPECT_TRUE(BulletController::playerBullets.empty());
        EXPECT_EQ(shotSounds(), 0);
        profile->isPaused = false;
        hero->removeFromParent();
    }
}

// --- Health ---------------------------------------------------------------------------------

TEST_F(PlayerTest, MedicineHealsAFifthUpToTheMaximum) {
    // Pairs of health before and after, as shares of the maximum. The gain is a fifth of the
    // maximum, not of what is left: 0.5 becomes 0.7, 0.9 stops at 1.0, and 0 becomes 0.2.
    const float cases[][2] = {{0.9f, 1.0f}, {0.5f, 0.7f}, {1.0f, 1.0f}, {0.0f, 0.2f}};
    Player* hero = addHero();
    listen({kGameLayerUpdateHeroBlood});
    const float maxHp = hero->getMaxHp();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c[0]);
        hero->setHp(maxHp * c[0]);
        posted.clear();
        audio->clear();
        hero->addHP_YaoXiang();
        EXPECT_FLOAT_EQ(hero->getHp(), maxHp * c[1]);
        EXPECT_LE(hero->getHp(), maxHp);
        // Full health still gives one notification and one sound, so the pick-up is heard even
        // when it heals nothing.
        EXPECT_EQ(posted.size(), 1u);
        EXPECT_EQ(audio->playedEffects(),
                  std::vector<std::string>{"music/effect_item_yaoxiang.mp3"});
    }
}

TEST_F(PlayerTest, HurtTakesHealthButNeverKills) {
    Player* hero = addHero();
    listen({kGameLayerUpdateHeroBlood});
    hero->hurt(50);
    EXPECT_FLOAT_EQ(hero->getHp(), 70);
    EXPECT_TRUE(hero->hurt(100));
    // Health starts at 120, so 50 leaves 70 and 100 more leaves -30. hurt() neither stops at zero
    // nor changes the state; the fatal step is a separate call to boom().
    EXPECT_FLOAT_EQ(hero->getHp(), -30);
    EXPECT_EQ(hero->getHeroState(), Player::kalive);
    EXPECT_EQ(posted.size(), 2u);
    EXPECT_EQ(reviveWindow(), nullptr);
}

// --- Death and revive -----------------------------------------------------------------------

TEST_F(PlayerTest, FatalHitTumblesForTwoSecondsThenDiesAndOffersARevive) {
    Player* hero = addHero(Vec2(30, 40));
    listen({kGameLayerUpdateHeroBlood, kEffectJiHuoRemoveEffect});
    hero->boom();
    EXPECT_EQ(hero->getHeroState(), Player::kboom);
    EXPECT_EQ(hero->getHp(), 0);
    EXPECT_EQ(posted,
              (std::vector<std::string>{"GameLayer_updateHeroBlood", "Effect_JiHuo_removeEffect"}));
    EXPECT_FALSE(hero->isScheduled("shoot"));

    audio->clear();
    drag(Vec2(500, 500), Vec2(600, 600)); // the steering is gone
    EXPECT_EQ(hero->getPosition(), Vec2(30, 40));

    // The tumble lasts 120 frames of 1/60 s. Splitting them into 119 and 1 fixes the moment:
    // nothing has changed one frame early, and state, scale, position and window all change with
    // the last.
    stepFrames(119);
    EXPECT_EQ(hero->getHeroState(), Player::kboom);
    EXPECT_EQ(reviveWindow(), nullptr);
    EXPECT_EQ(shotSounds(), 0);
    stepFrames(1);
    EXPECT_EQ(hero->getHeroState(), Player::kdead);
    EXPECT_FLOAT_EQ(hero->getScale(), 0.3f);
    // Far outside the field, whose edges are at 540 and 1108.5, so the dead hero is out of the
    // battle's way.
    EXPECT_EQ(hero->getPosition(), Vec2(-1400, -1400));
    const std::vector<std::string> played = audio->playedEffects();
    EXPECT_NE(std::find(played.begin(), played.end(), "music/effect_baozha02.mp3"), played.end());
    ASSERT_NE(reviveWindow(), nullptr);
    EXPECT_NE(dynamic_cast<ui::Button*>(ui::Helper::seekWidgetByName(reviveWindow(), "Button_on")),
              nullptr);

    // Both calls on a dead hero must do nothing, or a second window would open and the tumble
    // would start again.
    hero->die();
    hero->boom();
    EXPECT_EQ(reviveWindowCount(), 1);
    EXPECT_EQ(hero->getHeroState(), Player::kdead);
}

TEST_F(PlayerTest, ReviveWindowKeepsTouchesFromTheBattle) {
    Player* hero = addHero(Vec2(0, 0));
    // Dying without boom() skips the tumble and opens the window at once.
    hero->die();
    // Without this the hero could not be steered anyway, and its staying in place would say
    // nothing about the window.
    hero->resetplayer(); // steering back while the window is still up
    hero->setPosition(Vec2(0, 0));
    stepFrames(1);
    drag(Vec2(100, 100), Vec2(200, 200));
    EXPECT_EQ(hero->getPosition(), Vec2(0, 0));
}

TEST_F(PlayerTest, ResetAfterDeathRestoresTheHero) {
    Player* hero = addHero();
    // Level 2, shield and dash give the reset something to undo; otherwise the checks below would
    // pass on a fresh hero's values.
    post(kPlayerPlusAttack, 2);
    post(kPlayerHeroStateKprotected);
    post(kPlayerHeroStateKchongci);
    hero->boom();
    stepFrames(120);
    ASSERT_EQ(hero->getHeroState(), Player::kdead);
    // The window takes the touches while it is up, so it has to go before the drag at the end.
    reviveWindow()->removeFromParent();

    // Registered after the death, so that the notifications boom() sends are not in the list.
    listen({kEffectJiHuoRemoveEffect, kEffectProtectRemoveEffect, kEffectChongCiRemoveEffect,
            kGameLayerUpdateHeroBlood});
    audio->clear();
    hero->resetplayer();
    EXPECT_EQ(posted, (std::vector<std::string>{
                          "Effect_JiHuo_removeEffect", "Effect_Protect_removeEffect",
                          "Effect_ChongCi_removeEffect", "GameLayer_updateHeroBlood"}));
    EXPECT_FALSE(audio->calls().empty());
    // The stop has to be the first audio call, because it would also cut off any sound the reset
    // had started before it.
    EXPECT_EQ(audio->calls().front().kind, RecordingAudioBackend::Call::Kind::StopAllEffects);
    EXPECT_EQ(hero->getHeroState(), Player::kalive);
    EXPECT_FLOAT_EQ(hero->getHp(), hero->getMaxHp());
    EXPECT_EQ(hero->getFireLevel(), 0);
    EXPECT_EQ(hero->getFireRateLevel(), 0);
    EXPECT_FALSE(hero->isProtected());
    EXPECT_FALSE(hero->isDashing());
    EXPECT_FLOAT_EQ(hero->getScale(), 1);
    EXPECT_EQ(hero->getRotation3D().x, 0);
    EXPECT_EQ(hero->getRotation3D().y, 0);
    EXPECT_EQ(hero->getRotation3D().z, 0);
    // Nothing of the tumble may go on running, or it would keep turning and shrinking the restored
    // hero.
    EXPECT_EQ(hero->getNumberOfRunningActions(), 0u);

    // Firing and steering work again.
    hero->setPosition(Vec2(0, -500));
    // Three volleys are the rate of level 0, so the timer was started again with the long interval
    // and not the one from before the death.
    EXPECT_EQ(volleysIn900ms(), 3);
    drag(Vec2(500, 500), Vec2(520, 530));
    EXPECT_EQ(hero->getPosition(), Vec2(20, -470));
}

} // namespace
