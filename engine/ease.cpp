/*
 * Computes eased weights from closed formulas and samples curves made of keys. The short evaluate
 * picks the default parameters for the ease's family and passes them to the long one, which clamps
 * the progress and holds the formulas. AnimationCurve puts its keys in through addKey, which keeps
 * them sorted with distinct times. Its evaluate and smoothTangents depend on that order, for
 * finding the segment and for dividing by the time between keys.
 */
#include "engine/ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTwoPi = 2.f * kPi;

// Four parabolas of equal curvature. As n equals d * d, each piece ends at 1: the first gives
// 7.5625 / 7.5625, the second is 0.5 / d from its centre at its end and gives 0.25 + 0.75.
// Changing n, d or an offset alone would tear the pieces apart.
float outBounce(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1.f / d) return n * t * t;
  if (t < 2.f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// The phase shift that starts a swing of height `a` at 0.
float elasticShift(float a, float p) { return a <= 1.f ? p / 4.f : p / kTwoPi * std::asin(1.f / a); }

// Plain repeated multiplication for whole exponents; n must be at least 1, as smaller values also
// return t.
float power(float t, int n) {
  float r = t;
  for (int i = 1; i < n; ++i) r *= t;
  return r;
}

float inPow(float t, int n) { return power(t, n); }
float outPow(float t, int n) { return 1.f - power(1.f - t, n); }
float inOutPow(float t, int n) {
  // The factor makes both halves meet at 0.5: for n = 3 the first gives 4 * 0.125 and the second 1
  // - 1 / 2.
  return t < 0.5f ? power(2.f, n - 1) * power(t, n) : 1.f - power(-2.f * t + 2.f, n) / 2.f;
}

}  // namespace

float evaluate(Ease ease, float t) {
  switch (ease) {
    case Ease::InElastic:
    case Ease::OutElastic:
    case Ease::InOutElastic:
      return evaluate(ease, t, kDefaultElasticAmplitude, kDefaultElasticPeriod);
    default:
      // The back eases read the overshoot; no ease that reaches this branch uses the period, so 0
      // will do.
      return evaluate(ease, t, kDefaultOvershoot, 0.f);
  }
}

float evaluate(Ease ease, float t, float overshootOrAmplitude, float period) {
  t = std::clamp(t, 0.f, 1.f);
  const float s = overshootOrAmplitude;
  // A swing lower than 1 could not cover the distance from 0 to 1, so the amplitude is raised; the
  // back eases use s, which is left as given.
  const float a = std::max(overshootOrAmplitude, 1.f);
  const float p = period > 0.f ? period : kDefaultElasticPeriod;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1.f - std::cos(t * kPi / 2.f);
    case Ease::OutSine:
      return std::sin(t * kPi / 2.f);
    case Ease::InOutSine:
      return -(std::cos(kPi * t) - 1.f) / 2.f;
    case Ease::InQuad:
      return inPow(t, 2);
    case Ease::Unset:
    case Ease::OutQuad:
      return outPow(t, 2);
    case Ease::InOutQuad:
      return inOutPow(t, 2);
    case Ease::InCubic:
      return inPow(t, 3);
    case Ease::OutCubic:
      return outPow(t, 3);
    case Ease::InOutCubic:
      return inOutPow(t, 3);
    case Ease::InQuart:
      return inPow(t, 4);
    case Ease::OutQuart:
      return outPow(t, 4);
    case Ease::InOutQuart:
      return inOutPow(t, 4);
    case Ease::InQuint:
      return inPow(t, 5);
    case Ease::OutQuint:
      return outPow(t, 5);
    case Ease::InOutQuint:
      return inOutPow(t, 5);
    case Ease::InExpo:
      // At t = 0 the power is 2^-10, about 0.001, so the exact 0 has to be returned separately.
      return t == 0.f ? 0.f : std::exp2(10.f * t - 10.f);
    case Ease::OutExpo:
      return t == 1.f ? 1.f : 1.f - std::exp2(-10.f * t);
    case Ease::InOutExpo:
      if (t == 0.f || t == 1.f) return t;
      return t < 0.5f ? std::exp2(20.f * t - 10.f) / 2.f : (2.f - std::exp2(-20.f * t + 10.f)) / 2.f;
    case Ease::InCirc:
      return 1.f - std::sqrt(1.f - t * t);
    case Ease::OutCirc:
      return std::sqrt(1.f - (t - 1.f) * (t - 1.f));
    case Ease::InOutCirc:
      return t < 0.5f ? (1.f - std::sqrt(1.f - 4.f * t * t)) / 2.f
                      : (std::sqrt(1.f - (-2.f * t + 2.f) * (-2.f * t + 2.f)) + 1.f) / 2.f;
    case Ease::InElastic: {
      if (t == 0.f || t == 1.f) return t;
      const float u = t - 1.f;
      return -a * std::exp2(10.f * u) * std::sin((u - elasticShift(a, p)) * kTwoPi / p);
    }
    case Ease::OutElastic:
      if (t == 0.f || t == 1.f) return t;
      // At t = 0 the shift makes the sine -1 / a, so the product is -1 and cancels the 1 added at
      // the end. At t = 1 a small swing would remain, which is why the ends are answered above.
      return a * std::exp2(-10.f * t) * std::sin((t - elasticShift(a, p)) * kTwoPi / p) + 1.f;
    case Ease::InOutElastic: {
      if (t == 0.f || t == 1.f) return t;
      // Each half is a full elastic ease squeezed into half the time.
      const float q = p * 1.5f;
      const float u = 2.f * t - 1.f;
      const float wave = std::sin((u - elasticShift(a, q)) * kTwoPi / q);
      // u runs from -1 to 1. At u = 0 the wave is -1 / a, so the halves meet: 0.5 from the left
      // and -0.5 + 1 from the right.
      return u < 0.f ? -0.5f * a * std::exp2(10.f * u) * wave : 0.5f * a * std::exp2(-10.f * u) * wave + 1.f;
    }
    case Ease::InBack:
      return t * t * ((s + 1.f) * t - s);
    case Ease::OutBack: {
      const float u = t - 1.f;
      return 1.f + (s + 1.f) * u * u * u + s * u * u;
    }
    case Ease::InOutBack: {
      // The halves join at 0.5 for any k: at t = 0.5 the first gives (k + 1 - k) / 2 and the
      // second (-1 + 2) / 2.
      const float k = s * 1.525f;
      if (t < 0.5f) return (4.f * t * t * ((k + 1.f) * 2.f * t - k)) / 2.f;
      const float u = 2.f * t - 2.f;
      return (u * u * ((k + 1.f) * u + k) + 2.f) / 2.f;
    }
    case Ease::InBounce:
      return 1.f - outBounce(1.f - t);
    case Ease::OutBounce:
      return outBounce(t);
    case Ease::InOutBounce:
      return t < 0.5f ? (1.f - outBounce(1.f - 2.f * t)) / 2.f : (1.f + outBounce(2.f * t - 1.f)) / 2.f;
  }
  // Every enumerator returns above, so only a number outside the enum gets here and acts as
  // Linear.
  return t;
}

// --- AnimationCurve ---------------------------------------------------------------

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) {
  // Going through addKey sorts an unordered list and lets the later of two keys with equal times
  // win.
  for (const auto& k : keys) addKey(k);
}

AnimationCurve AnimationCurve::linear(float time0, float value0, float time1, float value1) {
  // With equal times the slope would divide by zero. The second key then replaces the first, which
  // leaves a curve with the single value value1.
  const float slope = time1 != time0 ? (value1 - value0) / (time1 - time0) : 0.f;
  return {{time0, value0, slope, slope}, {time1, value1, slope, slope}};
}

AnimationCurve AnimationCurve::easeInOut(float time0, float value0, float time1, float value1) {
  return {{time0, value0, 0.f, 0.f}, {time1, value1, 0.f, 0.f}};
}

void AnimationCurve::addKey(const Keyframe& key) {
  auto it = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                             [](const Keyframe& k, float t) { return k.time < t; });
  if (it != keys_.end() && it->time == key.time)
    *it = key;
  else
    keys_.insert(it, key);
}

void AnimationCurve::smoothTangents() {
  const std::size_t n = keys_.size();
  if (n < 2) return;
  auto slope = [&](std::size_t i, std::size_t j) {
    return (keys_[j].value - keys_[i].value) / (keys_[j].time - keys_[i].time);
  };
  for (std::size_t i = 0; i < n; ++i) {
    // For keys (0, 0), (1, 2) and (3, 3) the slopes are 2, then (3 - 0) / (3 - 0) = 1, then 0.5.
    const float m = i == 0 ? slope(0, 1) : (i == n - 1 ? slope(n - 2, n - 1) : slope(i - 1, i + 1));
    keys_[i].inTangent = keys_[i].outTangent = m;
  }
}

float AnimationCurve::evaluate(float time) const {
  if (keys_.empty()) return 0.f;
  const Keyframe& first = keys_.front();
  const Keyframe& last = keys_.back();
  if (time <= first.time) {
    // An infinite tangent would give an infinite value, or NaN at the key itself from 0 *
    // infinity, so the key's value is used instead.
    if (preWrap == CurveWrap::Linear && std::isfinite(first.inTangent))
      return first.value + (time - first.time) * first.inTangent;
    return first.value;
  }
  if (time >= last.time) {
    if (postWrap == CurveWrap::Linear && std::isfinite(last.outTangent))
      return last.value + (time - last.time) * last.outTangent;
    return last.value;
  }
  // For a time strictly between the end keys this finds a key after the first, so it - 1 is valid
  // too. A time equal to an inner key's belongs to the segment that starts there.
  auto it = std::upper_bound(keys_.begin(), keys_.end(), time,
                             [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& k1 = *it;
  const Keyframe& k0 = *(it - 1);
  if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) return k0.value;
  const float dt = k1.time - k0.time;
  const float u = (time - k0.time) / dt;
  const float u2 = u * u;
  const float u3 = u2 * u;
  const float h00 = 2.f * u3 - 3.f * u2 + 1.f;
  const float h10 = u3 - 2.f * u2 + u;
  const float h01 = -2.f * u3 + 3.f * u2;
  const float h11 = u3 - u2;
  // Tangents are slopes per unit of time while u runs from 0 to 1, so they are scaled by dt. With
  // flat tangents and values 0 and 1, u = 0.5 gives h01 = -0.25 + 0.75 = 0.5.
  return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

}  // namespace engine
