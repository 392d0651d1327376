#pragma once

#include <cstddef>
#include <type_traits>

/// Visits the objects of a live list (the controllers' enemies, bosses, bullets and pick-ups)
/// from the last to the first. A visit may shrink the list: erasing the object visited keeps
/// the walk on the ones still to come, and places a deeper cut (a notification handler that
/// empties the list) took away are skipped, never read.
///
/// `visit(object, index)` returns nothing, or false to end the walk there.
template <class List, class Visit> void forEachBackwards(List& list, Visit&& visit) {
    for (std::size_t i = list.size(); i-- > 0;) {
        if (i >= list.size()) {
            continue;
        }
        if constexpr (std::is_void_v<decltype(visit(list[i], i))>) {
            visit(list[i], i);
        } else if (!visit(list[i], i)) {
            return;
        }
    }
}
