#include "app/AppDelegate.h"

#include "app/ShanPingLayer.h"
#include "platform/PlatformInfo.h"
#include "platform/zrAnalysis.h"
#include "sound/SoundManager.h"
#include "storage/DataConfigManager.h"
#include "storage/LevelManager.h"
#include "storage/LocalStorage.h"

#include "audio/AudioEngine.h"
#include "base/Log.h"
#include "base/Random.h"
#include "core/Clock.h"
#include "core/Director.h"
#include "core/FileUtils.h"
#include "platform/GLView.h"

using namespace engine;

namespace {
constexpr float kDesignWidth = 1080;
constexpr float kDesignHeight = 1920;
} // namespace

int copyFile(const void* data, std::size_t length, const std::string& path) {
    if (!FileUtils::getInstance()->writeDataToFile(data, length, path)) {
        log("copyFile: could not write %s", path.c_str());
        return 0;
    }
    return 1;
}

AppDelegate::~AppDelegate() {
    localStorageFree();
}

bool AppDelegate::applicationDidFinishLaunching() {
    _report = StartupReport();

    // 1. One clock feeds the random generator, so a fixed clock replays a run exactly.
    random::seed(static_cast<long>(Clock::nowSeconds()));

    // 2-4. The view, the design area shown whole, and the 3D projection at 60 frames a second.
    Director* director = Director::getInstance();
    if (!director->getOpenGLView()) {
        director->setOpenGLView(GLView::createWithRect("Vantor", Rect(0, 0, 450, 800), 1.0f));
    }
    director->getOpenGLView()->setDesignResolutionSize(kDesignWidth, kDesignHeight,
                                                       ResolutionPolicy::SHOW_ALL);
    director->setProjection(Director::Projection::_3D);
    director->setAnimationInterval(1.0 / 60);

    // 5. Report the launch.
    zrAnalysis* analysis = zrAnalysis::sharedzrAnalysis();
    analysis->zrConfig();
    analysis->setZrLogFlag(true);
    analysis->gameLanched();

    // 6. The loading screen.
    director->runWithScene(ShanPingLayer::createScene());

    // 7. The host's sound setting drives both switches.
    bool musicEnabled = PlatformInfo::isMusicEnabled();
    SoundManager* sound = SoundManager::sharedSoundManager();
    sound->setMusicSwitch(musicEnabled);
    sound->setEffectsSwitch(musicEnabled);

    // 8-9. The player's data base: seeded once, never overwritten, then opened.
    std::string path = FileUtils::getInstance()->getWritablePath() + kDataBaseName;
    _report.dataBasePath = path;
    seedDataBase(path);
    localStorageInit(path);

    // 10. The collision-circle debug view is off in every build.
    LevelManager* profile = LevelManager::sharedLevelManager();
    profile->showHitCircles = false;

    // 11-12. First-run preset, then the full reset while "resetFlag" is not "false".
    DataConfigManager* store = DataConfigManager::sharedDataConfigManager();
    if (store->loadDataFromSql("preSetFlag") != "false") {
        profile->preLoadSql();
        _report.presetRan = true;
    }
    if (store->loadDataFromSql("resetFlag") != "false") {
        profile->gameReSet();
        _report.resetRan = true;
    }
    return true;
}

void AppDelegate::seedDataBase(const std::string& path) {
    FileUtils* files = FileUtils::getInstance();
    if (files->isFileExist(path)) {
        return;
    }
    Data seed = files->getDataFromFile(kDataBaseName);
    if (seed.empty()) {
        _report.seedMissing = true;
        return;
    }
    if (copyFile(seed.data(), seed.size(), path)) {
        _report.seedCopied = true;
    } else {
        _report.copyFailed = true;
    }
}

void AppDelegate::applicationDidEnterBackground() {
    Director::getInstance()->stopAnimation();
    AudioEngine::pauseBackgroundMusic();
}

void AppDelegate::applicationWillEnterForeground() {
    Director::getInstance()->startAnimation();
    AudioEngine::resumeBackgroundMusic();
}
