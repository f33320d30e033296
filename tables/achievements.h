#pragma once
// The achievement goals. The texts "Achivement_<i+1>" and "Achivement_<i+1>_t"
// describe and name achievement i.
#include <array>
#include <cstdint>

namespace tables {

/// Number of achievements; also the length of the stored counter arrays.
inline constexpr std::int32_t achivementAvailable = 52;

/// Entry i: the counter value at which achievement i is reached.
inline constexpr std::array<std::int32_t, achivementAvailable> achivementReachValue{
    50, 100, 250, 200, 450, 100, 250, 500, 5,   10, 15,  4,   1,   1,   10,  5,  5, 2,
    3,  300, 100, 7,   5,   1,   10,  20,  10,  10, 30,  30,  1,   1,   1,   1,  1, 40,
    60, 50,  75,  75,  90,  100, 300, 120, 400, 7,  500, 150, 600, 700, 800, 900};

}  // namespace tables
