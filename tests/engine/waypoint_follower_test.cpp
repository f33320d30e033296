// The way-point follower: constant speed on game time, one event per point,
// stop and rewind, points that move, a list replaced inside an event, locks.
#include "engine/waypoint_follower.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/engine.h"

using namespace engine;

namespace {

// An eighth of a second is exact in binary, so summed steps carry no rounding of their own and a
// run ends on the tick the arithmetic predicts.
constexpr float kStep = 0.125f;

class FollowerFixture : public testing::Test {
 protected:
  // Members are built in the order declared: the world has to come first, because the two
  // references below point at what it creates.
  World w;
  GameObject& body = w.createObject("body");
  WaypointFollower& f = body.addComponent<WaypointFollower>();
  std::vector<int> reached;

  GameObject& point(glm::vec3 at, GameObject* parent = nullptr) {
    GameObject& p = w.createObject("p", parent);
    p.transform().setPosition(at);
    return p;
  }
  void listen() {
    f.setOnPointReached([this](int i) { reached.push_back(i); });
  }
  // Turns seconds into whole ticks, rounding to the nearest: 0.25 s gives 2 ticks and 2.5 s gives
  // 20. The half keeps a quotient just under a whole number from losing a tick.
  void run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kStep + 0.5f); ++i) w.tick(kStep);
  }
  glm::vec3 at() const { return body.transform().position(); }
};

TEST_F(FollowerFixture, MovesAtItsSpeedAndRaisesOneEventPerPointInOrder) {
  f.setPoints({&point({0, 0, 0}), &point({0, 1, 0}), &point({0, 1, 2})});
  f.setSpeed(2.f);
  listen();
  f.play();
  run(0.25f);  // first point is where the body stands: reached at once
  EXPECT_EQ(reached, std::vector<int>{0});
  // Two ticks of 0.25 units each: reaching the first point at zero distance uses up none of the
  // movement.
  EXPECT_NEAR(at().y, 0.5f, 1e-5f);
  run(0.25f);
  EXPECT_EQ(reached, (std::vector<int>{0, 1}));
  // The last leg is 2 units long, which at speed 2 takes exactly this one second.
  run(1.f);
  EXPECT_EQ(reached, (std::vector<int>{0, 1, 2}));
  EXPECT_NEAR(glm::distance(at(), glm::vec3(0, 1, 2)), 0.f, 1e-5f);
  EXPECT_FALSE(f.running());
  run(1.f);  // nothing more once the list is done
  EXPECT_EQ(reached.size(), 3u);
}

TEST_F(FollowerFixture, ALongFrameCarriesTheRestOfItsDistancePastSeveralPoints) {
  f.setPoints({&point({1, 0, 0}), &point({2, 0, 0}), &point({3, 0, 0})});
  f.setSpeed(20.f);  // 2.5 units in one 0.125 s frame
  listen();
  f.play();
  w.tick(kStep);
  // Of the 2.5 units, one goes to each of the first two points and the remaining 0.5 towards the
  // third, whose event must not be raised yet.
  EXPECT_EQ(reached, (std::vector<int>{0, 1}));
  EXPECT_NEAR(at().x, 2.5f, 1e-5f);
}

TEST_F(FollowerFixture, StopHoldsAndRewindHeadsBackToTheFirstPoint) {
  f.setPoints({&point({0, 0, 0}), &point({0, 2, 0})});
  f.setSpeed(1.f);
  listen();
  f.play();
  run(0.5f);
  f.stop();
  const glm::vec3 held = at();
  run(1.f);
  // Compared without tolerance, since a stopped follower must leave the position untouched.
  EXPECT_EQ(at(), held);
  f.rewind();
  f.play();
  // The body stands at y 0.5, so the way back takes all four ticks and raises the event for point
  // 0 a second time.
  run(0.5f);  // back down to the first point, then up again
  EXPECT_EQ(reached, (std::vector<int>{0, 0}));
  EXPECT_NEAR(at().y, 0.f, 1e-5f);
}

TEST_F(FollowerFixture, AStopInsideAnEventEndsTheMoveAtThatPoint) {
  f.setPoints({&point({0, 0, 0}), &point({0, 1, 0}), &point({0, 2, 0})});
  // One tick covers 12.5 units, far beyond the last point at y 2, so only the stop in the event
  // can keep the body at y 1.
  f.setSpeed(100.f);
  f.setOnPointReached([this](int i) {
    reached.push_back(i);
    if (i == 1) f.stop();
  });
  f.play();
  w.tick(kStep);
  EXPECT_EQ(reached, (std::vector<int>{0, 1}));
  EXPECT_NEAR(at().y, 1.f, 1e-5f);
}

TEST_F(FollowerFixture, AListReplacedInsideAnEventStartsFresh) {
  GameObject& far = point({5, 0, 0});
  f.setPoints({&point({0, 0, 0}), &point({1, 0, 0})});
  f.setSpeed(100.f);
  f.setOnPointReached([&](int i) {
    reached.push_back(i);
    // Replaces the list on the first event only; otherwise reaching the new point would set the
    // list again.
    if (reached.size() == 1) f.setPoints({&far});
  });
  f.play();
  w.tick(kStep);
  // The distance left over from this tick is not spent on the new list.
  EXPECT_EQ(reached, std::vector<int>{0});
  EXPECT_FALSE(f.running());  // a replaced list waits for play()
  f.play();
  w.tick(kStep);
  // The second 0 is the index of the far point, as numbering restarts with the new list.
  EXPECT_EQ(reached, (std::vector<int>{0, 0}));
  EXPECT_NEAR(at().x, 5.f, 1e-5f);
}

TEST_F(FollowerFixture, PointsAreReadWhereTheyAreNowAndDestroyedOnesArePassed) {
  GameObject& holder = w.createObject("holder");
  GameObject& moving = point({0, 1, 0}, &holder);
  GameObject& gone = point({9, 9, 9});
  f.setPoints({&gone, &moving});
  f.setSpeed(1.f);
  listen();
  w.destroy(&gone);
  // Nothing is playing yet, so this tick does not move the body.
  w.tick(kStep);
  holder.transform().setPosition({0, 1, 0});  // the point is now at y 2
  f.play();
  run(2.5f);
  // The surviving point reports its place in the list as given; the destroyed one keeps index 0
  // but raises no event.
  EXPECT_EQ(reached, std::vector<int>{1});
  EXPECT_NEAR(at().y, 2.f, 1e-5f);
}

TEST_F(FollowerFixture, TurnsToItsHeadingUnlessTheAxesAreLocked) {
  struct Case {
    bool lockXY;
    float expectedYaw;
  };
  // Both cases share one body, so its pose is reset each time; otherwise the 90 degrees of the
  // first would still be there in the locked one.
  for (Case c : {Case{false, 90.f}, Case{true, 0.f}}) {
    body.transform().setPosition({0, 0, 0});
    body.transform().setEulerAngles({0, 0, 0});
    f.lockRotation(c.lockXY, c.lockXY, false);
    f.setPoints({&point({3, 0, 0})});
    f.setSpeed(1.f);
    f.play();
    // The point is 3 units off, so the body is still under way when its yaw is read; heading along
    // +X from a +Z forward is a yaw of 90.
    run(0.5f);
    EXPECT_NEAR(body.transform().eulerAngles().y, c.expectedYaw, 1e-3f) << "locked " << c.lockXY;
  }
}

TEST_F(FollowerFixture, TheSameTicksGiveTheSamePositions) {
  // Each call builds its own world, so nothing carries over from one trace to the next.
  auto trace = [this] {
    World other;
    GameObject& b = other.createObject("b");
    auto& fol = b.addComponent<WaypointFollower>();
    GameObject& p1 = other.createObject("p1");
    p1.transform().setPosition({1.3f, 0.7f, 0});
    GameObject& p2 = other.createObject("p2");
    p2.transform().setPosition({-2.1f, 1.9f, 0.4f});
    fol.setPoints({&p1, &p2});
    fol.setSpeed(1.7f);
    fol.play();
    std::vector<glm::vec3> out;
    for (int i = 0; i < 40; ++i) {
      other.tick(1.f / 60.f);
      out.push_back(b.transform().position());
    }
    return out;
  };
  // Exact equality: even the rounding of a 1/60 s step has to repeat bit for bit.
  EXPECT_EQ(trace(), trace());
}

}  // namespace
