// A level's moves reuse what the first moves made: once a break of a kind has
// been seen, the next breaks of that kind make no heap block.
#include <algorithm>
#include <array>

#include <gtest/gtest.h>

#include "counting_allocator.h"
#include "touch_level.h"

namespace {

using touch_level::kFront;
using touch_level::TouchLevel;

/// A column's rows 1-3 in one colour, which no neighbour shares.
touch_level::Cells triples(std::initializer_list<int> columns) {
  touch_level::Cells cells;
  for (int c : columns)
    for (int r = 1; r <= 3; ++r) cells.emplace_back(r, c, (c + 4) % 5 + 1);
  return cells;
}

TEST_F(TouchLevel, BreaksAfterTheFirstMakeNoHeapBlock) {
  const int columns[] = {kFront - 2, kFront, kFront + 2};
  start(Gameplay::Defend, triples({kFront - 2, kFront, kFront + 2}));
  const auto breakAt = [&](int c) {
    const std::array<const Block*, 3> group{at(1, c), at(2, c), at(3, c)};
    tap(2, c);
    seconds(2.f);  // the break's effects end and the column settles
    for (int r = 1; r <= 3; ++r) EXPECT_EQ(std::find(group.begin(), group.end(), at(r, c)), group.end()) << "column " << c << " row " << r << " still stands";
  };
  breakAt(columns[0]);  // the first break fills the pools
  counting_allocator::begin();
  breakAt(columns[1]);
  breakAt(columns[2]);
  EXPECT_EQ(counting_allocator::end(), 0);
}

}  // namespace
