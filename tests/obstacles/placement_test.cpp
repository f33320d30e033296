// Pieces put on the tower: what each template cell code places, how many hits
// each kind takes and which goal it counts, refusals, the bounded random
// placement, the overlays and the pieces that arrive on refilled blocks.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <string>

#include "engine/log.h"
#include "obstacles/piece_templates.h"
#include "obstacle_tower.h"

using Kind = WinCondition::conditionType;
using obstacle_tower::ObstacleTower;
using obstacle_tower::Level;
using obstacle_tower::level;

namespace {

// A playing row with neighbours on all sides, clear of row 0 and of the hidden row 8. Cells a case
// does not write keep the striped colours.
constexpr int kR = 3;  // the cell the cases use
constexpr int kC = 5;

// Trailing fields left out of a case keep defaults that skip their check. The exception is bubble:
// it is compared in each case, so false demands that the cell has no bubble.
struct CellCase {
  const char* name;
  int code;
  std::optional<Kind> kind;  ///< none: no piece on the cell
  int hits;                  ///< -1: not checked
  int minTimer = 0;          ///< bbomb: the countdown's range
  int maxTimer = 0;
  int order = 0;        ///< sequencers, 0 not checked
  int blockColour = -2;  ///< -2: not checked
  bool bubble = false;   ///< an overlay on the cell
};

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class CellCodes : public ObstacleTower, public ::testing::WithParamInterface<CellCase> {};

TEST_P(CellCodes, PlaceTheirPiece) {
  const CellCase& c = GetParam();
  start(level({{kR, kC, c.code}}));
  WinCondition* w = piece(kR, kC);
  // An empty kind concerns the block's own piece only. Code 19 expects none here and still expects
  // a bubble below, since a bubble is an overlay kept apart from the block's piece.
  if (!c.kind) {
    EXPECT_EQ(w, nullptr);
  } else {
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->typeCondition, *c.kind);
    // The piece keeps its own copy of the row and column and hangs under the block's object; both
    // must agree with the cell it was written to.
    EXPECT_EQ(w->ren, kR);
    EXPECT_EQ(w->col, kC);
    EXPECT_EQ(w->gameObject().parent(), &at(kR, kC)->gameObject());
    if (c.hits >= 0) {
      EXPECT_EQ(w->hits, c.hits);
    }
    // A zero maximum skips the range. Equal ends ask for an exact value: code 118 must give 28,
    // while code 110 may give 14 to 24.
    if (c.maxTimer) {
      EXPECT_GE(w->timerCounter, c.minTimer);
      EXPECT_LE(w->timerCounter, c.maxTimer);
    }
    if (c.order) {
      EXPECT_EQ(w->order, c.order);
    }
  }
  if (c.blockColour != -2) {
    // Colours count from 0 here: digit 3 gives (3 - 1) mod 6 = 2, and digit 9 gives 8 mod 6 = 2 as
    // well.
    EXPECT_EQ(at(kR, kC)->originalColor, c.blockColour);
  }
  EXPECT_EQ(tower->getBubble(kR, kC) != nullptr, c.bubble);
}

// Six colour materials: a digit's colour is (d - 1) mod 6.
INSTANTIATE_TEST_SUITE_P(
    Table, CellCodes,
    ::testing::Values(CellCase{"IceOnColourEight", 9, Kind::ice, 1, 0, 0, 0, 2},
                      CellCase{"JailDigitNineIsIce", 49, Kind::ice, 1},
                      CellCase{"ThreeOthersDigitNineAreIce", 59, Kind::ice, -1},
                      CellCase{"PrisonerDigitNineIsIce", 69, Kind::ice, -1},
                      CellCase{"MoneyBoxDigitNineIsIce", 79, Kind::ice, -1},
                      CellCase{"BombRangeDigitNineIsIce", 119, Kind::ice, -1},
                      CellCase{"BubbleWithDigitNineIsABubble", 19, std::nullopt, -1, 0, 0, 0, 2, true},
                      CellCase{"LegoWithDigitNineHasNineHits", 29, Kind::lego, 9},
                      CellCase{"BallWithDigitNineHasNineHits", 89, Kind::ball, 9},
                      CellCase{"BallDigitZeroHasOneHit", 80, Kind::ball, 1},
                      CellCase{"MoneyBoxThreeHits", 73, Kind::moneyBox, 3},
                      CellCase{"BombDrawnTimer", 110, Kind::bbomb, 1, 14, 24},
                      CellCase{"BombDigitEight", 118, Kind::bbomb, 1, 28, 28},
                      CellCase{"IceGenerator", 91, Kind::iceGenerator, -1},
                      CellCase{"NoPieceNinety", 90, std::nullopt, -1},
                      CellCase{"NoPieceNinetyThree", 93, std::nullopt, -1},
                      CellCase{"SequencerOrderEight", 220, Kind::secuencer, 1, 0, 0, 8},
                      CellCase{"SequencerOrderThree", 223, Kind::secuencer, 1, 0, 0, 3},
                      CellCase{"RandomSequencerOrderEight", 310, Kind::randomSecuencer, 1, 0, 0, 8},
                      CellCase{"Matcher", 240, Kind::matcher, 1},
                      CellCase{"TargetTwoHits", 530, Kind::target, 2},
                      CellCase{"MoleTwoHits", 515, Kind::mole, 2},
                      CellCase{"ClamTwoHits", 520, Kind::clam, 2},
                      CellCase{"JailOnItsColour", 43, Kind::jail, 1, 0, 0, 0, 2},
                      CellCase{"Chameleon", 121, Kind::bchameleon, 1},
                      CellCase{"BalloonGenerator", 270, Kind::ballonGenerator, -1},
                      CellCase{"Balloon", 250, Kind::ballon, 1},
                      CellCase{"HoneyComb", 572, Kind::honeyComb, 2},
                      CellCase{"LightSeries", 583, Kind::lightSerie, 3},
                      CellCase{"UnknownCodeNothing", 470, std::nullopt, -1}),
    [](const auto& info) { return std::string(info.param.name); });

// An emptied cell is refilled by the fall, so the test waits a second and then looks at the whole
// column, not just at the cell.
TEST_F(ObstacleTower, EmptyCellCodeLeavesTheCellForAFallingBlock) {
  start(level({{kR, kC, 92}}));
  seconds(1.f);
  // The column fills the cell again from above, with a block that carries no piece.
  EXPECT_EQ(piece(kR, kC), nullptr);
  // Stops below the top row, which is the hidden spawning row and not part of the playing field.
  // An empty cell is known by the address of the shared marker block.
  for (int r = 0; r < tower->ren - 1; ++r) EXPECT_NE(at(r, kC), tower->emptyMarker()) << "row " << r;
  EXPECT_TRUE(settled());
}

// forceColorHit counts colours from 1 while originalColor counts from 0, hence the + 1. Digit 0
// (codes 30 and 40) takes the block's own colour; digit 3 (codes 33 and 163) sets 3 whatever the
// block is.
TEST_F(ObstacleTower, ColourPiecesTakeTheDigitOrTheirBlocksColour) {
  start(level({{2, 1, 30}, {2, 3, 33}, {2, 5, 40}, {2, 7, 163}}));
  EXPECT_EQ(piece(2, 1)->forceColorHit, at(2, 1)->originalColor + 1);
  EXPECT_EQ(piece(2, 3)->forceColorHit, 3) << "digit 3 is blue";
  EXPECT_EQ(piece(2, 5)->forceColorHit, at(2, 5)->originalColor + 1);
  EXPECT_EQ(piece(2, 7)->forceColorHit, 3);
  // isValid takes a colour counted from 0, so a piece that wants 3 accepts 2 and refuses 1.
  EXPECT_TRUE(piece(2, 3)->isValid(2));
  EXPECT_FALSE(piece(2, 3)->isValid(1));
}

// A hidden block has 98 as its colour; a kept block still shows its originalColor. The five codes
// sit two columns apart in one row, so each can be read by its column.
TEST_F(ObstacleTower, HiddenOrKeptBlockByKind) {
  start(level({{1, 0, 81}, {1, 2, 42}, {1, 4, 112}, {1, 6, 120}, {1, 8, 21}}));
  EXPECT_EQ(at(1, 0)->color, 98) << "a ball hides its block";
  EXPECT_EQ(at(1, 8)->color, 98);
  for (int c : {2, 4, 6}) EXPECT_EQ(at(1, c)->color, at(1, c)->originalColor) << "column " << c;
}

// --- hits and goals ------------------------------------------------------------------

struct HitCase {
  // The goal is the exact key the block reports once its piece is finished, odd plurals included.
  const char* name;
  int code;
  int hitsToClear;
  const char* goal;
};

class HitsAndGoals : public ObstacleTower, public ::testing::WithParamInterface<HitCase> {};

TEST_P(HitsAndGoals, ClearAfterTheirHitsAndCountTheirGoal) {
  const HitCase& c = GetParam();
  start(level({{kR, kC, c.code}}));
  Block* b = at(kR, kC);
  WinCondition* w = piece(kR, kC);
  ASSERT_NE(w, nullptr);
  // Turns the wanted colour, counted from 1, into the colour of a hit, counted from 0: the
  // coloured lego of code 32 wants 2 and is hit with 1. A piece that wants no colour is hit with
  // 0.
  const int colour = w->forceColorHit > 0 ? w->forceColorHit - 1 : 0;
  int hits = 0;
  // Starts at 1 only to enter the loop; from then on it holds what the last hit returned. Code 84
  // must go round four times, with the fourth hit returning less than 1. The limit of 20 ends the
  // loop for a piece that does not clear, and the count then fails the comparison.
  int left = 1;
  while (left >= 1 && hits < 20) {
    left = b->updateConditionHits(colour);
    ++hits;
    frames(90);  // the pin's flight ends before the next hit
  }
  EXPECT_EQ(hits, c.hitsToClear);
  // Asked of the block and not of the piece, after the last hit has finished the piece.
  EXPECT_EQ(b->finishedGoalKey(), c.goal);
}

INSTANTIATE_TEST_SUITE_P(Table, HitsAndGoals,
                         ::testing::Values(HitCase{"Ball", 84, 4, "balls"}, HitCase{"Lego", 23, 3, "legos"},
                                           HitCase{"ColorLego", 32, 1, "colorLegos"},
                                           HitCase{"Jail", 40, 1, "jails"},
                                           HitCase{"MoneyBox", 72, 2, "moneyBoxs"},
                                           HitCase{"Target", 530, 2, "targets"},
                                           HitCase{"Clam", 520, 2, "clams"},
                                           HitCase{"HoneyComb", 573, 3, "honeyCombs"},
                                           HitCase{"LightSeries", 581, 1, "lightSeries"},
                                           HitCase{"RandomBlock", 130, 1, "randBlocks"},
                                           HitCase{"Toaster", 150, 1, "toasters"},
                                           HitCase{"Magnet", 230, 1, "magnets"},
                                           HitCase{"Ice", 9, 1, "ices"}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- refusals ---------------------------------------------------------------------------

TEST_F(ObstacleTower, AnOccupiedCellRefusesASecondPieceAndKeepsTheFirst) {
  // The counters are read after the level has started, so the ball from the template is already
  // taken off and only the two refused calls could change them.
  start(level({{kR, kC, 83}}));
  WinCondition* first = piece(kR, kC);
  const int balls = tower->ballCounter;
  const int legos = tower->legoCounter;
  // Must exist before the refused calls, as it is what catches their log lines.
  engine::LogCapture log;
  tower->addLego(kR, kC, 2);
  tower->addIce(kR, kC, false);
  // Compares the pointer, so a new ball put in place of the first would fail too.
  EXPECT_EQ(piece(kR, kC), first);
  EXPECT_EQ(tower->ballCounter, balls);
  EXPECT_EQ(tower->legoCounter, legos) << "a refused piece lowers no counter";
  EXPECT_TRUE(log.contains("already holds a piece"));
}

TEST_F(ObstacleTower, TemplatesAreMadeOncePerKind) {
  start(level({{1, 1, 81}, {1, 3, 82}}, {{1, 15, 1}}));
  const auto* t = tower->ballPrefab;
  ASSERT_NE(t, nullptr);
  // The level asks for 1 ball and the template lays 2, which leaves the counter at -1; this third
  // ball takes it to -2. The template pointer must stay the one read before the call.
  tower->addBall(2, 2, 1);
  EXPECT_EQ(tower->ballPrefab, t);
  EXPECT_EQ(pieces(Kind::ball), 3);
  // One ball asked for, two in the template: the random placement adds none.
  EXPECT_EQ(tower->ballCounter, -2) << "template pieces count against the level's number";
}

// --- random placement --------------------------------------------------------------------

TEST_F(ObstacleTower, RandomPlacementTakesTheCountNetOfTemplatePieces) {
  // "balls": goal 5, three placed at random, two of them by the template.
  start(level({{1, 1, 81}, {1, 3, 81}}, {{0, 15, 5}, {1, 15, 3}}));
  // Two balls from the template and 3 - 2 = 1 placed at random.
  EXPECT_EQ(pieces(Kind::ball), 3);
  EXPECT_EQ(tower->ballCounter, 0);
}

// Asks for 40 prisoners and 40 balls on 8 * 24 = 192 playing cells. Prisoners may use only the 168
// above row 0, so there is room for all and both full counts are expected.
TEST_F(ObstacleTower, RandomPiecesNeverLandInTheHiddenRowAndPrisonersNeverInRowZero) {
  start(level({}, {{1, 13, 40}, {1, 15, 40}}));
  for (int c = 0; c < tower->col; ++c) {
    EXPECT_EQ(piece(tower->ren - 1, c), nullptr);
    // The bottom row may hold balls; only a prisoner is wrong there.
    if (WinCondition* w = piece(0, c)) {
      EXPECT_NE(w->typeCondition, Kind::prisoner);
    }
  }
  EXPECT_EQ(pieces(Kind::prisoner), 40);
  EXPECT_EQ(pieces(Kind::ball), 40);
}

TEST_F(ObstacleTower, RandomPlacementOnTooFewCellsPlacesWhatFitsAndStops) {
  // Walls everywhere but six cells; ninety balls asked for.
  Level s;
  // Fills 186 of the 192 playing cells and leaves the first six of row 2 free.
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 24; ++c)
      if (!(r == 2 && c < 6)) s.cells.emplace_back(r, c, 99);
  s.meta = {{0, 15, 90}, {1, 15, 90}};
  // Set up before start(), because the random placement and its log line happen in there.
  engine::LogCapture log;
  start(s);
  EXPECT_EQ(pieces(Kind::ball), 6);
  // The balls that found no cell are dropped from the counter as well: 90 asked for, 6 placed, 84
  // reported, and nothing left waiting.
  EXPECT_EQ(tower->ballCounter, 0);
  EXPECT_TRUE(log.contains("84 more \"balls\" than cells"));
}

TEST_F(ObstacleTower, RandomBubblesMaySitOnPiecesButNeverTwiceOnACell) {
  start(level({}, {{1, 15, 90}, {1, 17, 90}}));
  // A bubble's cell is read from its own WinCondition. Inserting a pair already in the set reports
  // false, which is how a second bubble on one cell shows.
  std::set<std::pair<int, int>> cells;
  for (const auto& ref : tower->bubbleList) {
    const WinCondition* w = ref->getComponent<WinCondition>();
    EXPECT_TRUE(cells.emplace(w->ren, w->col).second);
    EXPECT_LT(w->ren, tower->ren - 1);
  }
  EXPECT_EQ(cells.size(), 90u);
}

// --- overlays -------------------------------------------------------------------------------

TEST_F(ObstacleTower, BubbleAndCurtainPopWithTheChainAndCountTheirGoals) {
  // Row 3 gets bubbles in columns 5 and 9, a curtain in column 7 and a ball in column 11. The
  // metadata sets goals of 3 bubbles and 1 curtain.
  start(level({{kR, kC, 10}, {kR, kC + 2, 560}, {kR, kC + 4, 10}, {kR, kC + 6, 82}},
              {{0, 17, 3}, {2, 5, 1}}));
  // Puts a third bubble over the ball; the goal stays at 3, as only popping lowers it.
  tower->addBubble(kR, kC + 6);
  EXPECT_EQ(db->winConditions.at("bubbles"), 3);
  tower->destroyBubble(kR, kC);
  EXPECT_EQ(tower->getBubble(kR, kC), nullptr);
  EXPECT_EQ(db->winConditions.at("bubbles"), 2);
  // The same call also takes away a curtain, and the curtain goal goes from 1 to 0.
  tower->destroyBubble(kR, kC + 2);
  EXPECT_EQ(tower->getCurtain(kR, kC + 2), nullptr);
  EXPECT_EQ(db->winConditions.at("curtains"), 0) << "a curtain goal can be met";
  // Column 20 has no overlay, so the call must leave the bubble goal at 2.
  tower->destroyBubble(kR, 20);  // an empty cell
  EXPECT_EQ(db->winConditions.at("bubbles"), 2);
  // Three bubbles less the one popped; the bubble over the ball is still there.
  EXPECT_EQ(tower->bubbleList.size(), 2u);
}

// addBubble does not refuse a cell that has a bubble already, so the list can hold two for one
// cell. Lookup and pop must both pick the later one, or a caller would work on a bubble that stays
// while the other goes.
TEST_F(ObstacleTower, DuplicateBubblesLookUpTheOneThePopRemoves) {
  start(level({{kR, kC, 10}}));
  tower->addBubble(kR, kC);
  engine::GameObject* found = tower->getBubble(kR, kC);
  ASSERT_EQ(tower->bubbleList.size(), 2u);
  EXPECT_EQ(found, tower->bubbleList.back().get());
  tower->destroyBubble(kR, kC);
  ASSERT_EQ(tower->bubbleList.size(), 1u);
  // Only the addresses are compared; the popped bubble is not used again.
  EXPECT_NE(tower->bubbleList.front().get(), found);
}

// --- pieces on refilled blocks -------------------------------------------------------------

TEST_F(ObstacleTower, DueKindsGoOnTheRefilledBlockThenToTheLeft) {
  // Balls every 2 refilled blocks, prisoners every 3.
  start(level({}, {{1, 15, 200}, {1, 13, 300}}));
  // Refilled blocks come in at the hidden top row, so new pieces are looked for there.
  const int top = tower->ren - 1;
  tower->totalBlocksDestroyed = 5;
  // A kind is due when the clock is a multiple of its period, and the period is the metadata value
  // in hundreds: 200 gives 2 and 300 gives 3, and 6 divides by both. The ball goes on the refilled
  // block itself and the prisoner one column to the left.
  tower->increaseTotalBlocksDestroyed(0, 1);  // clock 6: both due
  ASSERT_NE(piece(top, 0), nullptr);
  EXPECT_EQ(piece(top, 0)->typeCondition, Kind::ball);
  ASSERT_NE(piece(top, 23), nullptr) << "column 0's left neighbour wraps to the last column";
  EXPECT_EQ(piece(top, 23)->typeCondition, Kind::prisoner);

  tower->totalBlocksDestroyed = 5;
  // The clock is 6 again, so both kinds are due, but column 0 still holds its ball. Nothing may
  // move on to column 1 instead.
  tower->increaseTotalBlocksDestroyed(0, 1);
  EXPECT_EQ(piece(top, 1), nullptr) << "an occupied refilled block receives nothing";
}

// The period may be changed through the setter or straight in the map, and the next refill must
// follow either one, so a period remembered from an earlier refill would fail here.
TEST_F(ObstacleTower, ARefillReadsThePeriodWrittenSinceTheLastOne) {
  start(level({}, {{1, 15, 200}}));  // balls every 2 refilled blocks
  const int top = tower->ren - 1;
  struct Step {
    std::function<void()> rewrite;
    int clock;  ///< the refill's count
    bool ball;
  };
  // Traced by remainder: 6 by 2 spawns; with period 5, 6 does not and 10 does; with period 3, 10
  // does not and 9 does. Period 0 turns the kind off, even at 12. A step without a rewrite keeps
  // the last period.
  const Step steps[] = {
      {nullptr, 6, true},
      {[&] { db->setFrecuencyCondition("balls", 5); }, 6, false},
      {nullptr, 10, true},
      {[&] { db->frecuencyConditions["balls"] = 3; }, 10, false},
      {nullptr, 9, true},
      {[&] { db->frecuencyConditions["balls"] = 0; }, 12, false},
  };
  int column = 0;
  for (const Step& s : steps) {
    if (s.rewrite) s.rewrite();
    // One less than the wanted clock, because the refill on the next line adds its own block to
    // the count.
    tower->totalBlocksDestroyed = s.clock - 1;
    tower->increaseTotalBlocksDestroyed(column, 1);
    WinCondition* w = piece(top, column);
    EXPECT_EQ(w != nullptr && w->typeCondition == Kind::ball, s.ball) << "refill " << s.clock << ", column " << column;
    // A fresh column for each step, as a block that already holds a ball would receive nothing
    // whatever the period.
    column += 2;
  }
}

TEST_F(ObstacleTower, ARefillReadsThePeriodsOfTheStoreThatReplacedTheLostOne) {
  start(level({}, {{1, 15, 200}}));  // balls every 2 refilled blocks
  const int top = tower->ren - 1;
  tower->totalBlocksDestroyed = 5;
  tower->increaseTotalBlocksDestroyed(0, 1);
  ASSERT_NE(piece(top, 0), nullptr);
  ASSERT_EQ(piece(top, 0)->typeCondition, Kind::ball);

  // Made before the old one goes, so that it cannot take the lost store's place in memory.
  DataBase& next = gc->gameObject().addComponent<DataBase>();
  // The setter takes the period itself, 5, and not hundreds as the template does.
  next.setFrecuencyCondition("balls", 5);
  world.destroy(db);
  // The fixture's pointer must follow the new store, since the old one is being destroyed.
  db = &next;
  tower->totalBlocksDestroyed = 5;
  tower->increaseTotalBlocksDestroyed(2, 1);
  // At clock 6 the old period 2 would give a ball and the new period 5 does not.
  EXPECT_EQ(piece(top, 2), nullptr) << "the lost store's period is gone with it";
  // The refill brings the clock to 10, a multiple of 5. The check before has already ruled out the
  // old period, which would divide 10 too.
  tower->totalBlocksDestroyed = 9;
  tower->increaseTotalBlocksDestroyed(4, 1);
  ASSERT_NE(piece(top, 4), nullptr) << "the new store's period";
  EXPECT_EQ(piece(top, 4)->typeCondition, Kind::ball);
}

// Below 100 the value is a number of balls for the random placement, as in the tests above, and
// gives no period.
TEST_F(ObstacleTower, AValueBelowOneHundredNeverSpawns) {
  start(level({}, {{1, 15, 99}}));
  // Thirty refills go once round the 24 columns and six further, over many clock values.
  for (int i = 0; i < 30; ++i) {
    tower->increaseTotalBlocksDestroyed(i % 24, 1);
  }
  // The random placement ends at 0, and a ball added later through addBall would take the counter
  // below that.
  EXPECT_EQ(tower->ballCounter, 0);
  for (int c = 0; c < 24; ++c) EXPECT_EQ(piece(tower->ren - 1, c), nullptr);
}

// --- the matcher's first symbol ----------------------------------------------------------------

TEST_F(ObstacleTower, RandomMatchersNeverRepeatTheLastSymbol) {
  start(level({}));
  // No symbol has the index -1, so the first matcher is free to show any.
  int last = -1;
  for (int c = 0; c < 24; ++c) {
    tower->addMatcher(2, c, 0);
    const int m = piece(2, c)->getMatch();
    EXPECT_NE(m, last) << "column " << c;
    // The tower remembers the last symbol drawn, and that is what the next matcher has to differ
    // from.
    EXPECT_EQ(tower->lastMatch, m);
    last = m;
  }
}

TEST_F(ObstacleTower, AMatcherWithTwoSymbolsAlternatesAndOneSymbolRepeats) {
  start(level({}));
  tower->addMatcher(2, 0, 0);
  WinCondition* w = piece(2, 0);
  // Fewer symbols than the template's: the choice still ends.
  w->pins.resize(2);
  // With symbols 0 and 1 left and 0 shown last, 1 is the only choice, so the result does not
  // depend on the random draw.
  tower->lastMatch = 0;
  w->setRandMatch();
  EXPECT_EQ(w->getMatch(), 1);
  // With a single symbol the index can only be 0; the draw has to end and stay within the pins.
  w->pins.resize(1);
  w->setRandMatch();
  EXPECT_EQ(w->getMatch(), 0);
}

}  // namespace

namespace {

// Every kind with a template path has a template that carries that kind (the
// target is made from the clam's and takes its kind after placement), a model
// and, for the kinds with pins, the pins its limits are checked against.
TEST(PieceTemplates, EveryKindsTemplateCarriesItsKind) {
  engine::World w;
  for (int i = 0; i < WinCondition::kKindCount; ++i) {
    const auto kind = static_cast<Kind>(i);
    const std::string_view path = WinCondition::kindTemplatePath(kind);
    // Kinds without a path have no template to make, and flyingVoodie is left out of the check by
    // name.
    if (path.empty() || kind == Kind::flyingVoodie) continue;
    SCOPED_TRACE(std::string(path));
    const engine::Template* t = obstacles::pieceTemplate(w, path);
    ASSERT_NE(t, nullptr);
    engine::GameObject* g = w.instantiate(*t);
    ASSERT_NE(g, nullptr);
    const WinCondition* piece = g->getComponent<WinCondition>();
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->typeCondition, kind == Kind::target ? Kind::clam : kind);
    EXPECT_NE(piece->model.get(), nullptr);
    // The count is looked up by the kind the piece carries, so the target's template is held to
    // the clam's number.
    EXPECT_EQ(static_cast<int>(piece->pins.size()), obstacles::templatePinCount(piece->typeCondition));
  }
  // Fixed numbers for two kinds, because the loop only compares the templates with this same
  // function and would not notice both changing together.
  EXPECT_EQ(obstacles::templatePinCount(Kind::ball), 5);
  EXPECT_EQ(obstacles::templatePinCount(Kind::jail), 6) << "one bar per block colour";
}

}  // namespace
