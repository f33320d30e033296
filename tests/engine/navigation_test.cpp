// Walking a fixture room: a 10 x 8 floor with a sofa in the middle and a
// table by the wall; agents reach props around them and stop.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/navigation.h"

namespace {

using engine::NavAgent;
using engine::NavFloor;

class Room : public ::testing::Test {
 protected:
  void SetUp() override {
    floor.setOutline({{0.f, 0.f}, {10.f, 0.f}, {10.f, 8.f}, {0.f, 8.f}});
    floor.addObstacle({3.f, 2.f}, {7.f, 6.f});  // the sofa
    floor.addObstacle({8.5f, 0.f}, {10.f, 1.5f});  // the table, against two walls
    agent.setFloor(&floor);
  }
  /// Walks until the path ends, at most `seconds`; the seconds it took.
  float walk(float seconds = 30.f) {
    float t = 0.f;
    for (; agent.hasPath() && t < seconds; t += kStep) {
      agent.tick(kStep);
      EXPECT_TRUE(floor.walkable({agent.position().x, agent.position().z})) << t;
    }
    return t;
  }
  static constexpr float kStep = 1.f / 60.f;
  NavFloor floor;
  NavAgent agent;
};

TEST_F(Room, AgentsReachPropsAroundObstaclesAndStop) {
  struct Case {
    glm::vec3 from, to;
    std::size_t corners;  ///< at least, the destination included
  };
  for (const Case& c : std::vector<Case>{
           {{1.f, 0.f, 1.f}, {2.f, 0.f, 7.f}, 1},   // in sight
           {{1.f, 0.f, 4.f}, {9.f, 0.f, 4.f}, 3},   // behind the sofa
           {{5.f, 0.f, 1.f}, {5.f, 0.f, 7.f}, 3},   // across it
           {{1.f, 0.f, 1.f}, {9.5f, 0.f, 2.f}, 1},  // beside the table
       }) {
    SCOPED_TRACE(testing::Message() << c.to.x << "," << c.to.z);
    agent.warp(c.from);
    ASSERT_TRUE(agent.SetDestination(c.to));
    EXPECT_GE(agent.corners().size(), c.corners);
    const float planned = agent.remainingDistance();
    EXPECT_GE(planned + 1e-4f, glm::distance(c.from, c.to));
    EXPECT_GT(glm::length(agent.desiredVelocity()), 0.f);
    const float took = walk();
    EXPECT_FALSE(agent.hasPath());
    EXPECT_NEAR(glm::distance(agent.position(), c.to), 0.f, 1e-3f);
    EXPECT_NEAR(took, planned / agent.speed, 2 * kStep);
    EXPECT_EQ(agent.desiredVelocity(), glm::vec3(0.f));
  }
}

TEST_F(Room, PlacesThatCannotBeReachedGiveNoPath) {
  agent.warp({1.f, 0.f, 1.f});
  for (const glm::vec3 to : {glm::vec3(5.f, 0.f, 4.f), glm::vec3(12.f, 0.f, 4.f), glm::vec3(9.f, 0.f, 0.5f)}) {
    EXPECT_FALSE(agent.SetDestination(to));
    EXPECT_FALSE(agent.hasPath());
    EXPECT_EQ(agent.remainingDistance(), 0.f);
  }
  // A room walled in two by a long prop.
  floor.addObstacle({0.f, 6.5f}, {10.f, 7.f});
  EXPECT_FALSE(agent.SetDestination({1.f, 0.f, 7.5f}));
}

TEST_F(Room, StoppingDistanceStopAndResetPath) {
  agent.warp({1.f, 0.f, 1.f});
  agent.stoppingDistance = 0.5f;
  ASSERT_TRUE(agent.SetDestination({1.f, 0.f, 7.f}));
  walk();
  EXPECT_NEAR(agent.position().z, 6.5f, 1e-3f);

  agent.stoppingDistance = 0.f;
  ASSERT_TRUE(agent.SetDestination({9.f, 0.f, 7.f}));
  agent.tick(0.5f);
  agent.Stop();
  const glm::vec3 at = agent.position();
  agent.tick(1.f);
  EXPECT_EQ(agent.position(), at);
  EXPECT_EQ(agent.desiredVelocity(), glm::vec3(0.f));
  EXPECT_TRUE(agent.hasPath());
  agent.resume();
  agent.ResetPath();
  agent.tick(1.f);
  EXPECT_EQ(agent.position(), at);
  EXPECT_FALSE(agent.hasPath());
}

TEST_F(Room, TheSameQueryGivesTheSameCorners) {
  const auto a = floor.findPath({1.f, 4.f}, {9.f, 4.f}, 0.25f);
  const auto b = floor.findPath({1.f, 4.f}, {9.f, 4.f}, 0.25f);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(*a, *b);
}

}  // namespace
