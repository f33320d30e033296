/*
 * Checks ray and point queries, collider bounds, exact overlap and trigger contacts, in 3D and
 * then in 2D, on small worlds whose answers can be worked out by hand. Ray and overlap cases are
 * tables: a row holds functions that add or size a collider, and one test body poses it and asks
 * the question. Contacts are found by World::tick, which tells the components of both objects;
 * ContactLog writes what it hears into a Journal, and tests compare the lines in order. Moving or
 * enabling a collider therefore shows only after the next tick, while destroying one outside a
 * tick reports its exits at once.
 */
#include "engine/physics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace engine {
namespace {

// Used as the distance limit it means no limit; negated, it is the starting value when looking for
// a maximum.
constexpr float kInf = std::numeric_limits<float>::infinity();

// --- ray queries ---------------------------------------------------------------

enum class Shape { Sphere, Box, Capsule };

struct RayCase {
  std::string name;
  Shape shape;
  glm::vec3 position;
  glm::vec3 euler;
  glm::vec3 scale;
  // Empty when the collider keeps its default size. Otherwise it casts to a concrete type, so it
  // must fit the row's shape.
  std::function<void(Collider&)> setUp;  ///< sizes of the collider
  Ray ray;
  float maxDistance;
  // When false, the distance and normal of the row are not read.
  bool hits;
  // In world units along the ray, whatever the length of the ray's direction.
  float distance;
  glm::vec3 normal;
};
// googletest finds this by argument-dependent lookup and prints the name, where it would otherwise
// dump the bytes of the case.
void PrintTo(const RayCase& c, std::ostream* os) { *os << c.name; }

class PhysicsRaycast : public ::testing::TestWithParam<RayCase> {};

TEST_P(PhysicsRaycast, HitsAtTheExpectedDistanceAndNormal) {
  const RayCase& c = GetParam();
  World world;
  GameObject& obj = world.createObject("target");
  obj.transform().setPosition(c.position);
  obj.transform().setEulerAngles(c.euler);
  obj.transform().setLocalScale(c.scale);
  // Kept as the base type, so that one check below can compare the hit with whichever shape was
  // made.
  Collider* collider = nullptr;
  switch (c.shape) {
    case Shape::Sphere:
      collider = &obj.addComponent<SphereCollider>();
      break;
    case Shape::Box:
      collider = &obj.addComponent<BoxCollider>();
      break;
    case Shape::Capsule:
      collider = &obj.addComponent<CapsuleCollider>();
      break;
  }
  // Runs after the switch, since there must be a collider of the right type to size.
  if (c.setUp) c.setUp(*collider);

  RaycastHit hit;
  ASSERT_EQ(world.service<Physics>().raycast(c.ray, c.maxDistance, hit), c.hits);
  if (!c.hits) {
    // A miss must leave the hit empty, and with no collider in it there is nothing further to
    // compare.
    EXPECT_FALSE(hit);
    return;
  }
  EXPECT_EQ(hit.collider, collider);
  EXPECT_EQ(hit.gameObject(), &obj);
  EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
  // The direction is normalised here: with (0, 0, 10) and distance 4 the point lies at z 4, not
  // 40.
  const glm::vec3 expectedPoint = c.ray.origin + glm::normalize(c.ray.direction) * c.distance;
  EXPECT_NEAR(glm::distance(hit.point, expectedPoint), 0.f, 1e-4f);
  EXPECT_NEAR(glm::distance(hit.normal, c.normal), 0.f, 1e-4f);
}

// The cast is unchecked, so this goes only with rows whose shape is Sphere. The radius is captured
// by value because the returned function outlives this call.
const auto sphereRadius = [](float r) { return [r](Collider& c) { static_cast<SphereCollider&>(c).radius = r; }; };
const auto capsule = [](float r, float h, int dir) {
  return [=](Collider& c) {
    auto& cap = static_cast<CapsuleCollider&>(c);
    cap.radius = r;
    cap.height = h;
    cap.direction = dir;
  };
};
// From the origin with a unit direction, so a hit's distance is simply its z.
const Ray kAlongZ{{0, 0, 0}, {0, 0, 1}};

// A target at z 5 is met at 5 minus its reach towards the ray: a sphere of radius 1 scaled by (1,
// 2, 0.5) uses the 2 and is hit at 3. The turned box has its nearest edge at 5 - sqrt(2) on x 0,
// and the ray at x -0.5 meets the slanted face 0.5 deeper. For the cap at y 1.9, sqrt(0.5² - 0.4²)
// = 0.3 gives 4.7, and (0.4, -0.3) / 0.5 gives the normal. The scaled capsule is 4 * 2 = 8 long,
// so 10 - 4 = 6.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsRaycast,
    ::testing::Values(
        RayCase{"Sphere", Shape::Sphere, {0, 0, 5}, {}, {1, 1, 1}, sphereRadius(1), kAlongZ, kInf, true, 4, {0, 0, -1}},
        RayCase{"SphereScaledByItsLargestAxis", Shape::Sphere, {0, 0, 5}, {}, {1, 2, 0.5f}, sphereRadius(1), kAlongZ,
                kInf, true, 3, {0, 0, -1}},
        RayCase{"UnnormalisedDirection", Shape::Sphere, {0, 0, 5}, {}, {1, 1, 1}, sphereRadius(1),
                Ray{{0, 0, 0}, {0, 0, 10}}, kInf, true, 4, {0, 0, -1}},
        RayCase{"BeyondMaxDistance", Shape::Sphere, {0, 0, 5}, {}, {1, 1, 1}, sphereRadius(1), kAlongZ, 3.9f, false,
                0, {}},
        RayCase{"BehindTheRay", Shape::Sphere, {0, 0, -5}, {}, {1, 1, 1}, sphereRadius(1), kAlongZ, kInf, false, 0, {}},
        RayCase{"StartingInsideIsNoHit", Shape::Sphere, {0, 0, 0.5f}, {}, {1, 1, 1}, sphereRadius(1), kAlongZ, kInf,
                false, 0, {}},
        RayCase{"BoxFace", Shape::Box, {0, 0, 5}, {}, {1, 1, 1}, nullptr, kAlongZ, kInf, true, 4.5f, {0, 0, -1}},
        RayCase{"BoxStretchedAlongTheRay", Shape::Box, {0, 0, 5}, {}, {1, 1, 4}, nullptr, kAlongZ, kInf, true, 3,
                {0, 0, -1}},
        // Turned 45 degrees about Y the box shows the ray a slanted face.
        RayCase{"BoxTurned", Shape::Box, {0, 0, 5}, {0, 45, 0}, {2, 2, 2}, nullptr, Ray{{-0.5f, 0, 0}, {0, 0, 1}},
                kInf, true, 5.5f - std::sqrt(2.f), {-std::sqrt(0.5f), 0, -std::sqrt(0.5f)}},
        RayCase{"BoxSideFromAbove", Shape::Box, {0, 0, 0}, {}, {2, 2, 2}, nullptr, Ray{{0.5f, 10, 0.2f}, {0, -1, 0}},
                kInf, true, 9, {0, 1, 0}},
        RayCase{"BoxMissedBeside", Shape::Box, {0.6f, 0, 5}, {}, {1, 1, 1}, nullptr, kAlongZ, kInf, false, 0, {}},
        RayCase{"CapsuleSide", Shape::Capsule, {0, 1.5f, 5}, {}, {1, 1, 1}, capsule(0.5f, 4, 1), kAlongZ, kInf, true,
                4.5f, {0, 0, -1}},
        // The upper cap's centre is at y 1.5: at y 1.9 the ray meets the cap 0.3 before its centre plane.
        RayCase{"CapsuleCap", Shape::Capsule, {0, 0, 5}, {}, {1, 1, 1}, capsule(0.5f, 4, 1),
                Ray{{0, 1.9f, 0}, {0, 0, 1}}, kInf, true, 4.7f, {0, 0.8f, -0.6f}},
        RayCase{"CapsuleAbove", Shape::Capsule, {0, 0, 5}, {}, {1, 1, 1}, capsule(0.5f, 4, 1),
                Ray{{0, 2.1f, 0}, {0, 0, 1}}, kInf, false, 0, {}},
        RayCase{"CapsuleAlongTheRayHitsItsEnd", Shape::Capsule, {0, 0, 5}, {}, {1, 1, 1}, capsule(0.5f, 4, 2),
                kAlongZ, kInf, true, 3, {0, 0, -1}},
        RayCase{"CapsuleLyingOnXTurnedOntoZ", Shape::Capsule, {0, 0, 5}, {0, 90, 0}, {1, 1, 1}, capsule(0.5f, 4, 0),
                kAlongZ, kInf, true, 3, {0, 0, -1}},
        RayCase{"CapsuleHeightScaledOnItsAxis", Shape::Capsule, {0, 0, 10}, {}, {1, 1, 2}, capsule(0.5f, 4, 2),
                kAlongZ, kInf, true, 6, {0, 0, -1}}),
    [](const auto& info) { return info.param.name; });

struct PhysicsQueries : ::testing::Test {
  // Puts a sphere on the Z axis, where the default ray first meets it at z - radius.
  GameObject& sphereAt(const std::string& name, float z, float radius = 0.5f) {
    GameObject& g = world.createObject(name);
    g.transform().setPosition({0, 0, z});
    g.addComponent<SphereCollider>().radius = radius;
    return g;
  }
  // Gives an empty string for a miss. Bit n of the mask admits layer n.
  std::string hitName(const Ray& ray = kAlongZ, int mask = kAllLayers, QueryTriggers t = QueryTriggers::UseGlobal) {
    RaycastHit hit;
    return physics.raycast(ray, kInf, hit, mask, t) ? hit.gameObject()->name() : "";
  }

  World world;
  // Must stay below world, as it is taken from it when the fixture is built.
  Physics& physics = world.service<Physics>();
};

TEST_F(PhysicsQueries, NearestUsableColliderWins) {
  // The spheres are met at 2.5 and 5.5. Each change below takes the near one out of the query in a
  // different way, so the far one answers, and is undone before the next.
  GameObject& near = sphereAt("near", 3);
  sphereAt("far", 6);
  EXPECT_EQ(hitName(), "near");

  near.getComponent<SphereCollider>()->setEnabled(false);
  EXPECT_EQ(hitName(), "far");
  near.getComponent<SphereCollider>()->setEnabled(true);
  near.setActive(false);
  EXPECT_EQ(hitName(), "far");
  near.setActive(true);

  near.getComponent<SphereCollider>()->isTrigger = true;
  EXPECT_EQ(hitName(), "near");  // triggers are seen by default
  // An explicit Ignore or Collide overrides the world's setting; UseGlobal, the default of
  // hitName, follows it.
  EXPECT_EQ(hitName(kAlongZ, kAllLayers, QueryTriggers::Ignore), "far");
  physics.queriesHitTriggers = false;
  EXPECT_EQ(hitName(), "far");
  EXPECT_EQ(hitName(kAlongZ, kAllLayers, QueryTriggers::Collide), "near");
  // Switched back on because the near sphere is still a trigger and the layer checks below rely on
  // the default.
  physics.queriesHitTriggers = true;

  near.setLayer(5);
  // A mask with every bit but the fifth hides the near sphere; the bit alone shows it and nothing
  // else.
  EXPECT_EQ(hitName(kAlongZ, ~(1 << 5)), "far");
  EXPECT_EQ(hitName(kAlongZ, 1 << 5), "near");
  // The reference near is dead from here on.
  world.destroyImmediate(&near);
  EXPECT_EQ(hitName(), "far");
}

TEST_F(PhysicsQueries, EqualDistanceGoesToTheColliderCreatedFirst) {
  // Both are met at 4.5, so only the order of creation can decide.
  sphereAt("first", 5);
  sphereAt("second", 5);
  EXPECT_EQ(hitName(), "first");
}

TEST_F(PhysicsQueries, RaycastAllListsEveryHitNearestFirst) {
  // Created out of order, so the expected order can only come from sorting by distance.
  sphereAt("c", 9);
  sphereAt("a", 3);
  sphereAt("b", 6);
  sphereAt("behind", -4);
  std::vector<std::string> names;
  for (const RaycastHit& h : physics.raycastAll(kAlongZ, kInf)) names.push_back(h.gameObject()->name());
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c"}));
  // The spheres are first met at 2.5, 5.5 and 8.5; a limit of 5 leaves one.
  EXPECT_EQ(physics.raycastAll(kAlongZ, 5.f).size(), 1u);
}

TEST_F(PhysicsQueries, InvalidRaysAreLoggedAndHitNothing) {
  sphereAt("target", 3);
  LogCapture log;
  RaycastHit hit;
  // A zero direction, a negative limit and a NaN origin are each refused with one log line.
  EXPECT_FALSE(physics.raycast(Ray{{0, 0, 0}, {0, 0, 0}}, kInf, hit));
  EXPECT_FALSE(physics.raycast(kAlongZ, -1.f, hit));
  EXPECT_FALSE(physics.raycast(Ray{{0, 0, NAN}, {0, 0, 1}}, kInf, hit));
  EXPECT_EQ(log.lines().size(), 3u);
  // Placed after the line count, so anything it logs does not disturb the three.
  EXPECT_TRUE(physics.raycastAll(Ray{{0, 0, 0}, {0, 0, 0}}, kInf).empty());
}

TEST_F(PhysicsQueries, BadSizesAreLoggedOnceAndHoldNothing) {
  // Made before the colliders, so it catches the complaint at whatever moment their sizes are
  // first read.
  LogCapture log;
  GameObject& g = sphereAt("bad", 3, -1.f);
  // Asked twice on purpose: the negative radius is complained about the first time only.
  EXPECT_EQ(hitName(), "");
  EXPECT_EQ(hitName(), "");
  auto& capsuleObj = world.createObject("capsule");
  capsuleObj.addComponent<CapsuleCollider>().direction = 7;
  // Direction 7 falls back to Y, so the default height of 2 gives a half-height of 1 there.
  EXPECT_EQ(capsuleObj.getComponent<CapsuleCollider>()->bounds().extents.y, 1.f);  // Y is used
  EXPECT_EQ(log.lines().size(), 2u);
  EXPECT_TRUE(log.contains("non-finite radius"));
  EXPECT_TRUE(log.contains("direction outside"));
  // A collider with a bad size still answers for its bounds, with no extent at all.
  EXPECT_EQ(g.getComponent<SphereCollider>()->bounds().extents, glm::vec3(0.f));
}

// --- bounds and overlap ----------------------------------------------------------

TEST(ColliderBounds, FollowPoseAndScaleThroughTheParent) {
  World world;
  GameObject& parent = world.createObject("parent");
  // The parent's scale doubles everything below it: the child's local 1 becomes 2, which added to
  // 10 gives world x 12.
  parent.transform().setLocalScale({2, 2, 2});
  parent.transform().setPosition({10, 0, 0});
  GameObject& child = world.createObject("child", &parent);
  child.transform().setLocalPosition({1, 0, 0});  // world x 12
  // A quarter turn about Z takes local +X to world +Y and local +Y to world -X.
  child.transform().setLocalEulerAngles({0, 0, 90});

  auto& box = child.addComponent<BoxCollider>();
  // Doubled, the box is 4 x 2 x 2, so its half sizes are (2, 1, 1); the turn then swaps x and y.
  box.size = {2, 1, 1};
  box.center = {0, 0, 1};  // local, so two units further along world z
  Bounds b = box.bounds();
  EXPECT_NEAR(glm::distance(b.center, glm::vec3(12, 0, 2)), 0.f, 1e-4f);
  // Turned a quarter about Z: the 4-unit side stands along Y.
  EXPECT_NEAR(glm::distance(b.extents, glm::vec3(1, 2, 1)), 0.f, 1e-4f);

  // Doubled, it has radius 1 and height 4, so it reaches 2 along world X and 1 along the others.
  auto& cap = child.addComponent<CapsuleCollider>();  // radius 0.5, height 2, along local Y = world -X
  b = cap.bounds();
  EXPECT_NEAR(glm::distance(b.extents, glm::vec3(2, 1, 1)), 0.f, 1e-4f);

  // A sphere's bounds ignore the turn; only the scale counts, 0.5 * 2 = 1.
  auto& sphere = child.addComponent<SphereCollider>();
  EXPECT_NEAR(glm::distance(sphere.bounds().extents, glm::vec3(1, 1, 1)), 0.f, 1e-5f);
  EXPECT_EQ(&sphere.attachedObject(), &child);
}

struct OverlapCase {
  std::string name;
  // Adds a collider to the object it is given and returns it. The first object stays at the origin
  // unturned; only the second is posed.
  std::function<Collider&(GameObject&)> first;
  std::function<Collider&(GameObject&)> second;
  glm::vec3 secondPosition;
  glm::vec3 secondEuler;
  bool overlaps;
};
void PrintTo(const OverlapCase& c, std::ostream* os) { *os << c.name; }

class ColliderOverlap : public ::testing::TestWithParam<OverlapCase> {};

TEST_P(ColliderOverlap, MatchesTheExactShapes) {
  World world;
  GameObject& a = world.createObject("a");
  GameObject& b = world.createObject("b");
  b.transform().setPosition(GetParam().secondPosition);
  b.transform().setEulerAngles(GetParam().secondEuler);
  Collider& ca = GetParam().first(a);
  Collider& cb = GetParam().second(b);
  // Asked both ways, as the answer must not depend on which of the two colliders is asked.
  EXPECT_EQ(ca.overlaps(cb), GetParam().overlaps);
  EXPECT_EQ(cb.overlaps(ca), GetParam().overlaps);
}

// The shape makers state their return type because a lambda would otherwise deduce a plain value
// and hand back a copy, not the collider on the object.
std::function<Collider&(GameObject&)> sphere(float r) {
  return [r](GameObject& g) -> Collider& {
    auto& s = g.addComponent<SphereCollider>();
    s.radius = r;
    return s;
  };
}
// The size is the full edge length, so {2, 2, 2} reaches 1 from the centre.
std::function<Collider&(GameObject&)> box(glm::vec3 size) {
  return [size](GameObject& g) -> Collider& {
    auto& b = g.addComponent<BoxCollider>();
    b.size = size;
    return b;
  };
}
// The height includes both caps; the capsule stands along the object's local Y.
std::function<Collider&(GameObject&)> capsuleY(float r, float h) {
  return [r, h](GameObject& g) -> Collider& {
    auto& c = g.addComponent<CapsuleCollider>();
    c.radius = r;
    c.height = h;
    return c;
  };
}

// Exact touching counts: 1 + 1 = 2 overlaps. The sphere at (1.5, 1.5) is sqrt(0.5), about 0.707,
// from the box corner at (1, 1), so radius 0.6 misses and 0.75 meets. A turned box reaches 1.414,
// and 1 + 1.414 exceeds 2.3. The upright capsule's axis is 0.424 from the box edge at an offset of
// 1.3 and 0.566 at 1.4, either side of its radius 0.5. Height 2 reaches down 1, so a capsule at y
// 1.9 ends at 0.9, below the box top at 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, ColliderOverlap,
    ::testing::Values(
        OverlapCase{"SpheresTouching", sphere(1), sphere(1), {2, 0, 0}, {}, true},
        OverlapCase{"SpheresApart", sphere(1), sphere(1), {2.01f, 0, 0}, {}, false},
        // Near a box corner the sphere's box overlaps but the sphere does not.
        OverlapCase{"SphereOffABoxCorner", box({2, 2, 2}), sphere(0.6f), {1.5f, 1.5f, 0}, {}, false},
        OverlapCase{"SphereOnABoxCorner", box({2, 2, 2}), sphere(0.75f), {1.5f, 1.5f, 0}, {}, true},
        OverlapCase{"SphereInsideABox", box({4, 4, 4}), sphere(0.1f), {0.5f, 0, 0}, {}, true},
        // A box turned 45 degrees reaches sqrt(2) along X.
        OverlapCase{"TurnedBoxReachesFurther", box({2, 2, 2}), box({2, 2, 2}), {2.3f, 0, 0}, {0, 45, 0}, true},
        OverlapCase{"TurnedBoxesCornerToCornerApart", box({2, 2, 2}), box({2, 2, 2}), {2.2f, 2.2f, 0}, {0, 0, 45},
                    false},
        OverlapCase{"BoxesFaceToFace", box({2, 2, 2}), box({2, 2, 2}), {2, 0, 0}, {}, true},
        // Tilted twice, the second box's edge passes the first's: only an edge-by-edge axis separates them.
        OverlapCase{"TiltedBoxesEdgesApart", box({1, 2, 3}), box({2, 1, 2}), {1.63f, 1.63f, 0}, {45, 45, 0}, false},
        OverlapCase{"TiltedBoxesEdgesCrossing", box({1, 2, 3}), box({2, 1, 2}), {1.27f, 1.27f, 0}, {45, 45, 0}, true},
        OverlapCase{"CapsulesSideBySide", capsuleY(0.5f, 4), capsuleY(0.5f, 4), {0.99f, 1, 0}, {}, true},
        OverlapCase{"CapsulesEndToEnd", capsuleY(0.5f, 4), capsuleY(0.5f, 4), {0, 4.1f, 0}, {}, false},
        // Crossed capsules: the second lies along X, 0.9 in front of the first.
        OverlapCase{"CapsulesCrossed", capsuleY(0.5f, 4), capsuleY(0.5f, 4), {0, 0, 0.9f}, {0, 0, 90}, true},
        OverlapCase{"CapsulesCrossedApart", capsuleY(0.5f, 4), capsuleY(0.5f, 4), {0, 0, 1.1f}, {0, 0, 90}, false},
        OverlapCase{"CapsuleAgainstABoxEdge", box({2, 2, 2}), capsuleY(0.5f, 6), {1.3f, 0, 1.3f}, {}, true},
        OverlapCase{"CapsuleBesideABoxEdge", box({2, 2, 2}), capsuleY(0.5f, 6), {1.4f, 0, 1.4f}, {}, false},
        OverlapCase{"CapsuleCapOverABox", box({2, 2, 2}), capsuleY(0.5f, 2), {0, 1.9f, 0}, {}, true},
        OverlapCase{"CapsuleCapClearOfABox", box({2, 2, 2}), capsuleY(0.5f, 2), {0, 2.1f, 0}, {}, false}),
    [](const auto& info) { return info.param.name; });

// Two boxes overlap unless some axis separates their projections: the face
// normals of both and the cross products of their edges, taken one by one.
// Returns the widest gap found (negative: they overlap by that much at least).
float plainSeparatingGap(const ColliderShape& a, const ColliderShape& b) {
  // Three face normals of each box and nine edge cross products make fifteen axes.
  std::vector<glm::vec3> axes;
  for (int i = 0; i < 3; ++i) {
    axes.push_back(a.axes[i]);
    axes.push_back(b.axes[i]);
    for (int j = 0; j < 3; ++j) axes.push_back(glm::cross(a.axes[i], b.axes[j]));
  }
  // Starts below any real gap, so the first axis tried replaces it.
  float widest = -kInf;
  for (glm::vec3 axis : axes) {
    // Parallel edges have a cross product of about zero, which cannot be normalised; the face
    // normals already cover such boxes.
    if (glm::length(axis) < 1e-4f) continue;
    // At unit length, projections are in world units and the gaps of different axes can be
    // compared.
    axis = glm::normalize(axis);
    float reach = 0.f;
    for (int k = 0; k < 3; ++k)
      reach += a.halfExtents[k] * std::fabs(glm::dot(a.axes[k], axis)) +
               b.halfExtents[k] * std::fabs(glm::dot(b.axes[k], axis));
    // Distance between the centres along the axis, less what both boxes reach along it. Two boxes
    // of half size 1 with centres 3 apart give 3 - 2 = 1, a gap; one positive axis is enough to
    // part them.
    widest = std::max(widest, std::fabs(glm::dot(b.center - a.center, axis)) - reach);
  }
  return widest;
}

TEST(ColliderOverlapBoxes, AgreeWithAPlainSeparatingAxisCheck) {
  World world;
  // A fixed seed gives the same boxes on every run, so a failing case number can be looked up
  // again.
  std::uint32_t seed = 12345;
  const auto next = [&seed](float lo, float hi) {
    // Unsigned arithmetic wraps, which the generator relies on.
    seed = seed * 1664525u + 1013904223u;
    // The upper 24 bits fit a float exactly; divided by 2^24 they give a fraction from 0 to just
    // below 1.
    return lo + (hi - lo) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
  };
  int apart = 0, overlapping = 0;
  for (int i = 0; i < 400; ++i) {
    GameObject& ga = world.createObject("a");
    GameObject& gb = world.createObject("b");
    // Braces evaluate their items from left to right, so the sequence of draws is fixed; in the
    // arguments of a plain call it would not be.
    ga.transform().setEulerAngles({next(0, 360), next(0, 360), next(0, 360)});
    gb.transform().setEulerAngles({next(0, 360), next(0, 360), next(0, 360)});
    gb.transform().setPosition({next(-3, 3), next(-3, 3), next(-3, 3)});
    auto& a = ga.addComponent<BoxCollider>();
    auto& b = gb.addComponent<BoxCollider>();
    a.size = {next(0.2f, 3), next(0.2f, 3), next(0.2f, 3)};
    b.size = {next(0.2f, 3), next(0.2f, 3), next(0.2f, 3)};
    const float gap = plainSeparatingGap(a.worldShape(), b.worldShape());
    // Within a thousandth of touching, rounding may tip the two methods to different answers.
    if (std::fabs(gap) < 1e-3f) continue;  // too close to call in floats
    EXPECT_EQ(a.overlaps(b), gap < 0.f) << "case " << i << " gap " << gap;
    (gap < 0.f ? overlapping : apart)++;
  }
  // Both answers were exercised.
  EXPECT_GT(apart, 50);
  EXPECT_GT(overlapping, 50);
}

// --- trigger contacts ------------------------------------------------------------

using Journal = std::vector<std::string>;

// Writes "<own object> enter|exit <other object>" for every contact it is told of.
struct ContactLog : Component {
  // Keeps the address of the journal, not a copy, so the journal must outlive the component.
  explicit ContactLog(Journal& j) : journal(&j) {}
  void onTriggerEnter(Collider& other) override {
    journal->push_back(gameObject().name() + " enter " + other.gameObject().name());
    // Called after the line is written, so the enter stays on record even if the callback destroys
    // something.
    if (onEnter) onEnter(other);
  }
  void onTriggerExit(Collider& other) override {
    journal->push_back(gameObject().name() + " exit " + other.gameObject().name());
  }
  Journal* journal;
  std::function<void(Collider&)> onEnter;
};

struct TriggerContacts : ::testing::Test {
  // The sphere keeps its default radius of 0.5, so two bodies are in contact when their centres
  // are no more than 1 apart.
  GameObject& body(const std::string& name, glm::vec3 position, bool trigger) {
    GameObject& g = world.createObject(name);
    g.transform().setPosition(position);
    g.addComponent<SphereCollider>().isTrigger = trigger;
    g.addComponent<ContactLog>(journal);
    return g;
  }
  Journal step() {
    // Cleared first, so the result holds only what this one tick reported.
    journal.clear();
    world.tick(0.02f);
    return journal;
  }

  Journal journal;  // outlives the world, whose teardown may still report
  World world;
};

TEST_F(TriggerContacts, EnterOnceWhileOverlappingThenExit) {
  GameObject& trigger = body("trigger", {5, 0, 0}, true);
  body("block", {0, 0, 0}, false);
  EXPECT_EQ(step(), Journal{});
  trigger.transform().setPosition({0.9f, 0, 0});
  // The object of the collider created first is told first.
  EXPECT_EQ(step(), (Journal{"trigger enter block", "block enter trigger"}));
  // Moved, but still overlapping: a contact that goes on is not reported again.
  trigger.transform().setPosition({0.5f, 0, 0});
  EXPECT_EQ(step(), Journal{});
  // 1.1 is just beyond the two radii together, so the contact ends, and is reported as ended only
  // once.
  trigger.transform().setPosition({1.1f, 0, 0});
  EXPECT_EQ(step(), (Journal{"trigger exit block", "block exit trigger"}));
  EXPECT_EQ(step(), Journal{});
}

TEST_F(TriggerContacts, SolidPairsAndCollidersOfOneObjectMakeNoContact) {
  body("a", {0, 0, 0}, false);
  // The two overlap, but a contact needs at least one trigger.
  body("b", {0.5f, 0, 0}, false);
  GameObject& both = body("both", {10, 0, 0}, true);
  // The box overlaps the trigger sphere beside it on the same object, a pair that must be left
  // out.
  both.addComponent<BoxCollider>();
  EXPECT_EQ(step(), Journal{});
}

TEST_F(TriggerContacts, DisablingOrDeactivatingEndsTheContact) {
  GameObject& t = body("t", {0, 0, 0}, true);
  GameObject& b = body("b", {0.5f, 0, 0}, false);
  EXPECT_EQ(step(), (Journal{"t enter b", "b enter t"}));

  // Only the collider is switched off; the log component on the same object still hears the exit,
  // so both sides report.
  b.getComponent<SphereCollider>()->setEnabled(false);
  EXPECT_EQ(step(), (Journal{"t exit b", "b exit t"}));
  b.getComponent<SphereCollider>()->setEnabled(true);
  EXPECT_EQ(step(), (Journal{"t enter b", "b enter t"}));

  // An inactive object's components hear nothing.
  b.setActive(false);
  EXPECT_EQ(step(), Journal{"t exit b"});
  b.setActive(true);
  EXPECT_EQ(step(), (Journal{"t enter b", "b enter t"}));

  // A disabled component is not told; the other components are.
  t.getComponent<ContactLog>()->setEnabled(false);
  // Moves the block out of reach, which ends the contact for both, though only one of them is
  // listening.
  b.transform().setPosition({3, 0, 0});
  EXPECT_EQ(step(), Journal{"b exit t"});
}

TEST_F(TriggerContacts, DestroyingAnObjectTellsThePartnerAtOnce) {
  GameObject& t = body("t", {0, 0, 0}, true);
  body("b", {0.5f, 0, 0}, false);
  step();
  // Clears the enter lines, leaving just what the destruction itself reports.
  journal.clear();
  // No tick is needed for the report. The destroyed object's own component stays silent, and the
  // reference t is dead afterwards.
  world.destroyImmediate(&t);
  EXPECT_EQ(journal, Journal{"b exit t"});
  EXPECT_EQ(step(), Journal{});
}

TEST_F(TriggerContacts, DestroyingOnlyTheColliderTellsBothObjects) {
  GameObject& t = body("t", {0, 0, 0}, true);
  body("b", {0.5f, 0, 0}, false);
  step();
  journal.clear();
  // Here the object and its log component remain, so both sides hear of the exit, again without a
  // tick.
  world.destroy(t.getComponent<SphereCollider>());
  EXPECT_EQ(journal, (Journal{"t exit b", "b exit t"}));
  EXPECT_EQ(step(), Journal{});
}

TEST_F(TriggerContacts, DestroyedDuringFrameLeavesAtTheFramesEnd) {
  GameObject& t = body("t", {0, 0, 0}, true);
  GameObject& b = body("b", {0.5f, 0, 0}, false);
  // The block removes itself on contact, as a cell hit by a character does.
  b.getComponent<ContactLog>()->onEnter = [&](Collider&) { world.destroy(&b); };
  // The removal waits for the end of the frame, so the block still logs its own enter, and the
  // trigger hears the exit within the same tick.
  EXPECT_EQ(step(), (Journal{"t enter b", "b enter t", "t exit b"}));
  EXPECT_EQ(world.find("b"), nullptr);
  EXPECT_NE(world.find("t"), nullptr);
  EXPECT_EQ(step(), Journal{});
  (void)t;
}

TEST_F(TriggerContacts, AContactWhoseColliderIsDestroyedBeforeItsTurnIsNeverReported) {
  GameObject& t = body("t", {0, 0, 0}, true);
  body("a", {0.5f, 0, 0}, false);
  body("b", {-0.5f, 0, 0}, false);
  // On its first contact the trigger removes b at once: b's contact, still
  // waiting, must give neither an enter nor an exit.
  t.getComponent<ContactLog>()->onEnter = [&](Collider& other) {
    // Counts on the contact with a being told before the one with b. The contact with a is not
    // disturbed: a still gets its own enter.
    if (other.gameObject().name() == "a") world.destroyImmediate(world.find("b"));
  };
  EXPECT_EQ(step(), (Journal{"t enter a", "a enter t"}));
  EXPECT_EQ(step(), Journal{});
}

TEST_F(TriggerContacts, ManyBodiesReportEveryOverlapOnce) {
  // A ring of solid cells and triggers dropped on some of them.
  std::vector<GameObject*> cells;
  // 9 rows of 24 cells make 216, one cell every 15 degrees on a circle of radius 4.
  for (int row = 0; row < 9; ++row)
    for (int col = 0; col < 24; ++col) {
      const float a = glm::radians(15.f * static_cast<float>(col));
      GameObject& g = world.createObject("cell");
      g.transform().setPosition({std::sin(a) * 4.f, static_cast<float>(row), std::cos(a) * 4.f});
      // Neighbours in a ring are about 1.04 apart and the rows 1 apart. A drop of radius 0.2 at a
      // cell's centre stays inside that cell and reaches no other.
      g.addComponent<BoxCollider>().size = {0.9f, 0.9f, 0.9f};
      cells.push_back(&g);
    }
  int enters = 0;
  struct Counter : Component {
    // Sits on the drops alone, so each overlap adds one and not two.
    int* count;
    explicit Counter(int& c) : count(&c) {}
    void onTriggerEnter(Collider&) override { ++*count; }
  };
  std::vector<GameObject*> drops;
  for (int i = 0; i < 30; ++i) {
    GameObject& d = world.createObject("drop");
    // Steps of 7 choose thirty different cells, the last at 29 * 7 = 203, within the 216.
    d.transform().setPosition(cells[static_cast<std::size_t>(i * 7)]->transform().position());
    d.addComponent<SphereCollider>().radius = 0.2f;
    d.getComponent<SphereCollider>()->isTrigger = true;
    d.addComponent<Counter>(enters);
    drops.push_back(&d);
  }
  world.tick(0.02f);
  EXPECT_EQ(enters, 30);
  // The overlaps go on unchanged, so the second tick must add nothing.
  world.tick(0.02f);
  EXPECT_EQ(enters, 30);
}

// The search keeps each collider's volume between frames: every way a pose or
// a setting can change must still bring a solid cell into the trigger.
struct KeptShapeCase {
  const char* name;
  // Where the trigger stands: at the place the change will bring the cell to.
  glm::vec3 trigger;
  // Makes one change that must bring the cell onto the trigger; pivot is the cell's parent, and
  // elsewhere an object to hang it under.
  std::function<void(GameObject& pivot, GameObject& cell, GameObject& elsewhere)> change;
};

void PrintTo(const KeptShapeCase& c, std::ostream* os) { *os << c.name; }

class TriggerContactsAfterAChange : public ::testing::TestWithParam<KeptShapeCase> {};

TEST_P(TriggerContactsAfterAChange, FindTheCellWhereItNowIs) {
  Journal journal;
  World world;
  GameObject& trigger = world.createObject("trigger");
  trigger.transform().setPosition(GetParam().trigger);
  // Default radius 0.5, so it meets the default box of half size 0.5 only when the cell comes
  // close.
  trigger.addComponent<SphereCollider>().isTrigger = true;
  trigger.addComponent<ContactLog>(journal);
  GameObject& elsewhere = world.createObject("elsewhere");
  elsewhere.transform().setPosition({-3, 0, 0});
  GameObject& base = world.createObject("base");
  GameObject& pivot = world.createObject("pivot", &base);
  // Three levels deep, so that changes to a parent and to a grandparent can both be tried.
  GameObject& cell = world.createObject("cell", &pivot);
  cell.transform().setLocalPosition({3, 0, 0});
  cell.addComponent<BoxCollider>();
  // Two quiet ticks let the search settle with the cell at x 3, so a volume kept from then would
  // miss the contact below.
  world.tick(0.02f);
  world.tick(0.02f);
  ASSERT_EQ(journal, Journal{});
  GetParam().change(pivot, cell, elsewhere);
  world.tick(0.02f);
  // The cell carries no log component, so only the trigger's line appears.
  EXPECT_EQ(journal, Journal{"trigger enter cell"});
}

// Each change brings the cell, or part of it, to the trigger. Moving a parent by -2.7 leaves it at
// 3 - 2.7 = 0.3, and scaling by 0.1 does the same. The quarter turn takes +X to -Z, hence the
// trigger at z -3. Grown to 6 wide, the box reaches from x 3 back to 0. Reparenting with false
// keeps the local 3, which added to -3 gives 0.
INSTANTIATE_TEST_SUITE_P(
    Changes, TriggerContactsAfterAChange,
    ::testing::Values(
        KeptShapeCase{"CellMoved", {0, 0, 0}, [](GameObject&, GameObject& c, GameObject&) { c.transform().setLocalPosition({0.3f, 0, 0}); }},
        KeptShapeCase{"ParentMoved", {0, 0, 0}, [](GameObject& p, GameObject&, GameObject&) { p.transform().setPosition({-2.7f, 0, 0}); }},
        KeptShapeCase{"ParentTurned", {0, 0, -3}, [](GameObject& p, GameObject&, GameObject&) { p.transform().rotate({0, 90, 0}); }},
        KeptShapeCase{"ParentScaled", {0, 0, 0}, [](GameObject& p, GameObject&, GameObject&) { p.transform().setLocalScale(glm::vec3(0.1f)); }},
        KeptShapeCase{"CellGrown", {0, 0, 0}, [](GameObject&, GameObject& c, GameObject&) { c.getComponent<BoxCollider>()->size = {6, 1, 1}; }},
        KeptShapeCase{"CellCentreMoved", {0, 0, 0}, [](GameObject&, GameObject& c, GameObject&) { c.getComponent<BoxCollider>()->center = {-2.8f, 0, 0}; }},
        KeptShapeCase{"GrandparentMoved", {0, 0, 0}, [](GameObject& p, GameObject&, GameObject&) { p.parent()->transform().setPosition({-2.7f, 0, 0}); }},
        KeptShapeCase{"GrandparentMovedWhileInactive", {0, 0, 0},
                      [](GameObject& p, GameObject&, GameObject&) {
                        GameObject& base = *p.parent();
                        // The move happens while everything below is inactive, so the new place
                        // has to be picked up when the objects are shown again.
                        base.setActive(false);
                        base.transform().setPosition({-2.7f, 0, 0});
                        base.setActive(true);
                      }},
        KeptShapeCase{"Reparented", {0, 0, 0}, [](GameObject&, GameObject& c, GameObject& e) { c.setParent(&e, false); }}),
    [](const ::testing::TestParamInfo<KeptShapeCase>& i) { return std::string(i.param.name); });

// The search looks only at colliders enabled on active objects: each way a
// resting one comes back must bring it into contact again, its object (made
// first) still told first.
struct ReturnCase {
  const char* name;
  // Takes the cell's collider out of the search without destroying it.
  std::function<void(GameObject& cell, GameObject& holder, GameObject& shelf)> rest;
  // Undoes the rest, leaving the collider enabled on an active object and overlapping the trigger
  // again.
  std::function<void(GameObject& cell, GameObject& holder, GameObject& shelf)> back;
};

void PrintTo(const ReturnCase& c, std::ostream* os) { *os << c.name; }

class TriggerContactsAfterResting : public ::testing::TestWithParam<ReturnCase> {};

TEST_P(TriggerContactsAfterResting, MeetAgainWhenBack) {
  Journal journal;
  World world;
  GameObject& holder = world.createObject("holder");
  GameObject& shelf = world.createObject("shelf");
  // A cell hung under this becomes inactive through its parent, while its own active flag stays
  // on.
  shelf.setActive(false);
  GameObject& cell = world.createObject("cell", &holder);
  cell.addComponent<BoxCollider>();
  cell.addComponent<ContactLog>(journal);
  // Made after the cell and at the same spot, so they overlap from the start and the cell is told
  // first.
  GameObject& trigger = world.createObject("trigger");
  trigger.addComponent<SphereCollider>().isTrigger = true;
  trigger.addComponent<ContactLog>(journal);
  world.tick(0.02f);
  ASSERT_EQ(journal, (Journal{"cell enter trigger", "trigger enter cell"}));

  GetParam().rest(cell, holder, shelf);
  // This tick may report exits, which differ from case to case; they are cleared, and the next
  // tick has to be silent.
  world.tick(0.02f);
  journal.clear();
  world.tick(0.02f);
  EXPECT_EQ(journal, Journal{}) << "while resting";

  GetParam().back(cell, holder, shelf);
  world.tick(0.02f);
  // The cell is told first here too: resting must not cost its collider its rank.
  EXPECT_EQ(journal, (Journal{"cell enter trigger", "trigger enter cell"}));

  // Then the trigger leaves and comes back while the cell stays.
  trigger.setActive(false);
  // Lets the cell's exit be reported, so that the clearing leaves only the return to check.
  world.tick(0.02f);
  journal.clear();
  // The trigger is now the one most recently shown, yet the order still follows which was made
  // first.
  trigger.setActive(true);
  world.tick(0.02f);
  EXPECT_EQ(journal, (Journal{"cell enter trigger", "trigger enter cell"}));
}

INSTANTIATE_TEST_SUITE_P(
    Returns, TriggerContactsAfterResting,
    ::testing::Values(
        ReturnCase{"ObjectShownAgain", [](GameObject& c, GameObject&, GameObject&) { c.setActive(false); },
                   [](GameObject& c, GameObject&, GameObject&) { c.setActive(true); }},
        ReturnCase{"ParentShownAgain", [](GameObject&, GameObject& h, GameObject&) { h.setActive(false); },
                   [](GameObject&, GameObject& h, GameObject&) { h.setActive(true); }},
        ReturnCase{"EnabledWhileHidden",
                   [](GameObject& c, GameObject&, GameObject&) {
                     // Switched off in two ways at once, so neither step of the return is enough
                     // alone.
                     c.getComponent<BoxCollider>()->setEnabled(false);
                     c.setActive(false);
                   },
                   [](GameObject& c, GameObject&, GameObject&) {
                     // Enabled while the object is still hidden: the collider may join the search
                     // only with the next call.
                     c.getComponent<BoxCollider>()->setEnabled(true);
                     c.setActive(true);
                   }},
        ReturnCase{"HungUnderAnActiveParent",
                   [](GameObject& c, GameObject&, GameObject& s) { c.setParent(&s, false); },
                   [](GameObject& c, GameObject& h, GameObject&) { c.setParent(&h, false); }}),
    [](const ::testing::TestParamInfo<ReturnCase>& i) { return std::string(i.param.name); });

TEST(TriggerContactsOfPooledCells, CellsMadeRestingOrAddedWhileHiddenMeetOnceShown) {
  Journal journal;
  World world;
  // The builder runs for each instance and refers to the journal, which is declared before the
  // world and so outlives it.
  world.registerTemplate("Test/Cell", [&journal](GameObject& root) {
    root.setName("cell");
    root.addComponent<BoxCollider>();
    root.addComponent<ContactLog>(journal);
  });
  const Template* cellTemplate = world.loadTemplate("Test/Cell");
  InstancePool pool;
  // Two cells are made resting in the pool. Only one is taken later, and the other must stay out
  // of every contact.
  pool.prepare(world, *cellTemplate, 2);
  GameObject& late = world.createObject("late");
  // Hidden before its components are added, so its collider has never been awake.
  late.setActive(false);
  late.addComponent<SphereCollider>();
  late.addComponent<ContactLog>(journal);
  GameObject& trigger = world.createObject("trigger");
  trigger.addComponent<SphereCollider>().isTrigger = true;
  trigger.addComponent<ContactLog>(journal);
  world.tick(0.02f);
  // Everything overlaps at the origin, but what is hidden must not meet the trigger.
  ASSERT_EQ(journal, Journal{});

  // Shown in the other order than they were made: the pooled cell, awake
  // since it was made, is still told first; the late one's collider wakes,
  // and so ranks, only when first shown.
  late.setActive(true);
  ASSERT_NE(pool.take(world, *cellTemplate), nullptr);
  world.tick(0.02f);
  // In the second pair the trigger comes first: it was awake before the late object was ever
  // shown.
  EXPECT_EQ(journal, (Journal{"cell enter trigger", "trigger enter cell", "trigger enter late", "late enter trigger"}));
}

// A component that, as its object is hidden, shows it again before the
// collider after it hears of the hiding.
struct ShowsItselfAgain : Component {
  void onDisable() override {
    // Acts only when the object itself has been hidden; if it is still set active there is nothing
    // to undo.
    if (!gameObject().activeSelf()) gameObject().setActive(true);
  }
};

TEST_F(TriggerContacts, AnObjectShownAgainWhileBeingHiddenKeepsItsContact) {
  GameObject& cell = world.createObject("cell");
  // Added before the collider, so it hears of the hiding first and the object is active again
  // before the collider's turn.
  cell.addComponent<ShowsItselfAgain>();
  cell.addComponent<BoxCollider>();
  cell.addComponent<ContactLog>(journal);
  GameObject& t = body("t", {0.5f, 0, 0}, true);
  EXPECT_EQ(step(), (Journal{"cell enter t", "t enter cell"}));

  cell.setActive(false);
  // The call to hide has returned, yet the object is active, which is the state the rest of the
  // test depends on.
  ASSERT_TRUE(cell.activeInHierarchy());
  // No exit and no second enter: the contact counts as never broken.
  EXPECT_EQ(step(), Journal{});
  // Leaving and returning shows that the collider is still followed by the search, not just
  // remembered in an old contact.
  t.transform().setPosition({5, 0, 0});
  EXPECT_EQ(step(), (Journal{"cell exit t", "t exit cell"}));
  t.transform().setPosition({0.5f, 0, 0});
  EXPECT_EQ(step(), (Journal{"cell enter t", "t enter cell"}));
}

TEST_F(TriggerContacts, TwoTriggersMeetOnce) {
  // Each is a trigger for the other, but the pair must give one enter per object, not two.
  body("a", {0, 0, 0}, true);
  body("b", {0.5f, 0, 0}, true);
  body("far", {9, 0, 0}, false);
  EXPECT_EQ(step(), (Journal{"a enter b", "b enter a"}));
  EXPECT_EQ(step(), Journal{});
}

// --- 2D --------------------------------------------------------------------------

struct Physics2DQueries : ::testing::Test {
  // For the 2D collider types, which share sortingOrder; returns the new collider so that a test
  // can go on to size it.
  template <class T>
  T& add(const std::string& name, glm::vec3 position, int order = 0) {
    GameObject& g = world.createObject(name);
    g.transform().setPosition(position);
    T& c = g.addComponent<T>();
    c.sortingOrder = order;
    return c;
  }
  // Gives the name of the topmost collider at the point, or an empty string where there is none.
  std::string at(glm::vec2 p) {
    Collider2D* c = physics.overlapPoint(p);
    return c ? c->gameObject().name() : "";
  }

  World world;
  Physics2D& physics = world.service<Physics2D>();
};

TEST_F(Physics2DQueries, TopmostBySortingOrderThenNearerZ) {
  add<BoxCollider2D>("back", {0, 0, 5}, 0);
  // Both boxes hold x 0.1 with equal sorting order, so z decides, and the smaller one is on top.
  add<BoxCollider2D>("front", {0.2f, 0, 1}, 0);
  EXPECT_EQ(at({0.1f, 0}), "front");
  // Farther away in z, but a higher sorting order is compared first and wins.
  auto& raised = add<CircleCollider2D>("raised", {0, 0, 9}, 3);
  EXPECT_EQ(at({0.1f, 0}), "raised");
  raised.setEnabled(false);
  EXPECT_EQ(at({0.1f, 0}), "front");
  // The front box begins at 0.2 - 0.5 = -0.3, so at -0.45 only the back one is left.
  EXPECT_EQ(at({-0.45f, 0}), "back");
  EXPECT_EQ(at({3, 3}), "");
}

struct PointCase {
  std::string name;
  // In world units, after the polygon's scale and position.
  glm::vec2 point;
  bool inside;
};
void PrintTo(const PointCase& c, std::ostream* os) { *os << c.name; }

class ConcavePolygon2D : public ::testing::TestWithParam<PointCase> {};

TEST_P(ConcavePolygon2D, HoldsOnlyPointsInsideTheOutline) {
  World world;
  GameObject& g = world.createObject("prop");
  g.transform().setPosition({10, 0, 0});
  // Outline points land at x 10 + 2x and y 2y, so world (13.5, 3.5) is local (1.75, 1.75), inside
  // the polygon's bounding box but in the notch.
  g.transform().setLocalScale({2, 2, 1});
  // An L: the notch at the top right is outside.
  g.addComponent<PolygonCollider2D>().points = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
  EXPECT_EQ(world.service<Physics2D>().overlapPoint(GetParam().point) != nullptr, GetParam().inside);
}

// BeyondTheScaledEdge is local x 2.1, just past the edge at 2; LeftOfIt is local x -0.25.
INSTANTIATE_TEST_SUITE_P(Cases, ConcavePolygon2D,
                         ::testing::Values(PointCase{"LowerArm", {13.5f, 0.5f}, true},
                                           PointCase{"UpperArm", {10.5f, 3.5f}, true},
                                           PointCase{"Notch", {13.5f, 3.5f}, false},
                                           PointCase{"LeftOfIt", {9.5f, 1.f}, false},
                                           PointCase{"BeyondTheScaledEdge", {14.2f, 0.5f}, false}),
                         [](const auto& info) { return info.param.name; });

TEST_F(Physics2DQueries, TurnedAndScaledShapes) {
  auto& b = add<BoxCollider2D>("diamond", {0, 0, 0});
  b.transform().setEulerAngles({0, 0, 45});
  // Turned by 45 degrees, the square holds the points where |x| + |y| is at most sqrt(2), about
  // 1.414: 1.3 is inside, 0.8 + 0.8 = 1.6 is not.
  b.size = {2, 2};
  EXPECT_EQ(at({1.3f, 0}), "diamond");  // the corner reaches sqrt(2)
  EXPECT_EQ(at({0.8f, 0.8f}), "");
  auto& c = add<CircleCollider2D>("circle", {5, 0, 0});
  // The larger scale, 3, sizes the radius, 0.5 * 3 = 1.5, and the offset is scaled along y as
  // well, so the circle spans y 1.5 to 4.5.
  c.transform().setLocalScale({1, 3, 1});
  c.offset = {0, 1};
  EXPECT_EQ(at({5, 2.4f}), "circle");  // centre at y 3, radius 1.5
  EXPECT_EQ(at({5, 1.4f}), "");
}

TEST_F(Physics2DQueries, PolygonBoundsGiveTheHeightAboveItsBottom) {
  auto& p = add<PolygonCollider2D>("prop", {4, 3, 2});
  p.points = {{-1, -0.5f}, {1, -0.5f}, {0, 2}};
  // The position is added to the outline: x 4 - 1 to 4 + 1 and y 3 - 0.5 to 3 + 2, with no depth
  // in z.
  const Bounds b = p.bounds();
  EXPECT_NEAR(glm::distance(b.min(), glm::vec3(3, 2.5f, 2)), 0.f, 1e-5f);
  EXPECT_NEAR(glm::distance(b.max(), glm::vec3(5, 5, 2)), 0.f, 1e-5f);
  // The bottom is the centre less the extent, 3.75 - 1.25 = 2.5, and the object's origin at y 3
  // lies 0.5 above it.
  EXPECT_NEAR(p.transform().position().y - b.center.y + b.extents.y, 0.5f, 1e-5f);
}

TEST_F(Physics2DQueries, RaycastFindsTheNearestOutlineAlongTheRay) {
  // Created first, so the nearer circle cannot win through the order of creation.
  add<BoxCollider2D>("far", {6, 0, 0});
  add<CircleCollider2D>("near", {3, 0, 0}).radius = 0.3f;
  // The direction has length 2, but distances stay in world units: 3 - 0.3 = 2.7.
  RaycastHit2D hit = physics.raycast2D({0, 0}, {2, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider->gameObject().name(), "near");
  EXPECT_NEAR(hit.distance, 2.7f, 1e-5f);
  EXPECT_NEAR(glm::distance(hit.point, glm::vec2(2.7f, 0)), 0.f, 1e-5f);
  EXPECT_NEAR(glm::distance(hit.normal, glm::vec2(-1, 0)), 0.f, 1e-5f);

  // A limit of 2 ends short of the circle at 2.7.
  hit = physics.raycast2D({0, 0}, {1, 0}, 2.f);
  EXPECT_FALSE(hit);
  // 0.45 is above the circle's radius of 0.3 but within the box's half height of 0.5, so the box
  // is met at 6 - 0.5 = 5.5.
  hit = physics.raycast2D({0, 0.45f}, {1, 0});  // passes over the circle
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider->gameObject().name(), "far");
  EXPECT_NEAR(hit.distance, 5.5f, 1e-5f);
  // Unlike the 3D raycast, one that starts inside a shape does hit it, at distance 0.
  hit = physics.raycast2D({6, 0}, {1, 0});  // starts inside
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider->gameObject().name(), "far");
  EXPECT_EQ(hit.distance, 0.f);
}

TEST_F(Physics2DQueries, ZeroDirectionAsksForTheTopmostAtThePoint) {
  add<BoxCollider2D>("low", {0, 0, 0}, 1);
  add<BoxCollider2D>("high", {0, 0, 0}, 2);
  // With no direction this becomes a point query, so the sorting order decides, as in
  // overlapPoint.
  const RaycastHit2D hit = physics.raycast2D({0.1f, 0.1f}, {0, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider->gameObject().name(), "high");
  EXPECT_FALSE(physics.raycast2D({4, 4}, {0, 0}));
}

TEST_F(Physics2DQueries, BadOutlinesAreLoggedOnceAndHoldNothing) {
  LogCapture log;
  auto& p = add<PolygonCollider2D>("line", {0, 0, 0});
  // Two points enclose no area, so nothing is held; the second query must not log again.
  p.points = {{0, 0}, {1, 1}};
  EXPECT_EQ(at({0.5f, 0.5f}), "");
  EXPECT_EQ(at({0.5f, 0.5f}), "");
  EXPECT_EQ(log.lines().size(), 1u);
  // The third point makes a triangle below the diagonal, and (0.7, 0.5) lies in it: the outline is
  // read again after a change, not written off for good.
  p.points.push_back({1, 0});
  EXPECT_EQ(at({0.7f, 0.5f}), "line");
}

}  // namespace
}  // namespace engine
