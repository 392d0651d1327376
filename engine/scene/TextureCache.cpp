/*
 * Keeps a map from resolved paths to shared textures and fills it either at once or through one
 * loader thread. An asynchronous request enters a queue under the mutex; the loader decodes its
 * picture and posts a function to the scheduler, and that function creates the texture and runs
 * the callback. The loader touches only the queue, the flags and its own request. The texture and
 * callback maps have no lock, so they are left to the main thread.
 */
#include "scene/TextureCache.h"

#include "base/Log.h"
#include "core/Director.h"
#include "core/FileUtils.h"
#include "core/Scheduler.h"

#include <SDL.h>

#include <atomic>

namespace engine {

namespace {

// Posted functions read this too, to learn whether a cache still exists when they run.
TextureCache* gInstance = nullptr;
// Tickets are unique across cache instances, so a callback queued by a cache that has gone
// can never be taken for a request of the next one.
std::atomic<uint64_t> gNextTicket{1};

} // namespace

TextureCache* TextureCache::getInstance() {
    if (!gInstance) {
        gInstance = new TextureCache();
    }
    return gInstance;
}

void TextureCache::destroyInstance() {
    delete gInstance;
    gInstance = nullptr;
}

// Requests still queued are dropped, but a decode under way runs to its end before the join
// returns, and it still posts to its scheduler. The flag is set under the mutex so that the loader
// cannot miss it between testing its condition and going to sleep.
TextureCache::~TextureCache() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _quit = true;
        _queue.clear();
    }
    _wake.notify_all();
    if (_loader.joinable()) {
        _loader.join();
    }
}

std::string TextureCache::keyFor(const std::string& file) const {
    return FileUtils::getInstance()->fullPathForFilename(file);
}

Texture2D* TextureCache::addImage(const std::string& file) {
    const std::string key = keyFor(file);
    if (key.empty()) {
        log("TextureCache: picture \"%s\" not found", file.c_str());
        return nullptr;
    }
    auto found = _textures.find(key);
    if (found != _textures.end()) {
        return found->second.get();
    }
    Texture2D::Image image;
    std::string error;
    // Decodes on the calling thread. A failure leaves nothing in the map, so the next call for the
    // same file tries again.
    if (!Texture2D::decodeFile(key, image, error)) {
        log("TextureCache: cannot load \"%s\": %s", file.c_str(), error.c_str());
        return nullptr;
    }
    Texture2D* texture = Texture2D::createWithImage(std::move(image), key);
    if (texture) {
        _textures[key] = texture;
    }
    return texture;
}

void TextureCache::addImageAsync(const std::string& file, Callback callback) {
    Request request;
    request.ticket = gNextTicket++;
    request.file = file;
    request.key = keyFor(file);
    // Decided here because the loader may not look into _textures. Two requests for the same
    // uncached file both decode; the second delivery then finds the first one's texture and drops
    // its own pixels.
    request.decode = !request.key.empty() && _textures.count(request.key) == 0;
    request.scheduler = Director::getInstance()->getScheduler();
    // The callback stays out of the request so that unbindAllImageAsync can drop it while the
    // loader holds the request.
    _callbacks[request.ticket] = std::move(callback);
    startLoader();
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _queue.push_back(std::move(request));
    }
    _wake.notify_one();
}

void TextureCache::startLoader() {
    // The thread starts with the first asynchronous request and stays joinable until the
    // destructor joins it, so later calls do nothing.
    if (!_loader.joinable()) {
        _loader = std::thread([this] { loaderMain(); });
    }
}

void TextureCache::loaderMain() {
    for (;;) {
        Request request;
        {
            std::unique_lock<std::mutex> lock(_mutex);
            _wake.wait(lock, [this] { return _quit || !_queue.empty(); });
            if (_quit) {
                SDL_TLSCleanup(); // SDL keeps per-thread error text for threads it did not start
                return;
            }
            request = std::move(_queue.front());
            _queue.pop_front();
            // Set under the same lock as the pop. Otherwise waitForAsyncLoads could see an empty
            // queue and an idle loader while this request is still in hand.
            _busy = true;
        }
        // One queue and one thread: results reach the main thread in request order.
        auto image = std::make_shared<Texture2D::Image>();
        std::string error;
        bool decoded = false;
        if (request.decode) {
            decoded = Texture2D::decodeFile(request.key, *image, error);
        }
        const bool haveImage = decoded;
        // The function owns copies of all it needs, with the pixels shared through the shared_ptr,
        // because this loop iteration ends before it may run.
        auto post = [request, image, error, haveImage] {
            if (gInstance) {
                gInstance->deliver(request, haveImage ? image.get() : nullptr, error);
            }
        };
        // The scheduler outlives the loader: the director joins it before releasing them.
        request.scheduler->performFunctionInMainThread(post);
        {
            std::lock_guard<std::mutex> lock(_mutex);
            // Cleared only after posting, so a thread woken from waitForAsyncLoads finds the
            // result already with the scheduler.
            _busy = false;
        }
        _idle.notify_all();
    }
}

void TextureCache::deliver(const Request& request, Texture2D::Image* image,
                           const std::string& error) {
    auto found = _callbacks.find(request.ticket);
    // The decoded picture of an unbound request is dropped here too, without entering the cache.
    if (found == _callbacks.end()) {
        return; // unbound
    }
    // Taken out of the map before it runs, so a callback that makes new requests or unbinds all of
    // them does not destroy the function being executed.
    Callback callback = std::move(found->second);
    _callbacks.erase(found);

    Texture2D* texture = nullptr;
    if (request.key.empty()) {
        log("TextureCache: picture \"%s\" not found", request.file.c_str());
    } else if (auto cached = _textures.find(request.key); cached != _textures.end()) {
        texture = cached->second.get(); // cached meanwhile (or at request time)
    } else if (image) {
        texture = Texture2D::createWithImage(std::move(*image), request.key);
        if (texture) {
            _textures[request.key] = texture;
        }
    } else if (!request.decode) {
        // Cached at request time and removed since: load it now.
        texture = addImage(request.file);
    } else {
        log("TextureCache: cannot load \"%s\": %s", request.file.c_str(), error.c_str());
    }
    if (callback) {
        callback(texture);
    }
}

void TextureCache::waitForAsyncLoads() {
    std::unique_lock<std::mutex> lock(_mutex);
    _idle.wait(lock, [this] { return _quit || (_queue.empty() && !_busy); });
}

void TextureCache::unbindAllImageAsync() {
    _callbacks.clear();
}

void TextureCache::addTexture(Texture2D* texture, const std::string& key) {
    if (!texture || key.empty()) {
        return;
    }
    _textures[key] = texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& file) const {
    auto found = _textures.find(file);
    if (found == _textures.end()) {
        // The name as given comes first, which finds textures stored by addTexture under made-up
        // keys; only then is it resolved as a file.
        found = _textures.find(keyFor(file));
    }
    return found == _textures.end() ? nullptr : found->second.get();
}

void TextureCache::removeTexture(Texture2D* texture) {
    // Walks the whole map because addTexture can put one texture under several keys.
    for (auto it = _textures.begin(); it != _textures.end();) {
        it = it->second.get() == texture ? _textures.erase(it) : std::next(it);
    }
}

void TextureCache::removeTextureForKey(const std::string& file) {
    if (_textures.erase(file) == 0) {
        _textures.erase(keyFor(file));
    }
}

void TextureCache::removeUnusedTextures() {
    for (auto it = _textures.begin(); it != _textures.end();) {
        // A count of 1 is the reference held by the map itself.
        it = it->second->getReferenceCount() == 1 ? _textures.erase(it) : std::next(it);
    }
}

void TextureCache::removeAllTextures() {
    _textures.clear();
}

} // namespace engine
