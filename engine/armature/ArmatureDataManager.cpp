/*
 * Loads armature files either at once on the main thread or through one loader thread, and keeps
 * the results by armature name. An asynchronous request is a number that travels from
 * addArmatureFileInfoAsync to loaderMain, back through the scheduler to finishParse, then to
 * textureArrived once per picture asked for, and ends in complete. The loader shares only the job
 * queue, the parsed results and two flags with the main thread, under one mutex. Callbacks queued
 * elsewhere carry the number and look the manager up again, so they do nothing once it is gone.
 */
#include "armature/ArmatureDataManager.h"

#include "armature/ArmatureFileReader.h"
#include "base/Log.h"
#include "core/Director.h"
#include "core/FileUtils.h"
#include "core/Scheduler.h"
#include "scene/SpriteFrameCache.h"
#include "scene/TextureCache.h"

#include <cstdio>

namespace engine {

namespace {

// Main thread only. The queued lambdas read it through getExistingInstance instead of capturing
// `this`, which could dangle after destroyInstance.
ArmatureDataManager* s_instance = nullptr;

// Request numbers run on across managers, so a result queued for a destroyed manager never
// matches a request of the next one.
uint64_t s_nextRequest = 1;

// Whole-file read on the loader thread (FileUtils is main-thread state).
bool readWholeFile(const std::string& path, std::string& out) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        return false;
    }
    char chunk[16 * 1024];
    std::size_t got;
    // A count of 0 means end of file or a read error, which ferror tells apart below. An empty
    // file therefore succeeds with `out` unchanged.
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        out.append(chunk, got);
    }
    bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

// Swaps the ending for the picture's: "ui/hero.plist" gives "ui/hero.png", while a name without
// that ending just gains ".png". The size test comes first so the subtraction cannot wrap around
// for names shorter than six characters.
std::string pictureOfSheet(const std::string& sheet) {
    const std::string suffix = ".plist";
    if (sheet.size() >= suffix.size() &&
        sheet.compare(sheet.size() - suffix.size(), suffix.size(), suffix) == 0) {
        return sheet.substr(0, sheet.size() - suffix.size()) + ".png";
    }
    return sheet + ".png";
}

} // namespace

ArmatureDataManager* ArmatureDataManager::getInstance() {
    if (!s_instance) {
        s_instance = new ArmatureDataManager();
    }
    return s_instance;
}

ArmatureDataManager* ArmatureDataManager::getExistingInstance() {
    return s_instance;
}

// Does nothing harmful when no manager exists, since deleting null is allowed. A later getInstance
// starts an empty manager.
void ArmatureDataManager::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

// Sets the flag under the mutex so the loader cannot miss it between testing its condition and
// going to sleep. The join must finish before the members are destroyed: the loader still uses the
// mutex and the queue, and the schedulers its jobs point to are held by the `_pending` entries.
ArmatureDataManager::~ArmatureDataManager() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _quit = true;
    }
    _wake.notify_all();
    if (_loader.joinable()) {
        _loader.join();
    }
}

bool ArmatureDataManager::addArmatureFileInfo(const std::string& file) {
    if (isFileLoaded(file)) {
        return true;
    }
    FileUtils* files = FileUtils::getInstance();
    std::string text = files->getStringFromFile(file);
    ArmatureFileData data;
    std::string error;
    if (!files->isFileExist(file)) {
        error = "file not found";
    } else {
        ArmatureFileReader::parse(text, ArmatureFileReader::folderOf(file), data, error);
    }
    if (!error.empty()) {
        log("ArmatureDataManager: cannot load %s: %s", file.c_str(), error.c_str());
        return false;
    }
    // From here on the file counts as loaded, so a sheet or picture that fails below is only
    // logged and the result stays true.
    registerFile(file, data);
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    for (const std::string& sheet : data.sheets) {
        if (!frames->isSpriteFramesWithFileLoaded(sheet) &&
            !frames->addSpriteFramesWithFile(sheet)) {
            log("ArmatureDataManager: sheet %s of %s not loaded", sheet.c_str(), file.c_str());
        }
    }
    for (const std::string& picture : data.pictures) {
        if (!TextureCache::getInstance()->addImage(picture)) {
            log("ArmatureDataManager: picture %s of %s not loaded", picture.c_str(), file.c_str());
        }
    }
    return true;
}

void ArmatureDataManager::addArmatureFileInfoAsync(const std::string& file,
                                                   AsyncCallback callback) {
    uint64_t id = s_nextRequest++;
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    Pending& pending = _pending[id];
    pending.file = file;
    pending.callback = std::move(callback);
    pending.scheduler = scheduler;
    if (isFileLoaded(file)) {
        pending.parsed = true;
        // Goes through the scheduler even though nothing is left to load, so the callback does not
        // run inside this call.
        scheduler->performFunctionInMainThread([id] {
            if (ArmatureDataManager* manager = getExistingInstance()) {
                manager->complete(id, true);
            }
        });
        return;
    }
    Job job;
    job.id = id;
    job.file = file;
    // Resolved here because the loader must not touch FileUtils. An empty path is reported by the
    // loader as a failed parse, so a missing file takes the same route to the callback as a broken
    // one.
    job.fullPath = FileUtils::getInstance()->fullPathForFilename(file);
    job.scheduler = scheduler;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _queue.push_back(std::move(job));
        // The thread starts with the first request that needs it and then serves all later ones.
        // It begins by taking the mutex, so it waits until this block ends.
        if (!_loader.joinable()) {
            _loader = std::thread(&ArmatureDataManager::loaderMain, this);
        }
    }
    _wake.notify_one();
}

void ArmatureDataManager::waitForAsyncLoads() {
    std::unique_lock<std::mutex> lock(_mutex);
    // An empty queue alone is not enough: a job leaves the queue before it is read and parsed, and
    // `_busy` covers that gap.
    _idle.wait(lock, [this] { return _queue.empty() && !_busy; });
}

void ArmatureDataManager::loaderMain() {
    std::unique_lock<std::mutex> lock(_mutex);
    for (;;) {
        _wake.wait(lock, [this] { return _quit || !_queue.empty(); });
        // Tested before the queue, so jobs still waiting at shutdown are dropped rather than
        // parsed.
        if (_quit) {
            return;
        }
        Job job = std::move(_queue.front());
        _queue.pop_front();
        _busy = true;
        // Reading and parsing run unlocked, so the main thread can queue more files meanwhile.
        // `job` and `parsed` belong to this thread alone until the result is stored.
        lock.unlock();

        Parsed parsed;
        std::string text;
        if (job.fullPath.empty()) {
            parsed.error = "file not found";
        } else if (!readWholeFile(job.fullPath, text)) {
            parsed.error = "cannot read the file";
        } else {
            parsed.ok = ArmatureFileReader::parse(text, ArmatureFileReader::folderOf(job.file),
                                                  parsed.data, parsed.error);
        }
        lock.lock();
        // Stored before the scheduler is told, so finishParse finds the result whenever it runs.
        _parsed[job.id] = std::move(parsed);
        lock.unlock();
        // The scheduler is kept alive by the request's Pending entry until delivery.
        uint64_t id = job.id;
        job.scheduler->performFunctionInMainThread([id] {
            if (ArmatureDataManager* manager = getExistingInstance()) {
                manager->finishParse(id);
            }
        });
        lock.lock();
        // Cleared only after the delivery has been queued; otherwise waitForAsyncLoads could
        // return before the scheduler holds the result.
        _busy = false;
        _idle.notify_all();
    }
}

// Takes the result out under the lock, then works on main-thread state without it. A failed parse
// ends the request at once; a good one registers the file and asks for its textures, the last of
// which completes the request.
void ArmatureDataManager::finishParse(uint64_t id) {
    Parsed parsed;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        auto it = _parsed.find(id);
        if (it == _parsed.end()) {
            return;
        }
        parsed = std::move(it->second);
        _parsed.erase(it);
    }
    auto it = _pending.find(id);
    if (it == _pending.end()) {
        return;
    }
    const std::string file = it->second.file;
    if (!parsed.ok) {
        log("ArmatureDataManager: cannot load %s: %s", file.c_str(), parsed.error.c_str());
        complete(id, false);
        return;
    }
    it->second.parsed = true;
    // Another request for the same file may have registered it while this one was being parsed.
    // Its textures are still waited for below, so this callback also comes after them.
    if (!isFileLoaded(file)) {
        registerFile(file, parsed.data);
    }
    // Count first, then ask: a texture already cached still calls back later, never inside.
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    std::vector<std::string> sheets;
    for (const std::string& sheet : parsed.data.sheets) {
        if (!frames->isSpriteFramesWithFileLoaded(sheet)) {
            sheets.push_back(sheet);
        }
    }
    // Sheets already in the frame cache are left out, but pictures are always counted. With two
    // sheets, one of them cached, and three pictures, the count is 1 + 3 = 4.
    it->second.texturesLeft = static_cast<int>(sheets.size() + parsed.data.pictures.size());
    if (it->second.texturesLeft == 0) {
        complete(id, true);
        return;
    }
    TextureCache* textures = TextureCache::getInstance();
    for (const std::string& sheet : sheets) {
        // Asks for the sheet's picture but passes on the ".plist" name, by which textureArrived
        // recognises a sheet and adds its frames.
        textures->addImageAsync(pictureOfSheet(sheet), [id, sheet](Texture2D* texture) {
            if (ArmatureDataManager* manager = getExistingInstance()) {
                manager->textureArrived(id, sheet, texture);
            }
        });
    }
    for (const std::string& picture : parsed.data.pictures) {
        textures->addImageAsync(picture, [id, picture](Texture2D* texture) {
            if (ArmatureDataManager* manager = getExistingInstance()) {
                manager->textureArrived(id, picture, texture);
            }
        });
    }
}

void ArmatureDataManager::textureArrived(uint64_t id, const std::string& name, Texture2D* texture) {
    auto it = _pending.find(id);
    if (it == _pending.end()) {
        return;
    }
    const std::string& file = it->second.file;
    bool sheet = name.size() > 6 && name.compare(name.size() - 6, 6, ".plist") == 0;
    if (!texture) {
        log("ArmatureDataManager: %s %s of %s not loaded", sheet ? "sheet" : "picture",
            name.c_str(), file.c_str());
    } else if (sheet && !SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded(name) &&
               !SpriteFrameCache::getInstance()->addSpriteFramesWithFile(name, texture)) {
        log("ArmatureDataManager: sheet %s of %s not loaded", name.c_str(), file.c_str());
    }
    // Failed textures count down too, so a missing picture cannot leave the request waiting, and
    // the callback still gets true.
    if (--it->second.texturesLeft <= 0) {
        complete(id, true);
    }
}

void ArmatureDataManager::complete(uint64_t id, bool loaded) {
    auto it = _pending.find(id);
    if (it == _pending.end()) {
        return;
    }
    // Moved out and the entry erased before the call, so the callback may start new loads or
    // destroy the manager: nothing after it touches a member.
    AsyncCallback callback = std::move(it->second.callback);
    // This runs inside the scheduler's update: hand its reference to the frame's pool instead
    // of dropping it here.
    if (Scheduler* scheduler = it->second.scheduler.get()) {
        scheduler->retain();
        scheduler->autorelease();
    }
    _pending.erase(it);
    if (callback) {
        callback(loaded);
    }
}

// Both callers check isFileLoaded first, so the entry starts out empty. When an armature name is
// already taken the newer data wins, while armatures built from the old data keep it through their
// shared pointer.
void ArmatureDataManager::registerFile(const std::string& file, const ArmatureFileData& data) {
    LoadedFile& loaded = _files[file];
    loaded.sheets = data.sheets;
    for (const auto& armature : data.armatures) {
        auto previous = _armatures.find(armature->name);
        if (previous != _armatures.end()) {
            log("ArmatureDataManager: armature %s of %s replaces the one loaded before",
                armature->name.c_str(), file.c_str());
        }
        _armatures[armature->name] = armature;
        loaded.armatures.push_back(armature->name);
    }
}

void ArmatureDataManager::removeArmatureFileInfo(const std::string& file) {
    auto it = _files.find(file);
    if (it == _files.end()) {
        return;
    }
    // Taken out of `_files` first, so the scans below see only the other files and the removed one
    // cannot count as a user of its own sheets.
    LoadedFile removed = std::move(it->second);
    _files.erase(it);
    for (const std::string& name : removed.armatures) {
        // Only if no later file replaced it.
        bool replaced = false;
        for (const auto& other : _files) {
            for (const std::string& otherName : other.second.armatures) {
                replaced = replaced || otherName == name;
            }
        }
        if (!replaced) {
            _armatures.erase(name);
        }
    }
    for (const std::string& sheet : removed.sheets) {
        bool shared = false;
        for (const auto& other : _files) {
            for (const std::string& otherSheet : other.second.sheets) {
                shared = shared || otherSheet == sheet;
            }
        }
        if (!shared) {
            SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(sheet);
        }
    }
}

bool ArmatureDataManager::isFileLoaded(const std::string& file) const {
    return _files.count(file) != 0;
}

std::shared_ptr<const ArmatureData>
ArmatureDataManager::getArmatureData(const std::string& name) const {
    auto it = _armatures.find(name);
    return it == _armatures.end() ? nullptr : it->second;
}

} // namespace engine
