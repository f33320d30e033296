// The tower's rules that need no level: neighbours around the cylinder, the
// template cell codes, column scans, destroy delays, lock lengths and the
// selection sound scale.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/world.h"
#include "level/block.h"
#include "level/tower.h"

namespace {

// A tower with a grid size but no blocks: `ren` and `col` are written straight into the fields and
// the world is not ticked. `ren` counts the hidden spawning row too, so 9 stands for 8 playing
// rows.
struct TowerOnly {
  engine::World world;
  TowerControll* tower = nullptr;
  TowerOnly(int ren, int col) {
    tower = &world.createObject("TowerControll").addComponent<TowerControll>();
    tower->ren = ren;
    tower->col = col;
  }
};

// Nothing is ticked here, so these are the values a caller reads before the build replaces the
// size.
TEST(TowerNeighbours, ConstructionSizeBeforeTheBuild) {
  engine::World world;
  auto& tower = world.createObject("TowerControll").addComponent<TowerControll>();
  EXPECT_EQ(tower.getRen(), 20);
  EXPECT_EQ(tower.getCol(), 30);
  EXPECT_FLOAT_EQ(tower.getBaseDelayToDestroy(), 0.1f);
}

// `arg` serves as a column for `left` and `right` and as a row for `up` and `down`, so one case
// covers both directions.
struct NeighbourCase {
  const char* what;
  int arg;
  int left, right, up, down;
};

TEST(TowerNeighbours, WrapAroundColumnsAndClampRows) {
  TowerOnly t(9, 24);  // a built tower: 8 playing rows and the spawning row
  // Row 7 is its own upper neighbour, which keeps an upward walk out of the spawning row. Columns
  // past the end are not reduced modulo 24: 30 gives 29 on its left and 0 on its right.
  const std::vector<NeighbourCase> cases = {
      {"bottom row, first column", 0, 23, 1, 1, 0},
      {"middle", 5, 4, 6, 6, 4},
      {"top playing row is its own upper neighbour", 7, 6, 8, 7, 6},
      {"spawning row maps to itself", 8, 7, 9, 8, 7},
      {"last column wraps right", 23, 22, 0, 23, 22},
      {"past the last column", 30, 29, 0, 30, 29},
      {"negative index", -1, 23, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(t.tower->leftBlock(c.arg), c.left);
    EXPECT_EQ(t.tower->rightBlock(c.arg), c.right);
    // Rows above the spawning row have no upper neighbour to test, so the `up` numbers for 23 and
    // 30 are fillers.
    if (c.arg <= 8) {
      EXPECT_EQ(t.tower->upBlock(c.arg), c.up);
    }
    EXPECT_EQ(t.tower->downBlock(c.arg), c.down);
  }
}

struct CellCase {
  int value;
  CellPlan::Kind kind;
  int colour;  ///< for Kind::Colour
  bool piece;
  int code, param;
};

// The tens of a value are the code and its last digit is the parameter: 115 gives 11 and 5. A
// colour is the parameter less one, modulo the materials, so 13 gives colour 2.
TEST(TowerCellCodes, DecodeEveryFamilyOfTemplateValue) {
  using K = CellPlan::Kind;
  const std::vector<CellCase> cases = {
      {0, K::Random, 0, false, 0, 0},
      {1, K::Colour, 0, false, 0, 1},
      {5, K::Colour, 4, false, 0, 5},
      {6, K::Colour, 5, true, 0, 6},
      {7, K::Colour, 0, true, 0, 7},  // (7 - 1) mod 6 materials
      {10, K::Random, 0, true, 1, 0},
      {20, K::Random, 0, true, 2, 0},
      {30, K::Random, 0, true, 3, 0},
      {13, K::Colour, 2, true, 1, 3},
      {115, K::Random, 0, true, 11, 5},
      {143, K::Random, 0, true, 14, 3},
      {329, K::Random, 0, true, 32, 9},
      {98, K::StaticEater, 0, false, 9, 8},
      {99, K::StaticWall, 0, false, 9, 9},
      // Not valid data; it must still leave a block for the piece.
      {109, K::Random, 0, true, 10, 9},
      {259, K::Random, 0, true, 25, 9},
      {-205, K::Colour, -6 % 6, false, -20, -5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const CellPlan p = decodeTemplateCell(c.value, 6);
    EXPECT_EQ(p.kind, c.kind);
    // A random cell has no colour yet, and a cell without a piece has no code to compare; the
    // table's numbers for those are not checked.
    if (c.kind == K::Colour) {
      EXPECT_EQ(p.colour, c.colour);
    }
    EXPECT_EQ(p.piece, c.piece);
    if (c.piece) {
      EXPECT_EQ(p.code, c.code);
      EXPECT_EQ(p.param, c.param);
    }
  }
}

// Without materials the modulo has to be skipped, as an integer remainder by zero is undefined.
// The colour is then the digit less one, 3 - 1 = 2.
TEST(TowerCellCodes, NoMaterialsNeverDividesByZero) {
  const CellPlan p = decodeTemplateCell(3, 0);
  EXPECT_EQ(p.kind, CellPlan::Kind::Colour);
  EXPECT_EQ(p.colour, 2);
}

// Column codes, row 0 first: 0 empty, 1 movable, 2 static, 3 fixed, 4 rising.
struct ScanCase {
  const char* what;
  std::vector<int> codes;
  int row;
  // For both targets 9, the number of rows, means no hole was found. A fall target of -1 means a
  // rising piece is in the way, which is a different answer from "nothing free".
  int firstEmpty;  ///< fall target from `row`
  int lastEmpty;   ///< rise target from `row`
  // Counted from the top down to the first cell that is neither empty nor static: 1 1 1 1 1 0 2 0
  // 0 gives 3, while a hole with a block above it counts nothing.
  int emptyCount;  ///< refill count of the whole column
};

TEST(TowerColumnScan, FallAndRiseTargetsAndRefillCount) {
  TowerOnly t(9, 24);
  const std::vector<ScanCase> cases = {
      {"full column", {1, 1, 1, 1, 1, 1, 1, 1, 1}, 5, 9, 9, 0},
      {"hole below", {1, 0, 1, 1, 1, 1, 1, 1, 1}, 4, 1, 9, 0},
      {"lowest hole wins", {0, 0, 1, 0, 1, 1, 1, 1, 1}, 4, 0, 9, 0},
      {"static cells are passed", {1, 0, 2, 2, 1, 1, 1, 1, 1}, 4, 1, 9, 0},
      {"a fixed piece holds what stands on it", {0, 3, 1, 1, 1, 1, 1, 1, 1}, 4, 9, 9, 0},
      {"a balloon stops every fall from above", {0, 4, 1, 1, 1, 1, 1, 1, 1}, 4, -1, 9, 0},
      {"empty top counted, static passed", {1, 1, 1, 1, 1, 0, 2, 0, 0}, 4, 9, 8, 3},
      {"rise stops at a fixed piece", {1, 4, 0, 0, 3, 0, 0, 0, 0}, 1, -1, 3, 4},
      {"rise target is the highest hole", {1, 4, 0, 1, 0, 0, 1, 1, 1}, 1, -1, 5, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(t.tower->getFirstEmptySpace(c.codes, c.row), c.firstEmpty);
    EXPECT_EQ(t.tower->getLastEmptySpace(c.codes, c.row), c.lastEmpty);
    EXPECT_EQ(t.tower->getEmptyCount(c.codes), c.emptyCount);
  }
}

// Each call that finds a target rewrites the codes, so the next call sees that cell as taken: row
// 2 goes to row 0, and row 3 then goes to row 1.
TEST(TowerColumnScan, DisplacementsBookTheMoveInTheCodes) {
  TowerOnly t(9, 24);
  std::vector<int> codes = {0, 0, 1, 1, 1, 1, 1, 1, 1};
  // From the bottom up every block lands on the lowest free cell.
  EXPECT_EQ(t.tower->getDisplacementForBlock(codes, 2), 2);
  EXPECT_EQ(t.tower->getDisplacementForBlock(codes, 3), 2);
  EXPECT_EQ((std::vector<int>{1, 1, 0, 0, 1, 1, 1, 1, 1}), codes);
  EXPECT_EQ(t.tower->getDisplacementForBlock(codes, 0), 0) << "nothing below the bottom row";
  EXPECT_EQ(t.tower->getDisplacementForBlock(codes, 2), 0) << "an empty cell does not move";

  // A balloon whose highest hole is the spawning row does not rise.
  std::vector<int> blocked = {1, 4, 1, 1, 1, 1, 1, 1, 0};
  EXPECT_EQ(t.tower->getDisplacementUpForBlock(blocked, 1), 0);
  std::vector<int> rising = {1, 4, 0, 0, 1, 1, 1, 1, 1};
  // A displacement is the row less its target, 1 - 3 = -2, so a rise is negative.
  EXPECT_EQ(t.tower->getDisplacementUpForBlock(rising, 1), -2);
  EXPECT_EQ((std::vector<int>{1, 0, 0, 4, 1, 1, 1, 1, 1}), rising);
}

struct DelayCase {
  int fromRow, fromCol, row, col;
  float delay;
};

// One step costs 0.1 s and columns are counted the shorter way round: from 5 to 18 is 13 steps one
// way and 11 the other, hence 1.1 s. From (1,3) to (2,9) the 6 columns outweigh the single row.
TEST(TowerDestroyDelay, LargerOfRowAndColumnDistanceAroundTheCylinder) {
  TowerOnly t(9, 24);
  auto cell = [&](int r, int c) -> Block& {
    auto& b = t.world.createObject("cell").addComponent<Block>();
    b.ren = r;
    b.col = c;
    return b;
  };
  const std::vector<DelayCase> cases = {
      {2, 5, 2, 5, 0.f},   {2, 5, 5, 5, 0.3f},  {2, 5, 2, 17, 1.2f}, {2, 5, 2, 18, 1.1f},
      {0, 0, 0, 23, 0.1f}, {0, 23, 0, 1, 0.2f}, {1, 3, 4, 4, 0.3f},  {1, 3, 2, 9, 0.6f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.fromRow << "," << c.fromCol << ") to (" << c.row << "," << c.col
                                    << ")");
    EXPECT_NEAR(t.tower->maxXYDelay(&cell(c.fromRow, c.fromCol), &cell(c.row, c.col)), c.delay, 1e-5f);
  }
}

// The step counts follow no order of the codes, so each pair is pinned by itself: 42 locks for 36
// steps and 43 for 44.
TEST(TowerLock, PowerUpTapStepsByComboCode) {
  const std::vector<std::pair<int, int>> cases = {
      {1, 11},  {2, 15},  {3, 11},  {4, 24},  {9, 15},  {11, 12}, {21, 22}, {22, 22}, {31, 21},
      {32, 24}, {33, 21}, {41, 36}, {42, 36}, {43, 44}, {44, 46}, {90, 15}, {91, 24}, {92, 24},
      {93, 22}, {94, 46}, {95, 12}, {96, 12}, {97, 21}, {98, 44}, {99, 15}, {0, 11},
  };
  for (const auto& [code, steps] : cases) EXPECT_EQ(TowerControll::powerUpLockSteps(code), steps) << "code " << code;
}

TEST(TowerSoundScale, RunsUpAndDownAndASingleNoteRepeats) {
  TowerOnly t(9, 24);
  const engine::AudioClip a{"a", 1.f}, b{"b", 1.f}, c{"c", 1.f};
  const std::vector<const engine::AudioClip*> three = {&a, &b, &c};
  std::string played;
  // The index and its direction stay on the tower between calls. The end notes sound once at each
  // turn, so three clips repeat after four calls.
  for (int i = 0; i < 7; ++i) played += t.tower->nextScaleClip(three)->name;
  EXPECT_EQ(played, "abcbabc");

  // The list shrinks from three clips to one, so the index and direction left by the first part
  // are put back to the start.
  t.tower->audioScaleIndex = 0;
  t.tower->audioScaleIncrement = 1;
  const std::vector<const engine::AudioClip*> one = {&a};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(t.tower->nextScaleClip(one), &a);
  EXPECT_EQ(t.tower->nextScaleClip({}), nullptr);
}

}  // namespace
