/*
 * Builds and removes the small game world that a test of this fixture runs in. SetUp fills a
 * temporary folder with one stub picture and one stub model under many file names, makes that
 * folder the sole search path and opens the local storage in it. It then puts a layer on a running
 * scene and hands it to both controllers. TearDown resets the shared profile before the engine
 * goes, then drops the storage, the model cache and the file lookup.
 */
#include "battle/EntitiesWorld.h"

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

// A 2 x 2 white picture; SDL_image reads it whatever the file is called.
const char kPicture[] = "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00"
                        "\x00\x02\x00\x00\x00\x02\x08\x06\x00\x00\x00\x72\xb6\x0d\x24\x00\x00\x00"
                        "\x0e\x49\x44\x41\x54\x78\x9c\x63\xf8\x0f\x05\x0c\x30\x06\x00\x8f\x82\x0f"
                        "\xf1\x3c\xa5\x56\x51\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82";

// One flat square of side 2 whose normals point along +z; the six indices make the triangles 0-1-2
// and 0-2-3 from its four corners.
const char kModel[] =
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
        // The length is passed because the bytes hold zeros: a string built from the pointer alone
        // would end after 8 bytes. The -1 leaves out the literal's closing zero.
        write(picture, std::string(kPicture, sizeof kPicture - 1));
    }
    for (const char* model : {"daodanv001.c3b", "Planemodel/objhero01.c3b",
                              "Planemodel/fbxfeiji04.c3b", "Planemodel/objdiji01.c3b"}) {
        write(model, kModel);
    }
    scene = runScene();
    layer = engine::Layer::create();
    scene->addChild(layer);
    BulletController::init(layer);
    EnemyController::init(layer);
}

void EntitiesWorld::TearDown() {
    // The profile is process-wide, so a player pointer or a switch left set here would reach the
    // next test.
    profile->setPlayer(nullptr);
    profile->showHitCircles = false;
    EngineFixture::TearDown();
    localStorageFree();
    engine::ModelReader::clearCache();
    engine::FileUtils::destroyInstance();
}

void EntitiesWorld::write(const std::string& name, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(dir.file(name)).parent_path());
    testsupport::writeFile(dir.file(name), bytes);
}
