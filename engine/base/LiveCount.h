#pragma once

#include <cstddef>

namespace engine {

/// Counts the live objects of class `T`: `T` derives from `LiveCount<T>` and publishes
/// `liveCount`. Tests read it to prove that what a scene made is gone with the scene (see
/// also Ref::liveCount for every engine object). Main thread only, like the objects counted.
template <class T> class LiveCount {
public:
    static std::size_t liveCount() { return counter(); }

protected:
    LiveCount() { ++counter(); }
    LiveCount(const LiveCount&) { ++counter(); }
    LiveCount& operator=(const LiveCount&) = default;
    ~LiveCount() { --counter(); }

private:
    static std::size_t& counter() {
        static std::size_t count = 0;
        return count;
    }
};

} // namespace engine
