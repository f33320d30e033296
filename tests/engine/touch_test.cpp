// The second touch layer: fingers by id, their centres, the pinch ratio with
// the wheel standing in, the screen-to-world movement of an orthographic
// camera, taps in a row, the interface filters and the mouse as a finger.
#include "engine/touch.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/camera.h"
#include "engine/engine.h"

namespace engine {
namespace {

constexpr float kDt = 1.f / 60.f;

struct FingerFrames : ::testing::Test {
  void tick(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.tick(kDt);
  }
  World world;
  Input& input = world.service<Input>();
  Fingers& fingers = world.service<Fingers>();
};

// In their first frame the fingers have no earlier place, so both centres are at x = (100 + 300) /
// 2 = 200. After the moves the current centre is at (120 + 320) / 2 = 220, while the previous one
// is still (200, 100).
TEST_F(FingerFrames, CentresFollowTheFingersNowAndInThePreviousFrame) {
  fingers.fingerDown(1, {100, 100});
  fingers.fingerDown(2, {300, 100});
  tick();
  const auto& down = fingers.get(false, false);
  ASSERT_EQ(down.size(), 2u);
  EXPECT_EQ(Fingers::screenCenter(down), glm::vec2(200, 100));
  EXPECT_EQ(Fingers::lastScreenCenter(down), glm::vec2(200, 100));
  fingers.fingerMove(1, {120, 140});
  fingers.fingerMove(2, {320, 140});
  tick();
  const auto& moved = fingers.get(false, false);
  EXPECT_EQ(Fingers::screenCenter(moved), glm::vec2(220, 140));
  EXPECT_EQ(Fingers::lastScreenCenter(moved), glm::vec2(200, 100));
  // No fingers: both centres are the origin.
  EXPECT_EQ(Fingers::screenCenter({}), glm::vec2(0.f));
  EXPECT_EQ(Fingers::lastScreenCenter({}), glm::vec2(0.f));
}

// The frame after the lift still reports the finger, marked as up, so a reader of that frame can
// see the release.
TEST_F(FingerFrames, ALiftedFingerCountsForItsLastFrameThenGoes) {
  fingers.fingerDown(4, {10, 10});
  tick();
  fingers.fingerUp(4, {12, 10});
  tick();
  const auto& up = fingers.get(false, false);
  ASSERT_EQ(up.size(), 1u);
  EXPECT_TRUE(up[0]->up());
  tick();
  EXPECT_TRUE(fingers.get(false, false).empty());
}

struct PinchCase {
  const char* name;
  float lastSpread;  ///< pixels between the two fingers in the previous frame
  float spread;      ///< now
  float wheel;       ///< steps this frame
  float wheelSensitivity;
  float ratio;
};

class Pinch : public FingerFrames, public ::testing::WithParamInterface<PinchCase> {};

// The fingers sit half the spread to either side of x = 500. The first tick fixes the previous
// spread, the moves before the second make the current one: 100 then 200 gives 100 / 200 = 0.5.
TEST_P(Pinch, RatioIsTheSpreadBeforeOverTheSpreadNow) {
  const PinchCase& c = GetParam();
  fingers.fingerDown(1, {500 - c.lastSpread / 2, 500});
  fingers.fingerDown(2, {500 + c.lastSpread / 2, 500});
  tick();
  fingers.fingerMove(1, {500 - c.spread / 2, 500});
  fingers.fingerMove(2, {500 + c.spread / 2, 500});
  if (c.wheel != 0.f) fingers.wheel(c.wheel);
  tick();
  EXPECT_NEAR(fingers.pinchRatio(fingers.get(false, false), c.wheelSensitivity), c.ratio, 1e-5f) << c.name;
}

// A previous spread of zero gives 1, where 0 / 80 would give a ratio of 0. With the fingers still,
// two wheel steps at sensitivity 0.1 give 1 - 2 x 0.1 = 0.8.
INSTANTIATE_TEST_SUITE_P(
    Cases, Pinch,
    ::testing::Values(PinchCase{"apart halves the ratio", 100, 200, 0, 0, 0.5f},
                      PinchCase{"together doubles it", 200, 100, 0, 0, 2.f},
                      PinchCase{"still is one", 150, 150, 0, 0, 1.f},
                      PinchCase{"fingers on one point divide nothing", 0, 0, 0, 0, 1.f},
                      PinchCase{"spreading from one point divides nothing", 0, 80, 0, 0, 1.f},
                      PinchCase{"the wheel away zooms in", 100, 100, 2, 0.1f, 0.8f},
                      PinchCase{"the wheel counts nothing without sensitivity", 100, 100, 2, 0, 1.f}),
    [](const ::testing::TestParamInfo<PinchCase>& i) {
      // GoogleTest accepts only letters, digits and underscores in a parameter name, so the spaces
      // are replaced.
      std::string n = i.param.name;
      for (char& ch : n)
        if (ch == ' ') ch = '_';
      return n;
    });

// No finger is down, so the ratio comes from the wheel: 1 - (-1 x 0.1) = 1.1.
TEST_F(FingerFrames, TheWheelAloneStandsInForAPinch) {
  fingers.wheel(-1.f);
  tick();
  EXPECT_NEAR(fingers.pinchRatio(fingers.get(false, false), 0.1f), 1.1f, 1e-5f);
  tick();  // one frame only
  EXPECT_EQ(fingers.pinchRatio(fingers.get(false, false), 0.1f), 1.f);
}

// orthographicSize is half the visible height, so 2 x 5 units cover the 2000 pixels. Moving 200 by
// 400 pixels gives 1 by 2 units with no depth, and a null camera gives no movement.
TEST(FingerWorldDelta, MatchesTheOrthographicCamerasWorldMovement) {
  World world;
  GameObject& g = world.createObject("cam");
  Camera& cam = g.addComponent<Camera>();
  cam.orthographic = true;
  cam.orthographicSize = 5.f;
  cam.setScreenSize(1000, 2000);
  // 2000 pixels are 10 units: one pixel is 0.005 units on both axes.
  const glm::vec3 d = Fingers::worldDelta(&cam, {100, 100}, {300, 500});
  EXPECT_NEAR(d.x, 1.f, 1e-4f);
  EXPECT_NEAR(d.y, 2.f, 1e-4f);
  EXPECT_NEAR(d.z, 0.f, 1e-4f);
  EXPECT_EQ(Fingers::worldDelta(nullptr, {0, 0}, {10, 10}), glm::vec3(0.f));
}

// The taps are read right after the tick that handles the lift. Lifting 3 pixels across and 1
// along the other axis still makes a tap, and 60 idle frames, one second, are enough to end the
// series.
TEST_F(FingerFrames, QuickTapsInARowCountUp) {
  std::vector<int> counts;
  for (int i = 0; i < 3; ++i) {
    fingers.fingerDown(1, {200, 200});
    tick(2);
    fingers.fingerUp(1, {203, 201});
    tick();
    ASSERT_EQ(fingers.tapsThisFrame().size(), 1u);
    counts.push_back(fingers.tapsThisFrame()[0].tapCount);
    tick();
  }
  EXPECT_EQ(counts, (std::vector<int>{1, 2, 3}));
  // After a pause the next tap starts a new series.
  tick(60);
  fingers.fingerDown(1, {200, 200});
  tick();
  fingers.fingerUp(1, {200, 200});
  tick();
  ASSERT_EQ(fingers.tapsThisFrame().size(), 1u);
  EXPECT_EQ(fingers.tapsThisFrame()[0].tapCount, 1);
}

// Time or distance alone rules a tap out: the first finger never moves but stays down for 30
// frames, the second is down for one frame but lifts 60 pixels away.
TEST_F(FingerFrames, AHoldOrASwipeIsNoTap) {
  fingers.fingerDown(1, {200, 200});
  tick(30);  // half a second
  fingers.fingerUp(1, {200, 200});
  tick();
  EXPECT_TRUE(fingers.tapsThisFrame().empty());
  fingers.fingerDown(2, {200, 200});
  tick();
  fingers.fingerUp(2, {260, 200});
  tick();
  EXPECT_TRUE(fingers.tapsThisFrame().empty());
}

// The first flag drops fingers that went down over the interface, the second those over it now.
// Once finger 2 has slid onto the panel, the first flag alone keeps it and both together leave
// none. The third argument asks for a number of fingers: 1 with two down gives an empty list, not
// the first finger.
TEST_F(FingerFrames, FiltersDropFingersOverTheInterfaceAndCountFingers) {
  GameObject& canvasObject = world.createObject("canvas");
  canvasObject.addComponent<RectTransform>();
  canvasObject.addComponent<Canvas>();
  GameObject& button = world.createObject("panel", &canvasObject);
  button.addComponent<RectTransform>().sizeDelta = {200, 200};  // about the screen's centre
  button.addComponent<Image>();
  tick();
  const glm::vec2 onPanel{540, 960};
  const glm::vec2 offPanel{1000, 1800};
  fingers.fingerDown(1, onPanel);
  fingers.fingerDown(2, offPanel);
  tick();
  EXPECT_EQ(fingers.get(false, false).size(), 2u);
  ASSERT_EQ(fingers.get(true, false).size(), 1u);
  EXPECT_EQ(fingers.get(true, false)[0]->index, 2);
  // The outside finger slides onto the panel: it is over it now but did not start there.
  fingers.fingerMove(2, onPanel);
  tick();
  EXPECT_EQ(fingers.get(true, false).size(), 1u);
  EXPECT_TRUE(fingers.get(true, true).empty());
  EXPECT_EQ(fingers.get(false, false, 2).size(), 2u);
  EXPECT_TRUE(fingers.get(false, false, 1).empty());
}

TEST_F(FingerFrames, TheMousePointerIsAFingerWhileNoTouchIsDown) {
  input.touchDown({40, 40});
  tick();
  ASSERT_EQ(fingers.get(false, false).size(), 1u);
  EXPECT_EQ(fingers.get(false, false)[0]->index, Fingers::kMouse);
  input.touchMove({60, 70});
  tick();
  EXPECT_EQ(Fingers::screenCenter(fingers.get(false, false)), glm::vec2(60, 70));
  EXPECT_EQ(Fingers::lastScreenCenter(fingers.get(false, false)), glm::vec2(40, 40));
  // A touch screen moves the pointer too: the touch points stand for it.
  fingers.fingerDown(7, {60, 70});
  tick();
  // One finger, not two: finger 7 takes the pointer's place, so a single touch is not counted
  // twice.
  ASSERT_EQ(fingers.get(false, false).size(), 1u);
  EXPECT_EQ(fingers.get(false, false)[0]->index, 7);
  input.touchUp({60, 70});
  fingers.fingerUp(7, {60, 70});
  // Two frames, since a lifted finger is still reported in the first.
  tick(2);
  EXPECT_TRUE(fingers.get(false, false).empty());
}

}  // namespace
}  // namespace engine
