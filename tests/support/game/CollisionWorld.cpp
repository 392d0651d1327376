#include "support/game/CollisionWorld.h"

#include "support/game/StandIns.h"

#include "armature/ArmatureDataManager.h"
#include "audio/AudioEngine.h"
#include "battle/AIActionManager.h"
#include "battle/Bosses.h"
#include "battle/Bullet.h"
#include "battle/Enemyies.h"
#include "battle/GameControllers.h"
#include "core/FileUtils.h"
#include "core/NotificationCenter.h"
#include "items/Items_Base.h"
#include "scene/Layer.h"
#include "scene/ModelReader.h"
#include "scene/Scene.h"
#include "sound/SoundManager.h"
#include "storage/DataConfigManager.h"
#include "storage/LevelManager.h"
#include "storage/LocalStorage.h"
#include "vocabulary/Notifications.h"

#include <cstdio>
#include <filesystem>

namespace {

// The pick-up skeleton: one bone and 16 movements (idle ones loop, collect ones play once).
std::string itemAnimation() {
    std::string movements;
    // Movements are named m00 to m15. Even ones loop and odd ones do not: i = 3 gives a leading
    // comma, "m03" and "loop": false.
    for (int i = 0; i < 16; ++i) {
        char movement[160];
        // snprintf cuts the text at 159 characters, which would leave the JSON unclosed. The
        // indentation inside the raw string counts too, so a longer template needs a larger
        // buffer.
        std::snprintf(movement, sizeof movement,
                      R"(%s{"name": "m%02d", "duration": 30, "loop": %s,
                         "bones": [{"name": "body", "frames": [{"frame": 0}]}]})",
                      i ? "," : "", i, i % 2 == 0 ? "true" : "false");
        movements += movement;
    }
    return R"({"version": 1, "frameRate": 60, "armatures": [{"name": "item_zuanshi",
              "bones": [{"name": "body", "displays": [{"picture": "item.png"}]}],
              "movements": [)" +
           movements + "]}]}";
}

/// Plays nothing; writes each cue into the world's event list as it starts.
class EventAudio : public engine::RecordingAudioBackend {
public:
    explicit EventAudio(std::vector<std::string>* events) : _events(events) {}
    bool playEffect(unsigned int id, const std::string& path, bool loop, float pitch, float pan,
                    float gain) override {
        // Noted before the base class is called, so the line is there whatever the base returns.
        _events->push_back("sound " + path);
        return RecordingAudioBackend::playEffect(id, path, loop, pitch, pan, gain);
    }

private:
    // Points at the world's list and does not own it.
    std::vector<std::string>* _events;
};

// Only the notifications named here reach `events`; a test that needs another one has to add it to
// this list.
const char* const kObserved[] = {
    kGameLayerUpdateJinDuBlood,       kGameLayerUpdateBossoBlood,
    kGameLayerUpdateHeroBlood,        kPlayerMinusAttack,
    kGameLayerItemsGetEffectBaoDan,   kGameLayerItemsGetEffectShuijing,
    kGameLayerItemsGetEffectChongCi,  kGameLayerItemsGetEffectCaiLiao,
    kGameLayerItemsGetEffectHuDun,    kGameLayerItemsGetEffectJiHuo,
    kGameLayerItemsGetEffectJiHuoMax, kGameLayerItemsGetEffectYaoXiang,
};

} // namespace

// The returned hero is autoreleased, so it must be added to a parent or retained to live on. When
// init fails, the object is deleted and the caller gets null.
TestHero* TestHero::create() {
    auto* hero = new TestHero();
    if (!hero->init()) {
        delete hero;
        return nullptr;
    }
    hero->autorelease();
    return hero;
}

void CollisionWorld::SetUp() {
    // Process-wide singletons made before the leak count starts.
    SoundManager::sharedSoundManager();
    LevelManager* level = LevelManager::sharedLevelManager();
    DataConfigManager::sharedDataConfigManager();
    AIActionManager::sharedAIActionManager();
    EngineFixture::SetUp();
    // Closes any store left open before the one in this test's folder is opened.
    localStorageFree();
    localStorageInit(assets.file("vantor.db3"));

    // The folders come first, because writeFile does not create them and reports no error when the
    // file cannot be opened.
    for (const char* folder : {"Planemodel", "bullets", "items", "items/item_zuanshi"}) {
        std::filesystem::create_directories(assets.file(folder));
    }
    const std::string picture = standins::picture();
    for (const char* file :
         {"Planemodel/hero_blue.png", "Planemodel/diji01_blue.png", "bullets/enemy_b01.png",
          "bullets/hero_b1_01.png", "hit.jpg", "miss.png", "items/item_zuanshi/item.png"}) {
        testsupport::writeFile(assets.file(file), picture);
    }
    testsupport::writeFile(assets.file("Planemodel/objhero01.c3b"), standins::kModel);
    testsupport::writeFile(assets.file("Planemodel/objdiji01.c3b"), standins::kModel);
    testsupport::writeFile(assets.file(Items_Base::kAnimationFile), itemAnimation());
    engine::FileUtils::getInstance()->setSearchPaths({assets.path()});

    audio = std::make_shared<EventAudio>(&events);
    engine::AudioEngine::setBackend(audio);
    for (const char* name : kObserved) {
        // Built once per name and captured by value, since the loop variable is gone by the time a
        // post arrives.
        std::string line = std::string("post ") + name;
        engine::NotificationCenter::getInstance()->addObserver(
            this, name, [this, line](engine::Ref*) { events.push_back(line); });
    }

    // No battle layer runs here; a hero left registered by an earlier battle is gone.
    level->setGamelayer(nullptr);
    level->setPlayer(nullptr);
    level->isPaused = false;
    level->bombActive = false;
    level->dashActive = false;
    level->scrollStep = 5;
    level->killedCount = 0;
    level->passedCount = 0;

    engine::Scene* scene = runScene();
    layer = engine::Layer::create();
    scene->addChild(layer);
    // The boss list is static, so a boss from an earlier test could still be in it.
    EnemyController::bosses.clear();
    BulletController::init(layer);
    EnemyController::init(layer);
}

void CollisionWorld::TearDown() {
    // Comes first, so that notifications posted while the engine shuts down are not added to
    // `events`.
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
    // The battle state is process-wide: leave it as a fresh start has it.
    LevelManager* level = LevelManager::sharedLevelManager();
    level->isPaused = false;
    level->bombActive = false;
    level->dashActive = false;
    level->scrollStep = 5;
    level->killedCount = 0;
    level->passedCount = 0;
    // The director's end empties the pools (its teardown hook) before the engine goes.
    EngineFixture::TearDown();
    // Detaches the backend, which holds a raw pointer into this object's `events`.
    engine::AudioEngine::setBackend(nullptr);
    engine::ArmatureDataManager::destroyInstance();
    engine::ModelReader::clearCache();
    engine::FileUtils::destroyInstance();
    localStorageFree();
}

TestHero* CollisionWorld::addHero() {
    TestHero* hero = TestHero::create();
    if (!hero) {
        // ADD_FAILURE marks the test as failed but does not stop it, and unlike an ASSERT it can
        // be used in a method that returns a value. The caller still has to expect null, here and
        // in the other add methods.
        ADD_FAILURE() << "the hero fixture did not load";
        return nullptr;
    }
    // Whatever tables an earlier test left loaded, this hero neither dodges nor shrugs off.
    hero->setHp(1000);
    hero->setDodgeRate(0);
    hero->setDamageReduction(0);
    hero->setPosition(0, 0);
    layer->addChild(hero);
    hero->stop();
    return hero;
}

Enemyies* CollisionWorld::addEnemy(const engine::Vec2& position, float hp, int itemType,
                                   int modelId) {
    // Spawned as model 1, colour 1, whose files SetUp wrote; `modelId` is applied afterwards. The
    // pool was given the layer in SetUp, so nothing is added to the layer here.
    Enemyies* enemy = EnemyController::spawnEnemy(1, 1);
    if (!enemy) {
        ADD_FAILURE() << "the enemy fixture did not load";
        return nullptr;
    }
    enemy->setModelId(modelId);
    enemy->setHp(hp);
    enemy->setItemType(itemType);
    enemy->setPosition(position);
    return enemy;
}

Bosses* CollisionWorld::addBoss(const engine::Vec2& position, float hp) {
    Bosses* boss = Bosses::create(1, 1);
    if (!boss) {
        ADD_FAILURE() << "the boss fixture did not load";
        return nullptr;
    }
    boss->setHp(hp);
    boss->setPosition(position);
    layer->addChild(boss);
    // Bosses are created directly and not through a pool call, so this method has to do both steps
    // itself: add the boss to the layer and enter it in the shared list.
    EnemyController::bosses.pushBack(boss);
    return boss;
}

Bullet* CollisionWorld::addHeroBullet(const engine::Vec2& position, float damage) {
    Bullet* bullet = BulletController::spawnBullet(0, position, engine::Vec2(0, 0), 101);
    if (!bullet) {
        ADD_FAILURE() << "the hero bullet fixture did not load";
        return nullptr;
    }
    // Set after the spawn, so the test's number replaces whatever damage the bullet came with.
    bullet->setDamage(damage);
    return bullet;
}

Bullet* CollisionWorld::addEnemyBullet(const engine::Vec2& position, float damage) {
    Bullet* bullet = BulletController::spawnBullet(5, position, engine::Vec2(0, 0), 1);
    if (!bullet) {
        ADD_FAILURE() << "the enemy bullet fixture did not load";
        return nullptr;
    }
    bullet->setDamage(damage);
    return bullet;
}

// Counts direct children of the layer only, and tells marks from other nodes by z-order alone.
// Anything else placed at 9999 would be counted as well.
int CollisionWorld::marksOnLayer() const {
    int count = 0;
    for (engine::Node* child : layer->getChildren()) {
        count += child->getLocalZOrder() == 9999 ? 1 : 0;
    }
    return count;
}

std::vector<std::string> CollisionWorld::sounds() const {
    std::vector<std::string> out;
    for (const std::string& line : events) {
        // rfind with position 0 can match only at the start, which makes it a prefix test: "sound
        // a.mp3" gives 0 and is kept, "post a" gives npos and is dropped.
        if (line.rfind("sound ", 0) == 0) {
            out.push_back(line);
        }
    }
    return out;
}

// Keeps the order of `events` and any repeats, so a notification posted twice shows up twice.
std::vector<std::string> CollisionWorld::posts() const {
    std::vector<std::string> out;
    for (const std::string& line : events) {
        if (line.rfind("post ", 0) == 0) {
            out.push_back(line);
        }
    }
    return out;
}

// The result is ignored, so a second call does no harm. The next test's SetUp writes the file
// again in its own folder.
void CollisionWorld::removeItemAnimation() {
    std::remove(assets.file(Items_Base::kAnimationFile).c_str());
}
