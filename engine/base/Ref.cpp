/*
 * Implements the reference count and the autorelease pool that postpones a release. When the count
 * reaches zero the object deletes itself, and its destructor marks the weak record dead. The pool
 * stores plain pointers, each standing for one reference that clear gives back.
 */
#include "base/Ref.h"

#include "base/AutoreleasePool.h"

#include <atomic>
#include <cassert>

namespace engine {

namespace {
std::atomic<std::size_t> gLiveRefs{0};
}

Ref::Ref() {
    ++gLiveRefs;
}

Ref::~Ref() {
    --gLiveRefs;
    if (_weakFlag) {
        _weakFlag->alive = false;
        // Drops the object's own share; the record stays if weak references still hold it.
        if (--_weakFlag->holders == 0) {
            delete _weakFlag;
        }
    }
}

WeakFlag* Ref::weakFlag() const {
    if (!_weakFlag) {
        _weakFlag = new WeakFlag;
        _weakFlag->holders = 1;
    }
    return _weakFlag;
}

void Ref::retain() {
    assert(_referenceCount > 0 && "retain of a deleted object");
    ++_referenceCount;
}

void Ref::release() {
    assert(_referenceCount > 0 && "release of a deleted object");
    if (--_referenceCount == 0) {
        delete this;
    }
}

Ref* Ref::autorelease() {
    AutoreleasePool::getInstance().addObject(this);
    return this;
}

std::size_t Ref::liveCount() {
    return gLiveRefs.load();
}

AutoreleasePool& AutoreleasePool::getInstance() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::addObject(Ref* object) {
    _objects.push_back(object);
}

void AutoreleasePool::clear() {
    if (_clearing) {
        return;
    }
    _clearing = true;
    std::vector<Ref*> draining;
    // A release can run destructors that autorelease more objects. Swapping first keeps this
    // loop's vector unchanged, and the newcomers wait for the next clear.
    draining.swap(_objects);
    for (Ref* object : draining) {
        object->release();
    }
    _clearing = false;
}

bool AutoreleasePool::contains(const Ref* object) const {
    for (const Ref* candidate : _objects) {
        if (candidate == object) {
            return true;
        }
    }
    return false;
}

} // namespace engine
