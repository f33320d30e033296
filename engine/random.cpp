/*
 * Spreads a 64-bit seed over four state words and maps each step of that state to a float or
 * integer draw. Both range() overloads draw through nextUInt(), the float one by way of value(),
 * so callers sharing a generator share one sequence: an added or reordered draw changes what later
 * callers get.
 */
#include "engine/random.h"

#include <algorithm>

namespace engine {
namespace {

std::uint64_t splitMix64(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

constexpr std::uint32_t rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

}  // namespace

void Random::seed(std::uint64_t seed) {
  std::uint64_t x = seed;
  const std::uint64_t a = splitMix64(x);
  const std::uint64_t b = splitMix64(x);
  state_[0] = static_cast<std::uint32_t>(a);
  state_[1] = static_cast<std::uint32_t>(a >> 32);
  state_[2] = static_cast<std::uint32_t>(b);
  state_[3] = static_cast<std::uint32_t>(b >> 32);
  // The all-zero state would only ever give zeros.
  if ((state_[0] | state_[1] | state_[2] | state_[3]) == 0) state_[0] = 1;
}

std::uint32_t Random::nextUInt() {
  const std::uint32_t result = rotl(state_[1] * 5, 7) * 9;
  const std::uint32_t t = state_[1] << 9;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = rotl(state_[3], 11);
  return result;
}

float Random::range(float a, float b) {
  const float t = value();
  // This form gives exactly a at t = 0 and b at t = 1; rounding between is clamped.
  const float r = a * (1.0f - t) + b * t;
  return std::clamp(r, std::min(a, b), std::max(a, b));
}

int Random::range(int a, int b) {
  // An empty range returns before drawing, so the sequence does not advance.
  if (b <= a) return a;
  // Widened before subtracting, since b - a can overflow int; the largest span, 4294967295, still
  // fits 32 bits.
  const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(b) - a);
  // Multiply-and-reject (Lemire): unbiased without division in the common case.
  std::uint64_t m = static_cast<std::uint64_t>(nextUInt()) * span;
  if (static_cast<std::uint32_t>(m) < span) {
    // This is 2^32 mod span. For span 6 it is 4, so low words 0 to 3 are redrawn and each result
    // keeps 715827882 draws.
    const std::uint32_t threshold = (0u - span) % span;
    while (static_cast<std::uint32_t>(m) < threshold) m = static_cast<std::uint64_t>(nextUInt()) * span;
  }
  return static_cast<int>(static_cast<std::int64_t>(a) + static_cast<std::int64_t>(m >> 32));
}

Random& random() {
  static Random instance;
  return instance;
}

}  // namespace engine
