// The middle turn on a real tower: its steps in time order, ring rows, the
// automatic and manual lasers, the random boxes' content and the balloons
// they trap until the turn ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/log.h"
#include "level/small_pieces.h"
#include "obstacle_tower.h"

using Kind = WinCondition::conditionType;
using obstacle_tower::kFrame;
using obstacle_tower::level;
using obstacle_tower::ObstacleTower;

namespace {

constexpr int kRingRowLeft = 2;   // "ringLeft" bit 2
constexpr int kRingRowRight = 4;  // "ringRight" bit 4
// Each value is a set of row bits: 1 << 2 is 4 and marks row 2, 1 << 4 is 16 and marks row 4.
const obstacle_tower::Cells kRingMeta = {{1, 6, 1 << kRingRowLeft}, {1, 7, 1 << kRingRowRight}};

/// Counts the goal marks and sounds the cells ask for.
class CountingPresentation : public CellPresentation {
 public:
  // Registers itself for all blocks and clears the pointer on destruction, so only one may live at
  // a time. Tests create it after start(), which keeps the marks and sounds of the build out of
  // the counts.
  CountingPresentation() { Block::setPresentation(this); }
  ~CountingPresentation() override { Block::setPresentation(nullptr); }
  void playSound(const SoundCue& cue) override { sounds.emplace_back(cue.clip); }
  void spawnEffect(const EffectCue&, const glm::vec3&, const glm::vec3&, engine::GameObject*) override {}
  void goalParticle(const glm::vec3&) override { ++goalMarks; }
  int played(std::string_view clip) const { return static_cast<int>(std::count(sounds.begin(), sounds.end(), clip)); }

  int goalMarks = 0;
  std::vector<std::string> sounds;
};

class MiddleTurn : public ObstacleTower {
 protected:
  /// A turn end as the input lock ends it.
  void turnEnd() { tower->startCoroutine(tower->touchCoolDownBySecondsCoroutine(0.f)); }
  // The pointers are a snapshot in column order. Comparing them later tells whether a block itself
  // moved, which colours could not show.
  std::vector<Block*> row(int r) const {
    std::vector<Block*> out;
    for (int c = 0; c < tower->col; ++c) out.push_back(at(r, c));
    return out;
  }
  int moves() const { return db->looseConditions.at("moves"); }
};

// --- the steps in order -------------------------------------------------------------------

/// What a turn end shows at a moment after it starts.
struct Probe {
  // Times must rise within a case, because the test waits only for the difference from the probe
  // before.
  float at;          ///< seconds after the turn end
  bool inputOpen;
  bool rowsTurned;   ///< the ring row has moved by one column
  int laserCharge;   ///< the automatic laser's charge
};

struct StepsCase {
  const char* name;
  bool rings;
  int startCharge;  ///< of the automatic laser in row 6
  std::vector<Probe> probes;
};

class MiddleTurnSteps : public MiddleTurn, public ::testing::WithParamInterface<StepsCase> {};

TEST_P(MiddleTurnSteps, RunsItsStepsInTheirOrderAndTimes) {
  const StepsCase& c = GetParam();
  // The last digit of the code is the starting charge: 282 builds the laser with charge 2.
  start(level({{6, 12, 280 + c.startCharge}}, c.rings ? kRingMeta : obstacle_tower::Cells{}));
  ASSERT_EQ(piece(6, 12)->timerCounter, c.startCharge);
  const std::vector<Block*> before = row(kRingRowLeft);
  WinCondition* laser = piece(6, 12);
  turnEnd();
  // One frame lets the turn end begin; its length is taken off the first wait, so probe times
  // count from the turn end itself.
  frames(1);
  float now = kFrame;
  for (const Probe& p : c.probes) {
    seconds(p.at - now);
    now = p.at;
    SCOPED_TRACE(testing::Message() << "at " << p.at << " s");
    EXPECT_EQ(tower->getTouchCoolDown(), p.inputOpen);
    // Column 0's block at column 1 means exactly one step. A second turn would carry it on to
    // column 2, so the late probes also prove that the rows did not turn again.
    EXPECT_EQ(at(kRingRowLeft, 1) == before[0], p.rowsTurned);
    EXPECT_EQ(laser->timerCounter, p.laserCharge);
  }
}

// Rings take 0.65 + 0.35 + 0.35 = 1.35 s, hence probes at 1.3 and 1.45 s around the opening. A
// shot comes 1 s after its start, so with rings first it falls at 2.35 s and the probe at 2.5 s
// reads -1. The shot's own turn end then raises the charge to 0.
INSTANTIATE_TEST_SUITE_P(
    Table, MiddleTurnSteps,
    ::testing::Values(
        // Nothing to turn, nothing to fire: the laser charges within the turn end.
        StepsCase{"Plain", false, 0, {{0.05f, true, false, 1}, {1.5f, true, false, 1}}},
        // Rings: shut 0.65 s, the rows turn, 0.35 s, the columns drop, 0.35 s, open.
        StepsCase{"Rings", true, 0,
                  {{0.5f, false, false, 0}, {0.8f, false, true, 0}, {1.3f, false, true, 0}, {1.45f, true, true, 1}}},
        // A laser about to fire: shut, 0.3 s, its look, 0.7 s, the shot and its own lock.
        StepsCase{"LaserShot", false, 2, {{0.2f, false, false, 2}, {1.1f, false, false, -1}, {2.f, true, false, 0}}},
        // Both: the rows first, then the shot; the shot's turn end skips the rings.
        StepsCase{"RingsThenShot", true, 2,
                  {{0.8f, false, true, 2}, {1.5f, false, true, 2}, {2.5f, false, true, -1}, {3.5f, true, true, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- ring rows ------------------------------------------------------------------------------

TEST_F(MiddleTurn, RingRowsTurnOppositeWaysAndEveryBlockKnowsItsColumn) {
  start(level({}, kRingMeta));
  ASSERT_EQ(tower->ringSwapperList.size(), 2u);
  const std::vector<Block*> left = row(kRingRowLeft);
  const std::vector<Block*> right = row(kRingRowRight);
  const std::vector<Block*> still = row(3);
  turnEnd();
  // Two seconds outlast the 1.35 s of a ring turn.
  seconds(2.f);
  const int n = tower->col;
  for (int c = 0; c < n; ++c) {
    SCOPED_TRACE(c);
    // The index wraps at the seam: with 24 columns the block of column 23 goes to 0 here, and in
    // the other row the block of column 0 goes to 23.
    EXPECT_EQ(at(kRingRowLeft, (c + 1) % n), left[static_cast<std::size_t>(c)]);
    EXPECT_EQ(at(kRingRowRight, (c + n - 1) % n), right[static_cast<std::size_t>(c)]);
    EXPECT_EQ(at(3, c), still[static_cast<std::size_t>(c)]) << "a row without a marker stays";
  }
  for (int r : {kRingRowLeft, kRingRowRight})
    for (int c = 0; c < n; ++c) {
      // Moving a block in the grid is not enough: its own column number and its angle must follow,
      // or later moves would work from the old place.
      const Block* b = at(r, c);
      EXPECT_EQ(b->col, c);
      // With 24 columns each step is 15 degrees, so column 1 stands at 15 and column 23 at 345.
      EXPECT_NEAR(b->transform().localEulerAngles().y, static_cast<float>((c * 360 / n) % 360), 0.5f)
          << "turned to its column, row " << r << " column " << c;
    }
}

TEST_F(MiddleTurn, ABlockEaterOnARingRowStaysOnItsCell) {
  start(level({{kRingRowLeft, 5, 98}}, kRingMeta));
  // The head's object is held across the turn, so the checks below follow the same head and not a
  // new one.
  engine::GameObject* head = tower->blockEaterList.front().get();
  const Block* cell = at(kRingRowLeft, 5);
  CountingPresentation seen;
  turnEnd();
  seconds(2.f);
  EXPECT_EQ(seen.played("ringSwapperSwapps"), 1) << "one sound for every row that turns";
  const BlockEater* e = head->getComponent<BlockEater>();
  EXPECT_EQ(e->col, 6);
  // The cell moved along with the head, so the eater has changed column without leaving its block.
  EXPECT_EQ(at(kRingRowLeft, 6), cell);
  // The head is compared with the block's model and not with the block's own transform, which may
  // lie elsewhere.
  const glm::vec3 mesh = cell->blockMesh->transform().position();
  EXPECT_NEAR(glm::length(head->transform().position() - mesh), 0.f, 1e-3f) << "at its cell's model";
}

TEST_F(MiddleTurn, RingBitsOffThePlayingRowsPlaceNoMarker) {
  // The capture must exist before start(), because the message about the refused row is logged
  // while the level is built.
  engine::LogCapture log;
  start(level({}, {{1, 6, (1 << 8) | 1}}));  // the hidden row 8 and row 0
  // The value 257 sets bits 8 and 0. Only row 0 gets a marker; bit 8 is reported and skipped.
  ASSERT_EQ(tower->ringSwapperList.size(), 1u);
  EXPECT_EQ(tower->ringSwapperList.front()->getComponent<RingSwapper>()->row, 0);
  EXPECT_TRUE(log.contains("ring row 8"));
}

// --- automatic lasers -------------------------------------------------------------------------

TEST_F(MiddleTurn, AnAutomaticLaserChargesFiresItsRowForNoMoveAndTheNextTurnSkipsTheRings) {
  start(level({{6, 12, 280}}, kRingMeta));
  WinCondition* laser = piece(6, 12);
  std::vector<int> charges;
  // Each turn end adds one charge, taking the laser from 0 to 2, the charge at which the next turn
  // end fires it.
  for (int i = 0; i < 2; ++i) {
    turnEnd();
    seconds(2.f);
    charges.push_back(laser->timerCounter);
  }
  EXPECT_EQ(charges, (std::vector<int>{1, 2}));
  const int movesBefore = moves();
  // Taken just before the firing turn, so every changed pointer in the row comes from the shot and
  // the refill.
  const std::vector<Block*> laserRow = row(6);
  const Block* ringBlock = at(kRingRowLeft, 0);
  turnEnd();
  // The ring turn is over at 1.35 s and the shot falls at 2.35 s. This wait stops between the two,
  // and the next one ends at 2.55 s, just after the shot.
  seconds(1.45f);  // the rows have turned; the shot comes 1 s later
  EXPECT_EQ(at(kRingRowLeft, 1), ringBlock);
  seconds(1.1f);
  EXPECT_EQ(laser->timerCounter, -1);
  EXPECT_EQ(moves(), movesBefore) << "the shot costs no move";
  EXPECT_TRUE(tower->selectedBlocks.empty());
  settle();
  int renewed = 0;
  for (int c = 0; c < tower->col; ++c)
    if (c != 12 && at(6, c) != laserRow[static_cast<std::size_t>(c)]) ++renewed;
  // 23 cells are compared, as the laser's own is left out, and at least 22 must hold another
  // block.
  EXPECT_GE(renewed, tower->col - 2) << "the laser's row was cleared and refilled";
  // Were the rows turned again by the shot's turn end, this block would be at column 2.
  EXPECT_EQ(at(kRingRowLeft, 1), ringBlock) << "the shot's own turn end turns no row";
  EXPECT_EQ(laser->timerCounter, 0) << "and charges the laser from -1";
  // Both flags must be down again, or the following turn end would still be treated as part of the
  // shot.
  EXPECT_FALSE(tower->comeFromAutoLaserTurn);
  EXPECT_FALSE(tower->isLaserReady);
}

TEST_F(MiddleTurn, AShotThatSelectsNothingLendsNoMove) {
  start(level({{6, 12, 282}}));
  const int movesBefore = moves();
  turnEnd();
  // Half a second falls after the 0.3 s lock and before the shot at 1 s, so the row is made busy
  // while the laser is already committed to firing.
  seconds(0.5f);  // the laser's look is on its way
  // Every other block of the row is on the move when the shot comes.
  for (int c = 0; c < tower->col; ++c)
    if (c != 12) at(6, c)->isBussyFalling = true;
  seconds(0.7f);
  EXPECT_EQ(piece(6, 12)->timerCounter, -1) << "the laser fired";
  // A normal shot is given back the move it uses. Here no block is selected and no move is used,
  // so giving one back would leave the count one too high.
  EXPECT_EQ(moves(), movesBefore);
}

// --- manual lasers -------------------------------------------------------------------------------

struct ManualCase {
  const char* name;
  int goal;  ///< "laserManuals" left, 0 for none
  bool shoot;
  // The case with goal 0 expects -1 here and no goal mark, yet the laser still fires.
  int goalAfter;
};

class ManualLasers : public MiddleTurn, public ::testing::WithParamInterface<ManualCase> {};

TEST_P(ManualLasers, AChargedLaserCountsWhenItCanFiresAndGoesDark) {
  const ManualCase& c = GetParam();
  // A row laser at (3, 5), a column laser at (5, 9) left uncharged.
  start(level({{3, 5, 260}, {5, 9, 460}}, {{2, 24, c.goal}}));
  WinCondition* laser = piece(3, 5);
  // Three charges make a manual laser full; only then do the two firing calls act on it.
  laser->laserCharge(3);
  CountingPresentation seen;
  // Both calls count the goal and empty the laser, but only fireManualLasers selects the blocks of
  // its row.
  c.shoot ? tower->fireManualLasers() : tower->safeFireManualLasers();
  EXPECT_EQ(seen.goalMarks, c.goal > 0 ? 1 : 0) << "a mark flies only for a goal that counted";
  EXPECT_EQ(laser->timerCounter, 0);
  EXPECT_EQ(laser->currentLaserTime(), 0.f) << "the beep stops";
  EXPECT_EQ(db->winConditions.at("laserManuals"), c.goalAfter);
  // A set of cells, so a block selected twice counts once in the size check below.
  std::set<std::pair<int, int>> hit;
  for (const Block* b : tower->selectedBlocks) hit.insert({b->ren, b->col});
  if (c.shoot) {
    // The laser's own cell need not be among the hits, so 23 of 24 columns are enough.
    EXPECT_GE(hit.size(), static_cast<std::size_t>(tower->col - 1));
    for (const auto& [r, col] : hit) EXPECT_EQ(r, 3) << "only the laser's row";
  } else {
    EXPECT_TRUE(hit.empty());
  }
  EXPECT_EQ(piece(5, 9)->timerCounter, 0) << "an uncharged laser does nothing";
}

INSTANTIATE_TEST_SUITE_P(Table, ManualLasers,
                         ::testing::Values(ManualCase{"CountsAndFires", 2, true, 1},
                                           ManualCase{"NoGoalStillFires", 0, true, -1},
                                           ManualCase{"SafeCountsWithoutAShot", 2, false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MiddleTurn, AGroupBesideAManualLaserChargesItAndTheThirdFiresWithinTheMove) {
  start(level({{3, 5, 260}}, {{2, 24, 1}}));
  WinCondition* laser = piece(3, 5);
  // Two charges leave it one short, so the single group tapped below must supply the third.
  laser->laserCharge(2);
  // A group of three of colour 0 under the laser.
  for (int c = 4; c <= 6; ++c) at(2, c)->setMaterial(0);
  // The tapped block at (2, 5) lies right under the laser. The goal falls from 1 to 0 and the
  // charge returns to 0 within this one move, with no turn end called by the test.
  tap(2, 5);
  EXPECT_EQ(db->winConditions.at("laserManuals"), 0);
  EXPECT_EQ(laser->timerCounter, 0);
}

// --- random boxes -----------------------------------------------------------------------------------

struct BoxCase {
  const char* name;
  int content;
  int row;
  Kind placed;
  // A trapped balloon first appears as another kind of piece, the one in placed, and becomes a
  // balloon only on release.
  bool trapped;
};

class BoxContent : public MiddleTurn, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(BoxContent, PlacesItsPieceAndTrapsBalloonsUntilTheTurnEnds) {
  const BoxCase& c = GetParam();
  start(level({}));
  tower->spawnRandObject(c.row, 7, c.content);
  ASSERT_NE(piece(c.row, 7), nullptr);
  EXPECT_EQ(piece(c.row, 7)->typeCondition, c.placed);
  EXPECT_EQ(tower->trapBalloons.size(), c.trapped ? 1u : 0u);
  if (!c.trapped) return;
  // With gravity off the piece holds its cell; the release must turn it on again along with the
  // change of kind.
  EXPECT_TRUE(piece(c.row, 7)->gravityOff);
  // Called directly, so this test covers the release alone; the last test of the suite reaches it
  // through a real turn end.
  tower->releaseTrapBallons();
  EXPECT_EQ(piece(c.row, 7)->typeCondition, c.content == 14 ? Kind::voodieBallon : Kind::ballon);
  EXPECT_FALSE(piece(c.row, 7)->gravityOff);
  EXPECT_TRUE(tower->trapBalloons.empty());
}

// Content 9 has no piece of its own and falls back to a ball. The two balloons appear as a colour
// lego for 14 and a lego for 15, and the latter runs on row 6, just under the top row, where a
// balloon is still allowed.
INSTANTIATE_TEST_SUITE_P(
    Table, BoxContent,
    ::testing::Values(BoxCase{"Ball", 1, 2, Kind::ball, false}, BoxCase{"Ice", 2, 2, Kind::ice, false},
                      BoxCase{"Lego", 3, 2, Kind::lego, false}, BoxCase{"ColourLego", 4, 2, Kind::colorLego, false},
                      BoxCase{"MoneyBox", 5, 2, Kind::moneyBox, false}, BoxCase{"Jail", 8, 2, Kind::jail, false},
                      BoxCase{"SandClock", 12, 2, Kind::sandClock, false},
                      BoxCase{"VoodooJail", 13, 2, Kind::voodieJail, false},
                      BoxCase{"PoolColour", 18, 2, Kind::poolColor, false},
                      BoxCase{"UnknownIsABall", 9, 2, Kind::ball, false},
                      BoxCase{"TrappedVoodooBalloon", 14, 2, Kind::colorLego, true},
                      BoxCase{"TrappedBalloon", 15, 6, Kind::lego, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MiddleTurn, BoxesNeverLeaveABalloonOnTheTopRowNorAPoolBallOnTheBottom) {
  start(level({}));
  const int top = tower->ren - 2;
  // A refused content is drawn again at random, so each of the three pairs is tried on every
  // column to see many draws.
  for (int c = 0; c < tower->col; ++c) {
    for (const auto& [r, content] : {std::pair{top, 15}, std::pair{top, 14}, std::pair{0, 11}}) {
      // The top cell is used twice per column, for 15 and then 14. What the first draw left, piece
      // or power-up, must go before the next, or the check would read the old content.
      at(r, c)->inmediateFreeWinCondition();
      if (at(r, c)->powerUpInstance) at(r, c)->resetPowerUp();
      tower->spawnRandObject(r, c, content);
      const WinCondition* w = piece(r, c);
      // A redraw may give a power-up instead of a piece, so either one satisfies this check.
      ASSERT_TRUE(w || at(r, c)->powerUpInstance) << "a redraw always places something";
      if (w) {
        // Row 0 forbids pool balls, and the top row both kinds of balloon.
        const bool forbidden = r == 0 ? w->isPool8() : w->isBallon() || w->isVoodieBallon();
        EXPECT_FALSE(forbidden) << "content " << content << " column " << c;
      }
    }
  }
}

TEST_F(MiddleTurn, ATrappedBalloonHoldsItsCellUntilTheTurnEndThenRises) {
  start(level({}));
  tower->spawnRandObject(2, 7, 15);
  WinCondition* balloon = piece(2, 7);
  ASSERT_NE(balloon, nullptr);
  // The piece must have started before the gap opens, or its staying put would prove nothing about
  // the trap.
  frames(2);  // the piece has started
  // A cell opens above it: a balloon would rise into the gap.
  at(5, 7)->OpenCloseDelayed(0, 0);
  settle();
  EXPECT_EQ(piece(2, 7), balloon) << "still in its cell while trapped";
  // The turn end releases the trapped balloons, so from here on the piece counts as a real
  // balloon.
  turnEnd();
  frames(2);
  EXPECT_TRUE(balloon->isBallon());
  // A fresh gap at the same place above: this time gravity is back on and the same piece has to
  // leave row 2.
  at(5, 7)->OpenCloseDelayed(0, 0);
  seconds(3.f);
  EXPECT_NE(piece(2, 7), balloon) << "it rose";
}

}  // namespace
