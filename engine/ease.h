#pragma once
// Easing functions, mapping progress t in 0..1 to an eased weight (0 at 0 and 1
// at 1; back and elastic eases overshoot in between), and authored animation
// curves.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace engine {

enum class Ease : std::uint8_t {
  Unset,  ///< the default ease: OutQuad
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InElastic,
  OutElastic,
  InOutElastic,
  InBack,
  OutBack,
  InOutBack,
  InBounce,
  OutBounce,
  InOutBounce,
};

/// Back eases: how far they pull back (about 10 % of the change).
inline constexpr float kDefaultOvershoot = 1.70158f;
/// Elastic eases: the swing's height, in changes; values below 1 act as 1.
inline constexpr float kDefaultElasticAmplitude = 1.f;
/// Elastic eases: one swing's length, as a fraction of the whole ease.
inline constexpr float kDefaultElasticPeriod = 0.3f;

/// The eased weight at `t` (clamped to 0..1), with each family's defaults.
float evaluate(Ease ease, float t);
/// The back eases take `overshootOrAmplitude` as their overshoot; the elastic
/// eases take it as their amplitude, and `period` as theirs (0 or below takes
/// the default). Other eases ignore both.
float evaluate(Ease ease, float t, float overshootOrAmplitude, float period);

/// One key of a curve; tangents are slopes (value per unit of time).
struct Keyframe {
  float time = 0.f;
  float value = 0.f;
  float inTangent = 0.f;
  float outTangent = 0.f;
};

/// What a curve gives before its first key or after its last.
enum class CurveWrap : std::uint8_t {
  Clamp,   ///< the end key's value
  Linear,  ///< continues along the end key's tangent
};

/// A piecewise cubic Hermite curve through its keys. Values are never clamped,
/// so a curve authored above 1 overshoots.
class AnimationCurve {
 public:
  AnimationCurve() = default;
  AnimationCurve(std::initializer_list<Keyframe> keys);

  /// A straight line between two keys.
  static AnimationCurve linear(float time0, float value0, float time1, float value1);
  /// Flat at both ends, S-shaped between.
  static AnimationCurve easeInOut(float time0, float value0, float time1, float value1);

  /// Inserted in time order; a key at an existing time replaces that key.
  void addKey(const Keyframe& key);
  /// A key with flat tangents; see smoothTangents.
  void addKey(float time, float value) { addKey(Keyframe{time, value, 0.f, 0.f}); }
  /// Gives every key the slope between its neighbours (one-sided at the ends).
  void smoothTangents();

  const std::vector<Keyframe>& keys() const { return keys_; }
  std::size_t length() const { return keys_.size(); }
  bool empty() const { return keys_.empty(); }

  CurveWrap preWrap = CurveWrap::Clamp;
  CurveWrap postWrap = CurveWrap::Clamp;

  /// 0 for a curve without keys. An infinite tangent holds the earlier key's
  /// value up to the next key (a step).
  float evaluate(float time) const;

 private:
  std::vector<Keyframe> keys_;
};

}  // namespace engine
