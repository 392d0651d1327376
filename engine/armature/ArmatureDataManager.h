#pragma once

#include "armature/ArmatureData.h"
#include "base/RefPtr.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class Scheduler;
class Texture2D;

/// The skeletal-animation data store: every armature of the ".ExportJson" files loaded so far,
/// by armature name. `Armature::create(name)` builds from it.
///
/// Loading a file also loads what its displays need: its sprite sheets (into the sprite frame
/// cache) and its picture files (into the texture cache). A file that cannot be read or is not
/// a valid file loads nothing and logs one line naming it; a missing sheet or picture is logged
/// and the armatures still load (the bone shows nothing there).
///
/// Main thread only, except for the loader thread it runs itself. An armature already made keeps
/// its data when the file is removed or the manager destroyed.
class ArmatureDataManager {
public:
    /// Called on the main thread when an asynchronous load has finished; `loaded` is false when
    /// the file could not be read or parsed.
    using AsyncCallback = std::function<void(bool loaded)>;

    static ArmatureDataManager* getInstance();
    /// The manager if one exists (never creates one).
    static ArmatureDataManager* getExistingInstance();
    /// Forgets every file (joining the loader thread); callbacks of loads in flight never come.
    /// Hosts call it at shutdown, tests between cases.
    static void destroyInstance();

    /// Loads `file` (an asset name or path) now. True when its armatures are available, also
    /// when it was loaded before (it is not read again).
    bool addArmatureFileInfo(const std::string& file);
    /// Reads and parses `file` on the loader thread; on the main thread registers it, then
    /// loads its sheets and pictures through the texture cache's asynchronous loads, then calls
    /// `callback` (may be empty). The callback always comes, in a later scheduler update of the
    /// director (through `Scheduler::performFunctionInMainThread`), whether the file loads, was
    /// loaded already, or fails.
    void addArmatureFileInfoAsync(const std::string& file, AsyncCallback callback);
    /// Blocks until the loader thread has parsed every file asked for so far and queued its
    /// result on the scheduler (which delivers it in its next update). For tests and loading
    /// screens that must finish; the sheet and picture loads that follow are waited for with
    /// `TextureCache::waitForAsyncLoads`.
    void waitForAsyncLoads();

    /// Forgets the armatures `file` brought, and the sprite frames of its sheets that no other
    /// loaded file uses.
    void removeArmatureFileInfo(const std::string& file);
    bool isFileLoaded(const std::string& file) const;

    /// The armature of that name, or null.
    std::shared_ptr<const ArmatureData> getArmatureData(const std::string& name) const;

private:
    struct LoadedFile {
        std::vector<std::string> armatures;
        std::vector<std::string> sheets;
    };
    struct Job {
        uint64_t id = 0;
        std::string file;     // as asked
        std::string fullPath; // resolved on the main thread; empty when not found
        Scheduler* scheduler = nullptr;
    };
    struct Pending {
        std::string file;
        AsyncCallback callback;
        RefPtr<Scheduler> scheduler; // kept alive until the result is delivered
        int texturesLeft = 0;
        bool parsed = false;
    };
    struct Parsed {
        bool ok = false;
        ArmatureFileData data;
        std::string error;
    };

    ArmatureDataManager() = default;
    ~ArmatureDataManager();
    ArmatureDataManager(const ArmatureDataManager&) = delete;
    ArmatureDataManager& operator=(const ArmatureDataManager&) = delete;

    void registerFile(const std::string& file, const ArmatureFileData& data);
    void loaderMain();
    /// Main thread: the loader's result for request `id` has arrived.
    void finishParse(uint64_t id);
    void textureArrived(uint64_t id, const std::string& sheet, Texture2D* texture);
    void complete(uint64_t id, bool loaded);

    std::map<std::string, std::shared_ptr<const ArmatureData>> _armatures;
    std::map<std::string, LoadedFile> _files;
    std::map<uint64_t, Pending> _pending;

    std::thread _loader;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    std::deque<Job> _queue;             // guarded by _mutex
    std::map<uint64_t, Parsed> _parsed; // guarded by _mutex
    bool _busy = false;                 // guarded by _mutex
    bool _quit = false;                 // guarded by _mutex
};

} // namespace engine
