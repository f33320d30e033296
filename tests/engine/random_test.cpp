/*
 * Checks the generator behind `Random` and the float helpers of the math header. The generator
 * tests start from fixed seeds, so a failure repeats on the next run. They compare whole
 * sequences, then pinned numbers, then the bounds of many draws from integer and float ranges. The
 * helper tests need no generator and compare results for chosen edge values, such as ties,
 * overflow, NaN and angles that wrap.
 */
#include "engine/random.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "engine/math_util.h"

namespace engine {
namespace {

// Takes the generator by reference, so a second call goes on where the first stopped instead of
// repeating it.
std::vector<std::uint32_t> draws(Random& r, int n) {
  std::vector<std::uint32_t> out;
  for (int i = 0; i < n; ++i) out.push_back(r.nextUInt());
  return out;
}

TEST(Random, SeedsReproduceSequencesAndDiffer) {
  Random a(42), b(42), c(43);
  const auto first = draws(a, 100);
  EXPECT_EQ(first, draws(b, 100));
  EXPECT_NE(first, draws(c, 100));
  // By now `a` is 100 draws along, so equality holds only if seeding replaces the whole state.
  a.seed(42);
  EXPECT_EQ(draws(a, 100), first) << "reseeding restarts the sequence";
}

// Pinned output: a replay recorded on one machine must play the same on any other.
// The numbers come from an independent xoshiro128** + splitmix64 implementation.
TEST(Random, OutputIsPinned) {
  Random r(42);
  EXPECT_EQ(draws(r, 4), (std::vector<std::uint32_t>{1776835114u, 4165204688u, 17111135u, 2317295270u}));
}

TEST(Random, IntRangeStaysInHalfOpenRangeAndCoversIt) {
  Random r(7);
  struct Case {
    int a, b;
  };
  for (Case c : {Case{0, 3}, Case{-5, 5}, Case{10, 11}, Case{-2147483647 - 1, 2147483647}}) {
    // The widest case spans 4294967295 values; subtracting as `int` would overflow.
    const long long span = static_cast<long long>(c.b) - c.a;
    // Coverage is counted for narrow ranges only. The full range leaves `seen` empty, which also
    // skips the count check below.
    std::vector<int> seen(span <= 16 ? static_cast<std::size_t>(span) : 0, 0);
    for (int i = 0; i < 20000; ++i) {
      const int v = r.range(c.a, c.b);
      ASSERT_GE(v, c.a);
      ASSERT_LT(v, c.b);
      if (!seen.empty()) ++seen[static_cast<std::size_t>(v - c.a)];
    }
    for (int count : seen) EXPECT_GT(count, 0) << c.a << ".." << c.b;
  }
  // An empty or reversed integer range yields its first argument.
  EXPECT_EQ(r.range(5, 5), 5);
  EXPECT_EQ(r.range(5, 2), 5);
}

TEST(Random, FloatRangeIncludesBothEnds) {
  EXPECT_EQ(Random::unitFromBits(0u), 0.0f);
  EXPECT_EQ(Random::unitFromBits(0xFFFFFFFFu), 1.0f);
  // This word differs from all ones in bit 8 alone, and that must already drop the result below 1.
  EXPECT_LT(Random::unitFromBits(0xFFFFFEFFu), 1.0f);

  Random r(11);
  // Two neighbouring floats: the only results are the two ends, and both occur.
  const float a = 1.0f, b = std::nextafter(1.0f, 2.0f);
  int low = 0, high = 0;
  for (int i = 0; i < 1000; ++i) {
    const float v = r.range(a, b);
    ASSERT_TRUE(v == a || v == b);
    (v == a ? low : high)++;
  }
  EXPECT_GT(low, 0);
  EXPECT_GT(high, 0);

  for (int i = 0; i < 20000; ++i) {
    const float v = r.range(-3.5f, 0.25f);
    ASSERT_GE(v, -3.5f);
    ASSERT_LE(v, 0.25f);
    // Unlike the integer form, float bounds given in reverse still span the interval between them.
    const float reversed = r.range(2.f, -2.f);
    ASSERT_GE(reversed, -2.f);
    ASSERT_LE(reversed, 2.f);
    const float unit = r.value();
    ASSERT_GE(unit, 0.f);
    ASSERT_LE(unit, 1.f);
  }
  EXPECT_EQ(r.range(4.f, 4.f), 4.f);
}

TEST(MathUtil, RoundsHalfToEven) {
  struct Case {
    float in;
    float out;
  };
  // 8388609 is 2^23 + 1, where floats have no halves left: adding 0.5 and flooring would give
  // 8388610.
  for (Case c : {Case{2.5f, 2.f}, Case{3.5f, 4.f}, Case{-2.5f, -2.f}, Case{-3.5f, -4.f}, Case{0.5f, 0.f},
                 Case{-0.5f, -0.f}, Case{1.5f, 2.f}, Case{2.4999998f, 2.f}, Case{2.5000002f, 3.f}, Case{-1.2f, -1.f},
                 Case{-1.7f, -2.f}, Case{7.f, 7.f}, Case{16777216.f, 16777216.f}, Case{8388609.f, 8388609.f}}) {
    // -0 equals 0 here, so the sign of a zero result is not checked.
    EXPECT_EQ(round(c.in), c.out) << c.in;
    EXPECT_EQ(roundToInt(c.in), static_cast<int>(c.out)) << c.in;
  }
  // A plain cast of either value would be undefined; the helper saturates, and turns NaN into 0.
  EXPECT_EQ(roundToInt(3e9f), std::numeric_limits<int>::max());
  EXPECT_EQ(roundToInt(NAN), 0);
}

TEST(MathUtil, SmallHelpers) {
  EXPECT_EQ(floorToInt(-0.5f), -1);
  EXPECT_EQ(floorToInt(2.99f), 2);
  EXPECT_EQ(clamp(5, 0, 3), 3);
  EXPECT_EQ(clamp(-1.f, 0.f, 1.f), 0.f);
  // The factor is clamped to 1: unclamped, 1.5 would give 25.
  EXPECT_EQ(lerp(10.f, 20.f, 1.5f), 20.f);
  EXPECT_EQ(lerp(10.f, 20.f, 0.25f), 12.5f);
  EXPECT_TRUE(approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_FALSE(approximately(1.0f, 1.001f));
  EXPECT_TRUE(approximately(0.f, 0.f));
  EXPECT_EQ(moveTowards(0.f, 10.f, 3.f), 3.f);
  // A full step would reach 12; the move stops at the target.
  EXPECT_EQ(moveTowards(9.f, 10.f, 3.f), 10.f);
  EXPECT_EQ(moveTowards(0.f, -10.f, 3.f), -3.f);
  struct Angle {
    float from, to, delta;
  };
  // The result is the shorter signed turn, above -180 and up to 180: 350 to 10 is -340 + 360 = 20,
  // and a half turn comes out positive either way.
  for (Angle c : {Angle{0.f, 90.f, 90.f}, Angle{350.f, 10.f, 20.f}, Angle{10.f, 350.f, -20.f},
                  Angle{0.f, 180.f, 180.f}, Angle{0.f, -180.f, 180.f}, Angle{720.f, 45.f, 45.f},
                  Angle{0.f, 190.f, -170.f}}) {
    EXPECT_FLOAT_EQ(deltaAngle(c.from, c.to), c.delta) << c.from << " -> " << c.to;
  }
}

}  // namespace
}  // namespace engine
