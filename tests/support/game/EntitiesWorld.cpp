/*
 * Gives entity tests a running scene, both pools on one layer, and a temporary folder holding the
 * pictures and models to load. SetUp makes the long-lived singletons, starts the engine, opens an
 * empty store, writes the assets and only then starts the pools. TearDown clears what the test
 * left in the shared profile, then takes the engine down before the caches.
 */
#include "support/game/EntitiesWorld.h"

#include "support/game/StandIns.h"

#include "battle/AIActionManager.h"
#include "battle/GameControllers.h"
#include "core/FileUtils.h"
#include "scene/Layer.h"
#include "scene/ModelReader.h"
#include "scene/Scene.h"
#include "sound/SoundManager.h"
#include "storage/DataConfigManager.h"
#include "storage/LevelManager.h"
#include "storage/LocalStorage.h"

#include <filesystem>

namespace {

// One square with normals and texture coordinates.
const char kQuadModel[] =
    "{\"version\":1,\"meshes\":[{\"name\":\"body\",\"positions\":[-1,-1,0,1,-1,0,1,1,0,-1,1,0],"
    "\"normals\":[0,0,1,0,0,1,0,0,1,0,0,1],\"uvs\":[0,1,1,1,1,0,0,0],"
    "\"indices\":[0,1,2,0,2,3]}]}";

} // namespace

void EntitiesWorld::SetUp() {
    // Process-wide singletons first, so the leak check does not count them.
    profile = LevelManager::sharedLevelManager();
    SoundManager::sharedSoundManager();
    DataConfigManager::sharedDataConfigManager();
    AIActionManager::sharedAIActionManager();
    EngineFixture::SetUp();
    // An earlier store has to be closed before the one in the new folder is opened.
    localStorageFree();
    localStorageInit(dir.file("vantor.db3"));
    engine::FileUtils::getInstance()->setSearchPaths({dir.path()});
    for (const char* picture :
         {"bullets/enemy_b01.png", "bullets/enemy_b06.png", "bullets/enemy_b07.png",
          "bullets/hero_b1_01.png", "bullets/hero_b3_02.png", "bullets/liaoji_b01_01.png",
          "bullets/liaoji_b02_01.png", "bullets/liaoji_b03_01.png", "bullets/liaoji_b03_02.png",
          "hit.jpg", "miss.png", "daodan_32.png", "Planemodel/hero_blue.png",
          "Planemodel/hero_white.png", "Planemodel/fbxfeiji04_green.png",
          "Planemodel/diji01_blue.png"}) {
        write(picture, standins::picture());
    }
    for (const char* model : {"daodanv001.c3b", "Planemodel/objhero01.c3b",
                              "Planemodel/fbxfeiji04.c3b", "Planemodel/objdiji01.c3b"}) {
        // The model has four corners and six indices, which form two triangles sharing the edge
        // from corner 0 to corner 2.
        write(model, kQuadModel);
    }
    scene = runScene();
    layer = engine::Layer::create();
    scene->addChild(layer);
    BulletController::init(layer);
    EnemyController::init(layer);
}

void EntitiesWorld::TearDown() {
    // The profile outlives the test, so it must not keep a pointer to a plane that goes with the
    // engine.
    profile->setPlayer(nullptr);
    profile->showHitCircles = false;
    EngineFixture::TearDown();
    localStorageFree();
    engine::ModelReader::clearCache();
    engine::FileUtils::destroyInstance();
}

void EntitiesWorld::write(const std::string& name, const std::string& bytes) {
    // "bullets/enemy_b01.png" creates "bullets" first. For a plain "hit.jpg" the parent is the
    // fixture folder, which already exists, so nothing happens.
    std::filesystem::create_directories(std::filesystem::path(dir.file(name)).parent_path());
    testsupport::writeFile(dir.file(name), bytes);
}
