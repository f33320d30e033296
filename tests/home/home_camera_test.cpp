// The home camera: zoom limits by screen shape, the pan limits (a view larger
// than the flat held at its centre), pans, flicks and pinches from scripted
// fingers and the wheel, the size restore, callbacks that are never dropped,
// and the user-control gate.
#include "home/home_camera.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/touch.h"
#include "home/rooms/room_manager.h"

namespace {

// A 60 Hz frame, so frame counts in the tests convert to time: 20 ticks are a third of a second,
// past the 0.2 s allowed for a flick.
constexpr float kDt = 1.f / 60.f;

// Drives the camera components through a real world. Tests build the camera with make, feed
// scripted input, then tick so the components act on it. The component pointers stay null until
// make has run.
class HomeCamera : public ::testing::Test {
 protected:
  // Builds the camera object with its size and screen shape before Init runs, because Init derives
  // the zoom and pan limits from them. Init may replace the size passed in: a 1920 by 1080 screen
  // given 5 ends at 2.75. Tests that scale pixels to units therefore use tall or square screens,
  // where the given size stays.
  void make(int width, int height, float size, glm::vec3 at = {0.f, 0.f, -10.f}) {
    engine::GameObject& g = world.createObject("Main Camera");
    g.setTag("MainCamera");
    g.transform().setPosition(at);
    cam = &g.addComponent<engine::Camera>();
    cam->orthographic = true;
    cam->orthographicSize = size;
    cam->setScreenSize(width, height);
    move = &g.addComponent<TouchCameraMove>();
    zoom = &g.addComponent<TouchCameraZoom>();
    control = &g.addComponent<CameraControl>();
    editor = &world.createObject("RoomEditor").addComponent<RoomEditor>();
    control->roomEditor.reset(editor);
    control->Init();
  }
  void tick(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.tick(kDt);
  }
  glm::vec3 position() const { return cam->transform().position(); }

  // Declared before the two references, which are initialised from its services in member order.
  engine::World world;
  engine::Fingers& fingers = world.service<engine::Fingers>();
  engine::Input& input = world.service<engine::Input>();
  engine::Camera* cam = nullptr;
  TouchCameraMove* move = nullptr;
  TouchCameraZoom* zoom = nullptr;
  CameraControl* control = nullptr;
  RoomEditor* editor = nullptr;
};

// The sceneSize goes into make; the other floats are what Init should leave behind.
struct ShapeCase {
  int width, height;
  float sceneSize, size, zoomMin, zoomMax;
};

class ZoomLimits : public HomeCamera, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(ZoomLimits, FollowTheScreensShape) {
  const ShapeCase& c = GetParam();
  make(c.width, c.height, c.sceneSize);
  EXPECT_FLOAT_EQ(cam->orthographicSize, c.size);
  EXPECT_FLOAT_EQ(zoom->zoomMin, c.zoomMin);
  EXPECT_FLOAT_EQ(zoom->zoomMax, c.zoomMax);
  EXPECT_FLOAT_EQ(zoom->defaultCameraSize, c.size);
}

// The sideways shapes get the same fixed size and limits whatever the scene held (5 or 4), while
// portrait keeps its 3 and takes limits of half and one and a half times that. The last case pins
// the boundary: a ratio of exactly 1.7 counts as sideways.
INSTANTIATE_TEST_SUITE_P(Shapes, ZoomLimits,
                         ::testing::Values(ShapeCase{1920, 1080, 5.f, 2.75f, 1.85f, 4.25f},  // 16:9 sideways
                                           ShapeCase{1080, 1920, 3.f, 3.f, 1.5f, 4.5f},     // portrait
                                           ShapeCase{1700, 1000, 4.f, 2.75f, 1.85f, 4.25f}));  // exactly 1.7

TEST_F(HomeCamera, PanLimitsKeepTheViewInsideTheFlat) {
  // The limits are the flat's edges drawn in by half the view. With half-width 2.5 and half-height
  // 5, the left limit -13.15 means an edge at -15.65, and the lower limit -3.13 an edge at -8.13.
  make(500, 1000, 5.f);  // width half the height: w = 2.5
  EXPECT_NEAR(move->minCameraPosition.x, -13.15f, 1e-4f);
  EXPECT_NEAR(move->maxCameraPosition.x, 13.62f, 1e-4f);
  EXPECT_NEAR(move->minCameraPosition.y, -3.13f, 1e-4f);
  EXPECT_NEAR(move->maxCameraPosition.y, 8.8f, 1e-4f);
  // No fingers: nothing moves, and the clamp still applies.
  cam->transform().setPosition({40.f, -40.f, -10.f});
  tick();
  EXPECT_NEAR(position().x, 13.62f, 1e-4f);
  EXPECT_NEAR(position().y, -3.13f, 1e-4f);
  EXPECT_EQ(position().z, -10.f);
}

TEST_F(HomeCamera, AViewLargerThanTheFlatIsHeldAtItsCentre) {
  make(1000, 1000, 5.f);
  move->minBounds = {0.f, 0.f};
  move->maxBounds = {20.f, 6.f};  // 6 high, the view is 10
  // The limits are stored, not worked out on reading, so changed bounds need this call. Across,
  // the 20 units leave room for the half-width of 5, giving 5 to 15. Upwards, 0 + 5 would pass 6 -
  // 5, so both limits collapse to the middle, 3.
  move->UpdateCameraBounds();
  EXPECT_FLOAT_EQ(move->minCameraPosition.y, 3.f);
  EXPECT_FLOAT_EQ(move->maxCameraPosition.y, 3.f);
  EXPECT_FLOAT_EQ(move->minCameraPosition.x, 5.f);
  EXPECT_FLOAT_EQ(move->maxCameraPosition.x, 15.f);
}

TEST_F(HomeCamera, OneFingerPansTheCameraAgainstItsMovement) {
  // Size 4 shows 8 units over 2000 pixels, 0.004 units a pixel, so a 100 pixel drag moves the
  // camera 0.4 the opposite way.
  make(1000, 2000, 4.f, {0.f, 0.f, -10.f});
  fingers.fingerDown(1, {500, 1000});
  tick();
  fingers.fingerMove(1, {400, 900});  // 100 pixels left and down: 0.4 units each
  tick();
  EXPECT_NEAR(position().x, 0.4f, 1e-4f);
  EXPECT_NEAR(position().y, 0.4f, 1e-4f);
  fingers.fingerUp(1, {400, 900});
  tick();
}

TEST_F(HomeCamera, AFlickGlidesOnAndASlowDragTellsTheRoomEditor) {
  make(1000, 2000, 4.f);
  // The editor's own release would take the notice at once; it stays to be read here.
  editor->allowUserInteraction = false;
  // A flick: pressed, moved 100 pixels, released within 0.2 s.
  input.touchDown({500, 1000});
  tick();
  input.touchMove({400, 1000});
  tick();
  const float afterPan = position().x;
  input.touchUp({400, 1000});
  tick();
  EXPECT_TRUE(move->gliding());
  // The pan began at x 0, so afterPan is also the distance dragged; the glide's target lies a
  // further 0.8 of that distance on.
  EXPECT_NEAR(move->finalPos.x, afterPan + 0.8f * afterPan, 1e-4f);
  tick(300);
  EXPECT_FALSE(move->gliding());
  EXPECT_NEAR(position().x, move->finalPos.x, 1e-4f);
  EXPECT_TRUE(editor->panningOrZoomingUsed);

  // A slow drag: no glide, but the room editor hears of it.
  editor->panningOrZoomingUsed = false;
  input.touchDown({500, 1000});
  tick();
  input.touchMove({460, 1000});
  // Twenty frames take the press past the flick's 0.2 s, so the release must start no glide
  // although the finger moved.
  tick(20);
  input.touchUp({460, 1000});
  tick();
  EXPECT_FALSE(move->gliding());
  EXPECT_TRUE(editor->panningOrZoomingUsed);

  // A tap: neither.
  editor->panningOrZoomingUsed = false;
  input.touchDown({500, 1000});
  tick();
  // Ten pixels of drift at release is still a tap, whereas the 40 pixels above counted as a drag.
  input.touchUp({510, 1000});
  tick();
  EXPECT_FALSE(move->gliding());
  EXPECT_FALSE(editor->panningOrZoomingUsed);
}

// The size carries over from step to step, so the order of the table matters. A pinch multiplies
// the size by old spread over new, then clamps: 3 * 200 / 100 = 6 is held at 4.5, 4.5 * 100 / 200
// gives 2.25, and 2.25 * 100 / 400 = 0.5625 is held at 1.5. The wheel step of -1 then multiplies
// by 1.1, giving 1.65, and the last step shows that still fingers change nothing.
TEST_F(HomeCamera, PinchesAndTheWheelZoomWithinTheLimits) {
  make(1080, 1920, 3.f);  // limits 1.5..4.5
  zoom->wheelSensitivity = 0.1f;
  struct Step {
    float fromSpread, toSpread, wheel, size;
  };
  // Fingers together grow the size; apart shrink it; the wheel steps by a tenth.
  const std::vector<Step> steps = {{200, 100, 0, 4.5f}, {100, 50, 0, 4.5f}, {100, 200, 0, 2.25f},
                                   {100, 400, 0, 1.5f}, {100, 100, -1, 1.65f}, {100, 100, 0, 1.65f}};
  for (const Step& s : steps) {
    fingers.fingerDown(1, {540 - s.fromSpread / 2, 900});
    fingers.fingerDown(2, {540 + s.fromSpread / 2, 900});
    tick(20);  // held: a pinch's fingers are no taps
    fingers.fingerMove(1, {540 - s.toSpread / 2, 900});
    fingers.fingerMove(2, {540 + s.toSpread / 2, 900});
    if (s.wheel != 0.f) fingers.wheel(s.wheel);
    tick();
    EXPECT_NEAR(cam->orthographicSize, s.size, 1e-4f) << s.fromSpread << " to " << s.toSpread;
    fingers.fingerUp(1, {540 - s.toSpread / 2, 900});
    fingers.fingerUp(2, {540 + s.toSpread / 2, 900});
    // Lets the release be seen before the next step presses the same finger ids again.
    tick(2);
  }
}

TEST_F(HomeCamera, AnUnchangedPinchTellsNobody) {
  make(1080, 1920, 3.f);
  // The size is already 3, so this sets no flag; the change to 3.5 below does.
  zoom->SetZoom(3.f);
  EXPECT_FALSE(editor->panningOrZoomingUsed);
  zoom->SetZoom(3.5f);
  EXPECT_TRUE(editor->panningOrZoomingUsed);
}

TEST_F(HomeCamera, ADoubleTapEasesTheSizeBackAndTheLimitsFollow) {
  make(1080, 1920, 3.f);
  zoom->SetZoom(4.5f);
  // Taken at size 4.5, where the half-width is 4.5 * 1080 / 1920 = 2.53. Back at size 3 it is
  // 1.69, so the limit should move out by about 0.84.
  const float widerLimit = move->maxCameraPosition.x;
  for (int i = 0; i < 2; ++i) {
    fingers.fingerDown(1, {300, 300});
    tick();
    fingers.fingerUp(1, {300, 300});
    tick();
  }
  EXPECT_TRUE(zoom->restoring());
  tick(40);
  EXPECT_NEAR(cam->orthographicSize, 3.f, 1e-4f);
  EXPECT_FALSE(zoom->restoring());
  EXPECT_GT(move->maxCameraPosition.x, widerLimit) << "a smaller view may go further";
}

TEST_F(HomeCamera, ARestoreWhoseTweenIsKilledStillEnds) {
  make(1080, 1920, 3.f);
  zoom->SetZoom(4.f);
  zoom->RestartCameraSize();
  tick(3);
  // Removes the tween before it can finish, so the restore has to notice that it is gone; a flag
  // cleared just by the tween's completion would stay set.
  world.service<engine::Tweens>().killAll();
  tick(2);
  EXPECT_FALSE(zoom->restoring());
}

TEST_F(HomeCamera, WithoutControlNoPanNoZoomNoDoubleTapAndTheGlideStops) {
  make(1000, 2000, 4.f);
  input.touchDown({500, 1000});
  tick();
  input.touchMove({300, 1000});
  tick();
  input.touchUp({300, 1000});
  tick();
  // Fatal on failure, since the check that losing control stops the glide would prove nothing
  // without one running.
  ASSERT_TRUE(move->gliding());
  control->AllowUserCameraInteraction(false);
  EXPECT_FALSE(move->gliding());
  const glm::vec3 stopped = position();
  fingers.fingerDown(1, {500, 1000});
  tick();
  fingers.fingerMove(1, {100, 1000});
  tick();
  fingers.fingerUp(1, {100, 1000});
  tick();
  // A quick press and release, with control off, must neither pan nor start a restore.
  fingers.fingerDown(1, {500, 1000});
  tick();
  fingers.fingerUp(1, {500, 1000});
  tick();
  EXPECT_EQ(position(), stopped);
  EXPECT_FALSE(zoom->restoring());
}

TEST_F(HomeCamera, FollowingACharacterBlocksPanning) {
  make(1000, 2000, 4.f);
  engine::GameObject& npc = world.createObject("npc");
  // The character stands where the camera already is, so following it causes no movement of its
  // own and any change in x must come from the 300 pixel drag, worth 1.2 units if it got through.
  npc.transform().setPosition(position());
  control->FollowNPC(npc);
  fingers.fingerDown(1, {500, 1000});
  tick();
  fingers.fingerMove(1, {200, 1000});
  tick();
  EXPECT_NEAR(position().x, 0.f, 1e-4f);
}

TEST_F(HomeCamera, ANewCentreOrZoomTakesThePendingCallbackOver) {
  make(1080, 1920, 3.f);
  std::vector<int> calls;
  control->CenterCamera({1.f, 1.f}, [&] { calls.push_back(1); });
  tick(5);
  // Replaces the running centring. Its callback is neither dropped nor run early: it waits with
  // the new one, and the zoom below takes over both, so all three run in the order they were given
  // once the last move ends.
  control->CenterCamera({2.f, 0.5f}, [&] { calls.push_back(2); });
  control->ZoomCamera(9.f, 0.3f, [&] { calls.push_back(3); });
  tick(5);
  EXPECT_TRUE(calls.empty());
  tick(60);
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
  EXPECT_FALSE(control->callbackPending());
  EXPECT_NEAR(position().x, 2.f, 1e-4f);
  EXPECT_FLOAT_EQ(cam->orthographicSize, 4.5f) << "the zoom is held within its limits";
  tick(60);
  EXPECT_EQ(calls.size(), 3u) << "each runs once";
}

TEST_F(HomeCamera, ACentringWhoseTweenIsKilledElsewhereStillCallsBack) {
  make(1080, 1920, 3.f);
  int calls = 0;
  control->CenterCamera({1.f, 1.f}, [&] { ++calls; });
  tick(3);
  // The tween will never report completion, so the control itself must find it gone and call back
  // on the next tick.
  world.service<engine::Tweens>().killAll();
  tick();
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(control->callbackPending());
}

struct ScreenCase {
  float viewportY;
  bool onScreen;
};

// The last margin is the top one: 0.1 puts the edge at 0.9, between 0.89 and 0.91. The bottom edge
// is at 0.04, between 0.03 and 0.05.
TEST_F(HomeCamera, OnScreenLeavesMarginsAtTheEdges) {
  make(1000, 1000, 5.f);
  for (const ScreenCase c : {ScreenCase{0.5f, true}, ScreenCase{0.89f, true}, ScreenCase{0.91f, false},
                             ScreenCase{0.05f, true}, ScreenCase{0.03f, false}}) {
    const glm::vec3 p = cam->viewportToWorldPoint({0.5f, c.viewportY, 10.f});
    EXPECT_EQ(control->OnScreen(p, 0.04f, 0.04f, 0.04f, 0.1f), c.onScreen) << c.viewportY;
  }
}

TEST_F(HomeCamera, CloudsDriftLeftAndWrap) {
  make(1000, 1000, 5.f);
  engine::GameObject& parent = world.createObject("Clouds");
  engine::GameObject& cloud = world.createObject("Cloud", &parent);
  // Just inside the left edge at -23, so a single frame of drift crosses it. The cloud is then set
  // to 23 itself, not shifted by a fixed width.
  cloud.transform().setPosition({-22.999f, 5.f, 0.f});
  control->parentClouds.reset(&parent);
  control->CacheCloudsInScene();
  tick();
  EXPECT_FLOAT_EQ(cloud.transform().position().x, 23.f);
}

}  // namespace

namespace {

TEST_F(HomeCamera, AShakeSwingsAboutTheRestAndEndsThere) {
  make(1080, 1920, 3.f, {1.f, 2.f, -10.f});
  const glm::vec3 rest = position();
  control->ShakeCamera(1.f);
  glm::vec3 widest(0.f);
  for (int i = 0; i < 30; ++i) {
    tick();
    // Keeps the largest offset seen on each axis, so the bounds below cover all 30 frames and not
    // just the last.
    widest = glm::max(widest, glm::abs(position() - rest));
  }
  EXPECT_GT(widest.x + widest.y, 0.f);
  EXPECT_LE(widest.x, 0.15f + 1e-4f);
  EXPECT_LE(widest.y, 0.1f + 1e-4f);
  EXPECT_EQ(widest.z, 0.f);
  // A second shake before the first ends swings about the same rest, not about a swung point.
  control->ShakeCamera(1.f);
  // Longer than the one second shake. Had the second shake taken the swung position as its rest,
  // the camera would end off by up to 0.15 across.
  tick(70);
  EXPECT_FALSE(control->shaking());
  EXPECT_NEAR(glm::distance(position(), rest), 0.f, 1e-5f);
}

/// The two-touch zoom alone on a camera, with or without the pinch zoom's limits beside it.
class TwoTouchZoom : public ::testing::Test {
 protected:
  void make(bool withLimits) {
    engine::GameObject& g = world.createObject("Main Camera");
    g.setTag("MainCamera");
    cam = &g.addComponent<engine::Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 3.f;
    cam->setScreenSize(1080, 1920);
    if (withLimits) {
      TouchCameraZoom& z = g.addComponent<TouchCameraZoom>();
      // Set by hand, because no CameraControl is here to derive them.
      z.zoomMin = 1.5f;
      z.zoomMax = 4.5f;
    }
    g.addComponent<PinchZoom>();
  }
  engine::World world;
  engine::Fingers& fingers = world.service<engine::Fingers>();
  engine::Camera* cam = nullptr;
};

struct TouchCase {
  const char* name;
  int touches;
  float fromSpread, toSpread;  ///< pixels between the first two touches
  float shift;                 ///< pixels every touch moves sideways as well
  float freeSize, limitedSize;
};

// The change is additive, not a ratio: closing by 100 gives 3 + 5 = 8, opening by 10 gives 2.5.
// Opening by 200 would give -7, so even without limits a smallest size holds. Starting from one
// point is therefore no special case. Moving together leaves the spread alone, and one or three
// touches do nothing.
TEST_F(TwoTouchZoom, TheSpreadClosingInGrowsTheSizeWithinLimits) {
  // Size 3; 0.05 of size a pixel; limits 1.5..4.5 when the pinch zoom is beside it.
  const std::vector<TouchCase> cases = {
      {"closing by 100", 2, 200, 100, 0, 8.f, 4.5f},
      {"opening by 10", 2, 100, 110, 0, 2.5f, 2.5f},
      {"opening by 200", 2, 100, 300, 0, PinchZoom::kSmallestSize, 1.5f},
      {"from one point", 2, 0, 100, 0, PinchZoom::kSmallestSize, 1.5f},
      {"moving together", 2, 100, 100, 80, 3.f, 3.f},
      {"one touch", 1, 100, 0, 80, 3.f, 3.f},
      {"three touches", 3, 200, 100, 0, 3.f, 3.f},
  };
  for (const bool limited : {false, true})
    for (const TouchCase& c : cases) {
      // Each case needs a fresh camera at size 3, and the old one must be gone at once so that two
      // main cameras never stand side by side.
      if (engine::GameObject* old = world.find("Main Camera")) world.destroyImmediate(old);
      make(limited);
      for (int i = 0; i < c.touches; ++i) fingers.fingerDown(i, {300.f + c.fromSpread * static_cast<float>(i), 900.f});
      world.tick(kDt);
      for (int i = 0; i < c.touches; ++i)
        fingers.fingerMove(i, {300.f + c.shift + c.toSpread * static_cast<float>(i), 900.f});
      world.tick(kDt);
      EXPECT_NEAR(cam->orthographicSize, limited ? c.limitedSize : c.freeSize, 1e-4f)
          << c.name << (limited ? " within limits" : "");
      // The size is already checked, so where the touches lift does not matter; they must be up
      // before the next case presses the same ids.
      for (int i = 0; i < c.touches; ++i) fingers.fingerUp(i, {0.f, 0.f});
      world.tick(kDt);
    }
}

}  // namespace
