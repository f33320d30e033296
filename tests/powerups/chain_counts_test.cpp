// What the chains of boosters, planes and combo taps resolve on a real tower,
// played through the touch road: every chain resolves blocks that stand in the
// tower, so each goal counted is a block the player saw go, and a booster's
// own chains cost no move.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "engine/world.h"
#include "level/level_view.h"
#include "obstacles/obstacle_tower.h"

using obstacle_tower::level;
using obstacle_tower::ObstacleTower;

namespace {

/// Watches each chain as it resolves: the blocks it resolves that stand in
/// their cell, and those that have left the tower (resolved before, pooled).
class ChainWatch : public engine::Component, public LevelView {
 public:
  TowerControll* tower = nullptr;
  std::set<const Block*> resolved;  ///< distinct blocks in their cell, plain ones only
  int stale = 0;
  int chains = 0;
  std::vector<std::pair<int, int>> lastCells;  ///< the cells the last chain resolved, as they stood
  void comboMade(int) override {
    ++chains;
    lastCells.clear();
    for (const Block* b : tower->selectedBlocks) {
      if (tower->blockAt(b->ren, b->col) != b) {
        ++stale;
      } else {
        lastCells.emplace_back(b->ren, b->col);
        if (!b->winConditionInstance) resolved.insert(b);
      }
    }
  }
};

class ChainCounts : public ObstacleTower {
 protected:
  ChainWatch* watch = nullptr;

  void begin(const obstacle_tower::Level& setup) {
    start(setup);
    watch = &world.createObject("ChainWatch").addComponent<ChainWatch>();
    watch->tower = tower;
    LevelView::install(world, watch);
    for (int c = 1; c <= 7; ++c) db->setWinCondition("color" + std::to_string(c), kGoal);
  }
  void TearDown() override { LevelView::install(world, nullptr); }

  /// Colour goals counted so far.
  int colourCounted() const {
    int n = 0;
    for (int c = 1; c <= 7; ++c) n += kGoal - db->winConditions.at("color" + std::to_string(c));
    return n;
  }
  int moves() const { return db->looseConditionValue("moves"); }

  static constexpr int kGoal = 5000;
};

TEST_F(ChainCounts, PaintOnAChargedManualLaserCountsEachBlockOnceAndCostsNoMove) {
  begin(level({{4, 4, 260}}));
  WinCondition* laser = piece(4, 4);
  ASSERT_TRUE(laser && laser->isLaserManual());
  laser->laserCharge(tower->laserManualTimeLimit - 1);  // the paint's own charge fires it
  db->setWinCondition("laserManuals", 5);
  gc->colorPUCounter = 2;
  gc->executeColorPU = true;
  tap(4, 4);
  seconds(3.f);
  settle();
  EXPECT_EQ(db->winConditions.at("laserManuals"), 4) << "the laser fired";
  EXPECT_GT(watch->chains, 1) << "the laser's chain and the paint's";
  EXPECT_EQ(watch->stale, 0) << "the paint's chain resolved the laser's blocks again";
  EXPECT_EQ(colourCounted(), static_cast<int>(watch->resolved.size()));
  EXPECT_EQ(moves(), 30) << "a booster's own chains are given back";
  EXPECT_EQ(gc->colorPUCounter, 1);
}

struct LastCellCase {
  const char* name;
  bool plane;                  ///< a plane piece tapped; else a booster armed
  bool GameControl::*armed;    ///< the booster, for a booster
  int laserRow;                ///< the automatic laser's row, in column 3: out of the use's reach
};

class LastCellLeft : public ChainCounts, public ::testing::WithParamInterface<LastCellCase> {};

// An automatic laser fires at the turn end and adds its row to the selection
// as it stands: a use that left its last cell selected gets it counted twice.
TEST_P(LastCellLeft, TheAutomaticLaserAfterItResolvesOnlyItsOwnRow) {
  const LastCellCase& c = GetParam();
  obstacle_tower::Cells cells = {{c.laserRow, 3, 280}};
  if (c.plane) cells.emplace_back(2, 12, 391);
  begin(level(cells));
  WinCondition* laser = piece(c.laserRow, 3);
  ASSERT_TRUE(laser && laser->isLaserAuto());
  laser->laserCharge(tower->laserAutoTimeLimit - 1);  // ready at the next turn end
  if (!c.plane) {
    gc->rowPUCounter = gc->colPUCounter = 2;
    gc->*c.armed = true;
  }
  tap(2, 12);
  seconds(8.f);
  settle();
  EXPECT_EQ(piece(c.laserRow, 3) ? piece(c.laserRow, 3)->timerCounter : -2, 0) << "the laser fired and charged again";
  EXPECT_EQ(watch->stale, 0) << "a chain resolved a block that had left the tower";
  EXPECT_EQ(colourCounted(), static_cast<int>(watch->resolved.size()));
  EXPECT_TRUE(tower->selectedBlocks.empty());
}

INSTANTIATE_TEST_SUITE_P(Uses, LastCellLeft,
                         ::testing::Values(LastCellCase{"Bulldozer", false, &GameControl::executeRowPU, 1},  // below the row it clears
                                           LastCellCase{"Vacuum", false, &GameControl::executeColPU, 6},
                                           LastCellCase{"PlaneLanding", true, nullptr, 6}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChainCounts, APlaneWhoseTargetIsClearedInFlightLandsOnTheBlockNowInItsCell) {
  begin(level({{2, 12, 391}}));
  tap(2, 12);
  ASSERT_EQ(tower->targets.size(), 1u);
  Block* target = tower->targets.front();
  const int row = target->ren, column = target->col;
  seconds(0.5f);
  // Another chain clears the target while the plane flies.
  tower->selectedBlocks.assign(1, target);
  tower->fireActualChain();
  tower->resetSelection();
  watch->resolved.clear();
  const int chainsBefore = watch->chains;
  seconds(0.2f);
  ASSERT_NE(tower->blockAt(row, column), target) << "the target has left its cell";
  seconds(0.5f);
  EXPECT_EQ(watch->chains, chainsBefore + 1) << "the landing's chain";
  EXPECT_EQ(watch->stale, 0) << "the landing fired at the cleared block";
  // The block that took the cell is hit, not the pooled target's (0, 0).
  const auto& hit = watch->lastCells;
  EXPECT_NE(std::find(hit.begin(), hit.end(), std::make_pair(row, column)), hit.end()) << "the cell it flew to";
  for (const auto& [r, c] : hit)
    EXPECT_LE(std::abs(r - row) + std::min(std::abs(c - column), tower->col - std::abs(c - column)), 1)
        << "hit at (" << r << ", " << c << ")";
  EXPECT_TRUE(tower->selectedBlocks.empty());
}

TEST_F(ChainCounts, APlaneWhoseTargetFellInFlightLandsOnTheTargetWhereItStandsNow) {
  begin(level({{2, 12, 391}}));
  tap(2, 12);
  ASSERT_EQ(tower->targets.size(), 1u);
  Block* target = tower->targets.front();
  const int row = target->ren, column = target->col;
  ASSERT_GT(row, 0);
  seconds(0.5f);
  // Another chain clears the block beneath: the target falls a row in flight.
  tower->selectedBlocks.assign(1, at(row - 1, column));
  tower->fireActualChain();
  tower->resetSelection();
  watch->resolved.clear();
  seconds(0.3f);
  ASSERT_EQ(tower->blockAt(row - 1, column), target) << "the target has fallen a row";
  Block* above = tower->blockAt(row, column);
  seconds(0.4f);
  EXPECT_EQ(watch->stale, 0);
  EXPECT_EQ(watch->resolved.count(target), 1u) << "the plane hit the target it flew to";
  if (above) {
    EXPECT_EQ(watch->resolved.count(above), 0u) << "the block that fell into its old cell is not the target";
  }
}

struct ComboCase {
  const char* name;
  obstacle_tower::Cells pieces;  ///< rockets tapped at (2, 10)
};

class ComboAndLaser : public ChainCounts, public ::testing::WithParamInterface<ComboCase> {};

// A manual laser at its limit fires at the next touch-up; when that touch-up
// is a combo tap, its row is cleared as it is for a single piece.
TEST_P(ComboAndLaser, AChargedManualLaserClearsItsRowOnAPowerUpTap) {
  obstacle_tower::Cells cells = {{4, 4, 260}};
  for (const auto& p : GetParam().pieces) cells.push_back(p);
  begin(level(cells));
  WinCondition* laser = piece(4, 4);
  ASSERT_TRUE(laser && laser->isLaserManual());
  laser->laserCharge(tower->laserManualTimeLimit);
  db->setWinCondition("laserManuals", 5);
  std::vector<const Block*> row;
  for (int c = 0; c < tower->col; ++c)
    if (c != 4) row.push_back(at(4, c));
  tap(2, 10);
  seconds(3.f);
  settle();
  EXPECT_EQ(db->winConditions.at("laserManuals"), 4);
  int cleared = 0;
  for (const Block* b : row) cleared += watch->resolved.count(b) ? 1 : 0;
  EXPECT_EQ(cleared, static_cast<int>(row.size())) << "the laser's row";
  EXPECT_EQ(watch->stale, 0);
}

INSTANTIATE_TEST_SUITE_P(Taps, ComboAndLaser,
                         ::testing::Values(ComboCase{"SinglePiece", {{2, 10, 341}}},
                                           ComboCase{"Combo", {{2, 10, 341}, {2, 11, 341}}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
