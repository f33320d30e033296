// The cell highlights by level and code, on a level scene's tower: the
// power-up choices (the last candidate holding one wins), the order inside an
// entry, enlargements put back by a later code, and the achievements a
// highlight call switches off.
#include <gtest/gtest.h>

#include <vector>

#include "engine/log.h"
#include "obstacles/win_condition.h"

#include "tutorial/level_tutorial_fixture.h"

namespace {

using tutorial_test::TutorialLevel;

struct Scale {
  glm::ivec2 cell;
  float scale;
};

struct Case {
  const char* name;
  int level;
  std::vector<int> codes;              ///< run in order
  std::vector<glm::ivec2> powerUps;    ///< power-up pieces placed first
  std::vector<Scale> scales;           ///< afterwards
  std::optional<glm::ivec2> hand;      ///< the 3D hand's cell afterwards
};

class CellHighlights : public ::testing::TestWithParam<Case> {};

TEST_P(CellHighlights, EnlargeResetAndPointAsTheEntrySays) {
  const Case& c = GetParam();
  TutorialLevel l(3);
  ASSERT_TRUE(l.started());
  GameTutorial* t = l.tutorial();
  t->cleanTutorialDefend();
  TowerControll* tower = l.tower();
  for (int r = 0; r < tower->ren; ++r)
    for (int col = 0; col < tower->col; ++col)
      if (Block* b = tower->blockAt(r, col)) b->resetScale();
  for (const glm::ivec2 p : c.powerUps) tower->addPup1(p.x, p.y, false);
  l.gc()->level = l.gc()->maxLevel = c.level;
  for (const int code : c.codes) t->tutorialDefend(code);
  for (const Scale& s : c.scales) {
    const Block* b = tower->blockAt(s.cell.x, s.cell.y);
    ASSERT_TRUE(b);
    EXPECT_FLOAT_EQ(b->transform().localScale().x, s.scale) << "(" << s.cell.x << ", " << s.cell.y << ")";
  }
  EXPECT_EQ(t->markedCell(), c.hand);
  EXPECT_FALSE(t->allowAchievements);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, CellHighlights,
    ::testing::Values(
        Case{"LastCandidateWins", 3, {2}, {{5, 1}, {5, 2}}, {{{5, 2}, 1.14f}, {{5, 1}, 1.f}}, glm::ivec2(5, 2)},
        Case{"HandStaysOnItsCell", 3, {5}, {{3, 0}}, {{{3, 0}, 1.14f}}, glm::ivec2(1, 0)},
        Case{"FallbackWithTheHandOnItsRow", 7, {2}, {}, {{{0, 0}, 1.14f}}, glm::ivec2(3, 0)},
        Case{"TheTakenColumnsRowFour", 5, {2}, {{6, 1}}, {{{6, 1}, 1.14f}}, glm::ivec2(4, 1)},
        Case{"OwnOrderEndsAtTheSmallerSize", 194, {2}, {}, {{{4, 1}, 1.1f}, {{5, 2}, 1.14f}, {{5, 22}, 1.14f}},
             glm::ivec2(3, 1)},
        Case{"ALaterCodePutsCellsBack", 48, {2, 3}, {}, {{{6, 0}, 1.f}, {{7, 0}, 1.f}}, glm::ivec2(6, 0)},
        Case{"BothSizesInOneEntry", 68, {1}, {}, {{{4, 23}, 1.1f}, {{4, 0}, 1.1f}, {{5, 23}, 1.14f}, {{5, 0}, 1.14f}},
             glm::ivec2(4, 23)},
        Case{"AnAbsentEntryDoesNothing", 184, {2}, {}, {{{2, 0}, 1.f}}, std::nullopt}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(CellHighlightsStop, AnEndedScriptOnlySwitchesAchievementsOff) {
  TutorialLevel l(8);  // no script: the first advance ends it
  GameTutorial* t = l.tutorial();
  ASSERT_TRUE(l.runUntil([&] { return t->disableTutorial; }, 20.f));
  EXPECT_TRUE(t->allowAchievements);
  l.gc()->maxLevel = l.gc()->level = 4;
  t->tutorialDefend(1);
  EXPECT_FALSE(t->allowAchievements);
  EXPECT_FLOAT_EQ(l.tower()->blockAt(4, 0)->transform().localScale().x, 1.f);
  EXPECT_FALSE(t->markedCell());
}

// The lesson of level 93 plants random boxes on two cells after the level's
// own pieces are placed: whatever the seed, those cells must be free for them.
TEST(CellHighlightsPlacement, TheRandomBoxLessonFindsItsCellsFreeOnEverySeed) {
  for (std::uint64_t seed = 1; seed <= 12; ++seed) {
    engine::LogCapture log;
    TutorialLevel l(93, engine::SystemLanguage::English, seed);
    ASSERT_TRUE(l.started()) << "seed " << seed;
    EXPECT_FALSE(log.contains("already holds a piece")) << "seed " << seed;
    for (const glm::ivec2 cell : {glm::ivec2(6, 0), glm::ivec2(6, 23)}) {
      const Block* b = l.tower()->blockAt(cell.x, cell.y);
      ASSERT_NE(b, nullptr);
      ASSERT_NE(b->winConditionInstance, nullptr) << "seed " << seed << " cell " << cell.x << "," << cell.y;
      EXPECT_EQ(b->winConditionInstance->typeCondition, WinCondition::conditionType::randObject) << "seed " << seed;
    }
  }
}

}  // namespace
