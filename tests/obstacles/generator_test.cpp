// The block generator's activations and the block eater's steps on a real
// tower.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "level/small_pieces.h"
#include "obstacle_tower.h"

using Kind = WinCondition::conditionType;
using obstacle_tower::level;
using obstacle_tower::ObstacleTower;

namespace {

using Cells = obstacle_tower::Cells;

/// Wall cells (99) on every listed (row, column).
Cells walls(std::initializer_list<std::pair<int, int>> at) {
  Cells out;
  for (auto [r, c] : at) out.emplace_back(r, c, 99);
  return out;
}

int columnSteps(int from, int to, int cols) {
  const int d = std::abs(from - to);
  return std::min(d, cols - d);
}

// --- block generator ----------------------------------------------------------------------

struct GeneratorCase {
  const char* name;
  int row;
  int column;
};

class GeneratorActivation : public ObstacleTower, public ::testing::WithParamInterface<GeneratorCase> {};

TEST_P(GeneratorActivation, ChangesUpToSixNearbyBlocksToItsColourAndNeverItsOwnCell) {
  const GeneratorCase& g = GetParam();
  start(level({{g.row, g.column, 385}}));  // a cake of colour 4
  // Each activation draws anew: eight of them show where the draws may land.
  for (int activation = 0; activation < 8; ++activation) {
    SCOPED_TRACE(activation);
    std::vector<Block*> before;
    for (int r = 0; r < tower->ren; ++r)
      for (int c = 0; c < tower->col; ++c) before.push_back(at(r, c));
    tower->blockGeneratorStartSpawning(g.row, g.column, 4);
    int changed = 0;
    for (int r = 0; r < tower->ren; ++r)
      for (int c = 0; c < tower->col; ++c) {
        if (at(r, c) == before[static_cast<std::size_t>(r * tower->col + c)]) continue;
        ++changed;
        EXPECT_FALSE(r == g.row && c == g.column) << "the generator keeps its cell";
        EXPECT_LE(std::abs(r - g.row), 3);
        EXPECT_LE(r, tower->ren - 2) << "never the hidden row";
        const int steps = columnSteps(c, g.column, tower->col);
        EXPECT_GE(steps, 1) << "the column always moves";
        EXPECT_LE(steps, 3);
        EXPECT_EQ(at(r, c)->color, 4);
      }
    EXPECT_GE(changed, 1);
    EXPECT_LE(changed, 6) << "a cell met twice changes once";
    EXPECT_EQ(piece(g.row, g.column)->typeCondition, Kind::blockGenerator);
    frames(3);  // the replaced blocks go back to the pool
  }
}

INSTANTIATE_TEST_SUITE_P(Table, GeneratorActivation,
                         ::testing::Values(GeneratorCase{"BottomRow", 0, 10}, GeneratorCase{"Middle", 4, 10},
                                           GeneratorCase{"TopRowAtTheSeam", 7, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ObstacleTower, AGeneratorWithNothingToChangeGivesUpAfterItsLimit) {
  // Walls on every cell its offsets reach: rows 2 to 8, columns 7 to 13.
  Cells cells;
  for (int r = 2; r <= 7; ++r)
    for (int c = 7; c <= 13; ++c)
      if (!(r == 5 && c == 10)) cells.emplace_back(r, c, 99);
  cells.emplace_back(5, 10, 381);
  start(level(cells));
  tower->blockGeneratorStartSpawning(5, 10, 0);
  EXPECT_EQ(tower->tryBlocks, TowerControll::kBlockGeneratorTryLimit);
  for (int r = 2; r <= 7; ++r)
    for (int c = 7; c <= 13; ++c)
      EXPECT_TRUE(at(r, c)->staticBlock || (r == 5 && c == 10));
  // A later activation with room around it is not held back by that one.
  int changed = 0;
  for (int r = 0; r <= 4; ++r)
    for (int c = 17; c <= 23; ++c) changed -= at(r, c)->color == 0 ? 1 : 0;
  tower->blockGeneratorStartSpawning(1, 20, 0);
  for (int r = 0; r <= 4; ++r)
    for (int c = 17; c <= 23; ++c) changed += at(r, c)->color == 0 ? 1 : 0;
  EXPECT_GE(changed, 1);
}

TEST_F(ObstacleTower, EveryThirdHitOfTheCakeActivatesIt) {
  start(level({{4, 10, 382}}));  // colour 1
  Block* cake = at(4, 10);
  auto ofColour = [this] {
    int n = 0;
    for (int r = 1; r <= 7; ++r)
      for (int c = 7; c <= 13; ++c)
        if (at(r, c)->color == 1 && !at(r, c)->winConditionInstance) ++n;
    return n;
  };
  const int before = ofColour();
  cake->updateConditionHits(0);
  cake->updateConditionHits(0);
  EXPECT_EQ(ofColour(), before);
  EXPECT_TRUE(piece(4, 10)->berry->activeSelf()) << "the second hit shows the berry";
  cake->updateConditionHits(0);
  EXPECT_GT(ofColour(), before);
  EXPECT_FALSE(piece(4, 10)->berry->activeSelf());
}

// --- block eater -------------------------------------------------------------------------------

class Eater : public ObstacleTower, public ::testing::WithParamInterface<std::uint64_t> {
 protected:
  BlockEater* headAt(int r, int c) const {
    for (const auto& h : tower->blockEaterList)
      if (BlockEater* e = h ? h->getComponent<BlockEater>() : nullptr; e && e->ren == r && e->col == c) return e;
    return nullptr;
  }
};

TEST_P(Eater, AHeadEatsAPlainNeighbourTurnsItToWallAndLeavesItsTailBehind) {
  start(level({{4, 10, 98}}));
  ASSERT_EQ(tower->blockEaterList.size(), 1u);
  tower->blockEaterEat();
  ASSERT_EQ(tower->blockEaterList.size(), 1u);
  const BlockEater* head = tower->blockEaterList.front()->getComponent<BlockEater>();
  EXPECT_EQ(std::abs(head->ren - 4) + columnSteps(head->col, 10, tower->col), 1) << "one step";
  EXPECT_TRUE(at(head->ren, head->col)->staticBlock);
  ASSERT_EQ(tower->blockEaterBodyList.size(), 1u);
  const BlockEater* tail = tower->blockEaterBodyList.front()->getComponent<BlockEater>();
  EXPECT_EQ(tail->ren, 4);
  EXPECT_EQ(tail->col, 10);
  EXPECT_FALSE(tail->isHead);
  tower->blockEaterEat();
  EXPECT_EQ(tower->blockEaterBodyList.size(), 2u);
}

// The eater draws its first direction: each case runs on several seeds.
TEST_P(Eater, AHeadOnRowOneNeverEatsTheBottomRow) {
  // Walls left, right and above: only the bottom row is plain.
  Cells cells = walls({{1, 9}, {1, 11}, {2, 10}});
  cells.emplace_back(1, 10, 98);
  start(level(cells), GetParam());
  tower->blockEaterEat();
  EXPECT_FALSE(at(0, 10)->staticBlock);
  EXPECT_EQ(headAt(0, 10), nullptr);
  EXPECT_EQ(tower->blockEaterList.size(), 1u) << "it steps onto a wall instead";
}

TEST_P(Eater, AHeadWithNoNeighbourToTakeStaysAsItIs) {
  // Pieces all around: no food and nothing static.
  start(level({{4, 10, 98}, {4, 9, 81}, {4, 11, 81}, {5, 10, 81}, {3, 10, 81}}));
  tower->blockEaterEat();
  EXPECT_NE(headAt(4, 10), nullptr);
  EXPECT_TRUE(tower->blockEaterBodyList.empty());
}

TEST_P(Eater, TheHeadPlacedLastMovesFirst) {
  // Two heads walled in but for the one plain cell between them.
  Cells cells = walls({{3, 4}, {5, 5}, {3, 5}, {4, 4}, {5, 6}, {3, 6}, {5, 7}, {3, 7}, {4, 8}});
  cells.emplace_back(4, 5, 98);
  cells.emplace_back(4, 7, 98);
  start(level(cells), GetParam());
  ASSERT_EQ(tower->blockEaterList.size(), 2u);
  engine::GameObject* later = tower->blockEaterList.back().get();
  ASSERT_EQ(later->getComponent<BlockEater>()->col, 7) << "the build places column by column";
  tower->blockEaterEat();
  const BlockEater* e = later->getComponent<BlockEater>();
  EXPECT_EQ(e->ren, 4);
  EXPECT_EQ(e->col, 6) << "it ate the cell between them";
}

TEST_P(Eater, AHeadSteppingOntoABodyPieceRemovesIt) {
  start(level({{4, 10, 98}}));
  BlockEater* head = tower->blockEaterList.front()->getComponent<BlockEater>();
  tower->blockEaterEat();
  ASSERT_EQ(tower->blockEaterBodyList.size(), 1u);
  // Back onto the cell it left, where its tail lies.
  tower->addBlockEater(4, 10, &head->gameObject(), head->LastDir());
  ASSERT_EQ(tower->blockEaterBodyList.size(), 1u) << "the old tail went, a new one stays behind";
  const BlockEater* left = tower->blockEaterBodyList.front()->getComponent<BlockEater>();
  EXPECT_FALSE(left->ren == 4 && left->col == 10);
  EXPECT_EQ(head->ren, 4);
  EXPECT_EQ(head->col, 10);
}

INSTANTIATE_TEST_SUITE_P(Seeds, Eater, ::testing::Range<std::uint64_t>(1, 7));

}  // namespace

// --- release cascades ------------------------------------------------------------------------

namespace {

TEST_F(ObstacleTower, AStackOfPrisonersComesFreeOneByOneFromTheBottom) {
  // Three prisoners over the bottom cell of column 6, and a pool ball in the
  // stack: the cascade hands it on too.
  start(level({{1, 6, 60}, {2, 6, 60}, {3, 6, 170}, {4, 6, 60}}, {{0, 13, 10}}));
  ASSERT_EQ(db->winConditions.at("prisoners"), 10);
  at(0, 6)->OpenCloseDelayed(0, 0);
  std::vector<int> left;
  for (int i = 0; i < 40; ++i) {
    frames(3);  // 0.05 s
    const int now = db->winConditions.at("prisoners");
    if (left.empty() || left.back() != now) left.push_back(now);
  }
  EXPECT_EQ(left, (std::vector<int>{10, 9, 8, 7})) << "one at a time";
  EXPECT_EQ(pieces(Kind::prisoner), 0);
  EXPECT_EQ(pieces(Kind::pool8), 0);
}

}  // namespace
