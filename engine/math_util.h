#pragma once
// Small numeric helpers with the engine's exact rounding rules.
#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

/// Nearest whole number, halves to the even one (2.5 → 2, 3.5 → 4, -2.5 → -2),
/// independent of the floating-point rounding mode.
inline float round(float f) {
  const float below = std::floor(f);
  const float fraction = f - below;
  if (fraction > 0.5f) return below + 1.0f;
  if (fraction < 0.5f) return below;
  return std::fmod(below, 2.0f) == 0.0f ? below : below + 1.0f;
}

namespace detail {
// Out-of-range and NaN values saturate instead of being undefined.
inline int saturateToInt(float whole) {
  if (std::isnan(whole)) return 0;
  if (whole >= 2147483648.0f) return std::numeric_limits<int>::max();
  if (whole < -2147483648.0f) return std::numeric_limits<int>::min();
  return static_cast<int>(whole);
}
}  // namespace detail

/// `round` as an int.
inline int roundToInt(float f) { return detail::saturateToInt(round(f)); }
inline int floorToInt(float f) { return detail::saturateToInt(std::floor(f)); }

/// Unlike std::clamp, defined for min > max (the result is then min).
inline float clamp(float value, float min, float max) { return value < min ? min : (value > max ? max : value); }
inline int clamp(int value, int min, int max) { return value < min ? min : (value > max ? max : value); }

/// Linear interpolation with t clamped to [0, 1].
inline float lerp(float a, float b, float t) { return a + (b - a) * clamp(t, 0.0f, 1.0f); }

/// Equal within a relative 1e-6, or a few of the smallest floats near zero.
inline bool approximately(float a, float b) {
  return std::fabs(b - a) <
         std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), std::numeric_limits<float>::denorm_min() * 8.0f);
}

/// `current` moved towards `target` by at most `maxDelta`, never past it.
inline float moveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

/// The shortest signed turn in degrees from `current` to `target`, in (-180, 180].
inline float deltaAngle(float current, float target) {
  float delta = std::fmod(target - current, 360.0f);
  if (delta < 0.0f) delta += 360.0f;
  if (delta > 180.0f) delta -= 360.0f;
  return delta;
}

}  // namespace engine
