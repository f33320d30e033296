// Waves, spawning and the invaders' paths on small fixed towers, and the
// characters' reports to the tower.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/physics.h"
#include "engine/waypoint_follower.h"
#include "level/block_fixture.h"
#include "level/level_data.h"
#include "level/tower.h"
#include "tower_characters/climber_paths.h"
#include "tower_characters/npc.h"

using testing_cells::CellWorld;

namespace {

using Cell = std::pair<int, int>;  // row, column

/// A tower filled with resting blocks, each column one unit apart so that
/// way-points of different cells are at different places.
struct Tower {
  explicit Tower(int rows = 9, int cols = 24) : cw(GameControl::gamplayType::Defend, rows, cols) {
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) {
        Block& b = cw.place(0, r, c);
        b.transform().setLocalPosition({static_cast<float>(c), b.blockHeight * static_cast<float>(r), 0.f});
      }
    tower_characters::registerCharacterTemplates(cw.world, *cw.tower);
  }
  Block& at(int r, int c) { return *cw.tower->blockAt(r, c); }

  void waves(int numChars, int waves, int leftWaves, int leftChars) {
    cw.gc->numChars = numChars;
    cw.gc->waves = waves;
    cw.gc->leftWaves = leftWaves;
    cw.gc->leftChars = leftChars;
  }
  std::vector<int> spawnedColumns() const {
    std::vector<int> cols;
    for (const auto& ref : cw.tower->NpcChars)
      if (NPC* n = ref.get()) cols.push_back(n->col);
    return cols;
  }
  /// A character standing at a cell, made the tower's character to plan.
  NPC& standAt(int r, int c) {
    cw.tower->NpcChars.assign(1, engine::Ref<NPC>());
    cw.tower->spawnNewChar(0, r, c, 1, 1);
    NPC* n = cw.tower->NpcChars[0].get();
    cw.tower->npcChar = n;
    return *n;
  }
  std::vector<Cell> pathCells(const std::vector<engine::Ref<engine::GameObject>>& path) const {
    std::vector<Cell> cells;
    for (std::size_t i = 1; i < path.size(); ++i)
      if (const Block* b = path[i]->getComponentInParent<Block>()) cells.emplace_back(b->ren, b->col);
    return cells;
  }
  static std::vector<Cell> column(int c, int fromRow, int toRow) {
    std::vector<Cell> v;
    for (int r = fromRow; r <= toRow; ++r) v.emplace_back(r, c);
    return v;
  }

  CellWorld cw;
};

struct WaveCase {
  const char* name;
  int numChars, waves, leftWaves, leftChars;
  std::vector<int> spawners;
  std::vector<int> columns;
  int leftWavesAfter;
};

class WavePlacement : public testing::TestWithParam<WaveCase> {};

TEST_P(WavePlacement, PlacesOneCharacterPerColumnOfTheWave) {
  const WaveCase& w = GetParam();
  Tower t;
  t.waves(w.numChars, w.waves, w.leftWaves, w.leftChars);
  if (!w.spawners.empty()) t.cw.db->charSpawners = w.spawners;
  t.cw.tower->spawnCharsFloor();
  t.cw.run(0.5f);
  EXPECT_EQ(t.spawnedColumns(), w.columns);
  EXPECT_EQ(t.cw.gc->leftWaves, w.leftWavesAfter);
  for (const auto& ref : t.cw.tower->NpcChars)
    if (NPC* n = ref.get()) {
      EXPECT_EQ(n->ren, 0);
      EXPECT_EQ(t.cw.tower->NpcChars[static_cast<std::size_t>(n->npcID)].get(), n);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Waves, WavePlacement,
    testing::Values(
        // 6 a wave on 24 columns: a step of 4 from the waves left after this one
        WaveCase{"SixAWaveTwoLeft", 18, 3, 3, 18, {}, {2, 6, 10, 14, 18, 22}, 2},
        // the first column is 23: the next ones would lie beyond the last column
        WaveCase{"PastTheLastColumn", 5, 1, 24, 5, {}, {23}, 23},
        // fewer characters than waves: the wave would be empty and its step divide by 0
        WaveCase{"FewerCharactersThanWaves", 2, 3, 3, 2, {}, {}, 3},
        WaveCase{"NoWaves", 4, 0, 0, 4, {}, {}, 0},
        // a later wave brings only the characters still owed
        WaveCase{"OnlyWhatIsOwed", 8, 2, 1, 1, {}, {0}, 0},
        WaveCase{"SpawnerColumns", 4, 2, 2, 4, {4, 16}, {4, 16}, 1}),
    [](const testing::TestParamInfo<WaveCase>& i) { return std::string(i.param.name); });

TEST(Armour, EveryIroncladthCharacterIsAnArmouredSoldier) {
  struct Case {
    int ironclad;
    std::vector<int> hitPoints;  // in creation order
  };
  for (const Case& c : {Case{0, {1, 1, 1, 1, 1, 1, 1}}, Case{1, {2, 2, 2, 2, 2, 2, 2}},
                        Case{3, {2, 1, 1, 2, 1, 1, 2}}}) {
    Tower t;
    t.waves(7, 1, 1, 7);
    t.cw.gc->ironclad = c.ironclad;
    t.cw.tower->spawnCharsFloor();
    t.cw.run(0.5f);
    std::vector<int> hp;
    for (const auto& ref : t.cw.tower->NpcChars) {
      ASSERT_TRUE(ref.get());
      hp.push_back(ref->hitPoints);
      if (ref->hitPoints == 2) {
        EXPECT_EQ(ref->typeNpc, NPC::npcType::soldier);
        EXPECT_TRUE(ref->ironCladPiece->activeSelf());  // the helmet shows
      }
    }
    EXPECT_EQ(hp, c.hitPoints) << "ironclad " << c.ironclad;
  }
}

TEST(Spawning, MarkersComeWithTheFirstWaveOnly) {
  Tower t;
  t.waves(4, 2, 2, 4);
  t.cw.tower->spawnCharsFloor();
  t.cw.run(0.5f);
  EXPECT_EQ(t.cw.tower->voodiesSpawnPointsList.size(), 2u);
  t.cw.tower->NpcChars.clear();
  t.cw.tower->spawnCharsFloor();
  t.cw.run(0.5f);
  EXPECT_EQ(t.cw.tower->voodiesSpawnPointsList.size(), 2u);
  t.cw.tower->deleteVoodiesSpawnPoints();
  EXPECT_TRUE(t.cw.tower->voodiesSpawnPointsList.empty());
}

TEST(Spawning, DodgesFallingCellsLeftwardThenARowUpAndEndsOnAFallingTower) {
  {
    Tower t;
    t.at(0, 5).isBussyFalling = true;
    t.cw.tower->NpcChars.assign(1, engine::Ref<NPC>());
    t.cw.tower->startCoroutine(t.cw.tower->spawnNewCharCoroutine(0, 0, 5, 1, false));
    t.cw.run(0.5f);
    ASSERT_TRUE(t.cw.tower->NpcChars[0].get());
    EXPECT_EQ(Cell(t.cw.tower->NpcChars[0]->ren, t.cw.tower->NpcChars[0]->col), Cell(0, 4));
  }
  {
    Tower t;
    for (int c = 0; c < 24; ++c) t.at(0, c).isBussyFalling = true;  // a whole row cleared
    t.cw.tower->NpcChars.assign(1, engine::Ref<NPC>());
    t.cw.tower->startCoroutine(t.cw.tower->spawnNewCharCoroutine(0, 0, 5, 1, false));
    t.cw.run(0.5f);
    ASSERT_TRUE(t.cw.tower->NpcChars[0].get());
    EXPECT_EQ(Cell(t.cw.tower->NpcChars[0]->ren, t.cw.tower->NpcChars[0]->col), Cell(1, 5));
  }
  {
    Tower t(6, 4);
    // Only marked as falling: the blocks stay put and must not hit the newcomer.
    for (int r = 0; r < 6; ++r)
      for (int c = 0; c < 4; ++c) {
        t.at(r, c).isBussyFalling = true;
        t.at(r, c).gameObject().getComponent<engine::Collider>()->setEnabled(false);
      }
    t.cw.tower->NpcChars.assign(1, engine::Ref<NPC>());
    t.cw.tower->startCoroutine(t.cw.tower->spawnNewCharCoroutine(0, 0, 1, 1, false));
    t.cw.run(1.f);  // one sweep a frame, no higher than two rows below the top
    ASSERT_TRUE(t.cw.tower->NpcChars[0].get());
    EXPECT_EQ(t.cw.tower->NpcChars[0]->ren, 4);
  }
}

// --- invader paths ---------------------------------------------------------------

TEST(InvaderPath, ClimbsStraightUpWithNothingComing) {
  Tower t;
  NPC& n = t.standAt(0, 3);
  const auto path = t.cw.tower->findInvaderPath(0, 3);
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path[0].get(), n.actualPosition.get());
  EXPECT_EQ(path[0]->tag(), "Scale");
  EXPECT_EQ(t.pathCells(path), Tower::column(3, 1, 8));
  for (std::size_t i = 1; i < path.size(); ++i) EXPECT_EQ(path[i]->tag(), "Scale");
}

TEST(InvaderPath, StepsAwayFromAComingBlock) {
  struct Case {
    const char* name;
    std::vector<Cell> fixed;    // static cells
    std::vector<Cell> falling;  // busy falling cells besides the coming one at (4, 3)
    int expectedColumn;
    std::vector<Cell> sideCells;  // the side-step's cells in the path
  };
  const Case cases[] = {
      {"a tie goes right", {}, {}, 4, {{0, 4}}},
      {"a fixed neighbour blocks that side", {{0, 4}}, {}, 2, {{0, 2}}},
      {"a falling side cell is passed over", {}, {{0, 4}}, 4, {}},
  };
  for (const Case& c : cases) {
    Tower t;
    t.at(4, 3).isDetachable = true;
    t.at(4, 3).open = true;
    for (Cell f : c.fixed) t.at(f.first, f.second).staticBlock = true;
    for (Cell f : c.falling) t.at(f.first, f.second).isBussyFalling = true;
    t.standAt(0, 3);
    const auto path = t.cw.tower->findInvaderPath(0, 3);
    std::vector<Cell> expected = c.sideCells;
    for (Cell x : Tower::column(c.expectedColumn, 1, 8)) expected.push_back(x);
    EXPECT_EQ(t.pathCells(path), expected) << c.name;
    if (!c.sideCells.empty()) {
      EXPECT_EQ(path[1]->tag(), "Scale") << c.name;  // the cell reached
    }
  }
}

TEST(InvaderPath, SafeColumnSearchesCountStepsAndStopAtFixedCells) {
  Tower t;
  t.at(4, 3).isBussyFalling = true;
  t.at(4, 2).isBussyFalling = true;
  t.at(0, 5).staticBlock = true;
  TowerControll& tc = *t.cw.tower;
  tc.findColumnCounter = 0;
  EXPECT_EQ(tc.findNearestSafeColL(0, 3), 2);
  tc.findColumnCounter = 0;
  EXPECT_EQ(tc.findNearestSafeColR(0, 3), 1);
  t.at(4, 4).isBussyFalling = true;
  tc.findColumnCounter = 0;
  EXPECT_EQ(tc.findNearestSafeColR(0, 4), 1 + 24);  // blocked by (0, 5) before a safe column
  // the invader's own fixed cell never blocks
  t.at(0, 3).staticBlock = true;
  tc.findColumnCounter = 0;
  EXPECT_EQ(tc.findNearestSafeColL(0, 3), 2);
  EXPECT_EQ(tc.distanceToDetachedBlockOnThisColumn(0, 3), 9 - 4);
  EXPECT_EQ(tc.distanceToDetachedBlockOnThisColumn(0, 6), 1000);
}

TEST(InvaderPath, WithEveryColumnUnsafeStepsAllButOneToTheRight) {
  Tower t(6, 4);
  for (int c = 0; c < 4; ++c) t.at(3, c).isBussyFalling = true;
  t.standAt(0, 1);
  const auto path = t.cw.tower->findInvaderPath(0, 1);
  // right three times around the ring, then up column 0, skipping the falling row
  EXPECT_EQ(t.pathCells(path), (std::vector<Cell>{{0, 2}, {0, 3}, {0, 0}, {1, 0}, {2, 0}, {4, 0}, {5, 0}}));
}

TEST(InvaderPath, GoesAroundAFixedOrnamentAndEndsBelowARingOfThem) {
  {
    Tower t;
    Block& orn = t.at(3, 3);
    orn.staticBlock = true;
    engine::GameObject& piece = t.cw.world.createObject("Ornament", &orn.gameObject());
    orn.ornamentInstance = &piece;
    t.standAt(0, 3);
    const auto cells = t.pathCells(t.cw.tower->findInvaderPath(0, 3));
    ASSERT_EQ(cells.size(), 8u);
    EXPECT_EQ(cells[0], Cell(1, 3));
    EXPECT_EQ(cells[1], Cell(2, 3));  // listed once, as the side-step
    const int side = cells[2].second;
    EXPECT_TRUE(side == 2 || side == 4);
    for (std::size_t i = 2; i < cells.size(); ++i) EXPECT_EQ(cells[i], Cell(static_cast<int>(i) + 1, side));
  }
  {
    Tower t(8, 4);
    for (int c = 0; c < 4; ++c) {
      Block& orn = t.at(3, c);
      orn.staticBlock = true;
      orn.ornamentInstance = &t.cw.world.createObject("Ornament", &orn.gameObject());
    }
    t.standAt(0, 1);
    const auto cells = t.pathCells(t.cw.tower->findInvaderPath(0, 1));
    ASSERT_FALSE(cells.empty());
    for (Cell c : cells) EXPECT_LT(c.first, 3);
  }
}

// --- moving, reports ---------------------------------------------------------------

TEST(InvaderClimb, OneCellPerPassThenTheTopCountsOnce) {
  Tower t(4, 6);
  t.waves(1, 1, 1, 1);
  t.cw.gc->towerHealt = 5;
  t.cw.tower->NpcWinners.assign(1, engine::Ref<NPC>());
  t.cw.tower->spawnCharsFloor();
  t.cw.run(1.f);  // spawned, and its collider on
  NPC* n = t.cw.tower->NpcChars[0].get();
  ASSERT_TRUE(n);
  n->speed = 2.f;
  for (int expectedRow : {1, 2}) {
    t.cw.tower->startCoroutine(t.cw.tower->invaderPathCoroutine());
    t.cw.run(1.5f);
    EXPECT_EQ(n->ren, expectedRow);
    EXPECT_FALSE(n->npcModel->getComponent<engine::WaypointFollower>()->running());
  }
  t.cw.tower->startCoroutine(t.cw.tower->invaderPathCoroutine());
  t.cw.run(1.5f);  // the top row does not stop it
  EXPECT_EQ(n->ren, 3);
  EXPECT_TRUE(n->reachTopFlag);
  EXPECT_TRUE(n->winner);
  n->reachTop();
  EXPECT_EQ(t.cw.gc->winChars, 1);
  EXPECT_EQ(t.cw.gc->leftChars, 0);
  EXPECT_EQ(t.cw.tower->NpcWinners[0].get(), n);
  EXPECT_FALSE(t.cw.tower->waveRemanent());
}

TEST(Reports, ADeathOfAnEarlierWaveEmptiesNoSlotOfTheCurrentOne) {
  Tower t;
  NPC& old = t.standAt(0, 1);
  t.cw.tower->NpcChars.assign(1, engine::Ref<NPC>());
  t.cw.tower->spawnNewChar(0, 0, 2, 1, 1);  // the new wave's character, same index
  NPC* current = t.cw.tower->NpcChars[0].get();
  t.cw.tower->aNpcDie(&old);
  EXPECT_EQ(t.cw.tower->NpcChars[0].get(), current);
  t.cw.gc->leftChars = 0;
  t.cw.tower->aNpcDie(current);  // nothing owed: no wave
  t.cw.run(2.5f);
  EXPECT_FALSE(t.cw.tower->waveRemanent());
}

TEST(Reports, ALastDeathWithCharactersOwedBringsTheNextWave) {
  Tower t;
  t.waves(4, 2, 2, 4);
  t.cw.tower->spawnCharsFloor();
  t.cw.run(0.6f);
  for (const auto& ref : t.cw.tower->NpcChars) ASSERT_TRUE(ref.get());
  const std::vector<engine::Ref<NPC>> first = t.cw.tower->NpcChars;
  for (const auto& ref : first) ref->killNPC();
  t.cw.run(1.6f);
  EXPECT_EQ(t.cw.gc->leftChars, 2);
  EXPECT_EQ(t.spawnedColumns().size(), 2u);
  EXPECT_EQ(t.cw.gc->leftWaves, 0);
}

}  // namespace

namespace {

// The second chance's returning characters: random cells low on the tower that
// hold no piece, power-up or fixed block, and never an endless redraw.
TEST(ReturningCharacters, SpawnOnFreeLowCellsAndSpawnNoneWhereNoneIsFree) {
  struct Case {
    const char* name;
    int rows, count;
    bool fixLowRows;  ///< every cell the draw may reach is fixed
    int started;
  };
  for (const Case& c : {Case{"Three", 9, 3, false, 3}, Case{"NoRowInReach", 6, 2, false, 0},
                        Case{"AllFixed", 9, 2, true, 0}, Case{"None", 9, 0, false, 0}}) {
    Tower t(c.rows, 8);
    for (int r = 0; r < c.rows; ++r)
      for (int k = 0; k < 8; ++k) t.at(r, k).staticBlock = c.fixLowRows ? r <= c.rows - 7 : (k % 2 == 1);
    EXPECT_EQ(tower_characters::spawnRandNPCs(*t.cw.tower, c.count, 5), c.started) << c.name;
    for (int i = 0; i < 30; ++i) t.cw.frame(0.02f);  // past the spawn's 0.3 s
    ASSERT_EQ(t.cw.tower->NpcChars.size(), static_cast<std::size_t>(c.started)) << c.name;
    for (const auto& ref : t.cw.tower->NpcChars) {
      const NPC* n = ref.get();
      ASSERT_TRUE(n) << c.name;
      EXPECT_LE(n->ren, c.rows - 7) << c.name;
      EXPECT_FALSE(t.at(n->ren, n->col).staticBlock) << c.name;
    }
  }
}

TEST(ReturningCharacters, TheSecondChanceSendsTheWinnersBackAfterADelay) {
  Tower t(12, 8);
  t.cw.gc->winChars = 2;
  t.cw.gc->towerHealt = 1;
  t.cw.gc->leftChars = 0;
  t.cw.tower->getDownNpcsBy(5);
  EXPECT_EQ(t.cw.gc->winChars, 0);
  EXPECT_EQ(t.cw.gc->leftChars, 2);
  for (int i = 0; i < 60; ++i) t.cw.frame(0.02f);  // 1.2 s
  EXPECT_TRUE(t.cw.tower->NpcChars.empty());
  for (int i = 0; i < 30; ++i) t.cw.frame(0.02f);  // past 1.3 s and the spawn's 0.3 s
  ASSERT_EQ(t.cw.tower->NpcChars.size(), 2u);
  for (const auto& ref : t.cw.tower->NpcChars) {
    ASSERT_TRUE(ref.get());
    EXPECT_LE(ref->ren, 12 - 7);
  }
}

}  // namespace
