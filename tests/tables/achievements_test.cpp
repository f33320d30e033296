// The achievement goals, checked against the goals grouped by what each
// achievement counts: a slip in the flat list shows up as a mismatch here.
#include "tables/achievements.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace tables {
namespace {

struct Category {
  const char* counts;
  // The index is the achievement's place in the flat list, so {22, 5} says that entry 22 must hold
  // 5.
  std::vector<std::pair<int, std::int32_t>> goals;  // index, goal
};

// Grouping by what is counted lets the goals be read in rising order although their indices jump
// about. A new achievement needs a row here as well as in the flat list.
const Category categories[] = {
    {"highest level reached",
     {{22, 5}, {24, 10}, {25, 20}, {29, 30}, {35, 40}, {0, 50}, {39, 75}, {1, 100}, {2, 250},
      {42, 300}, {44, 400}, {46, 500}, {48, 600}, {49, 700}, {50, 800}, {51, 900}}},
    {"stars collected", {{28, 30}, {36, 60}, {40, 90}, {20, 100}, {43, 120}, {47, 150}, {19, 300}}},
    {"voodies knocked down", {{26, 10}, {37, 50}, {38, 75}, {41, 100}, {3, 200}, {4, 450}}},
    {"prisoners freed", {{27, 10}, {5, 100}, {6, 250}, {7, 500}}},
    {"uses of one booster each", {{8, 5}, {9, 10}, {10, 15}}},
    {"first use of a booster", {{30, 1}, {31, 1}, {32, 1}, {33, 1}, {34, 1}}},
    {"power-ups used in one level", {{11, 4}}},
    {"sets of lives bought", {{12, 1}}},
    {"invitations sent", {{13, 1}}},
    {"gift lives sent", {{14, 10}}},
    {"scores shared", {{15, 5}}},
    {"friends played with", {{16, 5}}},
    {"friends past level 70", {{17, 2}}},
    {"friends past level 150", {{18, 3}}},
    {"roulette spins", {{21, 7}}},
    {"first roulette spin", {{23, 1}}},
    {"roulette spun on different days", {{45, 7}}},
};

TEST(Achievements, GoalsMatchTheTableByCategory) {
  // Checked first, because the loop below indexes the list with bounds taken from
  // achivementAvailable.
  ASSERT_EQ(achivementReachValue.size(), static_cast<std::size_t>(achivementAvailable));
  std::set<int> seen;
  for (const Category& c : categories) {
    for (const auto& [index, goal] : c.goals) {
      ASSERT_GE(index, 0);
      ASSERT_LT(index, achivementAvailable);
      // insert() reports false for an index already seen, so one typed twice is caught even if
      // both goals agree.
      EXPECT_TRUE(seen.insert(index).second) << "index " << index << " listed twice";
      EXPECT_EQ(achivementReachValue[static_cast<std::size_t>(index)], goal)
          << c.counts << ", index " << index;
    }
  }
  // With no repeats and each index in range, 52 distinct entries show that none was left out of
  // the groups: 41 in the first six and 11 in the single-goal ones.
  EXPECT_EQ(seen.size(), 52u);
}

}  // namespace
}  // namespace tables
