#pragma once
// Pools hand out indices from the back of a free list. When a pool grows up
// front, its new indices go under the free ones, lowest taken first, so it hands
// out the same indices in the same order as a pool grown one slot at a time.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

/// Puts the indices `had` to `now - 1` under `free`, the lowest to be taken first.
inline void addFreeUnder(std::vector<std::uint32_t>& free, std::size_t had, std::size_t now) {
  free.insert(free.begin(), now - had, 0);
  for (std::size_t i = 0; i < now - had; ++i) free[i] = static_cast<std::uint32_t>(now - 1 - i);
}

}  // namespace engine
