// The block cell's pieces and power-up pieces: hits and the goals they count,
// the suitability tests, freeing, power-up stages and the punch gate.
#include <gtest/gtest.h>

#include "level/block_fixture.h"

using Kind = WinCondition::conditionType;
using testing_cells::CellWorld;
using testing_cells::RecordingPresentation;

namespace {

// Drives a cell's pieces and power-ups through hits, suitability tests, release and punches, and
// checks the counters and colours they leave. A test places a block in a CellWorld, attaches a
// piece or sets a power-up, then calls the block; goal and loss counts are read back from the
// world's DataBase. The colour field doubles as a state code: 98 for a piece that hides its block,
// 99 for a power-up, with the real colour coming back when the cell is freed. Objects that are let
// go may outlive the call, so those tests run the world before expecting them gone.
struct HitCase {
  const char* name;
  bool piece;
  Kind kind;
  int hits;
  int colour;            ///< the cell's colour
  int expectedLeft;      ///< the answer of the hit
  std::string_view key;  ///< the goal a finished cell counts
};

class BlockHitTest : public ::testing::TestWithParam<HitCase> {};

TEST_P(BlockHitTest, AHitLandsOnThePieceAndNamesTheGoal) {
  const HitCase& c = GetParam();
  CellWorld cw;
  Block& b = cw.place(c.colour, 2, 2);
  if (c.piece) cw.attach(b, c.kind, c.hits, 6);
  // The hit's colour is passed from the case because attach may already have turned the cell's own
  // code into 98.
  EXPECT_EQ(b.updateConditionHits(c.colour), c.expectedLeft);
  EXPECT_EQ(b.finishedGoalKey(), c.key);
}

// Plain cells count under their code plus one, so 0 gives "color1" and 5 gives "color6"; these
// pieces count under their kind's name with an "s". A piece already at 0 hits stays at 0 instead
// of going negative.
INSTANTIATE_TEST_SUITE_P(
    Kinds, BlockHitTest,
    ::testing::Values(HitCase{"plainYellow", false, Kind::ball, 0, 0, 0, "color1"},
                      HitCase{"plainOrange", false, Kind::ball, 0, 5, 0, "color6"},
                      HitCase{"legoLastHit", true, Kind::lego, 1, 1, 0, "legos"},
                      HitCase{"ballFirstOfThree", true, Kind::ball, 3, 1, 2, "balls"},
                      HitCase{"moneyBox", true, Kind::moneyBox, 1, 1, 0, "moneyBoxs"},
                      HitCase{"lightSerie", true, Kind::lightSerie, 1, 1, 0, "lightSeries"},
                      HitCase{"spentPiece", true, Kind::jelly, 0, 1, 0, "jellys"},
                      // Balloons count when freed at the top, never from a hit.
                      HitCase{"ballon", true, Kind::ballon, 1, 1, 0, ""}),
    [](const auto& info) { return info.param.name; });

TEST(BlockHits, ASandClockGivesThreeMovesWithoutAnEndCheckAndLosesAHit) {
  CellWorld cw;
  cw.db->setLooseCondition("moves", 4);
  Block& b = cw.place(1, 2, 2);
  WinCondition& w = cw.attach(b, Kind::sandClock, 2);
  EXPECT_EQ(b.updateConditionHits(1), 1);
  // 4 moves plus the clock's three make 7, while the clock itself goes from 2 hits to 1.
  EXPECT_EQ(cw.db->looseConditionValue("moves"), 7);
  EXPECT_EQ(w.hits, 1);
}

TEST(BlockHits, APool8HitCountsTheLossUnlessABoosterMadeItSafe) {
  for (bool safe : {false, true}) {
    CellWorld cw;
    cw.db->setLooseCondition("pool8s", 2);
    Block& b = cw.place(1, 2, 2);
    cw.attach(b, Kind::pool8, 1);
    // The mark has to be set before the hit: with it the count stays at 2, without it the count
    // drops to 1.
    if (safe) b.setSafeAction();
    EXPECT_EQ(b.updateConditionHits(1), 0);
    EXPECT_EQ(cw.db->looseConditionValue("pool8s"), safe ? 2 : 1) << safe;
  }
}

TEST(BlockHits, ASewingMachineCountsEveryHitAndNeverFinishes) {
  CellWorld cw;
  // Registers itself as the presentation of all blocks and unregisters when destroyed. Declared
  // after the world, it goes first, while the world still exists.
  RecordingPresentation rec;
  cw.db->setWinCondition("sewingMachines", 3);
  Block& b = cw.place(1, 2, 2);
  WinCondition& w = cw.attach(b, Kind::sewingMachine, 1);
  EXPECT_EQ(b.updateConditionHits(1), 1);
  EXPECT_EQ(b.updateConditionHits(1), 1);
  // Two hits take the goal from 3 to 1 and ask for two goal particles, but the piece's own hit
  // count stays at 1, so the answer is never 0.
  EXPECT_EQ(cw.db->winConditions.at("sewingMachines"), 1);
  EXPECT_EQ(w.hits, 1);
  EXPECT_EQ(rec.goals.size(), 2u);
}

TEST(BlockHits, ABlockGeneratorCyclesThroughColourBerryAndSpawnEveryThreeHits) {
  for (int fixed : {0, 3}) {
    CellWorld cw;
    Block& b = cw.place(1, 2, 2);
    WinCondition& w = cw.attach(b, Kind::blockGenerator, 1);
    // 0 leaves the colour to the generator, so only its range is checked; another value is the
    // colour plus one, so 3 must give generatorColor 2.
    w.colorGenerator = fixed;
    for (int i = 0; i < 6; ++i) w.cakeOptions.push_back(&cw.world.createObject("Cake", &w.gameObject()));
    w.berry = &cw.world.createObject("Berry", &w.gameObject());
    // Cakes and berry start hidden, otherwise the checks for an active cake or berry would pass
    // without a hit.
    for (auto& c : w.cakeOptions) c->setActive(false);
    w.berry->setActive(false);

    EXPECT_EQ(b.updateConditionHits(1), 1);
    if (fixed) {
      EXPECT_EQ(b.generatorColor, fixed - 1);
    }
    EXPECT_GE(b.generatorColor, 0);
    EXPECT_LE(b.generatorColor, 5);
    EXPECT_TRUE(w.cakeOptions[static_cast<std::size_t>(b.generatorColor)]->activeSelf());
    // The cycle has three steps: the first hit shows the cake of the chosen colour, the second
    // adds the berry, the third hides both. The answer stays 1 throughout, so the generator never
    // counts as finished.
    EXPECT_EQ(b.updateConditionHits(1), 1);
    EXPECT_TRUE(w.berry->activeSelf());
    EXPECT_EQ(b.updateConditionHits(1), 1);
    EXPECT_FALSE(w.berry->activeSelf());
    EXPECT_FALSE(w.cakeOptions[static_cast<std::size_t>(b.generatorColor)]->activeSelf());
    EXPECT_EQ(w.hitAcumulator, 3);
  }
}

TEST(BlockHits, AGreenSequenceLightFinishesOnItsHitARedOneIsNotHitAtAll) {
  CellWorld cw;
  Block& green = cw.place(1, 2, 2);
  WinCondition& g = cw.attach(green, Kind::secuencer, 3, 2);
  g.forcePin(1);
  // On pin 1 the light finishes with one hit: the answer is 0 although its three hits are left
  // untouched. On pin 0, below, both suitability tests refuse it before a hit can happen.
  EXPECT_EQ(green.updateConditionHits(1), 0);
  EXPECT_EQ(g.hits, 3);
  Block& red = cw.place(1, 2, 3);
  WinCondition& r = cw.attach(red, Kind::secuencer, 3, 2);
  r.forcePin(0);
  EXPECT_FALSE(red.isValidWinCondition(1));
  EXPECT_FALSE(red.isValidForPU());
}

// isValidForPU is more than a question: while answering false it moves the matcher from pin 0 to 1
// and the laser's counter to 1. An extra call made just to look would advance them as well.
TEST(BlockSuitability, PowerUpHitsAdvanceMatchersAndChargeLasersEvenUnanswered) {
  CellWorld cw;
  Block& m = cw.place(1, 2, 2);
  WinCondition& matcher = cw.attach(m, Kind::matcher, 1, 3);
  matcher.forcePin(0);
  Block& l = cw.place(1, 2, 3);
  WinCondition& laser = cw.attach(l, Kind::laserManual);
  EXPECT_FALSE(m.isValidForPU());
  EXPECT_EQ(matcher.getMatch(), 1);
  EXPECT_FALSE(l.isValidForPU());
  EXPECT_EQ(laser.timerCounter, 1);
  Block& plain = cw.place(1, 2, 4);
  EXPECT_TRUE(plain.isValidForPU());
}

TEST(BlockSuitability, GroupsNeverHitTheExcludedKinds) {
  for (Kind k : {Kind::bbomb, Kind::bchameleon, Kind::iceGenerator, Kind::ballon, Kind::ballonGenerator,
                 Kind::voodieBallon, Kind::voodieBallonGenerator, Kind::laserAuto}) {
    CellWorld cw;
    Block& b = cw.place(1, 2, 2);
    cw.attach(b, k);
    EXPECT_FALSE(b.isValidWinCondition(1)) << WinCondition::kindName(k);
  }
  CellWorld cw;
  Block& ball = cw.place(1, 2, 2);
  // The same block is asked before and after it gets a piece, so the piece alone makes the
  // difference.
  EXPECT_FALSE(ball.isValidWinCondition(1));  // no piece
  cw.attach(ball, Kind::ball);
  EXPECT_TRUE(ball.isValidWinCondition(1));
}

TEST(BlockSuitability, IsGoalAsksThePiecesPluralOrTheCreationColour) {
  CellWorld cw;
  cw.db->setWinCondition("balls", 2);
  cw.db->setWinCondition("color2", 1);
  cw.db->setWinCondition("color1", 0);
  Block& ball = cw.place(0, 1, 1);
  cw.attach(ball, Kind::ball);
  // The attached ball turned the cell's code into 98, so the answer must come from "balls" (2
  // open). The plain cells use their colour: code 1 asks "color2" with 1 open, code 0 asks
  // "color1" with none left.
  EXPECT_TRUE(ball.isGoal());
  EXPECT_TRUE(cw.place(1, 1, 2).isGoal());   // plain red: "color2"
  EXPECT_FALSE(cw.place(0, 1, 3).isGoal());  // plain yellow, goal met
}

TEST(BlockSuitability, TheEightBallIsALossCounterNeverAGoal) {
  CellWorld cw;
  engine::LogCapture log;
  Block& b = cw.place(0, 1, 1);
  cw.attach(b, Kind::pool8);
  EXPECT_FALSE(b.isGoal());
  EXPECT_EQ(b.finishedGoalKey(), "") << "a hit 8-ball counts no goal";
  // The empty key must be a deliberate answer for this kind, not the result of a failed lookup
  // that logs a missing key.
  EXPECT_FALSE(log.contains("MISING CONDITION KEY"));
}

TEST(BlockPieces, AReleasedPieceGivesTheCellBackItsColourAndBlock) {
  CellWorld cw;
  Block& b = cw.place(3, 0, 2);
  engine::Ref<WinCondition> w = &cw.attach(b, Kind::ice);
  EXPECT_EQ(b.color, 98);
  b.releaseBlock();
  // attach changed only the current colour, so the original 3 is still there to restore. The cell
  // lets go of the piece at once, but the piece itself may live on for a while, hence the run
  // below.
  EXPECT_EQ(b.color, 3);
  EXPECT_TRUE(b.blockMesh->activeSelf());
  EXPECT_FALSE(b.winConditionInstance);
  cw.run(1.1f);
  EXPECT_FALSE(w);
}

TEST(BlockPowerUps, SetPowerUpReplacesThePieceAndCarriesTheGroupsColour) {
  CellWorld cw;
  Block& b = cw.place(2, 3, 3);
  engine::Ref<WinCondition> piece = &cw.attach(b, Kind::ball);
  b.setPowerUp(cw.world.loadTemplate(testing_cells::kPowerUpTemplate), 2);
  EXPECT_FALSE(b.winConditionInstance);
  ASSERT_TRUE(b.powerUpInstance);
  // The cell now carries 99, so the group's colour 2 survives only in the power-up's colorTarget.
  EXPECT_EQ(b.color, 99);
  EXPECT_EQ(b.powerUpInstance->colorTarget, 2);
  EXPECT_EQ(b.powerUpInstance->gameObject().parent(), &b.gameObject());
  EXPECT_EQ(b.gameObject().name(), "I WAS A POWER UP");
  cw.run(1.1f);
  EXPECT_FALSE(piece);
}

TEST(BlockPowerUps, TwoStageFiringKeepsThePieceUntilTheSecondStage) {
  CellWorld cw;
  Block& b = cw.place(2, 3, 3);
  b.setPowerUp(cw.world.loadTemplate(testing_cells::kPowerUpTemplate), 2);
  // Taken before firing, because stage 1 empties powerUpInstance and moves the piece to
  // firePowerUpStage. The cell has its colour 2 back by then, while the piece lives until stage 2.
  engine::Ref<blockPowerUp> p = b.powerUpInstance;
  b.firePowerUpStage1();
  EXPECT_EQ(b.color, 2);
  EXPECT_FALSE(b.powerUpInstance);
  EXPECT_EQ(b.firePowerUpStage, p);
  b.firePowerUpStage2();
  cw.frame();
  EXPECT_FALSE(p);
  EXPECT_FALSE(b.firePowerUpStage);
  EXPECT_TRUE(b.blockMesh->activeSelf());
}

// A caller of freePowerUp has to set the colour itself, as the cell still says 99 afterwards.
// resetPowerUp also restores the 2 and shows the block.
TEST(BlockPowerUps, ResetAndFreeDifferInTheColourTheyLeave) {
  CellWorld cw;
  Block& freed = cw.place(2, 3, 3);
  freed.setPowerUp(cw.world.loadTemplate(testing_cells::kPowerUpTemplate), 2);
  freed.freePowerUp();
  EXPECT_EQ(freed.color, 99);  // freePowerUp alone leaves the code
  Block& reset = cw.place(2, 3, 4);
  reset.setPowerUp(cw.world.loadTemplate(testing_cells::kPowerUpTemplate), 2);
  reset.resetPowerUp();
  EXPECT_EQ(reset.color, 2);
  EXPECT_TRUE(reset.blockMesh->activeSelf());
}

TEST(BlockPunches, APunchAskedForDuringARunningOneIsDropped) {
  CellWorld cw;
  Block& b = cw.place(2, 3, 3);
  cw.frame();
  b.punchBlockScale();
  // animateBlock is the gate: true lets a punch start, and a running punch holds it at false.
  EXPECT_FALSE(b.animateBlock);
  EXPECT_EQ(engine::tweens(cw.world).tweensOf(&b.transform()), 1);
  b.punchBlockScale();
  b.colateralHit = 'l';
  b.executeColateralHit();
  EXPECT_EQ(engine::tweens(cw.world).tweensOf(&b.transform()), 1);
  // The side mark is used up even though its punch was dropped, so it cannot fire late. The tween
  // count staying at 1 shows that nothing was stacked on the running punch.
  EXPECT_EQ(b.colateralHit, 'n');
  cw.run(0.55f);
  EXPECT_TRUE(b.animateBlock);
  b.colateralHit = 'u';
  b.executeColateralHit();
  EXPECT_FALSE(b.animateBlock);
}

TEST(BlockPunches, ACellWithoutASideMarkKeepsItsPunchGateOpen) {
  CellWorld cw;
  Block& b = cw.place(2, 3, 3);
  // With no mark there is no punch, and so no tween whose end would reopen the gate; closing it
  // here would block later punches for good.
  b.executeColateralHit();
  EXPECT_TRUE(b.animateBlock);
  b.punchBlockScale();
  EXPECT_FALSE(b.animateBlock);
}

TEST(BlockPunches, AReturnedBlockCanPunchAgain) {
  CellWorld cw;
  cw.addMarker();
  Block& b = cw.place(2, 3, 3);
  b.punchBlockScale();
  // Returned in mid-punch: the tween is gone, so its end can no longer reopen the gate, and the
  // return has to do that itself.
  b.SimulateDestroy(&b.gameObject());
  EXPECT_TRUE(b.animateBlock);
  EXPECT_EQ(engine::tweens(cw.world).tweensOf(&b.transform()), 0);
}

}  // namespace
