// The obstacles' turn on a real tower: one piece of each acting kind, the
// timed bombs, the spawn drift, the sequencer lights and removal of pieces
// from inactive blocks.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/log.h"
#include "engine/render.h"
#include "obstacle_tower.h"

using Kind = WinCondition::conditionType;
using obstacle_tower::level;
using obstacle_tower::ObstacleTower;

namespace {

// The size is cast to int so that it compares with plain signed literals in the checks.
int listed(const TowerControll::BlockList& l) { return static_cast<int>(l.size()); }

TEST_F(ObstacleTower, OneTurnActsForEveryActingKind) {
  // Ice at (2, 2), jelly at random, a balloon generator at (1, 10), a chameleon
  // at (4, 14), a bomb at (4, 18) with 16 moves, a mole at (5, 5) hit once.
  start(level({{2, 2, 9}, {1, 10, 270}, {4, 14, 120}, {4, 18, 112}, {5, 5, 510}}, {{3, 3, 1}}));
  ASSERT_EQ(listed(tower->jellyList), 1);
  // The block's address is kept from before the turn, because the check after it compares which
  // block stands in the cell, not what the block holds.
  Block* chameleonBlock = at(4, 14);
  // The hit has to come before the turn. It leaves the mole at one hit, which the first turn
  // keeps; the second turn comes without a new hit and puts it back to two.
  at(5, 5)->updateConditionHits(0);
  WinCondition* mole = piece(5, 5);
  ASSERT_EQ(mole->hits, 1);

  tower->obstaclesTurn();  // the move that hit the mole: it stays out
  EXPECT_EQ(listed(tower->iceList), 2) << "ice spreads to one neighbour";
  EXPECT_EQ(pieces(Kind::ice), 2);
  EXPECT_EQ(listed(tower->jellyList), 2);
  // Rows count upward, so the generator at (1, 10) puts its balloon at (2, 10).
  ASSERT_NE(piece(2, 10), nullptr) << "a balloon above the generator";
  EXPECT_TRUE(piece(2, 10)->isBallon());
  EXPECT_TRUE(piece(2, 10)->spawnCoolDown);
  EXPECT_NE(at(4, 14), chameleonBlock) << "the chameleon stands on a fresh block";
  ASSERT_NE(piece(4, 14), nullptr);
  EXPECT_TRUE(piece(4, 14)->isBChameleon());
  EXPECT_EQ(piece(4, 14)->gameObject().parent(), &at(4, 14)->gameObject());
  EXPECT_EQ(piece(4, 18)->timerCounter, 15);
  EXPECT_EQ(mole->hits, 1);

  tower->obstaclesTurn();  // an unanswered turn: the mole hides again
  EXPECT_EQ(mole->hits, 2);
  // The list grows 1, 2, 3 over the two turns: ice gains one piece a turn for the whole tower, not
  // one for each piece already there.
  EXPECT_EQ(listed(tower->iceList), 3);
  EXPECT_EQ(pieces(Kind::ballon), 1) << "one balloon per column at a time";
  EXPECT_EQ(piece(4, 18)->timerCounter, 14);
}

TEST_F(ObstacleTower, FiredIceSkipsThisTurnsSpreadOnly) {
  start(level({{2, 2, 9}, {6, 20, 9}}));
  tower->destroyIce(at(2, 2));
  tower->obstaclesTurn();
  // Two were placed and two remain, so firing one ice holds back the spread of the whole tower for
  // that turn; the next turn brings the count to three.
  EXPECT_EQ(pieces(Kind::ice), 2) << "no spread, not even from the other ice";
  tower->obstaclesTurn();
  EXPECT_EQ(pieces(Kind::ice), 3);
}

TEST_F(ObstacleTower, HemmedInIceSpreadsNothingAndEmptyEntriesLeave) {
  // Ice on the top playing row between walls, with a wall below.
  start(level({{7, 4, 9}, {7, 3, 99}, {7, 5, 99}, {6, 4, 99}}));
  tower->obstaclesTurn();
  // Walls stand to the left, to the right and below, but none at (8, 4). The count of one
  // therefore also shows that ice does not climb into the hidden row.
  EXPECT_EQ(pieces(Kind::ice), 1);
  at(7, 4)->inmediateFreeWinCondition();
  tower->obstaclesTurn();
  EXPECT_TRUE(tower->iceList.empty());
}

TEST_F(ObstacleTower, AGeneratorWhoseColumnHasABalloonEvenHiddenAddsNone) {
  start(level({{1, 10, 270}, {8, 10, 250}}));
  tower->obstaclesTurn();
  // (2, 10) is where this generator's balloon would appear. The balloon that prevents it sits in
  // row 8, the hidden one, so the search of the column has to reach past the playing rows.
  EXPECT_EQ(piece(2, 10), nullptr);
}

struct BombCase {
  const char* name;
  int timer;
  int after;
};

class BombCountdown : public ObstacleTower, public ::testing::WithParamInterface<BombCase> {};

TEST_P(BombCountdown, CountsDownAndShowsTheCount) {
  const BombCase& c = GetParam();
  start(level({{3, 3, 110}}));
  WinCondition* bomb = piece(3, 3);
  // The counter is overwritten after the start, so one bomb code serves every row of the table.
  bomb->timerCounter = c.timer;
  tower->obstaclesTurn();
  EXPECT_EQ(bomb->timerCounter, c.after);
  EXPECT_EQ(bomb->timerLabel->text, std::to_string(c.after));
}

INSTANTIATE_TEST_SUITE_P(Table, BombCountdown,
                         ::testing::Values(BombCase{"SixToFive", 6, 5}, BombCase{"FiveToFour", 5, 4},
                                           BombCase{"FourteenToThirteen", 14, 13}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ObstacleTower, AnExplodedBombCountsItsLossOnceAndGoes) {
  start(level({{3, 3, 110}, {3, 9, 110}}));
  // One turn takes this counter from 1 to 0, which sets the bomb off, while the bomb at (3, 9)
  // keeps its own count and must survive.
  piece(3, 3)->timerCounter = 1;
  ASSERT_EQ(db->looseConditions.at("bbombs"), 1);
  tower->obstaclesTurn();
  EXPECT_EQ(db->looseConditions.at("bbombs"), 0) << "the level is lost";
  EXPECT_EQ(piece(3, 3), nullptr) << "the spent bomb is removed";
  EXPECT_EQ(at(3, 3)->color, at(3, 3)->originalColor);
  EXPECT_EQ(pieces(Kind::bbomb), 1);
  // The loss counter is put back to 1 so that a second count of the same explosion would show as
  // 0.
  db->looseConditions["bbombs"] = 1;
  tower->obstaclesTurn();
  EXPECT_EQ(db->looseConditions.at("bbombs"), 1) << "it never explodes again";
}

// --- spawn drift ---------------------------------------------------------------------------

TEST_F(ObstacleTower, DriftWalksItsOwnKeysAndNeverWakesAKindThatNeverSpawns) {
  start(level({}));
  gc->arcadeMode = 2;
  db->frecuencyConditions["balls"] = 5;
  db->frecuencyInterval["balls"] = 10;
  db->frecuencyConditions["prisoners"] = 0;
  db->frecuencyInterval["prisoners"] = -10;
  db->frecuencyConditions["moneyBoxs"] = 3;
  db->frecuencyInterval["moneyBoxs"] = -10;
  db->frecuencyConditions["clams"] = 5;
  db->frecuencyInterval["clams"] = 10;
  // 20 is a multiple of every interval above, so each is due. A positive interval makes the value
  // fall (balls 5 to 4) and a negative one makes it rise (moneyBoxs 3 to 4), by a single step even
  // though 20 is twice the interval.
  tower->totalBlocksDestroyed = 20;
  // The capture must exist before the call, or a warning logged during the drift would be missed.
  engine::LogCapture log;
  tower->increaseDecreaseFrecuency();
  EXPECT_EQ(db->frecuencyConditions.at("balls"), 4);
  EXPECT_EQ(db->frecuencyConditions.at("prisoners"), 0) << "never stays never";
  EXPECT_EQ(db->frecuencyConditions.at("moneyBoxs"), 4);
  EXPECT_EQ(db->frecuencyConditions.at("clams"), 5) << "clams never drift";
  EXPECT_FALSE(log.contains("no spawn frequency")) << "no key outside the spawn table";
}

// --- sequencer lights ----------------------------------------------------------------------

TEST_F(ObstacleTower, SequencersLightInTheirOrderThenTheUnplacedOne) {
  // The columns are deliberately out of step with the lighting order: 222 in column 5 lights
  // first, then 225 in column 1, and last 220 in column 9, which has no place of its own.
  start(level({{2, 1, 225}, {2, 5, 222}, {2, 9, 220}, {4, 4, 310}}));
  auto green = [this](int c) { return at(2, c)->isSecuencerGreen(); };
  EXPECT_TRUE(green(5));
  EXPECT_FALSE(green(1));
  EXPECT_FALSE(green(9));
  EXPECT_TRUE(at(4, 4)->isRandomSecuencerGreen()) << "the other kind has its own light";
  // No frame runs before the next check, so the light has to pass on within this call.
  tower->destroySecuencer(at(2, 5));
  EXPECT_TRUE(green(1));
  tower->destroySecuencer(at(2, 1));
  EXPECT_TRUE(green(9));
  EXPECT_TRUE(at(4, 4)->isRandomSecuencerGreen());
}

TEST_F(ObstacleTower, UnplacedSequencersInTheHiddenRowWaitToLand) {
  start(level({{8, 1, 220}, {8, 5, 220}}));
  EXPECT_FALSE(at(8, 1)->isSecuencerGreen());
  EXPECT_FALSE(at(8, 5)->isSecuencerGreen());
}

// --- a whole level ----------------------------------------------------------------------------

// Moves from a fixed seed on a tower with pieces: any change to how pieces are
// placed, hit, spread or counted shows as a different grid.
std::uint64_t gridHash(const TowerControll& t) {
  // Each value is XORed in and the result multiplied, so the hash depends on the order of the
  // values as well as on the values. The walk below must keep its row by row order.
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&h](int v) {
    // Going through 32 unsigned bits keeps a negative value from filling the upper half: -1 goes
    // in as 4294967295.
    h ^= static_cast<std::uint64_t>(static_cast<std::uint32_t>(v));
    h *= 1099511628211ull;
  };
  for (int r = 0; r < t.getRen(); ++r)
    for (int c = 0; c < t.getCol(); ++c) {
      const Block* b = t.blockAt(r, c);
      const WinCondition* w = b ? b->winConditionInstance.get() : nullptr;
      // A missing block and a missing piece get values of their own, so a gap changes the hash
      // instead of being skipped.
      mix(b ? b->color : -99);
      // Kind and hits share one number: kind 7 with 2 hits gives 702. They stay apart as long as
      // hits is below 100.
      mix(w ? static_cast<int>(w->typeCondition) * 100 + w->hits : -1);
    }
  // Bubbles are read from their own list, in list order, so a change of that order alone also
  // changes the hash. Entries whose object is gone are skipped.
  for (const auto& ref : t.bubbleList)
    if (const WinCondition* w = ref ? ref->getComponent<WinCondition>() : nullptr) mix(w->ren * 100 + w->col);
  return h;
}

TEST_F(ObstacleTower, GoldenReplayOfALevelWithPieces) {
  obstacle_tower::Level l = level({{1, 3, 82}, {1, 9, 9}, {2, 15, 112}, {3, 20, 22}, {0, 6, 40}, {4, 11, 270}},
                                  {{1, 17, 6}, {3, 3, 2}, {3, 12, 3}});
  l.stripes = false;
  l.colours = 4;
  start(l, 20261226);
  const std::vector<std::pair<int, int>> script = {{0, 0}, {1, 3}, {2, 7}, {0, 12}, {3, 5},
                                                   {1, 18}, {2, 21}, {4, 9}, {0, 4}, {5, 14}};
  int moves = 0;
  for (auto [r, c] : script) {
    const int before = db->looseConditionValue("moves");
    tap(r, c);
    // A tap counts as a move only if it lowered the moves left, which is how four moves come out
    // of ten taps.
    if (db->looseConditionValue("moves") < before) ++moves;
    // The next tap has to meet a tower at rest, otherwise the result would depend on how far the
    // falling had got.
    settle();
  }
  EXPECT_EQ(moves, 4) << "taps on groups below the minimum make no move";
  // A deliberate change to the rules or to the order of random draws needs a new value here.
  EXPECT_EQ(gridHash(*tower), 6209399839152513254ull);
}

// --- removal ----------------------------------------------------------------------------------

TEST_F(ObstacleTower, APieceDeletedOnAnInactiveBlockGoesAtOnce) {
  start(level({{3, 3, 81}}));
  Block* b = at(3, 3);
  // A Ref turns null when its piece is destroyed, which the check below relies on; a raw pointer
  // would dangle.
  engine::Ref<WinCondition> ball(piece(3, 3));
  // The block must be inactive before the piece is freed: a routine does not run there, so the
  // removal cannot rely on its usual one-second wait.
  b->gameObject().setActive(false);
  b->freeWinCondition();
  frames(1);
  EXPECT_EQ(ball.get(), nullptr) << "no piece is left on a pooled block";
  b->gameObject().setActive(true);
  frames(1);
  EXPECT_EQ(b->winConditionInstance.get(), nullptr);
}

}  // namespace

namespace {

TEST_F(ObstacleTower, ABalloonFreedAtTheTopCountsItsGoalAndItsColumnRefills) {
  // A balloon on row 5 with the two blocks above it cleared.
  start(level({{5, 10, 250}}, {{2, 23, 1}}));
  ASSERT_NE(piece(5, 10), nullptr);
  ASSERT_TRUE(piece(5, 10)->isBallon());
  ASSERT_EQ(db->winConditions.at("ballons"), 1);
  // Clearing rows 6 and 7 gives the balloon on row 5 a free way up to row 7, the highest playing
  // row.
  for (int r : {6, 7}) {
    at(r, 10)->open = true;
    at(r, 10)->detachBlock();
  }
  settle();
  EXPECT_EQ(db->winConditions.at("ballons"), 0) << "the balloon reached the top row and left";
  EXPECT_EQ(pieces(Kind::ballon), 0);
  // The bound leaves out the last row, which is the hidden one; every playing row must hold a real
  // block again.
  for (int r = 0; r < tower->ren - 1; ++r) EXPECT_NE(at(r, 10), tower->emptyMarker()) << "row " << r;
}

}  // namespace

namespace {

// A rocket row through the cells beside a spreading or inflating piece: the
// new piece must land on a block that stays, never on one the rockets clear.
struct ClearedCellCase {
  const char* name;
  // The pieces placed at the start, each as row, column and code.
  obstacle_tower::Cells cells;
  glm::ivec2 rocket;  ///< row and column of the rocket piece fired along its row
  Kind kind;
  int settledCount;  ///< pieces of the kind once the move has settled
};

class SpreadOntoClearedCells : public ObstacleTower, public ::testing::WithParamInterface<ClearedCellCase> {};

TEST_P(SpreadOntoClearedCells, NoNewPieceLandsOnABlockTheMoveIsClearing) {
  const ClearedCellCase& k = GetParam();
  start(level(k.cells), 4);
  tower->addPup1Forced(k.rocket.x, k.rocket.y, false, false);
  tap(k.rocket.x, k.rocket.y);
  // The tower is checked after each frame because a piece on a vanishing block is gone again once
  // the move settles. The limit of 1200 frames ends the loop if it never does.
  for (int i = 0; i < 1200 && !settled(); ++i) {
    frames(1);
    for (int r = 0; r < tower->ren; ++r)
      for (int c = 0; c < tower->col; ++c) {
        const WinCondition* w = piece(r, c);
        ASSERT_FALSE(w && w->typeCondition == k.kind && at(r, c)->open)
            << "a new piece on the vanishing block at " << r << "," << c << " after " << i << " frames";
      }
  }
  settle();
  EXPECT_EQ(pieces(k.kind), k.settledCount);
  for (const Block* b : tower->iceList) {
    // The grid must give back the very block that is listed, at the row and column the block
    // itself holds.
    EXPECT_EQ(at(b->ren, b->col), b) << "a listed ice block left the grid";
    EXPECT_TRUE(b->winConditionInstance) << "a listed ice block holds no piece";
  }
}

// The rockets clear row 4. The ice pieces lie on rows 5 and 3, right beside it, and four become
// five by one spread. The generator at (3, 8) would put its balloon at (4, 8), inside the cleared
// row, and the move ends with none.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SpreadOntoClearedCells,
    ::testing::Values(ClearedCellCase{"Ice", {{5, 10, 9}, {5, 14, 9}, {5, 6, 9}, {3, 8, 9}}, {4, 10}, Kind::ice, 5},
                      ClearedCellCase{"Balloon", {{3, 8, 270}}, {4, 12}, Kind::ballon, 0}),
    [](const ::testing::TestParamInfo<ClearedCellCase>& i) { return std::string(i.param.name); });

}  // namespace
