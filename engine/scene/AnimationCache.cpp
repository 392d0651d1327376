/*
 * Keeps a single map from names to animations and holds a reference to each, so an auto-released
 * animation stays alive while it is listed. The cache is built on first use; after destroyInstance
 * the next getInstance starts with an empty one.
 */
#include "scene/AnimationCache.h"

#include "base/Log.h"

#include <memory>

namespace engine {

namespace {
std::unique_ptr<AnimationCache>& instance() {
    static std::unique_ptr<AnimationCache> cache;
    return cache;
}
} // namespace

AnimationCache* AnimationCache::getInstance() {
    if (!instance()) {
        instance().reset(new AnimationCache());
    }
    return instance().get();
}

void AnimationCache::destroyInstance() {
    instance().reset();
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    if (!animation) {
        log("AnimationCache: null animation for \"%s\" ignored", name.c_str());
        return;
    }
    _animations[name] = animation;
}

Animation* AnimationCache::getAnimation(const std::string& name) const {
    auto found = _animations.find(name);
    if (found == _animations.end()) {
        log("AnimationCache: no animation named \"%s\"", name.c_str());
        return nullptr;
    }
    // The pointer is borrowed: a caller that keeps it past a removal or replacement of this name
    // needs its own reference.
    return found->second.get();
}

void AnimationCache::removeAnimation(const std::string& name) {
    _animations.erase(name);
}

} // namespace engine
