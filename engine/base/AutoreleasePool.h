#pragma once

#include <vector>

namespace engine {

class Ref;

/// Objects whose last reference is dropped at the end of the frame. The director drains the
/// pool once per frame, after drawing.
class AutoreleasePool {
public:
    static AutoreleasePool& getInstance();

    void addObject(Ref* object);
    /// Releases every object added so far. Objects auto-released while draining (from a
    /// destructor) are kept for the next drain.
    void clear();
    bool contains(const Ref* object) const;
    std::size_t size() const { return _objects.size(); }

private:
    AutoreleasePool() = default;
    std::vector<Ref*> _objects;
    bool _clearing = false;
};

} // namespace engine
