// The level's end check: decided once, after the move settles when the moves
// are used up, caught by the half-second poll when no move causes it; the
// stars at their thresholds, the star bonus and the level clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_control_fixture.h"

namespace {

using gc_test::ControllerFixture;

class EndCheckTest : public ControllerFixture, public ::testing::Test {
 protected:
  // Starts from a level that is neither won nor lost: five pieces still to collect, ten moves left
  // and no invader at the top. Each test then changes just the values that should bring about the
  // end.
  EndCheckTest() {
    gc = &controllerObject(*world);
    db = gc->dataBase.get();
    tower = &inactiveTower();
    gc->towerControll = tower;
    gc->typeGameplay = GameControl::gamplayType::Defend;
    gc->towerHealt = 3;  // no invader has topped the tower
    db->setWinCondition("color1", 5);
    db->setLooseCondition("moves", 10);
    db->star1 = 100;
    db->star2 = 200;
    db->star3 = 300;
  }
  GameControl* gc = nullptr;
  DataBase* db = nullptr;
  TowerControll* tower = nullptr;
};

// The goal is already met, so the missing tower is what holds back the direct check, the delayed
// one and three seconds of polling.
TEST_F(EndCheckTest, NothingIsDecidedWithoutATower) {
  db->setWinCondition("color1", 0);
  gc->towerControll = nullptr;
  gc->checkConditions();
  gc->checkConditionsDelayed();
  tickSeconds(3.f);
  EXPECT_FALSE(gc->stop);
}

// 250 points lie between the second and third thresholds, which gives 2 stars. Raising the points
// to 400 would be worth 3, so an unchanged 2 shows that the second check left the result alone.
TEST_F(EndCheckTest, TheFirstEndStands) {
  gc->actualPoints = 250;
  db->setWinCondition("color1", 0);
  db->setLooseCondition("moves", 0);  // won and lost by the same move
  gc->checkConditions();
  EXPECT_TRUE(gc->stop);
  EXPECT_EQ(gc->stars, 2);
  gc->actualPoints = 400;
  gc->checkConditions();
  EXPECT_EQ(gc->stars, 2) << "a later check decides nothing again";
  EXPECT_TRUE(gc->stop);
}

struct PatchCase {
  std::string name;
  bool patch;
  int prisoners;
  int movesAfter;
  bool patchAfter;
  bool stop;
};

class PrisonerPatchTest : public EndCheckTest, public ::testing::WithParamInterface<PatchCase> {};

// The extra move needs both the patch and a prisoner still to be freed. It raises the moves from 0
// to 1 and uses up the patch, so it is given once; with no prisoner left the patch stays set and
// the level ends.
TEST_P(PrisonerPatchTest, AFreedPrisonerStillFallingGetsOneMoreMove) {
  const PatchCase& c = GetParam();
  tower->extraMovePrisonerPatch = c.patch;
  db->setWinCondition("color1", -1);
  db->setWinCondition("prisoners", c.prisoners);
  db->setLooseCondition("moves", 0);
  gc->checkConditions();
  EXPECT_EQ(db->looseConditionValue("moves"), c.movesAfter);
  EXPECT_EQ(tower->extraMovePrisonerPatch, c.patchAfter);
  EXPECT_EQ(gc->stop, c.stop);
}

INSTANTIATE_TEST_SUITE_P(Cases, PrisonerPatchTest,
                         ::testing::Values(PatchCase{"PatchWithPrisonersLeft", true, 2, 1, false, false},
                                           PatchCase{"NoPatch", false, 2, 0, false, true},
                                           PatchCase{"PatchWithNoPrisonerLeft", true, 0, 0, true, true}),
                         [](const auto& info) { return info.param.name; });

// Ten moves are left, so no wait applies and the result is there without a single tick.
TEST_F(EndCheckTest, DelayedCheckRunsAtOnceWhileMovesAreLeft) {
  db->setWinCondition("color1", 0);
  gc->checkConditionsDelayed();
  EXPECT_TRUE(gc->stop);
}

struct LockCase {
  std::string name;
  float unlockAt;  // seconds after the last move; 0: never locked
  float decidedAt;
};

class DelayedCheckTest : public EndCheckTest, public ::testing::WithParamInterface<LockCase> {};

// The expected times fit one look at the input per second, starting at 0, and a further half
// second once it is open. An input that opens at 0.7 s is seen at 1 s and decided at 1.5 s; one
// that opens at 3.2 s is seen at 4 s and decided at 4.5 s.
TEST_P(DelayedCheckTest, WithTheMovesUsedUpItWaitsForTheInputToOpen) {
  const LockCase& c = GetParam();
  // Keeps the poll from starting within the ten seconds of the loop, so the decision has to come
  // from the delayed check.
  gc->delayStartGame = 100.f;  // no status poll meanwhile
  db->setLooseCondition("moves", 0);
  tower->setTouchCoolDown(c.unlockAt <= 0.f);
  gc->checkConditionsDelayed();
  // Stays at -1 if the level does not end within the 200 steps, which then fails the comparison
  // below.
  float decided = -1.f;
  for (int step = 1; step <= 200 && decided < 0.f; ++step) {
    world->tick(0.05f);
    const float now = static_cast<float>(step) * 0.05f;
    // The input opens after the tick, so the controller first sees it on the next one. The small
    // margin absorbs rounding in the summed time.
    if (now >= c.unlockAt - 1e-4f) tower->setTouchCoolDown(true);
    if (gc->stop) decided = now;
  }
  // Allows for one step of 0.05 s plus rounding.
  EXPECT_NEAR(decided, c.decidedAt, 0.051f);
}

INSTANTIATE_TEST_SUITE_P(Locks, DelayedCheckTest,
                         ::testing::Values(LockCase{"InputOpen", 0.f, 0.5f}, LockCase{"OpensWithinASecond", 0.7f, 1.5f},
                                           LockCase{"LockedThreeLooks", 2.5f, 3.5f},
                                           LockCase{"JustMissesTheThirdLook", 3.2f, 4.5f}),
                         [](const auto& info) { return info.param.name; });

// The invader count reaches the tower's health of 3 without any call to a check, so stop is still
// false right after the change and needs the next poll to be set.
TEST_F(EndCheckTest, ThePollCatchesAnEndNoMoveCausesWithinHalfASecond) {
  tickSeconds(2.9f);
  EXPECT_TRUE(gc->gameStarted);
  gc->winChars = 3;  // an invader reached the top
  EXPECT_FALSE(gc->stop);
  tickSeconds(0.55f);
  EXPECT_TRUE(gc->stop);
}

// The poll must not end a level whose last move is still playing out: with no moves left and the
// input locked, three seconds pass without a decision. Once the input opens, 1.6 s are enough for
// one.
TEST_F(EndCheckTest, ThePollWaitsForTheCascadeWhenTheMovesAreUsedUp) {
  tickSeconds(2.6f);
  tower->setTouchCoolDown(false);
  db->setLooseCondition("moves", 0);
  tickSeconds(3.f);
  EXPECT_FALSE(gc->stop);
  tower->setTouchCoolDown(true);
  tickSeconds(1.6f);
  EXPECT_TRUE(gc->stop);
}

struct StarCase {
  int points;
  int before;
  int after;       // calcStars
  int simple;      // simpleCalcStars
};

class StarsTest : public EndCheckTest, public ::testing::WithParamInterface<StarCase> {};

// Each threshold counts as reached when the points equal it: 99 gives no star, 100 gives one.
// Stars already shown are not taken back above the first threshold (150 points from 2 stars stays
// at 2), but below it they drop to 0 (50 points from 2 stars).
TEST_P(StarsTest, StarsAtTheThresholds) {
  const StarCase& c = GetParam();
  gc->actualPoints = c.points;
  gc->stars = c.before;
  gc->calcStars();
  EXPECT_EQ(gc->stars, c.after) << c.points << " points from " << c.before << " stars";
  // Put back to the starting value, so that the second method is not judged on the result of the
  // first.
  gc->stars = c.before;
  gc->simpleCalcStars();
  EXPECT_EQ(gc->stars, c.simple) << c.points << " points from " << c.before << " stars, no presentation";
}

INSTANTIATE_TEST_SUITE_P(Thresholds, StarsTest,
                         ::testing::Values(StarCase{0, 0, 0, 0}, StarCase{99, 0, 0, 0}, StarCase{100, 0, 1, 1},
                                           StarCase{200, 0, 2, 2}, StarCase{299, 1, 2, 2}, StarCase{300, 0, 3, 3},
                                           StarCase{150, 2, 2, 2}, StarCase{250, 3, 3, 3}, StarCase{50, 2, 0, 0}));

struct BonusCase {
  std::string name;
  int stars;
  int lastPlayStars;
  int coins;
  int coinsAfter;
  int starsAfter;
};

class StarBonusTest : public EndCheckTest, public ::testing::WithParamInterface<BonusCase> {};

// Three stars turn 40 coins into 40 + 3 * 10 = 70. Fractions are cut, so 3 coins with one star
// give 3.75 and stay at 3. With fewer stars than the last play, no coins are added and the star
// count goes back up to the earlier 2.
TEST_P(StarBonusTest, CoinsGrowByAQuarterPerStar) {
  const BonusCase& c = GetParam();
  gc->stars = c.stars;
  gc->lastPlayStars = c.lastPlayStars;
  gc->coinsCount = c.coins;
  gc->calcStarsBonus();
  EXPECT_EQ(gc->coinsCount, c.coinsAfter);
  EXPECT_EQ(gc->stars, c.starsAfter);
}

INSTANTIATE_TEST_SUITE_P(Bonus, StarBonusTest,
                         ::testing::Values(BonusCase{"ThreeStars", 3, 0, 40, 70, 3}, BonusCase{"OneStar", 1, 0, 40, 50, 1},
                                           BonusCase{"CutToWholeCoins", 1, 0, 3, 3, 1},
                                           BonusCase{"NoStar", 0, 0, 40, 40, 0},
                                           BonusCase{"FewerThanAlreadyWon", 1, 2, 40, 40, 2}),
                         [](const auto& info) { return info.param.name; });

struct ClockCase {
  float startedAgo;  // seconds of game time before the clock starts
  float runTime;
};

class ClockRoundingTest : public EndCheckTest, public ::testing::WithParamInterface<ClockCase> {};

// startTimer sets the first reading itself, so no tick is needed. 0.25 s is 2.5 tenths and goes
// down to the even 2, 0.75 s is 7.5 and goes up to 8; 0.125 s is no half and rounds as usual to
// 0.1.
TEST_P(ClockRoundingTest, TenthsRoundHalvesToEven) {
  const ClockCase& c = GetParam();
  // Moves the start into the past in place of letting time run, which keeps the elapsed time
  // exact.
  gc->initTime = world->time() - c.startedAgo;
  gc->startTimer();
  EXPECT_FLOAT_EQ(gc->runTime, c.runTime) << c.startedAgo << " s";
}

INSTANTIATE_TEST_SUITE_P(Halves, ClockRoundingTest,
                         ::testing::Values(ClockCase{0.25f, 0.2f}, ClockCase{0.75f, 0.8f}, ClockCase{1.25f, 1.2f},
                                           ClockCase{0.125f, 0.1f}, ClockCase{0.375f, 0.4f}, ClockCase{0.f, 0.f}));

// At double speed one second of ticks reads as about 2 s. Both stop and stopTimer hold the
// reading, checked one after the other.
TEST_F(EndCheckTest, TheClockRunsOnGameTimeAndFreezesAtTheEnd) {
  world->setTimeScale(2.f);
  gc->initTime = world->time();
  gc->startTimer();
  EXPECT_TRUE(gc->timerOn);
  tickSeconds(1.f);
  // The margin of 0.11 covers a reading that lags by one tenth.
  EXPECT_NEAR(gc->runTime, 2.f, 0.11f);
  gc->stop = true;
  const float frozen = gc->runTime;
  tickSeconds(1.f);
  EXPECT_FLOAT_EQ(gc->runTime, frozen);
  gc->stop = false;
  gc->stopTimer();
  EXPECT_FALSE(gc->timerOn);
  tickSeconds(1.f);
  EXPECT_FLOAT_EQ(gc->runTime, frozen);
  // The clock measures from initTime, so it must be set again before a restart, or the paused
  // seconds would be counted; 0.5 s at double speed then reads about 1 s.
  gc->initTime = world->time();
  gc->startTimer();
  tickSeconds(0.5f);
  EXPECT_NEAR(gc->runTime, 1.f, 0.11f);
}

}  // namespace
