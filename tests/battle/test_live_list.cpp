// The backwards walk over a live list, which the list's own visitors may shrink.
#include "battle/LiveList.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using List = std::vector<int>;

TEST(LiveList, EveryObjectOnceLastFirstWhenEachVisitErasesItself) {
    List list = {1, 2, 3, 4};
    List seen;
    forEachBackwards(list, [&](int value, std::size_t index) {
        seen.push_back(value);
        list.erase(list.begin() + static_cast<long>(index));
    });
    EXPECT_EQ(seen, (List{4, 3, 2, 1}));
    EXPECT_TRUE(list.empty());
}

TEST(LiveList, PlacesADeeperCutTookAwayAreSkipped) {
    // A handler empties the list while the third of five objects is visited, then one
    // object joins: the walk goes on with that one only, never reading past the end.
    List list = {1, 2, 3, 4, 5};
    List seen;
    forEachBackwards(list, [&](int value, std::size_t) {
        seen.push_back(value);
        if (value == 3) {
            list = {9};
        }
    });
    EXPECT_EQ(seen, (List{5, 4, 3, 9}));
}

TEST(LiveList, AFalseVisitEndsTheWalk) {
    List list = {1, 2, 3, 4};
    List seen;
    forEachBackwards(list, [&](int value, std::size_t) {
        seen.push_back(value);
        return value != 3;
    });
    EXPECT_EQ(seen, (List{4, 3}));
}

} // namespace
