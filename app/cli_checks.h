#pragma once
// Checks of the command line's numbers: a value outside its range is refused
// with a message instead of being wrapped, rounded or taken as it stands.
#include <cstdint>

#include <CLI/CLI.hpp>

namespace app {

/// The fewest and most game seconds one frame may take.
inline constexpr double kMinStep = 0.001;
inline constexpr double kMaxStep = 1.0;
/// The most frames a run may be asked for (about 190 days at 60 a second).
inline constexpr std::uint64_t kMaxFrames = 1'000'000'000;

/// Decimal digits only (no sign, no exponent) for a value from `low` to `high`.
CLI::Validator wholeNumberIn(std::uint64_t low, std::uint64_t high);
/// A finite number of seconds from kMinStep to kMaxStep.
CLI::Validator secondsPerFrame();

}  // namespace app
