#pragma once

#include <cstddef>

namespace engine {

/// The shared record behind weak references to one object: `alive` drops when the object is
/// destroyed, and the record itself lives on while a `WeakPtr` still points at it.
struct WeakFlag {
    bool alive = true;
    unsigned int holders = 0; // the weak references, plus one while the object lives
};

/// Intrusive reference count shared by every engine object.
///
/// A new object starts with a count of 1 owned by its creator. `create()` functions hand that
/// reference to the autorelease pool, so the object lives until the end of the current frame
/// unless a parent node, a `RefVector` or a `RefPtr` retains it.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    /// Drops one reference; deletes the object when none is left.
    void release();
    /// Hands one reference to the current autorelease pool (released when the pool drains).
    Ref* autorelease();

    unsigned int getReferenceCount() const { return _referenceCount; }

    /// Number of Ref objects alive in the process; tests use it to prove nothing leaks.
    static std::size_t liveCount();

    /// The object's weak-reference record, made on first use (`WeakPtr` calls it). An object
    /// never referenced weakly pays only the pointer.
    WeakFlag* weakFlag() const;

protected:
    Ref();

private:
    unsigned int _referenceCount = 1;
    mutable WeakFlag* _weakFlag = nullptr;
};

/// Creates an object with `new T(args...)`, runs `init()` and returns it auto-released,
/// or null when `init()` fails. The usual body of a static `create`.
template <class T, class... Args> T* createAutoreleased(Args&&... args) {
    T* object = new T(static_cast<Args&&>(args)...);
    if (object->init()) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

} // namespace engine
