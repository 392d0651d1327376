#pragma once

#include "base/RefPtr.h"
#include "scene/Texture2D.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace engine {

class Scheduler;

/// Textures by resolved path, loaded once and shared.
///
/// `addImageAsync` decodes on one loader thread and calls back on the main thread through the
/// director's scheduler (`performFunctionInMainThread`), so a callback comes during a later
/// `Director::mainLoop`. Callbacks come in the order of the requests; a failed load still calls
/// back, with null (and a log line naming the file). The director drops the cache (joining the
/// loader) in `destroyInstance`; callbacks not yet delivered are then dropped.
class TextureCache {
public:
    using Callback = std::function<void(Texture2D*)>;

    static TextureCache* getInstance();
    static void destroyInstance();

    /// The texture of `file` (found through FileUtils), loading it on first use. Null with a
    /// log line naming the file when it is missing or is not a picture.
    Texture2D* addImage(const std::string& file);
    /// Loads `file` on the loader thread; `callback` (may be empty) gets the texture or null.
    void addImageAsync(const std::string& file, Callback callback);
    /// Blocks until the loader has decoded every request made so far and queued its callback;
    /// the callbacks run in the next scheduler update. Tests and loading screens that must
    /// finish use it instead of waiting on the clock.
    void waitForAsyncLoads();
    /// Forgets the callbacks of requests still in flight (a screen that leaves).
    void unbindAllImageAsync();

    /// Puts a made-up texture under `key` (e.g. a generated picture).
    void addTexture(Texture2D* texture, const std::string& key);
    Texture2D* getTextureForKey(const std::string& file) const;
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& file);
    /// Drops the textures nobody else holds.
    void removeUnusedTextures();
    void removeAllTextures();
    std::size_t getTextureCount() const { return _textures.size(); }

private:
    struct Request {
        uint64_t ticket = 0;
        std::string key;                // resolved path ("" when the file was not found)
        std::string file;               // as asked, for the log
        bool decode = true;             // false when cached already at request time
        Scheduler* scheduler = nullptr; // delivers the result on the main thread
    };

    TextureCache() = default;
    ~TextureCache();
    void startLoader();
    void loaderMain();
    void deliver(const Request& request, Texture2D::Image* image, const std::string& error);
    std::string keyFor(const std::string& file) const;

    std::map<std::string, RefPtr<Texture2D>> _textures;
    std::map<uint64_t, Callback> _callbacks; // by ticket; main thread only

    std::thread _loader;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    std::deque<Request> _queue;
    bool _busy = false;
    bool _quit = false;
};

} // namespace engine
