#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/ease.h"

using namespace engine;

namespace {

// Reference values worked out by hand from each ease's closed form.
struct EaseCase {
  const char* name;
  Ease ease;
  float atHalf;
  float t2;  ///< a second probe
  float atT2;
};

const std::vector<EaseCase> kEaseCases = {
    {"Unset", Ease::Unset, 0.75f, 0.25f, 0.4375f},  // the default is OutQuad
    {"Linear", Ease::Linear, 0.5f, 0.3f, 0.3f},
    {"InSine", Ease::InSine, 0.29289322f, 1.f / 3.f, 0.1339746f},
    {"OutSine", Ease::OutSine, 0.70710678f, 1.f / 3.f, 0.5f},
    {"InOutSine", Ease::InOutSine, 0.5f, 0.25f, 0.14644661f},
    {"InQuad", Ease::InQuad, 0.25f, 0.25f, 0.0625f},
    {"OutQuad", Ease::OutQuad, 0.75f, 0.25f, 0.4375f},
    {"InOutQuad", Ease::InOutQuad, 0.5f, 0.25f, 0.125f},
    {"InCubic", Ease::InCubic, 0.125f, 0.25f, 0.015625f},
    {"OutCubic", Ease::OutCubic, 0.875f, 0.25f, 0.578125f},
    {"InOutCubic", Ease::InOutCubic, 0.5f, 0.25f, 0.0625f},
    {"InQuart", Ease::InQuart, 0.0625f, 0.25f, 0.00390625f},
    {"OutQuart", Ease::OutQuart, 0.9375f, 0.25f, 0.68359375f},
    {"InOutQuart", Ease::InOutQuart, 0.5f, 0.25f, 0.03125f},
    {"InQuint", Ease::InQuint, 0.03125f, 0.25f, 0.0009765625f},
    {"OutQuint", Ease::OutQuint, 0.96875f, 0.25f, 0.76269531f},
    {"InOutQuint", Ease::InOutQuint, 0.5f, 0.25f, 0.015625f},
    {"InExpo", Ease::InExpo, 0.03125f, 0.9f, 0.5f},
    {"OutExpo", Ease::OutExpo, 0.96875f, 0.1f, 0.5f},
    {"InOutExpo", Ease::InOutExpo, 0.5f, 0.25f, 0.015625f},
    {"InCirc", Ease::InCirc, 0.1339746f, 0.6f, 0.2f},
    {"OutCirc", Ease::OutCirc, 0.8660254f, 0.4f, 0.8f},
    {"InOutCirc", Ease::InOutCirc, 0.5f, 0.3f, 0.1f},
    {"InElastic", Ease::InElastic, -0.015625f, 0.85f, -0.35355339f},
    {"OutElastic", Ease::OutElastic, 1.015625f, 0.15f, 1.35355339f},
    {"InOutElastic", Ease::InOutElastic, 0.5f, 0.25f, 0.01196944f},
    {"InBack", Ease::InBack, -0.0876975f, 0.25f, -0.0641365f},
    {"OutBack", Ease::OutBack, 1.0876975f, 0.75f, 1.0641365f},
    {"InOutBack", Ease::InOutBack, 0.5f, 0.25f, -0.09968184f},
    {"InBounce", Ease::InBounce, 0.234375f, 1.f - 1.f / 2.75f, 0.f},
    {"OutBounce", Ease::OutBounce, 0.765625f, 1.f / 2.75f, 1.f},
    {"InOutBounce", Ease::InOutBounce, 0.5f, 0.25f, 0.1171875f},
};

class EaseValues : public testing::TestWithParam<EaseCase> {};

}  // namespace

TEST_P(EaseValues, StartsAtZeroEndsAtOneAndMatchesKnownValues) {
  const EaseCase& c = GetParam();
  EXPECT_EQ(evaluate(c.ease, 0.f), 0.f);
  EXPECT_EQ(evaluate(c.ease, 1.f), 1.f);
  EXPECT_NEAR(evaluate(c.ease, 0.5f), c.atHalf, 2e-6f);
  EXPECT_NEAR(evaluate(c.ease, c.t2), c.atT2, 2e-6f);
}

TEST_P(EaseValues, ClampsProgressOutsideZeroToOne) {
  const EaseCase& c = GetParam();
  EXPECT_EQ(evaluate(c.ease, -0.5f), 0.f);
  EXPECT_EQ(evaluate(c.ease, 2.f), 1.f);
}

INSTANTIATE_TEST_SUITE_P(AllEases, EaseValues, testing::ValuesIn(kEaseCases),
                         [](const testing::TestParamInfo<EaseCase>& i) { return std::string(i.param.name); });

TEST(EaseSettings, OvershootShapesTheBackEases) {
  // Without overshoot a back ease is the cubic of the same direction.
  for (float t : {0.1f, 0.4f, 0.7f}) {
    EXPECT_NEAR(evaluate(Ease::OutBack, t, 0.f, 0.f), evaluate(Ease::OutCubic, t), 1e-6f);
    EXPECT_NEAR(evaluate(Ease::InBack, t, 0.f, 0.f), evaluate(Ease::InCubic, t), 1e-6f);
  }
  // More overshoot pulls further back.
  EXPECT_LT(evaluate(Ease::InBack, 0.3f, 3.f, 0.f), evaluate(Ease::InBack, 0.3f));
  EXPECT_NEAR(evaluate(Ease::OutBack, 0.5f, kDefaultOvershoot, 0.f), evaluate(Ease::OutBack, 0.5f), 1e-7f);
}

TEST(EaseSettings, ElasticAmplitudeAndPeriod) {
  for (float t : {0.05f, 0.2f, 0.45f, 0.8f}) {
    // Amplitudes below 1 act as 1; a period of 0 or below takes the default.
    EXPECT_NEAR(evaluate(Ease::OutElastic, t, 0.5f, 0.3f), evaluate(Ease::OutElastic, t), 1e-6f);
    EXPECT_NEAR(evaluate(Ease::OutElastic, t, 1.f, -1.f), evaluate(Ease::OutElastic, t), 1e-6f);
    EXPECT_NEAR(evaluate(Ease::InElastic, t, 1.f, 0.f), evaluate(Ease::InElastic, t), 1e-6f);
  }
  // A larger amplitude still starts and ends in place but swings wider.
  EXPECT_EQ(evaluate(Ease::OutElastic, 0.f, 2.f, 0.3f), 0.f);
  EXPECT_EQ(evaluate(Ease::OutElastic, 1.f, 2.f, 0.3f), 1.f);
  // Its first crest: 1 + a × 2^(−10t) at t = s + p/4 = 0.025 + 0.075.
  EXPECT_NEAR(evaluate(Ease::OutElastic, 0.1f, 2.f, 0.3f), 2.f, 1e-5f);
  // A longer period swings more slowly: the first peak comes later.
  EXPECT_LT(evaluate(Ease::OutElastic, 0.15f, 1.f, 0.6f), evaluate(Ease::OutElastic, 0.15f));
}

// --- animation curves ------------------------------------------------------------

TEST(AnimationCurves, HermiteBetweenKeys) {
  const AnimationCurve flat = AnimationCurve::easeInOut(0.f, 0.f, 1.f, 1.f);
  EXPECT_FLOAT_EQ(flat.evaluate(0.25f), 0.15625f);  // 3u² − 2u³
  EXPECT_FLOAT_EQ(flat.evaluate(0.5f), 0.5f);

  const AnimationCurve line = AnimationCurve::linear(0.f, 2.f, 2.f, 6.f);
  EXPECT_FLOAT_EQ(line.evaluate(0.5f), 3.f);
  EXPECT_FLOAT_EQ(line.evaluate(1.5f), 5.f);

  // Tangents are slopes per unit of time, so a longer span bends the same.
  const AnimationCurve steep{{0.f, 0.f, 0.f, 4.f}, {2.f, 0.f, 0.f, 0.f}};
  EXPECT_FLOAT_EQ(steep.evaluate(1.f), 1.f);  // h10(0.5) × dt × m = 0.125 × 2 × 4
}

TEST(AnimationCurves, ValuesAreNotClampedAndEndsFollowTheWrap) {
  AnimationCurve c;
  c.addKey(0.f, 0.f);
  c.addKey(1.f, 1.f);
  c.addKey(0.5f, 1.2f);  // inserted in time order
  c.smoothTangents();
  ASSERT_EQ(c.length(), 3u);
  EXPECT_EQ(c.keys()[1].time, 0.5f);
  EXPECT_FLOAT_EQ(c.evaluate(0.5f), 1.2f);
  EXPECT_GT(c.evaluate(0.6f), 1.f);
  EXPECT_FLOAT_EQ(c.keys()[1].outTangent, 1.f);  // (1 − 0) / (1 − 0)
  EXPECT_FLOAT_EQ(c.keys()[0].outTangent, 2.4f);

  // Clamp holds the end values outside the keys; Linear carries on.
  EXPECT_FLOAT_EQ(c.evaluate(-1.f), 0.f);
  EXPECT_FLOAT_EQ(c.evaluate(3.f), 1.f);
  AnimationCurve line = AnimationCurve::linear(0.f, 0.f, 1.f, 1.f);
  line.preWrap = line.postWrap = CurveWrap::Linear;
  EXPECT_FLOAT_EQ(line.evaluate(1.5f), 1.5f);
  EXPECT_FLOAT_EQ(line.evaluate(-0.5f), -0.5f);
}

TEST(AnimationCurves, EdgeCases) {
  EXPECT_EQ(AnimationCurve{}.evaluate(0.3f), 0.f);

  const AnimationCurve single{{0.5f, 7.f, 0.f, 0.f}};
  EXPECT_EQ(single.evaluate(0.f), 7.f);
  EXPECT_EQ(single.evaluate(9.f), 7.f);

  // A key at an existing time replaces it.
  AnimationCurve c{{0.f, 0.f, 0.f, 0.f}, {1.f, 1.f, 0.f, 0.f}};
  c.addKey(1.f, 5.f);
  EXPECT_EQ(c.length(), 2u);
  EXPECT_EQ(c.evaluate(1.f), 5.f);

  // An infinite tangent makes a step.
  const float inf = std::numeric_limits<float>::infinity();
  const AnimationCurve step{{0.f, 1.f, 0.f, inf}, {1.f, 3.f, 0.f, 0.f}};
  EXPECT_EQ(step.evaluate(0.99f), 1.f);
  EXPECT_EQ(step.evaluate(1.f), 3.f);
}
