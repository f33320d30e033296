// A lesson's level readies in its first frame what its steps fill later: the
// 3D hand's paw trails wait hidden under it and are the ones it lays, and its
// first step and lays make no heap block.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "hud/game_huds.h"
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

// The first lesson's hand sweeps between the HUD's drag marks as the lesson asks
// for a drag of the tower; the sweep, asked twice, makes no heap block.
TEST(LessonHand, ItsDragSweepRunsBetweenTheMarksAndMakesNoHeapBlock) {
  TutorialLevel lesson(1);
  ASSERT_TRUE(lesson.started());
  GameTutorial* tutorial = lesson.tutorial();
  GameHuds* huds = GameHuds::current();
  ASSERT_NE(huds, nullptr);
  engine::GameObject* hand = tutorial->hand.get();
  ASSERT_NE(hand, nullptr);
  const glm::vec3 left = huds->dragLeft->transform().position();
  const glm::vec3 right = huds->dragRight->transform().position();
  for (int ask = 0; ask < 2; ++ask) {
    int shown = 0;
    float offLine = 0.f;
    counting_allocator::begin();
    tutorial->markDragTowerCoroutine(0.1f);
    for (int frame = 0; frame < 300; ++frame) {
      lesson.tick();
      if (frame < 12 || !hand->activeSelf()) continue;  // the sweep starts after 0.1 s
      ++shown;
      // Its distance from the segment between the marks.
      const glm::vec3 span = right - left;
      const float len2 = glm::dot(span, span);
      const float along = len2 > 0.f ? std::clamp(glm::dot(hand->transform().position() - left, span) / len2, 0.f, 1.f) : 0.f;
      offLine = std::max(offLine, glm::length(hand->transform().position() - (left + along * span)));
    }
    const long long blocks = counting_allocator::end();
    EXPECT_EQ(blocks, 0) << "ask " << ask;
    EXPECT_GT(shown, 250) << "the hand shows the sweep, ask " << ask;
    EXPECT_LT(offLine, 1e-3f) << "between the marks, ask " << ask;
    EXPECT_TRUE(tutorial->helpDrag);
  }
}

// A new player's lesson gives its power-up by writing a stock key the store has
// never held: the frame that writes it makes no heap block, and the gift is in
// the file as it is written and after the store is opened again.
TEST(LessonGift, ANewPlayersGiftIsStoredAtOnceAndItsFrameMakesNoHeapBlock) {
  {
    TutorialLevel before(3);
    before.tick(60 * 12);
  }
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("lesson_gift_" + std::to_string(::getpid()) + ".db");
  std::filesystem::remove(file);
  const std::array<const char*, 5> stocks{"BlockPowerUp", "RowPowerUp", "ColPowerUp", "AreaPowerUp", "ColorPowerUp"};
  const auto given = [&](const engine::PreferenceStore& store) -> const char* {
    for (const char* key : stocks)
      if (store.hasKey(key)) return key;
    return nullptr;
  };
  {
    scenes_test::GameWorld game;
    ASSERT_TRUE(game.store.open(file));
    engine::random().seed(10);
    game.store.setInt("maxLevelPP", 10);  // the level whose lesson gives its power-up
    game.load("Conquer1");
    game.world->tick(scenes_test::kStep);
    ASSERT_EQ(given(game.store), nullptr) << "a new player holds no stock";
    long long blocks = -1;
    for (int frame = 0; frame < 60 * 30 && !given(game.store); ++frame) {
      counting_allocator::begin();
      game.world->tick(scenes_test::kStep);
      blocks = counting_allocator::end();
    }
    const char* key = given(game.store);
    ASSERT_NE(key, nullptr) << "the lesson gave its power-up";
    EXPECT_EQ(blocks, 0) << "the frame that gave " << key << ", frame " << game.world->frameCount();
    EXPECT_EQ(game.store.getInt(key), 1);
    engine::PreferenceStore reader(file);
    EXPECT_EQ(reader.getInt(key), 1) << "in the file while the game runs";
    EXPECT_EQ(given(reader), key);
  }
  {
    engine::PreferenceStore reopened(file);
    const char* key = given(reopened);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(reopened.getInt(key), 1);
  }
  std::filesystem::remove(file);
  std::filesystem::remove(file.string() + "-wal");
  std::filesystem::remove(file.string() + "-shm");
}

}  // namespace
