// A lesson's level readies in its first frame what its steps fill later: the
// 3D hand's paw trails wait hidden under it and are the ones it lays, and its
// first step and lays make no heap block.
#include <vector>

#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "hud/counting_allocator.h"
#include "tutorial/attention.h"
#include "tutorial/level_tutorial_fixture.h"

namespace {

using tutorial_test::TutorialLevel;

std::vector<engine::GameObject*> trails(const engine::GameObject& hand, bool shown) {
  std::vector<engine::GameObject*> found;
  for (engine::GameObject* child : hand.children())
    if (child->getComponent<HintBehaviour>() && child->activeSelf() == shown) found.push_back(child);
  return found;
}

TEST(LessonHand, ItsTrailsAreMadeWithTheLevelAndItsFirstStepAndLaysMakeNoHeapBlock) {
  {
    // The routines' frame pool is the process's: a level played before has filled it.
    TutorialLevel before(3);
    before.tick(60 * 12);
  }
  TutorialLevel lesson(3);  // its first frame is run
  ASSERT_NE(lesson.tutorial(), nullptr);
  engine::GameObject* hand = lesson.tutorial()->hand3d.get();
  ASSERT_NE(hand, nullptr);
  const std::vector<engine::GameObject*> ready = trails(*hand, false);
  ASSERT_EQ(ready.size(), 2u) << "the hand keeps two trails";
  EXPECT_FALSE(hand->activeSelf());

  std::vector<engine::GameObject*> laid;
  laid.reserve(4);
  counting_allocator::begin();
  const bool twoLaid = lesson.runUntil(
      [&] {
        laid.clear();
        for (engine::GameObject* child : hand->children())
          if (child->activeSelf() && child->getComponent<HintBehaviour>() && laid.size() < laid.capacity())
            laid.push_back(child);
        return laid.size() == 2;
      },
      20.f);
  const long long blocks = counting_allocator::end();
  ASSERT_TRUE(twoLaid) << "the lesson's hand laid two trails";
  EXPECT_TRUE(lesson.shown(lesson.tutorial()->hand3d));
  for (engine::GameObject* t : laid)
    EXPECT_TRUE(t == ready[0] || t == ready[1]) << "a trail made in play";
  EXPECT_EQ(blocks, 0);
}

}  // namespace
