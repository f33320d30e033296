// The block cell's falls and rises row by row, the releases at the bottom and
// top rows, the landing squash and the swap.
#include <algorithm>

#include <gtest/gtest.h>

#include "level/block_fixture.h"

using Kind = WinCondition::conditionType;
using testing_cells::CellWorld;
using testing_cells::RecordingPresentation;

namespace {

// Tests size their waits in multiples of this: three rows take 0.33 s, or 33 frames of kDt.
constexpr float kRow = 0.11f;  // timeForBlockFall + 0.01 s
constexpr float kDt = 1.f / 100.f;

// Looks at the same fall twice, shortly before and shortly after its last row ends, so a fall that
// is too quick fails as surely as one that is too slow.
TEST(BlockFall, ACellToldToFallThreeRowsArrivesAfterThreeRowTimesAndSquashes) {
  CellWorld cw;
  RecordingPresentation rec;
  cw.addMarker();
  Block& b = cw.place(1, 5, 2);
  cw.frame();
  // The number of rows has to be set before getDown, which starts the fall from it; 5 - 3 gives
  // the target row 2.
  b.rowsToGetDown = 3;
  b.getDown();
  EXPECT_EQ(cw.tower->blockAt(5, 2), cw.tower->emptyMarker());  // the slot is left at once
  // 0.31 s falls inside the third row: two rows are counted, so ren has gone from 5 to 3 and the
  // cell is still busy.
  cw.run(3 * kRow - 0.02f, kDt);
  EXPECT_TRUE(b.isBussyFalling);
  EXPECT_EQ(b.ren, 3);
  cw.run(0.02f + 3 * kDt, kDt);  // each row's wait ends on the first frame past it
  EXPECT_FALSE(b.isBussyFalling);
  EXPECT_EQ(b.ren, 2);
  EXPECT_EQ(cw.tower->blockAt(2, 2), &b);
  EXPECT_NEAR(b.transform().localPosition().y, 2 * b.blockHeight, 1e-5f);
  EXPECT_FALSE(b.animateBlock);  // the landing punch is running
  EXPECT_TRUE(rec.played("hitBlocks"));
}

// Both refusals are silent, so the test waits 0.5 s, more than the 0.22 s two rows would need, and
// then checks that no row has changed. The busy flag blocks getUp as well as getDown.
TEST(BlockFall, ABusyCellOrOneOutsideTheGridDoesNotStartAFall) {
  CellWorld cw;
  Block& busy = cw.place(1, 5, 2);
  busy.isBussyFalling = true;
  busy.rowsToGetDown = 2;
  busy.getDown();
  busy.getUp();
  Block& outside = cw.place(1, 5, 3);
  outside.ren = 9;
  outside.rowsToGetDown = 2;
  outside.getDown();
  cw.run(0.5f);
  EXPECT_EQ(busy.ren, 5);
  EXPECT_EQ(outside.ren, 9);
}

// Compares addresses, so another block of the same colour in the pool does not count as a match.
bool pooled(const CellWorld& cw, const Block& b) {
  const auto& pool = cw.tower->initialBlockList;
  return std::find(pool.begin(), pool.end(), &b) != pool.end();
}

// The slot changes hands on arrival, but the displaced block goes back to the pool a little later.
// The test therefore looks at 0.13 s, when the holder is still out, and again 0.25 s after that.
TEST(BlockFall, AnArrivingCellTakesItsSlotAndTheBlockThatHeldItReturnsToThePool) {
  CellWorld cw;
  cw.addMarker();
  Block& b = cw.place(1, 4, 2);
  Block& holder = cw.place(2, 3, 2);
  cw.frame();
  b.rowsToGetDown = 1;
  b.getDown();
  cw.run(kRow + 0.02f, kDt);
  EXPECT_EQ(cw.tower->blockAt(3, 2), &b);
  EXPECT_FALSE(pooled(cw, holder));
  cw.run(0.25f, kDt);
  EXPECT_TRUE(pooled(cw, holder));
  EXPECT_FALSE(pooled(cw, b));
}

// No rowsToGetDown is set, so forceGetDown has no row to cover and settles the cell within the
// call; no frame runs before the checks. The cell that already holds the slot keeps it.
TEST(BlockFall, ACellArrivingWithNoRowLeftInAHeldSlotReturnsToItsPool) {
  CellWorld cw;
  cw.addMarker();
  Block& c = cw.place(1, 5, 5);
  Block& taker = cw.place(2, 5, 5);  // the slot now holds the taker
  cw.frame();
  c.forceGetDown();
  EXPECT_TRUE(pooled(cw, c));
  EXPECT_EQ(cw.tower->blockAt(5, 5), &taker);
}

// The bottom row is the special case: start is raised once for the whole fall, and end is not
// raised because the piece is released on arrival. The goal counter drops from 2 to 1 and the
// plain block shows again.
TEST(BlockFall, APrisonerFallingToTheBottomRowIsFreedOnArrival) {
  CellWorld cw;
  RecordingPresentation rec;
  cw.addMarker();
  cw.db->setWinCondition("prisoners", 2);
  Block& b = cw.place(1, 3, 6);
  WinCondition& w = cw.attach(b, Kind::prisoner, 1, 1);
  int starts = 0, ends = 0;
  // The handlers count into locals, so the totals can still be read after the cell has let go of
  // its piece.
  w.OnStartFalling.subscribe([&] { ++starts; });
  w.OnEndFalling.subscribe([&] { ++ends; });
  cw.frame();
  b.rowsToGetDown = 3;
  b.getDown();
  EXPECT_EQ(starts, 1);  // raised once, before it moves
  cw.run(3 * kRow + 0.05f, kDt);
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(ends, 0);
  EXPECT_EQ(cw.db->winConditions.at("prisoners"), 1);
  EXPECT_FALSE(b.winConditionInstance);
  EXPECT_EQ(rec.goals.size(), 1u);
  EXPECT_TRUE(b.blockMesh->activeSelf());
}

// Counterpart of the bottom-row case: 5 - 2 stops at row 3, so start is raised for both rows, end
// once, and the prisoner stays on the cell with the goal still at 2.
TEST(BlockFall, APrisonerFallingToAHigherRowRaisesStartEachRowAndEndOnArrival) {
  CellWorld cw;
  cw.addMarker();
  cw.db->setWinCondition("prisoners", 2);
  Block& b = cw.place(1, 5, 6);
  WinCondition& w = cw.attach(b, Kind::prisoner, 1, 1);
  int starts = 0, ends = 0;
  w.OnStartFalling.subscribe([&] { ++starts; });
  w.OnEndFalling.subscribe([&] { ++ends; });
  cw.frame();
  b.rowsToGetDown = 2;
  b.getDown();
  cw.run(2 * kRow + 0.05f, kDt);
  EXPECT_EQ(starts, 2);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(cw.db->winConditions.at("prisoners"), 2);
  EXPECT_TRUE(b.winConditionInstance);
}

// prisonerReleased is a latch on the block. If the return to the pool did not clear it, a reused
// block would carry the mark of its earlier prisoner into its next use.
TEST(BlockFall, AReusedBlockRaisesTheBottomRowStartAgain) {
  CellWorld cw;
  cw.addMarker();
  cw.db->setWinCondition("prisoners", 5);
  Block& b = cw.place(1, 1, 6);
  cw.attach(b, Kind::prisoner, 1, 1);
  b.countPrisoner();  // no fall pending: nothing
  EXPECT_FALSE(b.prisonerReleased);
  // From row 1 one pending row leads to row 0, the bottom row, which is what makes countPrisoner
  // set the latch.
  b.rowsToGetDown = 1;
  b.countPrisoner();
  EXPECT_TRUE(b.prisonerReleased);
  b.SimulateDestroy(&b.gameObject());
  EXPECT_FALSE(b.prisonerReleased);
}

struct RiseCase {
  const char* name;
  Kind kind;
  const char* goal;        ///< the counter that counts the release
  bool loss;               ///< a loss counter rather than a goal
};

class BlockRiseTest : public ::testing::TestWithParam<RiseCase> {};

// A rise uses the same row counter with a negative sign: 5 - (-2) = 7, the top visible row. On
// arrival the piece is gone, the counter goes from 3 to 2 and the block keeps colour 1.
TEST_P(BlockRiseTest, ABalloonReachingTheTopVisibleRowIsFreedAndCounted) {
  const RiseCase& c = GetParam();
  CellWorld cw;
  RecordingPresentation rec;
  cw.addMarker();
  // The same count of 3 goes into one table or the other, so one expected value serves both kinds.
  if (c.loss)
    cw.db->setLooseCondition(c.goal, 3);
  else
    cw.db->setWinCondition(c.goal, 3);
  Block& b = cw.place(1, 5, 0);
  cw.attach(b, c.kind);
  cw.frame();
  b.rowsToGetDown = -2;
  b.getUp();
  cw.run(2 * kRow + 0.05f, kDt);
  EXPECT_EQ(b.ren, 7);
  EXPECT_FALSE(b.winConditionInstance);
  const auto& table = c.loss ? cw.db->looseConditions : cw.db->winConditions;
  EXPECT_EQ(table.at(c.goal), 2);
  EXPECT_TRUE(rec.played("ballonFree"));
  EXPECT_EQ(b.color, 1);
}

INSTANTIATE_TEST_SUITE_P(Balloons, BlockRiseTest,
                         ::testing::Values(RiseCase{"ballon", Kind::ballon, "ballons", false},
                                           RiseCase{"voodieBallon", Kind::voodieBallon, "voodieBallons", true}),
                         [](const auto& info) { return info.param.name; });

// The rise ends at row 4, short of the release row 7, so the balloon stays on the cell and the
// goal keeps its 3.
TEST(BlockRise, ABalloonBelowTheTopIsNotFreed) {
  CellWorld cw;
  cw.addMarker();
  cw.db->setWinCondition("ballons", 3);
  Block& b = cw.place(1, 3, 0);
  cw.attach(b, Kind::ballon);
  cw.frame();
  b.rowsToGetDown = -1;
  b.getUp();
  cw.run(kRow + 0.05f, kDt);
  EXPECT_EQ(b.ren, 4);
  EXPECT_TRUE(b.winConditionInstance);
  EXPECT_EQ(cw.db->winConditions.at("ballons"), 3);
}

// Row and column are written when the swap starts and written back as soon as it is cancelled,
// while the model needs time to travel. The checks on ren and col therefore need no frame, but the
// one on position waits 0.35 s.
TEST(BlockSwap, CancelPutsRowAndColumnBackAtOnceAndThePositionWithinItsTween) {
  CellWorld cw(GameControl::gamplayType::Match);
  Block& a = cw.place(1, 2, 2);
  Block& b = cw.place(2, 2, 3);
  // Puts the neighbour half a unit aside at the height of row 2, so that the swap has a distance
  // to cover.
  b.transform().setLocalPosition({0.5f, a.blockHeight * 2, 0.f});
  // Taken before the swap moves anything; the last check measures against it.
  const glm::vec3 home = a.transform().position();
  a.selectBlock();
  a.startSwap(&b.gameObject(), 2, 3);
  EXPECT_EQ(a.col, 3);
  EXPECT_FALSE(a.alreadySelected);
  cw.run(0.2f);
  a.cancelSwap();
  EXPECT_EQ(a.ren, 2);
  EXPECT_EQ(a.col, 2);
  cw.run(0.35f);
  EXPECT_NEAR(glm::distance(a.transform().position(), home), 0.f, 1e-4f);
}

// A cell that starts to fall leaves its slot at once, so finding the upper cell still in slot (1,
// 8) shows that no fall began. The row number alone would not, since 0.1 s is shorter than one
// row.
TEST(BlockDetach, ADummyCellDetachesWithoutItsColumnFalling) {
  CellWorld cw;
  cw.addMarker();
  Block& dummy = cw.place(1, 0, 8);
  Block& above = cw.place(2, 1, 8);
  cw.frame();
  dummy.isDetachableDummy = true;
  dummy.open = true;
  dummy.detachBlock();
  cw.run(0.1f);
  EXPECT_EQ(above.ren, 1);
  EXPECT_FALSE(above.isBussyFalling);
  EXPECT_EQ(cw.tower->blockAt(1, 8), &above);
  EXPECT_TRUE(dummy.isBussyFalling);  // back in its pool
}

// A cell keeps what it looks up between calls; these are the moves that must
// make it look again.
TEST(BlockFall, ACellMovedUnderAnotherTowerFallsInThatTowersGrid) {
  CellWorld cw;
  cw.addMarker();
  Block& b = cw.place(1, 5, 2);
  cw.frame();
  // Besides checking the setup, this call makes the cell look up its tower before the move, so a
  // kept result that went stale would show below.
  ASSERT_EQ(b.tower(), cw.tower);

  engine::GameObject& second = cw.world.createObject("SecondTower");
  auto& other = second.addComponent<TowerControll>();
  other.setEnabled(false);
  other.ren = 9;
  other.col = 24;
  // This grid is filled with null and has no marker, so a slot that is left reads null here, not
  // the marker as in the first tower.
  other.blockGrid.resize(9, 24, nullptr);
  other.blockGrid(5, 2) = &b;
  b.gameObject().setParent(&second, true);

  b.rowsToGetDown = 2;
  b.getDown();
  cw.run(3 * kRow, kDt);
  EXPECT_EQ(b.ren, 3);
  EXPECT_EQ(other.blockAt(3, 2), &b);
  EXPECT_EQ(other.blockAt(5, 2), nullptr) << "the slot it left is cleared in its new tower";
  // The old grid is not cleaned up by the change of parent; whoever moves a cell has to clear its
  // former slot.
  EXPECT_EQ(cw.tower->blockAt(5, 2), &b) << "the tower it left is not told";
  EXPECT_EQ(cw.tower->blockAt(3, 2), nullptr);
}

// A burst renames and reparents many objects under the tower in one frame;
// the cells must still reach the tower their parent holds, and a new one
// that replaced it, not the one it lost.
TEST(BlockFall, ACellFallsInItsParentsTowerAfterTheObjectsUnderItChangeAndAfterTheTowerIsReplaced) {
  // Two falls on one cell: from 7 to 5 in the first tower after a child was added and renamed,
  // then from 5 to 3 in the replacement.
  CellWorld cw;
  cw.addMarker();
  Block& b = cw.place(1, 7, 2);
  cw.frame();
  ASSERT_EQ(b.tower(), cw.tower);
  engine::GameObject& towerObject = cw.tower->gameObject();

  cw.world.createObject("Spark", &towerObject).setName("Spark renamed");
  b.rowsToGetDown = 2;
  b.getDown();
  cw.run(3 * kRow, kDt);
  EXPECT_EQ(b.ren, 5);
  EXPECT_EQ(cw.tower->blockAt(5, 2), &b) << "a change under the tower leaves it the cells' tower";

  // The new tower is added before the old one is destroyed, so for a moment the object holds both.
  // After the destroy the test reads next and no longer cw.tower.
  auto& next = towerObject.addComponent<TowerControll>();
  next.setEnabled(false);
  cw.world.destroy(cw.tower);
  next.ren = 9;
  next.col = 24;
  next.blockGrid.resize(9, 24, nullptr);
  // Row 5 is where the first fall ended; the new grid must hold the cell there for the second fall
  // to clear that slot.
  next.blockGrid(5, 2) = &b;
  b.rowsToGetDown = 2;
  b.getDown();
  cw.run(3 * kRow, kDt);
  EXPECT_EQ(b.ren, 3);
  EXPECT_EQ(next.blockAt(3, 2), &b) << "the tower that replaced the lost one takes the cell";
  EXPECT_EQ(next.blockAt(5, 2), nullptr);
}

TEST(BlockVisibility, ACellSwitchesTheColliderItHasNowNotOneItLost) {
  CellWorld cw;
  Block& b = cw.place(1, 5, 2);
  cw.frame();
  auto* first = b.gameObject().getComponent<engine::BoxCollider>();
  // Makes the cell look up its collider while the first one exists, so the steps below test
  // whether that result is dropped.
  ASSERT_EQ(b.collider(), first);

  cw.world.destroy(first);
  auto& second = b.gameObject().addComponent<engine::BoxCollider>();
  // No frame runs between destroying the first collider and this call, so the cell must notice the
  // replacement straight away.
  b.disableBlock();
  EXPECT_FALSE(second.enabled());
  cw.frame();
  b.enableBlock();
  EXPECT_TRUE(second.enabled());

  cw.world.destroy(&second);
  cw.frame();
  EXPECT_EQ(b.collider(), nullptr);
  b.disableBlock();  // nothing left to switch

  // Having none is remembered too, until one is added.
  auto& third = b.gameObject().addComponent<engine::BoxCollider>();
  b.disableBlock();
  EXPECT_FALSE(third.enabled());
}

}  // namespace
