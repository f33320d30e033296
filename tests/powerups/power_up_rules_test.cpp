// The power-up rules without a tower: pieces by group size, shape and level,
// their decals, the combo codes of touching pieces and the cells every shape
// visits, in order, on a tower of 9 rows (row 8 hidden) by 24 columns.
#include "powerups/power_up_rules.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "powerups/block_power_up.h"

namespace {

using powerups::ComboPiece;
using powerups::GroupShape;
using powerups::Shape;
using Cell = std::pair<int, int>;
using Cells = std::vector<Cell>;

constexpr int kRen = 9;
constexpr int kCol = 24;
constexpr GroupShape kWide{5, 0}, kTall{0, 5}, kSquare2{1, 1}, kSquare3{2, 2}, kL{1, 2};

TEST(PieceCreation, SizeShapeAndLevelGiveThePieceAndItsDecal) {
  struct Case {
    int level, n;
    GroupShape shape;
    int type;   ///< 0: no piece
    int decal;
  };
  const std::vector<Case> cases = {
      {999, 4, kSquare2, 0, 0},                             // the plane is shut below 1000
      {1000, 4, kSquare2, powerups::kPaperPlane, 5},
      {1000, 4, kL, 0, 0},                                  // an L of four never makes one
      {2, 12, kWide, 0, 0},                                 // nothing below level 3
      {3, 5, kWide, powerups::kHorizontalRockets, 1},
      {4, 11, kTall, powerups::kVerticalRockets, 2},        // 3 and 4: rockets whatever the size
      {5, 7, kWide, powerups::kHorizontalRockets, 1},
      {5, 8, kTall, powerups::kBomb, 3},
      {6, 11, kWide, powerups::kBomb, 3},
      {7, 10, kWide, powerups::kBomb, 3},
      {7, 11, kWide, powerups::kColorRoller, 4},
      {30, 9, kSquare3, powerups::kBomb, 3},
      {4, 9, kSquare3, powerups::kVerticalRockets, 2},      // a square is not wide
      {30, 3, kWide, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << ", " << c.n << " blocks");
    const bool makes = powerups::groupMakesPiece(c.n, c.shape, c.level);
    EXPECT_EQ(makes, c.type != 0);
    if (makes) {
      EXPECT_EQ(powerups::pieceTypeFor(c.n, c.shape, c.level), c.type);
    }
    EXPECT_EQ(powerups::decalFor(c.n, c.shape, c.level), c.decal);
  }
}

TEST(PieceCreation, FixedSizePlacementsDegradeBelowTheirGates) {
  // The template placements ask for 8 (bomb) and 4 on a square (plane).
  EXPECT_EQ(powerups::pieceTypeFor(8, kWide, 4), powerups::kHorizontalRockets);
  EXPECT_EQ(powerups::pieceTypeFor(8, kWide, 5), powerups::kBomb);
  EXPECT_EQ(powerups::pieceTypeFor(4, kSquare2, 999), powerups::kVerticalRockets);
  EXPECT_EQ(powerups::pieceTypeFor(11, kTall, 6), powerups::kBomb);
}

TEST(ComboCodes, TwoPiecesGiveTheirCodeWhicheverIsTapped) {
  struct Case {
    int tapped, other, code;
  };
  const std::vector<Case> cases = {
      {1, 1, 11}, {1, 2, 21}, {2, 1, 22}, {2, 2, 22}, {3, 1, 31}, {1, 3, 31}, {3, 2, 32}, {2, 3, 32},
      {3, 3, 33}, {4, 1, 41}, {1, 4, 41}, {4, 2, 42}, {4, 3, 43}, {3, 4, 43}, {4, 4, 44}, {9, 1, 91},
      {2, 9, 92}, {9, 3, 93}, {4, 9, 94}, {9, 9, 99},
  };
  for (const Case& c : cases) {
    const ComboPiece group[] = {{c.tapped, 1}, {c.other, 2}};
    int target = -1;
    EXPECT_EQ(powerups::comboCode(group, target), c.code) << c.tapped << " tapped with " << c.other;
  }
}

TEST(ComboCodes, LongerGroupsFollowTheWalkAndTheTargetIsTheLastHighestPiece) {
  struct Case {
    std::vector<ComboPiece> group;
    int code, target;
  };
  const std::vector<Case> cases = {
      {{{1, 3}}, 1, 3},                           // alone: its own type and colour
      {{{4, 0}, {4, 5}}, 44, 5},                  // the later roller's colour
      {{{3, 0}, {4, 1}, {3, 2}}, 43, 1},
      {{{4, 0}, {3, 1}, {4, 2}}, 44, 2},
      {{{1, 0}, {3, 1}, {3, 2}}, 31, 2},          // a bomb pair with the rocket tapped
      {{{2, 0}, {3, 1}, {3, 2}}, 32, 2},
      {{{9, 0}, {1, 1}, {3, 2}}, 90, 0},          // the plane tapped in a group of three
      {{{1, 0}, {9, 1}, {3, 2}}, 95, 1},
      {{{4, 0}, {2, 1}, {9, 2}}, 98, 2},
  };
  for (const Case& c : cases) {
    int target = -1;
    EXPECT_EQ(powerups::comboCode(c.group, target), c.code);
    EXPECT_EQ(target, c.target);
  }
}

TEST(ComboCodes, TwelveNeverOccurs) {
  for (int a : {1, 2, 3, 4, 9})
    for (int b : {1, 2, 3, 4, 9}) {
      const ComboPiece group[] = {{a, 0}, {b, 0}};
      int target = -1;
      EXPECT_NE(powerups::comboCode(group, target), 12);
    }
}

/// The cells a shape takes, in order, each once (the per-cell marks).
Cells taken(Shape s, int r, int c) {
  Cells out;
  std::set<Cell> seen;
  powerups::visitShape(s, r, c, kRen, kCol, [&](int row, int column) {
    ASSERT_TRUE(row >= 0 && row <= kRen - 2 && column >= 0 && column < kCol) << row << "," << column;
    if (seen.insert({row, column}).second) out.emplace_back(row, column);
  });
  return out;
}

int wrap(int c) { return ((c % kCol) + kCol) % kCol; }

/// A whole row from the origin outwards: right k, left k, then the opposite column.
Cells rowOrder(int r, int c) {
  Cells out{{r, c}};
  for (int k = 1; k < kCol / 2; ++k) {
    out.emplace_back(r, wrap(c + k));
    out.emplace_back(r, wrap(c - k));
  }
  out.emplace_back(r, wrap(c + kCol / 2));
  return out;
}

TEST(ShotShapes, SmallShapesVisitTheirCellsInOrder) {
  struct Case {
    Shape shape;
    int r, c;
    Cells cells;
  };
  const std::vector<Case> cases = {
      {Shape::Diamond, 4, 5, {{4, 5}, {4, 4}, {4, 6}, {5, 5}, {3, 5}, {5, 4}, {5, 6}, {3, 4}, {3, 6}, {4, 3}, {4, 7}, {6, 5}, {2, 5}}},
      // Row 0: the lower half is cut, not shifted: 5 + 3 + 1 cells.
      {Shape::Diamond, 0, 0, {{0, 0}, {0, 23}, {0, 1}, {1, 0}, {1, 23}, {1, 1}, {0, 22}, {0, 2}, {2, 0}}},
      // The top visible row keeps the spawning row out.
      {Shape::Diamond, 7, 10, {{7, 10}, {7, 9}, {7, 11}, {6, 10}, {6, 9}, {6, 11}, {7, 8}, {7, 12}, {5, 10}}},
      {Shape::Plus, 4, 23, {{4, 23}, {4, 22}, {4, 0}, {5, 23}, {3, 23}}},
      {Shape::Square3, 4, 0, {{4, 0}, {4, 23}, {4, 1}, {5, 0}, {3, 0}, {5, 23}, {5, 1}, {3, 23}, {3, 1}}},
      {Shape::Column, 3, 7, {{3, 7}, {4, 7}, {2, 7}, {5, 7}, {1, 7}, {6, 7}, {0, 7}, {7, 7}}},
      {Shape::Column, 0, 2, {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2}, {7, 2}}},
      {Shape::TripleColumns, 6, 0,
       {{6, 1}, {6, 0}, {6, 23}, {7, 1}, {7, 0}, {7, 23}, {5, 1}, {5, 0}, {5, 23}, {4, 1}, {4, 0}, {4, 23},
        {3, 1}, {3, 0}, {3, 23}, {2, 1}, {2, 0}, {2, 23}, {1, 1}, {1, 0}, {1, 23}, {0, 1}, {0, 0}, {0, 23}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "shape " << static_cast<int>(c.shape) << " at " << c.r << "," << c.c);
    EXPECT_EQ(taken(c.shape, c.r, c.c), c.cells);
  }
}

TEST(ShotShapes, ARowTakesEveryColumnOnceFromAnyStart) {
  for (int c : {0, 5, 23}) EXPECT_EQ(taken(Shape::Row, 4, c), rowOrder(4, c)) << c;
}

TEST(ShotShapes, TheCrossAlternatesRowWalkersAndColumnStepsThenTheMeetingColumn) {
  Cells expected{{4, 5}};
  for (int k = 1; k < kCol / 2; ++k) {
    expected.emplace_back(4, wrap(5 + k));
    expected.emplace_back(4, wrap(5 - k));
    const int up = 4 + k - 1, down = 4 - k + 1;
    if (k > 1 && up <= 7) expected.emplace_back(up, 5);
    if (k > 1 && down >= 0) expected.emplace_back(down, 5);
  }
  expected.emplace_back(4, 17);
  EXPECT_EQ(taken(Shape::Cross, 4, 5), expected);
}

TEST(ShotShapes, ThreeRowsStartAboveTheOriginAndEndOnTheMeetingColumn) {
  const Cells cells = taken(Shape::TripleRows, 4, 0);
  ASSERT_EQ(cells.size(), 72u);
  const Cells head{{5, 0}, {4, 0}, {3, 0}, {5, 1}, {4, 1}, {3, 1}, {5, 23}, {4, 23}, {3, 23}, {5, 2}};
  EXPECT_EQ(Cells(cells.begin(), cells.begin() + 10), head);
  const Cells tail{{5, 12}, {4, 12}, {3, 12}};
  EXPECT_EQ(Cells(cells.end() - 3, cells.end()), tail);
}

TEST(ShotShapes, FourDiamondsAndTheTripleCrossCoverTheirUnion) {
  struct Case {
    Shape shape;
    int r, c;
    std::size_t count;
    Cell first;
  };
  // Four diamonds: every cell within 4 steps (41) but the one on the spawning
  // row; the three-by-three cross: 3 rows of 24 plus 3 columns of 8, less the
  // 9 shared.
  const std::vector<Case> cases = {
      {Shape::FourDiamonds, 4, 10, 40, {4, 8}},
      {Shape::TripleCross, 4, 10, 72 + 24 - 9, {5, 11}},
  };
  for (const Case& c : cases) {
    const Cells cells = taken(c.shape, c.r, c.c);
    EXPECT_EQ(cells.size(), c.count);
    ASSERT_FALSE(cells.empty());
    EXPECT_EQ(cells.front(), c.first);
  }
  const Cells tc = taken(Shape::TripleCross, 4, 10);
  const Cells tail{{5, 22}, {4, 22}, {3, 22}};
  EXPECT_EQ(Cells(tc.end() - 3, tc.end()), tail);
  for (const auto& [r, c] : taken(Shape::FourDiamonds, 4, 10))
    EXPECT_LE(std::abs(r - 4) + std::abs(c - 10), 4);
}

}  // namespace
