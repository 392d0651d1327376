/*
 * Keeps a vector of raw pointers in which each entry stands for one reference, so an object listed
 * twice is retained twice. Adding an entry retains and removing one releases, while swapping and
 * sorting only shift pointers and leave the counts alone. Entries must not be null, since retain
 * and release are called on them without a check.
 */
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace engine {

/// An ordered list of Ref objects that retains what it holds.
template <class T> class RefVector {
public:
    using iterator = typename std::vector<T*>::iterator;
    using const_iterator = typename std::vector<T*>::const_iterator;

    RefVector() = default;
    RefVector(const RefVector& other) : _items(other._items) { retainAll(); }
    RefVector(RefVector&& other) noexcept : _items(std::move(other._items)) {
        other._items.clear();
    }
    ~RefVector() { clear(); }

    RefVector& operator=(const RefVector& other) {
        if (this != &other) {
            // The copy retains the new items first; after the swap it holds the old ones and
            // releases them as it goes out of scope, so objects present in both lists survive.
            RefVector copy(other);
            swap(copy);
        }
        return *this;
    }
    RefVector& operator=(RefVector&& other) noexcept {
        if (this != &other) {
            clear();
            _items = std::move(other._items);
            other._items.clear();
        }
        return *this;
    }

    void pushBack(T* object) {
        object->retain();
        _items.push_back(object);
    }
    void insert(std::size_t index, T* object) {
        object->retain();
        _items.insert(_items.begin() + static_cast<std::ptrdiff_t>(index), object);
    }
    /// Removes the first occurrence of `object`; returns whether it was there.
    bool eraseObject(T* object) {
        auto it = std::find(_items.begin(), _items.end(), object);
        if (it == _items.end()) {
            return false;
        }
        _items.erase(it);
        object->release();
        return true;
    }
    void erase(std::size_t index) {
        // The entry leaves the list before the release, so a destructor that looks at this list no
        // longer finds the dying object. The index must be below size().
        T* object = _items[index];
        _items.erase(_items.begin() + static_cast<std::ptrdiff_t>(index));
        object->release();
    }
    void popBack() {
        T* object = _items.back();
        _items.pop_back();
        object->release();
    }
    void clear() {
        // Swapped out first, so that code run by a release sees an empty list and may even add to
        // it without disturbing this loop.
        std::vector<T*> old;
        old.swap(_items);
        for (T* object : old) {
            object->release();
        }
    }
    void swap(RefVector& other) noexcept { _items.swap(other._items); }
    /// Reorders the items with a strict weak ordering; equal items keep their order.
    template <class Compare> void sort(Compare less) {
        std::stable_sort(_items.begin(), _items.end(), less);
    }

    bool contains(const T* object) const {
        return std::find(_items.begin(), _items.end(), object) != _items.end();
    }
    std::size_t size() const { return _items.size(); }
    bool empty() const { return _items.empty(); }
    T* at(std::size_t index) const { return _items.at(index); }
    T* operator[](std::size_t index) const { return _items[index]; }
    T* front() const { return _items.front(); }
    T* back() const { return _items.back(); }

    // Storing another pointer through these iterators would bypass the reference counts; use them
    // to read or reorder.
    iterator begin() { return _items.begin(); }
    iterator end() { return _items.end(); }
    const_iterator begin() const { return _items.begin(); }
    const_iterator end() const { return _items.end(); }
    const std::vector<T*>& data() const { return _items; }

private:
    void retainAll() {
        for (T* object : _items) {
            object->retain();
        }
    }
    std::vector<T*> _items;
};

} // namespace engine
