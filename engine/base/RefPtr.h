/*
 * Ties one reference on an object to the lifetime of a pointer variable. Setting it from a raw
 * pointer or a copy adds a reference, moving hands over the one already held, and reset or
 * destruction gives it back.
 */
#pragma once

#include <utility>

namespace engine {

/// A retaining smart pointer for Ref objects: holds one reference while it points at an object.
template <class T> class RefPtr {
public:
    RefPtr() = default;
    // Adds a reference of its own; one the caller already holds stays the caller's to release.
    RefPtr(T* object) : _ptr(object) { retainPtr(); }
    RefPtr(const RefPtr& other) : _ptr(other._ptr) { retainPtr(); }
    RefPtr(RefPtr&& other) noexcept : _ptr(other._ptr) { other._ptr = nullptr; }
    ~RefPtr() { releasePtr(); }

    RefPtr& operator=(const RefPtr& other) { return reset(other._ptr); }
    RefPtr& operator=(RefPtr&& other) noexcept {
        if (this != &other) {
            releasePtr();
            _ptr = other._ptr;
            other._ptr = nullptr;
        }
        return *this;
    }
    RefPtr& operator=(T* object) { return reset(object); }

    RefPtr& reset(T* object = nullptr) {
        // The new object is retained before the old one is released, because the old one may hold
        // the last other reference to it.
        if (object != _ptr) {
            T* old = _ptr;
            _ptr = object;
            retainPtr();
            if (old) {
                old->release();
            }
        }
        return *this;
    }

    T* get() const { return _ptr; }
    T* operator->() const { return _ptr; }
    T& operator*() const { return *_ptr; }
    operator T*() const { return _ptr; }
    explicit operator bool() const { return _ptr != nullptr; }

private:
    void retainPtr() {
        if (_ptr) {
            _ptr->retain();
        }
    }
    void releasePtr() {
        if (_ptr) {
            _ptr->release();
            _ptr = nullptr;
        }
    }
    T* _ptr = nullptr;
};

} // namespace engine
