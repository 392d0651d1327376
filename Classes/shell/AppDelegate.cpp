#include "shell/AppDelegate.h"

#include "analytics/zrAnalysis.h"
#include "host/PlatformInfo.h"
#include "shell/BackKeyRouter.h"
#include "shell/SaveNotice.h"
#include "shell/SceneRegistry.h"
#include "shell/ShanPingLayer.h"
#include "sound/SoundManager.h"
#include "storage/DataConfigManager.h"
#include "storage/LevelManager.h"
#include "storage/LocalStorage.h"
#include "storage/ProfileKeys.h"
#include "vocabulary/Notifications.h"

#include "audio/AudioEngine.h"
#include "base/Log.h"
#include "base/Random.h"
#include "core/Clock.h"
#include "core/Director.h"
#include "core/FileUtils.h"
#include "core/NotificationCenter.h"
#include "core/UserDefault.h"
#include "platform/GLView.h"

using namespace engine;

namespace {
constexpr float kDesignWidth = 1080;
constexpr float kDesignHeight = 1920;

// The store and the user defaults know nothing of screens; a failed save reaches the notice
// through this.
void tellSaveFailed() {
    NotificationCenter::getInstance()->postNotification(kGameSaveFailed);
}
} // namespace

int copyFile(const void* data, std::size_t length, const std::string& path) {
    // The folder is not synced here: a seed copy lost to a power cut is made again by the next
    // start, and the first-run transaction's journal syncs the folder before anything of the
    // player's is in the file.
    if (!FileUtils::getInstance()->writeDataToFile(data, length, path, false)) {
        log("copyFile: could not write %s", path.c_str());
        return 0;
    }
    return 1;
}

AppDelegate::~AppDelegate() {
    UserDefault::setWriteFailureListener(nullptr);
    localStorageFree();
}

bool AppDelegate::applicationDidFinishLaunching() {
    _report = StartupReport();

    // One game per writable folder: a second one would share the data base with the first
    // and each would overwrite what the other saved. It leaves before anything runs.
    const std::string folder = FileUtils::getInstance()->getWritablePath();
    if (!lockWritableFolder(folder)) {
        return false;
    }

    // 1. One clock feeds the random generator, so a fixed clock replays a run exactly.
    random::seed(Clock::randomSeed());

    // 2-4. The view, the design area shown whole, and the 3D projection at 60 frames a second.
    Director* director = Director::getInstance();
    if (!director->getOpenGLView()) {
        director->setOpenGLView(GLView::createWithRect("Vantor", Rect(0, 0, 450, 800), 1.0f));
    }
    director->getOpenGLView()->setDesignResolutionSize(kDesignWidth, kDesignHeight,
                                                       ResolutionPolicy::SHOW_ALL);
    director->setProjection(Director::Projection::_3D);
    director->setAnimationInterval(1.0 / 60);

    // From the first write on, a save that fails is shown on whatever screen runs.
    SaveNotice::install();
    UserDefault::setWriteFailureListener(tellSaveFailed);

    // 5. Report the launch.
    zrAnalysis* analysis = zrAnalysis::sharedzrAnalysis();
    analysis->zrConfig();
    analysis->setZrLogFlag(true);
    analysis->gameLanched();

    // 6. The loading screen. Every screen is known by name from here on (navigateTo).
    registerGameScenes();
    BackKeyRouter::install();
    director->runWithScene(ShanPingLayer::createScene());

    // 7. The host's sound setting drives both switches.
    bool musicEnabled = PlatformInfo::isMusicEnabled();
    SoundManager* sound = SoundManager::sharedSoundManager();
    sound->setMusicSwitch(musicEnabled);
    sound->setEffectsSwitch(musicEnabled);

    // 8-9. The player's data base: seeded once, never overwritten, then opened. The folder's
    // path is absolute, so the check, the copy and the open all mean the same file.
    std::string path = folder + kDataBaseName;
    _report.dataBasePath = path;
    // A seed copy or a user-defaults write killed half-way leaves its temporary file; the lock
    // says no one writes now.
    FileUtils::getInstance()->removeLeftoverTemporaries(path);
    FileUtils::getInstance()->removeLeftoverTemporaries(folder + UserDefault::fileName());
    seedDataBase(path);
    localStorageInit(path);
    localStorageSetFailureListener(tellSaveFailed);

    // 10. The collision-circle debug view is off in every build.
    LevelManager* profile = LevelManager::sharedLevelManager();
    profile->showHitCircles = false;

    // 11-12. First-run preset, then the full reset while "resetFlag" is not "false"; both in
    // one transaction, so a first launch killed at any moment leaves the seed or all of it.
    const bool preset = stepPending(profile_key::kPresetFlag);
    const bool reset = stepPending(profile_key::kResetFlag);
    if (preset || reset) {
        DataConfigManager::Transaction saving;
        if (preset) {
            profile->preLoadSql();
            _report.presetRan = true;
        }
        if (reset) {
            profile->gameReSet();
            _report.resetRan = true;
        }
    }
    return true;
}

bool AppDelegate::lockWritableFolder(const std::string& folder) {
    switch (_folderLock.acquire(folder + kLockFileName)) {
    case FileLock::Result::Held:
        return true;
    case FileLock::Result::Taken:
        log("AppDelegate: another game is running on %s; this one does not start", folder.c_str());
        _report.folderInUse = true;
        return false;
    case FileLock::Result::Unusable:
        // A folder where no lock file can be made cannot hold saves either; the store says so.
        log("AppDelegate: %s cannot be locked; going on without the lock", folder.c_str());
        return true;
    }
    return true;
}

// A flag that reads anything but "false", or is absent, asks for its step. A read that failed
// (a busy or broken data base) says nothing about the flag: running the step on it would
// reset a profile that may be whole.
bool AppDelegate::stepPending(const char* flag) {
    std::string value;
    LocalStorageRead read =
        DataConfigManager::sharedDataConfigManager()->loadDataFromSql(flag, value);
    if (read == LocalStorageRead::Failed) {
        log("AppDelegate: \"%s\" could not be read; its step waits for a start that can read it",
            flag);
        _report.flagUnread = true;
        return false;
    }
    return value != "false";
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
        tellSaveFailed();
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
