#pragma once

#include "base/RefPtr.h"
#include "scene/Animation.h"

#include <map>
#include <string>

namespace engine {

/// Frame animations by name, built once (e.g. the explosion) and played by many sprites.
/// Main thread only.
class AnimationCache {
public:
    static AnimationCache* getInstance();
    /// Drops every animation (hosts at exit, tests between cases).
    static void destroyInstance();

    /// Keeps `animation` under `name`, replacing an older one of that name; null is ignored.
    void addAnimation(Animation* animation, const std::string& name);
    /// Null, with a log line naming it, when there is none of that name.
    Animation* getAnimation(const std::string& name) const;
    void removeAnimation(const std::string& name);
    std::size_t getAnimationCount() const { return _animations.size(); }

private:
    AnimationCache() = default;
    std::map<std::string, RefPtr<Animation>> _animations;
};

} // namespace engine
