#pragma once

#include "base/Ref.h"

#include <cstddef>
#include <type_traits>

namespace engine {

/// A reference that does not keep its object alive and reads null once the object is gone.
/// For pointers kept across frames to something that can die on its own (a parent, a target,
/// the running battle). Main thread only, like every Ref.
///
/// `T` is a Ref class, or an interface that a Ref class implements: the object's Ref side is
/// then found with a cross-cast, and an object with no Ref side is not held (the pointer
/// reads null).
template <class T> class WeakPtr {
public:
    WeakPtr() = default;
    WeakPtr(std::nullptr_t) {}
    WeakPtr(T* object) { bind(object); }
    WeakPtr(const WeakPtr& other) : _ptr(other._ptr), _flag(other._flag) { hold(); }
    WeakPtr(WeakPtr&& other) noexcept : _ptr(other._ptr), _flag(other._flag) {
        other._ptr = nullptr;
        other._flag = nullptr;
    }
    ~WeakPtr() { drop(); }

    WeakPtr& operator=(const WeakPtr& other) {
        if (this != &other) {
            WeakFlag* flag = other._flag;
            if (flag) {
                ++flag->holders; // before the drop: `other` may hold the last share
            }
            drop();
            _ptr = other._ptr;
            _flag = flag;
        }
        return *this;
    }
    WeakPtr& operator=(WeakPtr&& other) noexcept {
        if (this != &other) {
            drop();
            _ptr = other._ptr;
            _flag = other._flag;
            other._ptr = nullptr;
            other._flag = nullptr;
        }
        return *this;
    }
    WeakPtr& operator=(T* object) {
        WeakPtr next(object);
        return *this = static_cast<WeakPtr&&>(next);
    }

    /// The object, or null when none was set or it has been destroyed.
    T* get() const { return _flag && _flag->alive ? _ptr : nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    /// True when an object was set and has been destroyed since; a null set is not expired.
    bool expired() const { return _flag && !_flag->alive; }
    void reset() { drop(); }

private:
    static const Ref* refOf(T* object) {
        if constexpr (std::is_base_of<Ref, T>::value) {
            return object;
        } else {
            static_assert(std::is_polymorphic<T>::value, "WeakPtr needs a Ref or an interface");
            return dynamic_cast<const Ref*>(object);
        }
    }
    void bind(T* object) {
        const Ref* ref = object ? refOf(object) : nullptr;
        if (ref) {
            _ptr = object;
            _flag = ref->weakFlag();
            hold();
        }
    }
    void hold() {
        if (_flag) {
            ++_flag->holders;
        }
    }
    void drop() {
        if (_flag && --_flag->holders == 0) {
            delete _flag;
        }
        _flag = nullptr;
        _ptr = nullptr;
    }

    T* _ptr = nullptr;
    WeakFlag* _flag = nullptr;
};

/// Compares what the reference reads now (null once the object is gone) with a pointer.
template <class T, class U> bool operator==(const WeakPtr<T>& weak, const U* object) {
    return weak.get() == object;
}
template <class T, class U> bool operator!=(const WeakPtr<T>& weak, const U* object) {
    return weak.get() != object;
}

} // namespace engine
