// One collision pass over a busy battle: 60 enemies, 2 bosses, 40 pick-ups and 1,500 hero and
// 1,500 enemy bullets (and ten times the bullets). The pass is a plain walk (every bullet
// against every plane), which should stay under 1 ms at the first size.
//
// The scene is steady: nothing touches anything, so every iteration walks the same lists.
// Stand-in models and pictures are written to a temporary folder.
#include "base/AutoreleasePool.h"
#include "base/Log.h"
#include "base/Random.h"
#include "battle/Bosses.h"
#include "battle/Bullet.h"
#include "battle/Enemyies.h"
#include "battle/GameControllers.h"
#include "battle/Player.h"
#include "core/Director.h"
#include "core/FileUtils.h"
#include "items/Items_ShuiJing.h"
#include "scene/Layer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// A 2 x 2 white picture.
const char kPicture[] = "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00"
                        "\x00\x02\x00\x00\x00\x02\x08\x06\x00\x00\x00\x72\xb6\x0d\x24\x00\x00\x00"
                        "\x0e\x49\x44\x41\x54\x78\x9c\x63\xf8\x0f\x05\x0c\x30\x06\x00\x8f\x82\x0f"
                        "\xf1\x3c\xa5\x56\x51\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82";

const char kModel[] = R"({"version": 1, "meshes": [{"positions": [0, 0, 0, 10, 0, 0, 0, 10, 0],
                          "indices": [0, 1, 2]}]})";

const char kItemAnimation[] = R"({"version": 1, "armatures": [{"name": "item_zuanshi",
    "bones": [{"name": "body", "displays": [{"picture": "item.png"}]}],
    "movements": [{"name": "idle", "duration": 30, "loop": true}]}]})";

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

float between(float low, float high) {
    return low + (high - low) * engine::random::rand01();
}

class BenchHero : public Player {
public:
    static BenchHero* create() {
        auto* hero = new BenchHero();
        if (!hero->init()) {
            delete hero;
            return nullptr;
        }
        hero->autorelease();
        return hero;
    }

protected:
    BenchHero() : Player(1, 1) {}
};

// The assets folder and the engine, for the whole run.
class BenchField {
public:
    BenchField() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vantor-bench-XXXXXX");
        if (mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        _dir = pattern;
        const std::string picture(kPicture, sizeof kPicture - 1);
        for (const char* file :
             {"Planemodel/hero_blue.png", "Planemodel/diji01_blue.png", "bullets/enemy_b01.png",
              "bullets/hero_b1_01.png", "items/item_zuanshi/item.png"}) {
            writeFile(_dir / file, picture);
        }
        writeFile(_dir / "Planemodel/objhero01.c3b", kModel);
        writeFile(_dir / "Planemodel/objdiji01.c3b", kModel);
        writeFile(_dir / "items/item_zuanshi/item_zuanshi.ExportJson", kItemAnimation);
        engine::FileUtils::getInstance()->setSearchPaths({_dir.string() + "/"});
    }
    ~BenchField() {
        engine::Director::destroyInstance();
        std::error_code ignored;
        std::filesystem::remove_all(_dir, ignored);
    }

private:
    std::filesystem::path _dir;
};

// Fills the pools with a battle in which nothing touches: the hero low in the field, planes
// high up, bullets and pick-ups in between but out of every reach.
Player* buildBattle(engine::Layer* layer, int bullets) {
    static BenchField field;
    // No profile store here: the hero's attribute reads log a store error each; keep the
    // benchmark's output readable.
    engine::setLogSink([](const std::string&) {});
    engine::random::seed(42);
    EnemyController::bosses.clear();
    BulletController::init(layer);
    EnemyController::init(layer);

    Player* hero = BenchHero::create();
    if (!hero) {
        return nullptr;
    }
    hero->setPosition(0, -1050);
    hero->setHp(1000);
    layer->addChild(hero);
    for (int i = 0; i < 60; ++i) {
        if (Enemyies* enemy = EnemyController::spawnEnemy(1, 1)) {
            enemy->setHp(100);
            enemy->setPosition(between(-500, 500), between(200, 1000));
        }
    }
    for (float x : {-300.0f, 300.0f}) {
        if (Bosses* boss = Bosses::create(1, 1)) {
            boss->setPosition(x, 1050);
            layer->addChild(boss);
            EnemyController::bosses.pushBack(boss);
        }
    }
    const engine::Vec2 still(0, 0);
    for (int i = 0; i < bullets; ++i) {
        engine::Vec2 heroShot(between(-530, 530), between(-700, 100));
        BulletController::spawnBullet(0, heroShot, still, 101);
        engine::Vec2 enemyShot(between(-530, 530), between(-600, 1000));
        BulletController::spawnBullet(5, enemyShot, still, 1);
    }
    for (int i = 0; i < 40; ++i) {
        if (Items_ShuiJing* item = Items_ShuiJing::create(nullptr)) {
            item->setPosition(between(-500, 500), between(-800, 0));
            layer->addChild(item, 13);
            EnemyController::_items_ShuiJing.pushBack(item);
        }
    }
    engine::AutoreleasePool::getInstance().clear();
    return hero;
}

void BM_CollisionPass(benchmark::State& state) {
    const int bullets = static_cast<int>(state.range(0));
    engine::Layer* layer = engine::Layer::create();
    layer->retain();
    Player* hero = buildBattle(layer, bullets);
    if (!hero || BulletController::enemyBullets.size() != static_cast<std::size_t>(bullets) ||
        BulletController::playerBullets.size() != static_cast<std::size_t>(bullets) ||
        EnemyController::enemies.size() != 60 || EnemyController::bosses.size() != 2) {
        state.SkipWithError("the battle could not be built (stand-in assets missing?)");
    } else {
        for (auto _ : state) {
            GameController::update(1.0f / 60.0f, hero);
        }
        if (EnemyController::enemies.size() != 60 ||
            BulletController::enemyBullets.size() != static_cast<std::size_t>(bullets)) {
            state.SkipWithError("something touched: the scene was not steady");
        }
    }
    GameController::clearAll();
    layer->removeAllChildren();
    layer->release();
    engine::AutoreleasePool::getInstance().clear();
}
BENCHMARK(BM_CollisionPass)->Arg(1500)->Arg(15000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
