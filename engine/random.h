#pragma once
// Seedable random numbers that are the same on every platform and compiler:
// xoshiro128** seeded through splitmix64, with our own mapping to ranges.
#include <cstdint>

namespace engine {

class Random {
 public:
  /// The seed of a generator that was never seeded.
  static constexpr std::uint64_t kDefaultSeed = 0x5EED'C0A1'1A2B'3C4DULL;

  Random() : Random(kDefaultSeed) {}
  explicit Random(std::uint64_t seed) { this->seed(seed); }

  /// Restarts the sequence; equal seeds give equal sequences.
  void seed(std::uint64_t seed);

  /// Uniform in [a, b], both ends included (also when b < a).
  float range(float a, float b);
  /// Uniform in [a, b); `a` when b <= a.
  int range(int a, int b);
  /// Uniform in [0, 1], both ends included.
  float value() { return unitFromBits(nextUInt()); }
  /// The raw 32-bit output.
  std::uint32_t nextUInt();

  /// How `value()` maps raw output to [0, 1]: the top 24 bits over 2^24 − 1, so that
  /// all-zero bits give exactly 0 and all-one bits exactly 1.
  static float unitFromBits(std::uint32_t bits) {
    return static_cast<float>(bits >> 8) / 16777215.0f;
  }

 private:
  std::uint32_t state_[4] = {};
};

/// The process-wide generator every game draw uses unless given its own.
Random& random();

}  // namespace engine
