#pragma once
// Stored amounts (coins, stocks, seconds of a period) grow by grants that may
// come from outside (gift codes, rewards): a sum stops at the int range.
#include <limits>

namespace economy {

/// a + b held within the int range instead of wrapping around.
inline int addSaturated(int a, int b) {
  const long long sum = static_cast<long long>(a) + b;
  if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(sum);
}

}  // namespace economy
