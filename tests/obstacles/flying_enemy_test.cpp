// The flying enemy on a real tower: where a flight lands, the hops and
// plantings of its moves, hits by blocks coming down its column, its death
// counting the goal once, and the moves on a tower with no free block.
#include "obstacles/flying_enemy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics.h"
#include "engine/transform.h"
#include "obstacle_tower.h"

using Kind = WinCondition::conditionType;
using obstacle_tower::Cells;
using obstacle_tower::level;
using obstacle_tower::ObstacleTower;

namespace {

// Template places: the goal and its count line, the spawn codes and the rate.
constexpr int kGoalLine = 2, kGoalCol = 28, kCountLine = 3;
constexpr int kCode1Line = 2, kCode1Col = 29;
constexpr int kRateLine = 3, kRateCol = 29;
constexpr int kEnemyCell = 330;
constexpr int kBallCode = 81;  // a ball of one hit

// Each template cell is a triple of line, column and value. The random count is written only when
// it is not 0, so the default leaves that cell out of the level altogether.
Cells enemyMeta(int goal, int rate, int code, int atRandom = 0) {
  Cells m = {{kGoalLine, kGoalCol, goal}, {kRateLine, kRateCol, rate}, {kCode1Line, kCode1Col, code}};
  if (atRandom) m.push_back({kCountLine, kGoalCol, atRandom});
  return m;
}

class FlyingEnemy : public ObstacleTower {
 protected:
  // Gives nullptr past the end of the list or when the entry's object is gone. The index is a
  // place in the tower's list, not an identity: it may name another enemy once one has died, so
  // tests that kill keep their own pointers.
  FliyingNPC* enemy(std::size_t i = 0) const {
    if (i >= tower->flyingVoodieList.size()) return nullptr;
    engine::GameObject* g = tower->flyingVoodieList[i].get();
    return g ? g->getComponent<FliyingNPC>() : nullptr;
  }
  // The result of find is used without a check, so call this only after start() has built a level
  // whose goals include this key.
  int goalLeft() const { return db->winConditions.find("flyingVoodies")->second; }
};

TEST(FlyingEnemyTarget, TheColumnAlwaysMovesAndTheRowIsClampedToTheVisibleRows) {
  struct Case {
    int row, col, dr, dc;
    int toRow, toCol;
  };
  engine::World w;
  TowerControll& t = w.createObject("Tower").addComponent<TowerControll>();
  // Nine rows make row 7 (ren - 2) the highest visible one and row 8 the hidden one. This bare
  // tower has no blocks; only its two dimensions are set before the targets are worked out.
  t.ren = 9;
  t.col = 24;
  // The row offset is added and the column offset subtracted, with 0 taken as 1 in both. From (6,
  // 0) by (3, 2), row 9 is clamped to 7 and column -2 wraps to 22; from (2, 23) by (-1, -1),
  // column 24 wraps to 0.
  for (const Case& c : std::vector<Case>{
           {3, 5, 0, 0, 4, 4},     // an offset of 0: one row up, one column back
           {3, 5, 1, 1, 4, 4},     // 1 is one step too
           {3, 5, -2, -3, 1, 8},   // negative: down, towards the next columns
           {0, 5, -4, 2, 0, 3},    // row 0 stays, the column still moves
           {6, 0, 3, 2, 7, 22},    // up stops at the highest visible row; back past column 0
           {2, 23, -1, -1, 1, 0},  // past the last column comes column 0
           {4, 10, -8, 7, 0, 3},   // a far try
       }) {
    const obstacles::TargetCell to = obstacles::flightTarget(t, c.row, c.col, c.dr, c.dc);
    EXPECT_EQ(to.row, c.toRow) << c.row << "," << c.col << " by " << c.dr << "," << c.dc;
    EXPECT_EQ(to.col, c.toCol) << c.row << "," << c.col << " by " << c.dr << "," << c.dc;
  }
}

TEST_F(FlyingEnemy, TemplateCellsAndTheRandomCountMakeEnemiesThatLeaveTheirBlocksAlone) {
  // One enemy stands on the template cell and the others are drawn. With the goal and the random
  // count both 3, the list must end at three, not four.
  start(level({{3, 5, kEnemyCell}}, enemyMeta(3, 3, kBallCode, 3)));
  ASSERT_EQ(tower->flyingVoodieList.size(), 3u);
  EXPECT_EQ(tower->flyingVoodieCounter, 0);
  EXPECT_EQ(enemy(0)->ren, 3);
  EXPECT_EQ(enemy(0)->col, 5);
  EXPECT_EQ(at(3, 5)->winConditionInstance.get(), nullptr) << "the block under it stays a block";
  EXPECT_EQ(enemy(0)->transform().position(), at(3, 5)->transform().position());
  EXPECT_EQ(enemy(0)->flyingVoodieSpawnRate, 3);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_LE(enemy(i)->ren, tower->ren - 2) << "never the hidden row";
    for (std::size_t j = 0; j < i; ++j)
      EXPECT_FALSE(enemy(i)->ren == enemy(j)->ren && enemy(i)->col == enemy(j)->col) << "one enemy per cell";
  }
  ASSERT_EQ(tower->flyingVoodieSpawnCondition, std::vector<int>{kBallCode});
}

struct MovesCase {
  const char* name;
  int rate;
  int code;  ///< the only spawn code; 0 none
};

class FlyingEnemyMoves : public FlyingEnemy, public ::testing::WithParamInterface<MovesCase> {};

// A move is classed by its outcome: same cell means a planting, another cell a flight. That works
// only because a flight's column offset is never 0, so no flight can end where it began.
TEST_P(FlyingEnemyMoves, EachMoveHopsToAFreeBlockOrPlantsOnItsOwnCell) {
  const MovesCase& c = GetParam();
  // The second enemy takes part in every pass, which gives the shared-cell check below something
  // to collide with.
  start(level({{3, 5, kEnemyCell}, {2, 12, kEnemyCell}}, enemyMeta(2, c.rate, c.code)));
  ASSERT_EQ(tower->flyingVoodieList.size(), 2u);
  // Each entry is the number of flights made before one planting.
  std::vector<int> flightsBetweenPlants;
  int flights = 0;
  // At rate 4 a cycle is at most three flights and a planting, so 24 moves hold about six
  // plantings, well over the three asked for below.
  for (int move = 0; move < 24; ++move) {
    FliyingNPC* e = enemy(0);
    // Copied before the pass, because the move overwrites the enemy's row and column.
    const int row = e->ren, column = e->col;
    const int piecesBefore = pieces(Kind::ball);
    tower->obstaclesTurn();
    seconds(3.f);  // the flights land
    if (e->ren == row && e->col == column) {
      // A planting move: the piece of the code on its own cell, and no flight.
      EXPECT_EQ(e->spawnMoves, -1) << c.name;
      // With no spawn code the planting move still takes its turn and resets the counter, but
      // leaves no piece behind.
      if (c.code) {
        ASSERT_NE(piece(row, column), nullptr) << c.name << " move " << move;
        EXPECT_EQ(piece(row, column)->typeCondition, Kind::ball) << c.name;
      }
      flightsBetweenPlants.push_back(flights);
      flights = 0;
    } else {
      ++flights;
      EXPECT_NE(e->col, column) << c.name << ": a flight always changes column";
      const Block* b = at(e->ren, e->col);
      EXPECT_EQ(e->transform().position(), b->transform().position()) << c.name << ": it landed on its block";
      EXPECT_FALSE(e->flying) << c.name;
      EXPECT_EQ(e->actualBlock.get(), b) << c.name;
    }
    EXPECT_FALSE(enemy(0)->ren == enemy(1)->ren && enemy(0)->col == enemy(1)->col) << c.name << ": cells never shared";
    if (!c.code) {
      EXPECT_EQ(pieces(Kind::ball), piecesBefore) << c.name;
    }
  }
  ASSERT_GE(flightsBetweenPlants.size(), 3u) << c.name;
  // Entry 0 is skipped: that run starts from the enemy's initial counter, not from a planting.
  for (std::size_t i = 1; i < flightsBetweenPlants.size(); ++i) {
    EXPECT_GE(flightsBetweenPlants[i], 1) << c.name;
    // Rate 4 allows one to three flights between plantings. Rates 2 and -1 both give a limit of 1,
    // since max(1, -2) is 1.
    EXPECT_LE(flightsBetweenPlants[i], std::max(1, c.rate - 1)) << c.name;
  }
  if (c.rate <= 2) {
    for (std::size_t i = 1; i < flightsBetweenPlants.size(); ++i)
      EXPECT_EQ(flightsBetweenPlants[i], 1) << c.name << ": one flight, one planting";
  }
}

INSTANTIATE_TEST_SUITE_P(Rates, FlyingEnemyMoves,
                         ::testing::Values(MovesCase{"RateTwo", 2, kBallCode}, MovesCase{"RateFour", 4, kBallCode},
                                           MovesCase{"NoRate", -1, kBallCode}, MovesCase{"NoCodes", 3, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlyingEnemy, AnEnemyPlantedDuringThePassFliesFromTheNextMoveOn) {
  // The only spawn code is the enemy's own, so a planting adds to the very list that the pass is
  // going through.
  start(level({{3, 5, kEnemyCell}}, enemyMeta(2, 2, kEnemyCell)));
  FliyingNPC* first = enemy();
  // A counter of 0 forces the planting; otherwise this first move could be a flight.
  first->spawnMoves = 0;  // this move plants
  tower->obstaclesTurn();
  ASSERT_EQ(tower->flyingVoodieList.size(), 2u);
  FliyingNPC* planted = enemy(1);
  EXPECT_EQ(planted->ren, first->ren);
  EXPECT_EQ(planted->col, first->col);
  EXPECT_EQ(planted->spawnMoves, -1) << "it has not moved yet";
  EXPECT_FALSE(planted->flying);
  tower->obstaclesTurn();
  seconds(3.f);
  // Both shared a cell after the planting, so different cells now prove that at least one flew,
  // whichever it was.
  EXPECT_FALSE(planted->ren == first->ren && planted->col == first->col) << "one of them flew off";
}

TEST_F(FlyingEnemy, ItCanBeHitAtRestAndEarlyInAFlightOnly) {
  start(level({{3, 5, kEnemyCell}}, enemyMeta(1, 9, kBallCode)));
  FliyingNPC* e = enemy();
  auto* hit = e->gameObject().getComponent<engine::Collider>();
  ASSERT_NE(hit, nullptr);
  EXPECT_TRUE(hit->isTrigger);
  EXPECT_TRUE(hit->enabled());
  // A counter above 0 makes the next move a flight, which the rest of the test depends on.
  e->spawnMoves = 3;
  tower->obstaclesTurn();
  ASSERT_TRUE(e->flying);
  EXPECT_TRUE(hit->enabled()) << "the first quarter of the flight";
  bool offInFlight = false;
  // The limit of 300 frames, about 5 s, keeps a flight that never lands from hanging the test.
  for (int i = 0; i < 300 && e->flying; ++i) {
    frames(1);
    offInFlight = offInFlight || !hit->enabled();
  }
  EXPECT_TRUE(offInFlight);
  seconds(0.1f);
  EXPECT_TRUE(hit->enabled()) << "back on once landed";
}

TEST_F(FlyingEnemy, ABlockComingDownItsColumnKillsItAndCountsTheGoal) {
  // Three cells of colour 3 under the enemy in column 5; no neighbour has colour 3.
  start(level({{0, 5, 3}, {1, 5, 3}, {2, 5, 3}, {3, 5, kEnemyCell}}, enemyMeta(2, 9, kBallCode)));
  FliyingNPC* e = enemy();
  ASSERT_NE(e, nullptr);
  seconds(1.f);
  EXPECT_FALSE(e->dying()) << "the blocks resting against it do not hit";
  // The Ref reads as null once the object is destroyed, whereas the plain pointer e must not be
  // used after the blocks have settled.
  engine::Ref<engine::GameObject> object(&e->gameObject());
  // The tap clears the group of three below, so what stood above it comes down the enemy's column.
  tap(0, 5);
  settle();
  EXPECT_TRUE(tower->flyingVoodieList.empty());
  EXPECT_EQ(goalLeft(), 1);
  EXPECT_EQ(object.get(), nullptr) << "the enemy's object goes";
}

TEST_F(FlyingEnemy, AHitWhileDyingCountsOnce) {
  start(level({{3, 5, kEnemyCell}, {5, 9, kEnemyCell}}, enemyMeta(3, 9, kBallCode)));
  FliyingNPC* first = enemy(0);
  // With two hit points the first hit only wounds. The second kills, and the further hit and the
  // kill after it must not count again: the goal goes from 3 to 1 for two enemies.
  first->hitPoints = 2;
  first->getHit(1);
  EXPECT_FALSE(first->dying());
  first->getHit(1);
  EXPECT_TRUE(first->dying());
  first->getHit(1);
  first->killNPC();
  // Works whether or not the dying enemy has already left the list and moved the other to index 0.
  FliyingNPC* second = enemy(0) == first ? enemy(1) : enemy(0);
  second->killNPC();
  second->getHit(5);
  seconds(0.5f);
  EXPECT_EQ(goalLeft(), 1) << "two deaths, two counts";
  EXPECT_TRUE(tower->flyingVoodieList.empty());
}

TEST_F(FlyingEnemy, OnATowerWithNoFreeBlockAMoveEndsWithTheEnemyInPlace) {
  // Every visible cell holds a ball; the enemies come at random.
  Cells balls;
  for (int r = 0; r <= 7; ++r)
    for (int c = 0; c < 24; ++c) balls.push_back({r, c, kBallCode});
  // Cells with balls can still take a drawn enemy, but they are no target for a flight. The next
  // test uses walls, which refuse the draw as well.
  start(level(balls, enemyMeta(2, 2, kBallCode, 2)));
  ASSERT_EQ(tower->flyingVoodieList.size(), 2u);
  FliyingNPC* e = enemy();
  const int row = e->ren, column = e->col;
  for (int move = 0; move < 6; ++move) {
    tower->obstaclesTurn();
    frames(2);
    EXPECT_EQ(e->ren, row);
    EXPECT_EQ(e->col, column);
    EXPECT_FALSE(e->flying);
  }
  // Twice the block radius is the least number of tries a move must have spent before it gives up.
  EXPECT_GE(e->tryBlocks, 2 * e->blockRadius) << "the tries were spent";
}

TEST_F(FlyingEnemy, TheRandomDrawStopsWhenNoCellCanTakeAnEnemy) {
  Cells walls;
  for (int r = 0; r <= 7; ++r)
    for (int c = 0; c < 24; ++c)
      if (!(r == 4 && c == 7)) walls.push_back({r, c, 99});
  start(level(walls, enemyMeta(3, 3, kBallCode, 3)));
  ASSERT_EQ(tower->flyingVoodieList.size(), 1u) << "one free cell, one enemy";
  EXPECT_EQ(enemy()->ren, 4);
  EXPECT_EQ(enemy()->col, 7);
  // The counter ends at 0 although two of the three enemies found no cell, so none stays owed.
  EXPECT_EQ(tower->flyingVoodieCounter, 0);
}

}  // namespace
