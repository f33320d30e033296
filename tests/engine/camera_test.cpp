/*
 * Checks how a camera converts between world, screen and viewport points, how it casts rays, how
 * it treats its screen size, and how the main camera is found. The pose tests need no precomputed
 * pixels: they place points relative to a moved and turned camera, project them, invert the result
 * and compare. The projection tests add exact pixels, because a round trip also succeeds when both
 * directions share the same mistake. The lookup tests create their own World, since a lookup
 * without an argument depends on which World is current.
 */
#include "engine/camera.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace engine {
namespace {

// Compares axis by axis with an absolute tolerance, so a failure shows which component is off. The
// reported source location is inside this helper, so the text in what is needed to tell which
// check failed.
void expectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

struct Pose {
  std::string name;
  bool orthographic;
  glm::vec3 position;
  glm::vec3 euler;
};
// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of Pose. It makes a failing case print its name instead of raw bytes.
void PrintTo(const Pose& c, std::ostream* os) { *os << c.name; }

class CameraPoses : public ::testing::TestWithParam<Pose> {
 protected:
  // The screen size is left at its default, and the tests below rely on that being 1080 x 1920.
  // The near plane at 0.25 lies in front of the smallest sampled depth, 0.5.
  void SetUp() override {
    obj.transform().setPosition(GetParam().position);
    obj.transform().setEulerAngles(GetParam().euler);
    camera.orthographic = GetParam().orthographic;
    camera.orthographicSize = 3.f;
    camera.fieldOfView = 50.f;
    camera.nearClipPlane = 0.25f;
  }
  // Points in front of the camera, spread over the view and over depth.
  std::vector<glm::vec3> pointsInView() const {
    std::vector<glm::vec3> out;
    const Transform& t = obj.transform();
    // Side offsets are multiplied by depth, so under perspective one offset lands on the same
    // pixel at all three depths. An orthographic camera sees them spread out instead: 0.3 at depth
    // 30 is 9 units to the side.
    for (float depth : {0.5f, 4.f, 30.f})
      for (glm::vec2 side : {glm::vec2(0.f), glm::vec2(0.3f, -0.2f), glm::vec2(-0.4f, 0.35f)})
        out.push_back(t.position() + t.forward() * depth + (t.right() * side.x + t.up() * side.y) * depth);
    return out;
  }

  // The members below are initialised in declaration order, and each needs the one before it: the
  // world creates the object, which creates the camera.
  World world;
  GameObject& obj = world.createObject("camera");
  Camera& camera = obj.addComponent<Camera>();
};

TEST_P(CameraPoses, ScreenAndViewportConversionsRoundTrip) {
  for (const glm::vec3& p : pointsInView()) {
    const glm::vec3 screen = camera.worldToScreenPoint(p);
    // The inverse works from a single screen point because its z carries the depth; x and y alone
    // would fix just a ray.
    expectNear(camera.screenToWorldPoint(screen), p, 1e-3f, "screen round trip");
    const glm::vec3 viewport = camera.worldToViewportPoint(p);
    expectNear(camera.viewportToWorldPoint(viewport), p, 1e-3f, "viewport round trip");
    // Viewport coordinates are fractions of the screen, so 0.5 across corresponds to pixel 540 of
    // 1080.
    EXPECT_NEAR(screen.x, viewport.x * 1080.f, 1e-2f);
    EXPECT_NEAR(screen.y, viewport.y * 1920.f, 1e-2f);
    // Depth is the distance along the view axis.
    EXPECT_NEAR(screen.z, glm::dot(p - obj.transform().position(), obj.transform().forward()), 1e-3f);
  }
}

TEST_P(CameraPoses, CentreRayStartsOnTheNearPlaneAndLooksForward) {
  // The centre of the default 1080 x 1920 screen. The expected origin is 0.25 ahead of the camera,
  // on the near plane, not at the camera's own position.
  const Ray ray = camera.screenPointToRay({540.f, 960.f});
  const Transform& t = obj.transform();
  expectNear(ray.origin, t.position() + t.forward() * 0.25f, 1e-4f, "origin");
  expectNear(ray.direction, t.forward(), 1e-5f, "direction");
  expectNear(camera.worldToScreenPoint(t.position() + t.forward() * 7.f), {540.f, 960.f, 7.f}, 1e-2f, "centre");
}

TEST_P(CameraPoses, RayThroughAProjectedPointPassesThroughIt) {
  for (const glm::vec3& p : pointsInView()) {
    const glm::vec3 screen = camera.worldToScreenPoint(p);
    const Ray ray = camera.screenPointToRay({screen.x, screen.y});
    EXPECT_NEAR(glm::length(ray.direction), 1.f, 1e-5f);
    // With a unit direction, this dot product is the distance along the ray to the point nearest
    // p. If getPoint at that distance gives p back, the ray passes through it, which is why the
    // length is checked first.
    const float along = glm::dot(p - ray.origin, ray.direction);
    EXPECT_GT(along, 0.f);
    expectNear(ray.getPoint(along), p, 2e-3f, "point on the ray");
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, CameraPoses,
                         ::testing::Values(Pose{"PerspectiveAtOrigin", false, {0, 0, 0}, {0, 0, 0}},
                                           Pose{"PerspectiveTurned", false, {3, 2, -10}, {20, 135, 10}},
                                           Pose{"OrthographicAtOrigin", true, {0, 0, 0}, {0, 0, 0}},
                                           Pose{"OrthographicTurned", true, {-4, 6, 1}, {-30, 250, 5}}),
                         [](const auto& info) { return info.param.name; });

// Exact projections: +X of the camera is right on screen, +Y is up.
struct Projection {
  std::string name;
  bool orthographic;
  glm::vec3 euler;  ///< of the camera, placed at the origin
  glm::vec3 world;
  glm::vec3 screen;  ///< on a 1000 x 500 screen
};
void PrintTo(const Projection& c, std::ostream* os) { *os << c.name; }

class CameraProjections : public ::testing::TestWithParam<Projection> {};

TEST_P(CameraProjections, LandsOnTheExpectedPixel) {
  World world;
  GameObject& obj = world.createObject("camera");
  Camera& camera = obj.addComponent<Camera>();
  camera.setScreenSize(1000, 500);
  camera.fieldOfView = 90.f;  // half height 1 at depth 1, half width 2
  camera.orthographic = GetParam().orthographic;
  camera.orthographicSize = 4.f;  // half width 8
  obj.transform().setEulerAngles(GetParam().euler);
  expectNear(camera.worldToScreenPoint(GetParam().world), GetParam().screen, 1e-2f, GetParam().name);
}

// On this screen the centre is (500, 250). For TopLeftQuarter, depth 2 gives a half width of 4 and
// a half height of 2, so (-2, 1) is (-0.5, 0.5) of the way to the edges: x = 500 - 250 = 250 and y
// = 250 + 125 = 375.
INSTANTIATE_TEST_SUITE_P(
    Cases, CameraProjections,
    ::testing::Values(Projection{"RightEdge", false, {0, 0, 0}, {2, 0, 1}, {1000, 250, 1}},
                      Projection{"TopLeftQuarter", false, {0, 0, 0}, {-2, 1, 2}, {250, 375, 2}},
                      Projection{"FartherIsNearerTheCentre", false, {0, 0, 0}, {2, 0, 4}, {625, 250, 4}},
                      // Turned to look along world +X, the camera's right is world -Z.
                      Projection{"TurnedRight", false, {0, 90, 0}, {1, 0, -1}, {750, 250, 1}},
                      Projection{"OrthographicIgnoresDepth", true, {0, 0, 0}, {4, -2, 9}, {750, 125, 9}},
                      Projection{"OrthographicTopRight", true, {0, 0, 0}, {8, 4, 1}, {1000, 500, 1}}),
    [](const auto& info) { return info.param.name; });

TEST(CameraScreen, RefusesANonPositiveSizeWithALogLine) {
  World world;
  Camera& camera = world.createObject("camera").addComponent<Camera>();
  EXPECT_EQ(camera.pixelWidth(), 1080);
  EXPECT_EQ(camera.pixelHeight(), 1920);
  LogCapture log;
  // One bad dimension rejects the whole call: the valid 800 must not be taken over either, so the
  // height stays 1920.
  camera.setScreenSize(0, 800);
  EXPECT_TRUE(log.contains("refused"));
  EXPECT_EQ(camera.pixelWidth(), 1080);
  EXPECT_EQ(camera.pixelRect().height, 1920.f);
  camera.setScreenSize(720, 1280);
  EXPECT_EQ(camera.pixelRect().width, 720.f);
  EXPECT_FLOAT_EQ(camera.aspect(), 0.5625f);
}

TEST(CameraMain, IsTheFirstActiveEnabledCameraTaggedMain) {
  World world;
  EXPECT_EQ(Camera::main(), nullptr);
  GameObject& untagged = world.createObject("untagged");
  untagged.addComponent<Camera>();
  EXPECT_EQ(Camera::main(), nullptr);

  GameObject& first = world.createObject("first");
  first.setTag("MainCamera");
  Camera& firstCamera = first.addComponent<Camera>();
  GameObject& second = world.createObject("second");
  second.setTag("MainCamera");
  Camera& secondCamera = second.addComponent<Camera>();
  EXPECT_EQ(Camera::main(), &firstCamera);
  EXPECT_EQ(Camera::main(world), &firstCamera);

  // A disabled component and an inactive object are separate reasons to be passed over, so both
  // are tried. Undoing either brings the first camera back, which shows the choice is not kept
  // from an earlier call.
  firstCamera.setEnabled(false);
  EXPECT_EQ(Camera::main(), &secondCamera);
  firstCamera.setEnabled(true);
  first.setActive(false);
  EXPECT_EQ(Camera::main(), &secondCamera);
  first.setActive(true);
  EXPECT_EQ(Camera::main(), &firstCamera);

  // From here on first and firstCamera refer to destroyed objects and must not be used.
  world.destroyImmediate(&first);
  EXPECT_EQ(Camera::main(), &secondCamera);
  second.setTag("Untagged");
  EXPECT_EQ(Camera::main(), nullptr);
}

TEST(CameraMain, BelongsToItsOwnWorld) {
  World outer;
  GameObject& outerObj = outer.createObject("outer");
  outerObj.setTag("MainCamera");
  Camera& outerCamera = outerObj.addComponent<Camera>();
  {
    World inner;  // current while it lives
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(Camera::main(outer), &outerCamera);
  }
  // Destroying the inner world makes the outer one current again, so the lookup without an
  // argument finds its camera once more.
  EXPECT_EQ(Camera::main(), &outerCamera);
}

}  // namespace
}  // namespace engine
