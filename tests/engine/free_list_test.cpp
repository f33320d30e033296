#include "engine/free_list.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Taking from the back, a pool grown up front must hand out what a pool grown
// one slot at a time would: its own free indices first, then the new ones in
// rising order.
TEST(FreeList, IndicesAddedUnderTheFreeOnesAreTakenAsIfGrownOneAtATime) {
  std::vector<std::uint32_t> free = {5, 2};  // 2 is taken next
  engine::addFreeUnder(free, 6, 9);
  std::vector<std::uint32_t> taken;
  while (!free.empty()) {
    taken.push_back(free.back());
    free.pop_back();
  }
  EXPECT_EQ(taken, (std::vector<std::uint32_t>{2, 5, 6, 7, 8}));
}

}  // namespace
