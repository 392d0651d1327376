/*
 * Runs a test against the built asset folder: set-up points the file search there and starts a
 * scene, load() hangs layouts in it, and tear-down destroys the loaders' singletons.
 */
#include "support/ShippedAssetsFixture.h"

#include "armature/ArmatureDataManager.h"
#include "core/FileUtils.h"
#include "scene/ModelReader.h"
#include "scene/Scene.h"
#include "scene/SpriteFrameCache.h"
#include "scene/TextureCache.h"
#include "ui/ActionManagerEx.h"
#include "ui/GUIReader.h"
#include "ui/Widget.h"

using namespace engine;

void ShippedAssetsFixture::SetUp() {
    EngineFixture::SetUp();
    FileUtils::getInstance()->setSearchPaths({VANTOR_TEST_ASSETS});
    scene = runScene();
}

void ShippedAssetsFixture::TearDown() {
    ui::ActionManagerEx::destroyInstance();
    ui::GUIReader::destroyInstance();
    ArmatureDataManager::destroyInstance();
    SpriteFrameCache::destroyInstance();
    TextureCache::destroyInstance();
    ModelReader::clearCache();
    EngineFixture::TearDown();
    // Drops the search paths set in SetUp too.
    FileUtils::destroyInstance();
}

ui::Widget* ShippedAssetsFixture::load(const char* file, Vec2 at) {
    ui::Widget* root = ui::GUIReader::getInstance()->widgetFromJsonFile(file);
    // A failed read leaves the scene untouched, and the caller gets the null.
    if (root) {
        root->setPosition(at);
        scene->addChild(root);
    }
    return root;
}
