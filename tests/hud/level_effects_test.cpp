// What a level can show at once is at hand from its first frame: its
// obstacles' bursts and a colour piece's fireworks show without a heap block,
// look as a freshly made effect does, and a kind shown more often than kept at
// hand still shows every time.
#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "counting_allocator.h"
#include "engine/itween.h"
#include "engine/particles.h"
#include "engine/tween.h"
#include "touch_level.h"

namespace {

using touch_level::kFront;
using touch_level::TouchLevel;

/// Money boxes (template code 7, colour 1) on rows 1 and 3 of the columns given.
touch_level::Cells moneyBoxes(std::initializer_list<int> columns) {
  touch_level::Cells cells;
  for (int c : columns)
    for (int r : {1, 3}) cells.emplace_back(r, c, 71);
  return cells;
}

class LevelEffects : public TouchLevel {
 protected:
  /// The effects of `t` on screen: shown, with particles alive.
  int showing(VFXControll::TemplateRef t) const {
    int n = 0;
    const std::string name = t->name + "(Clone)";
    for (const engine::ParticleSystem* ps : world->findObjectsOfType<engine::ParticleSystem>())
      if (ps->gameObject().name() == name && ps->particleCount() > 0) ++n;
    return n;
  }
  /// Shows `t` at `count` places around the front of the tower, as a cell does.
  void show(VFXControll::TemplateRef t, int count) {
    for (int i = 0; i < count; ++i)
      vfx->InstantiateParticle(t, glm::vec3(0.1f * static_cast<float>(i), 1.f, 2.f), glm::vec3(0.f));
  }
  std::vector<Block*> boxes() const {
    std::vector<Block*> found;
    for (int r = 0; r < tower->blockGrid.rows(); ++r)
      for (int c = 0; c < tower->blockGrid.cols(); ++c)
        if (Block* b = at(r, c); b && b->winConditionInstance &&
                                 b->winConditionInstance->typeCondition == WinCondition::conditionType::moneyBox)
          found.push_back(b);
    return found;
  }
};

TEST_F(LevelEffects, EveryObstacleOfTheLayoutBurstingAtOnceMakesNoHeapBlock) {
  start(Gameplay::Defend, moneyBoxes({kFront - 3, kFront - 1, kFront + 1, kFront + 3}));
  const std::vector<Block*> all = boxes();
  ASSERT_EQ(all.size(), 8u);
  // Every box opens and goes in one frame, its bursts where the cell puts them.
  counting_allocator::begin();
  for (Block* b : all) {
    const glm::vec3 at = b->transform().position();
    LevelCellPresentation::instance().spawnEffect(*b->openEffectCue(), at, glm::vec3(0.f), nullptr);
    LevelCellPresentation::instance().spawnEffect(*b->destroyEffectCue(), at, glm::vec3(0.f), nullptr);
  }
  frames(2);
  EXPECT_EQ(counting_allocator::end(), 0);
  EXPECT_EQ(showing(vfx->particleOpenBox), 8);
  EXPECT_EQ(showing(vfx->VFX_InGame_ConcreteBlock_Destroy), 8);
}

TEST_F(LevelEffects, AColourPiecesFireworksMakeNoHeapBlockAndMoreThanAtHandStillShow) {
  start(Gameplay::Defend);
  // The most a colour piece has opened within one burst's time.
  counting_allocator::begin();
  show(vfx->particleFireWorkEnd, 18);
  frames(2);
  EXPECT_EQ(counting_allocator::end(), 0);
  EXPECT_EQ(showing(vfx->particleFireWorkEnd), 18);
  seconds(2.f);
  EXPECT_EQ(showing(vfx->particleFireWorkEnd), 0);
  // More than the level keeps at hand, twice: each showing shows all.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    show(vfx->particleFireWorkEnd, 40);
    frames(2);
    EXPECT_EQ(showing(vfx->particleFireWorkEnd), 40);
    seconds(2.f);
  }
}

// Two frames after a colour piece opens its colour's blocks, all of them break
// at once as the blocks above come down: the heaviest frame of a level.
TEST_F(LevelEffects, AColourPiecesBreaksAllAtOnceMakeNoObjectOrHeapBlock) {
  start(Gameplay::Defend);
  const std::size_t objects = world->objectCount();
  counting_allocator::begin();
  show(vfx->VFX_InGame_Block_Break, 64);
  frames(2);
  EXPECT_EQ(counting_allocator::end(), 0);
  EXPECT_EQ(world->objectCount(), objects) << "a break was made in the move";
  EXPECT_EQ(showing(vfx->VFX_InGame_Block_Break), 64);
  seconds(1.f);
  EXPECT_EQ(showing(vfx->VFX_InGame_Block_Break), 0);
}

TEST_F(LevelEffects, EveryBlockFallingAtOnceBesideTheFlightsMakesNoHeapBlock) {
  start(Gameplay::Defend);
  std::vector<Block*> all;
  for (int r = 0; r < tower->blockGrid.rows(); ++r)
    for (int c = 0; c < tower->blockGrid.cols(); ++c)
      if (Block* b = at(r, c)) all.push_back(b);
  ASSERT_GT(all.size(), 128u);
  std::vector<float> from;
  for (Block* b : all) from.push_back(b->transform().position().y);
  counting_allocator::begin();
  for (Block* b : all) engine::tweens(*world).doMoveY(b->transform(), b->transform().position().y - 0.5f, 0.3f);
  for (int i = 0; i < 30; ++i) engine::tweens(*world).doMoveY(vfx->transform(), 1.f, 0.3f);
  seconds(0.5f);
  EXPECT_EQ(counting_allocator::end(), 0);
  for (std::size_t i = 0; i < all.size(); ++i)
    EXPECT_NEAR(all[i]->transform().position().y, from[i] - 0.5f, 1e-4f) << "block " << i << " did not fall";
}

// A colour piece or a blast opens many blocks in one frame: each starts its
// opening, its props and its count-down to leaving without a heap block.
TEST_F(LevelEffects, EveryBlockOfTheTowerOpeningAtOnceMakesNoHeapBlock) {
  start(Gameplay::Defend);
  std::vector<Block*> all;
  for (int r = 0; r < tower->blockGrid.rows(); ++r)
    for (int c = 0; c < tower->blockGrid.cols(); ++c)
      if (Block* b = at(r, c); b && b->gameObject().activeInHierarchy() && !b->open && !b->winConditionInstance)
        all.push_back(b);
  ASSERT_GT(all.size(), 128u);
  counting_allocator::begin();
  for (Block* b : all) b->OpenCloseDelayed(0, 0);
  frames(2);
  EXPECT_EQ(counting_allocator::end(), 0);
  for (std::size_t i = 0; i < all.size(); ++i) EXPECT_TRUE(all[i]->open) << "block " << i << " did not open";
}

// A column emptied under the whole tower, or a rise, moves every block at once:
// each starts its move row by row without a heap block.
class LevelMoves : public LevelEffects, public ::testing::WithParamInterface<int> {};

TEST_P(LevelMoves, EveryBlockOfTheTowerMovingARowAtOnceMakesNoHeapBlock) {
  const int rows = GetParam();  // down a row, or up one
  start(Gameplay::Defend);
  std::vector<Block*> all;
  std::vector<float> from;
  for (int r = 0; r < tower->blockGrid.rows(); ++r)
    for (int c = 0; c < tower->blockGrid.cols(); ++c)
      if (Block* b = at(r, c); b && b != tower->emptyMarker() && b->gameObject().activeInHierarchy()) {
        all.push_back(b);
        from.push_back(b->transform().position().y);
      }
  ASSERT_GT(all.size(), 128u);
  counting_allocator::begin();
  for (Block* b : all) {
    b->rowsToGetDown = rows;
    if (rows > 0)
      b->getDown();
    else
      b->getUp();
  }
  frames(2);
  EXPECT_EQ(counting_allocator::end(), 0);
  for (std::size_t i = 0; i < all.size(); ++i)
    EXPECT_LT(static_cast<float>(rows) * (all[i]->transform().position().y - from[i]), -1e-4f)
        << "block " << i << " did not move";
}

INSTANTIATE_TEST_SUITE_P(Tower, LevelMoves, ::testing::Values(1, -1),
                         [](const ::testing::TestParamInfo<int>& i) { return i.param > 0 ? "Down" : "Up"; });

// Combo labels, the lessons' beats and the interface move through the
// argument-table tweens: as many as a level runs at once make no heap block.
TEST_F(LevelEffects, TheLevelsTableTweensAtOnceMakeNoHeapBlockAndEachArrives) {
  start(Gameplay::Defend);
  std::vector<Block*> some;
  for (int r = 0; r < tower->blockGrid.rows() && some.size() < 64; ++r)
    for (int c = 0; c < tower->blockGrid.cols() && some.size() < 64; ++c)
      if (Block* b = at(r, c)) some.push_back(b);
  ASSERT_EQ(some.size(), 64u);
  std::vector<glm::vec3> to;
  for (Block* b : some) to.push_back(b->transform().position() + glm::vec3(0.f, 0.5f, 0.f));
  counting_allocator::begin();
  for (std::size_t i = 0; i < some.size(); ++i) {
    engine::ITween::Args move;
    move.position = to[i];
    move.time = 0.3f;
    engine::ITween::moveTo(some[i]->gameObject(), move);
  }
  seconds(0.5f);
  EXPECT_EQ(counting_allocator::end(), 0);
  for (std::size_t i = 0; i < some.size(); ++i)
    EXPECT_NEAR(glm::distance(some[i]->transform().position(), to[i]), 0.f, 1e-4f) << "block " << i << " did not arrive";
}

TEST_F(LevelEffects, AnEffectMadeWithTheLevelBurstsFrameByFrameAsAFreshOne) {
  start(Gameplay::Defend);
  const glm::vec3 at(0.3f, 1.2f, 2.f);
  const glm::quat turn = engine::eulerToQuat(glm::vec3(0.f, 30.f, 0.f));
  for (VFXControll::TemplateRef t : {vfx->particleFireWorkEnd, vfx->VFX_Specials_Bomb_Small, vfx->particleOpenBox}) {
    SCOPED_TRACE(t->name);
    const auto* kept = vfx->InstantiateParticle(t, at, turn);
    engine::GameObject* made = world->instantiate(*t, at, turn);
    ASSERT_TRUE(kept && made);
    ASSERT_NE(&kept->gameObject(), made);
    const engine::Ref<engine::GameObject> fresh(made);
    // Frame by frame until both are gone: the same particles where the fresh
    // one has them, and the kept one leaves the screen when the fresh one goes.
    int frame = 0;
    for (; frame < 240; ++frame) {
      frames(1);
      const bool freshShown = fresh && !fresh->isDestroying() && fresh->activeInHierarchy();
      ASSERT_EQ(kept->gameObject().activeInHierarchy(), freshShown) << "frame " << frame;
      if (!freshShown) break;
      const auto* a = kept->gameObject().getComponent<engine::ParticleSystem>();
      const auto* b = fresh->getComponent<engine::ParticleSystem>();
      ASSERT_TRUE(a && b);
      ASSERT_EQ(a->particleCount(), b->particleCount()) << "frame " << frame;
      EXPECT_NEAR(glm::distance(kept->position(), fresh->transform().position()), 0.f, 1e-5f);
      EXPECT_NEAR(glm::distance(kept->lossyScale(), fresh->transform().lossyScale()), 0.f, 1e-5f);
      EXPECT_NEAR(std::abs(glm::dot(kept->rotation(), fresh->transform().rotation())), 1.f, 1e-5f);
      for (int i = 0; i < a->particleCount(); ++i) {
        const engine::Particle& p = a->particles()[static_cast<std::size_t>(i)];
        const engine::Particle& q = b->particles()[static_cast<std::size_t>(i)];
        EXPECT_NEAR(glm::distance(p.position, q.position), 0.f, 1e-5f) << "frame " << frame << " particle " << i;
        EXPECT_NEAR(p.startSize, q.startSize, 1e-6f);
        EXPECT_NEAR(p.age, q.age, 1e-6f);
      }
    }
    EXPECT_GT(frame, 10) << "the burst ended at once";
    EXPECT_LT(frame, 240) << "the burst never ended";
  }
}

}  // namespace
