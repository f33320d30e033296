// A character walking a fixture room: stand points by character, the
// arrival callback, the route check's time-out and the turn.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/transform.h"
#include "home/home_fixture.h"
#include "story/third_person_character.h"

namespace {

// The place in the helper list depends on the character: 1 and 6 take index 0, 3 takes 1, 4 takes
// 2, and 2 takes 2 or 1 by the revera flag. A list too short for that index gives nullopt instead
// of a nearer point, so character 3 with one helper has no place.
TEST(StandPoints, EachCharacterHasItsPlaceAndAShortListGivesNone) {
  struct Case {
    int npc;
    bool revera;
    std::size_t count;
    std::optional<std::size_t> index;
  };
  for (const Case& c : std::vector<Case>{{1, false, 1, 0},
                                         {6, false, 1, 0},
                                         {1, false, 0, std::nullopt},
                                         {3, false, 2, 1},
                                         {3, false, 1, std::nullopt},
                                         {2, true, 3, 2},
                                         {2, false, 2, 1},
                                         {2, true, 2, std::nullopt},
                                         {4, false, 3, 2},
                                         {5, false, 2, std::nullopt}})
    EXPECT_EQ(ThirdPersonCharacter::standPointIndex(c.npc, c.revera, c.count), c.index) << c.npc << " " << c.count;
}

TEST(Turning, ASidewaysMoveTurnsAQuarterAndNoMoveNone) {
  EXPECT_FLOAT_EQ(ThirdPersonCharacter::turnFrom({1.f, 0.f, 0.f}), static_cast<float>(M_PI / 2));
  EXPECT_FLOAT_EQ(ThirdPersonCharacter::turnFrom({-1.f, 0.f, 0.f}), static_cast<float>(-M_PI / 2));
  EXPECT_FLOAT_EQ(ThirdPersonCharacter::turnFrom({0.f, 0.f, -1.f}), static_cast<float>(M_PI));
  // A zero move has no direction. The result must be a plain 0, since a NaN would fail this
  // comparison too.
  EXPECT_FLOAT_EQ(ThirdPersonCharacter::turnFrom({0.f, 0.f, 0.f}), 0.f);
}

// The prop fills x 3 to 7 and z 2 to 6 of a 10 by 8 floor, so a walk from (1, 4) to (9, 4) has to
// go round it.
class Walker : public ::testing::Test {
 protected:
  void SetUp() override {
    floor.setOutline({{0.f, 0.f}, {10.f, 0.f}, {10.f, 8.f}, {0.f, 8.f}});
    floor.addObstacle({3.f, 2.f}, {7.f, 6.f});
    engine::GameObject& g = home.game.world().createObject("Revera");
    g.transform().setPosition({1.f, 0.f, 4.f});
    walker = &g.addComponent<ThirdPersonCharacter>();
    // Number 3 picks helper index 1, which is why the walk below ends at (9, 4) and a one-entry
    // list is refused.
    walker->npcID = 3;
    walker->setFloor(&floor);
  }
  home_test::HomeWorld home;
  engine::NavFloor floor;
  // Points at the component held by the world's object; the fixture doesn't own it.
  ThirdPersonCharacter* walker = nullptr;
};

TEST_F(Walker, APropWalkEndsAtTheStandPointAndCallsBackOnce) {
  int arrived = 0;
  const std::vector<glm::vec3> helpers = {{8.f, 0.f, 1.f}, {9.f, 0.f, 4.f}};
  ASSERT_TRUE(walker->SetTarget(helpers, false, {19.f, 0.f, 4.f}));
  walker->OnCompleteDestinationReached([&] { ++arrived; });
  // The assert ends the test if nothing arrives, so the position checks below don't read a walker
  // still on its way.
  ASSERT_GT(home.game.runUntil([&] { return arrived > 0; }, 15.f), 0);
  EXPECT_NEAR(walker->gameObject().transform().position().x, 9.f, 1e-3f);
  EXPECT_NEAR(walker->gameObject().transform().position().z, 4.f, 1e-3f);
  EXPECT_FALSE(walker->IsCharacterWalking());
  // Another second of running would expose a callback that fires again while the walker stands at
  // its goal.
  home.game.runSeconds(1.f);
  EXPECT_EQ(arrived, 1);
  // A list without Revera's place: no walk, and the caller knows it.
  EXPECT_EQ(walker->SetTarget(std::vector<glm::vec3>{{8.f, 0.f, 1.f}}, false, {}), nullptr);
  EXPECT_EQ(walker->SetTarget(glm::vec3(5.f, 0.f, 4.f), {}), nullptr);  // inside the prop
}

TEST_F(Walker, AWalkThatCannotEndStillReportsAfterTheTimeOut) {
  int arrived = 0;
  ASSERT_TRUE(walker->SetTarget(glm::vec3(9.f, 0.f, 4.f), {}));
  walker->OnCompleteDestinationReached([&] { ++arrived; });
  walker->myAgent.Stop();  // held where it stands, its path kept
  // The two runs straddle the limit: one second short of it nothing may be reported, one second
  // past it the callback must have run.
  home.game.runSeconds(ThirdPersonCharacter::kRouteTimeout - 1.f);
  EXPECT_EQ(arrived, 0);
  home.game.runSeconds(2.f);
  EXPECT_EQ(arrived, 1);
  // Stop() kept the path, so it is the time-out that clears it.
  EXPECT_FALSE(walker->myAgent.hasPath());
}

TEST_F(Walker, ASecondCallbackReplacesTheFirstAndHidingDropsIt) {
  int first = 0, second = 0;
  ASSERT_TRUE(walker->SetTarget(glm::vec3(1.f, 0.f, 7.f), {}));
  walker->OnCompleteDestinationReached([&] { ++first; });
  walker->OnCompleteDestinationReached([&] { ++second; });
  home.game.runSeconds(5.f);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  ASSERT_TRUE(walker->SetTarget(glm::vec3(1.f, 0.f, 1.f), {}));
  walker->OnCompleteDestinationReached([&] { ++second; });
  // Going inactive drops the waiting callback, and coming back must not restore it: the count
  // stays at the 1 from the first walk.
  walker->gameObject().setActive(false);
  walker->gameObject().setActive(true);
  home.game.runSeconds(8.f);
  EXPECT_EQ(second, 1);
}

}  // namespace
