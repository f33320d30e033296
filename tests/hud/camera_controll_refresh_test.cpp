// The rig's per-frame HUD refresh: goal panels, the moves label and its
// colours, the power-up labels with their unlimited periods, the health bar,
// the kill-box row, the time format, the goal-particle target and the arming
// of the five in-level power-ups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "camera_controll_fixture.h"
#include "engine/log.h"
#include "engine/render.h"
#include "powerups/items_by_time.h"
#include "tests/hud/counting_allocator.h"

namespace {

using rig_test::RigWorld;

// A widget's id and amount copied out by value, so that a whole panel can be compared with one
// EXPECT_EQ; the defaulted == needs both to match.
struct Slot {
  int id;
  int amount;
  bool operator==(const Slot&) const = default;
};

// Keeps the panel's order, so a goal in the wrong slot fails as surely as a wrong amount. An
// unused widget reads as {0, 0}.
std::vector<Slot> slots(const std::vector<Hint*>& panel) {
  std::vector<Slot> out;
  for (const Hint* h : panel) out.push_back({h->m_id, h->m_amount});
  return out;
}

// --- goal panels -------------------------------------------------------------------------------

TEST(HudRefreshGoals, GoalsFillTheSlotsInGoalOrderInBothPanelsAndAMetGoalKeepsItsSlot) {
  RigWorld w;
  // A goal of -1 takes no slot at all. color2 is set after balls yet is expected first, so the
  // slots follow the rig's own goal order and not the order of these calls.
  w.db->setWinCondition("color1", -1);
  w.db->setWinCondition("balls", 5);
  w.db->setWinCondition("color2", 10);
  w.frame();
  const std::vector<Slot> expected = {{9, 10}, {15, 5}, {0, 0}, {0, 0}};
  EXPECT_EQ(slots(w.introHints), expected);
  EXPECT_EQ(slots(w.mainHints), expected);

  // Zero differs from -1: the goal is met but still listed, so balls must not move up into the
  // first slot.
  w.db->setWinCondition("color2", 0);
  w.run(0.4f);  // the widget's decrease animation
  const std::vector<Slot> met = {{9, 0}, {15, 5}, {0, 0}, {0, 0}};
  EXPECT_EQ(slots(w.mainHints), met);
  EXPECT_EQ(slots(w.introHints), met);
}

TEST(HudRefreshGoals, AFifthGoalIsLoggedOnceAndLeavesTheFourSlotsAlone) {
  RigWorld w;
  // The world already has a color1 goal of 50, seen as {8, 50} below, so these five make six
  // goals. The first four in order fill the panel, and color5 and balls find no slot.
  for (const char* k : {"color2", "color3", "color4", "color5", "balls"}) w.db->setWinCondition(k, 3);
  // The capture has to exist before the frames run, or the one line the rig logs would be missed.
  engine::LogCapture log;
  w.run(0.2f);
  EXPECT_EQ(slots(w.mainHints), (std::vector<Slot>{{8, 50}, {9, 3}, {10, 3}, {11, 3}}));
  int lines = 0;
  // Adds 0 or 1 per line, so the sum is the number of log lines with the phrase over the whole
  // run, not just in one frame.
  for (const std::string& l : log.lines()) lines += l.find("goal widgets are not shown") != std::string::npos;
  EXPECT_EQ(lines, 1);
}

TEST(HudRefreshGoals, TheParticleTargetIsTheFirstWidgetAwaitingADecreaseElseThePanel) {
  RigWorld w;
  w.db->setWinCondition("color2", 10);
  // Shows 10 first, so that the 9 set below is a drop from an amount on display. With no drop
  // pending the target is the panel itself.
  w.frame();
  EXPECT_EQ(w.rig->getHintTarget(), &w.huds->mainContionManager->gameObject());
  w.db->setWinCondition("color2", 9);
  w.frame();
  // color1 still holds slot 0, which puts color2 in slot 1.
  EXPECT_EQ(w.rig->getHintTarget(), &w.mainHints[1]->gameObject());
}

// --- moves label ------------------------------------------------------------------------------

struct MovesCase {
  int moves;
  // The yardstick for the colour: 12 moves against a base of 10 is gold, while 6 against 10 is
  // pink.
  int baseMoves;
  bool winSequence;
  engine::Color colour;
};

constexpr engine::Color kGold{0.7882353f, 0.5568628f, 0.0784314f, 1.f};
constexpr engine::Color kPink{1.f, 0.5444167f, 0.503f, 1.f};
constexpr engine::Color kRed{0.818f, 0.137424f, 0.137424f, 1.f};

class HudRefreshMoves : public ::testing::TestWithParam<MovesCase> {};

// All inputs are set before the single frame, because the label and its colour are worked out
// together during the refresh.
TEST_P(HudRefreshMoves, TheLabelShowsTheMovesInTheColourOfTheirState) {
  const MovesCase& k = GetParam();
  RigWorld w;
  w.huds->baseMoves = k.baseMoves;
  w.gc->winSecuenceFire = k.winSequence;
  w.db->setLooseCondition("moves", k.moves);
  w.frame();
  EXPECT_EQ(w.huds->timeText->text, std::to_string(k.moves));
  EXPECT_EQ(w.huds->timeText->color, k.colour);
}

// At a base of 10 the change from pink to red lies between 6 and 5. Three moves would be red too,
// but a running win sequence keeps them pink.
INSTANTIATE_TEST_SUITE_P(States, HudRefreshMoves,
                         ::testing::Values(MovesCase{12, 10, false, kGold},  // extra moves were added
                                           MovesCase{6, 10, false, kPink}, MovesCase{5, 10, false, kRed},
                                           MovesCase{3, 10, true, kPink},   // the win sequence spends them
                                           MovesCase{0, 10, false, kRed}));

// A negative counter means the level does not count moves. Zero is a real value and shows as a red
// "0" in the cases above.
TEST(HudRefreshMovesUnused, ANegativeCounterLeavesTheLabelAsItWas) {
  RigWorld w;
  w.huds->timeText->text = "keep";
  w.db->setLooseCondition("moves", -1);
  w.frame();
  EXPECT_EQ(w.huds->timeText->text, "keep");
}

// --- power-up labels ----------------------------------------------------------------------------

class HudRefreshPowerUps : public ::testing::Test {
 protected:
  // Only the block stock is emptied here; the other stocks keep the 3 that the world gives them,
  // which the tests below rely on.
  HudRefreshPowerUps() {
    w.gc->maxLevel = 40;  // past every power-up's tutorial level
    w.gc->blockPUCounter = 0;
  }
  // Moves the clock only. A test has to run a frame afterwards before the labels show the new
  // time. The cast widens the seconds before they are multiplied into ticks.
  void lapse(int seconds) { w.clock += static_cast<long long>(seconds) * engine::Device::kTicksPerSecond; }
  RigWorld w;
};

TEST_F(HudRefreshPowerUps, StocksShowAsNumbersAndAnEmptyStockAsPlus) {
  w.gc->rowPUCounter = 7;
  w.frame();
  EXPECT_EQ(w.huds->blockPUText->text, "+");
  EXPECT_EQ(w.huds->rowPUText->text, "7");
  EXPECT_EQ(w.huds->colPUText->text, "3");
  EXPECT_EQ(w.huds->freeTimer[0]->text, "");
}

TEST_F(HudRefreshPowerUps, AnUnlimitedPeriodShowsItsCaptionTimerAndExtraUseUntilItLapses) {
  // Two things are needed for the unlimited display: the item must be unlimited on this level and
  // a period must be running for it. The period alone shows nothing, as a later test checks.
  w.gc->setInfiniteWandOnLevel(true);
  ItemsByTime::registerTimeForItem("BlockPowerUp", 90);
  w.rig->extraInfinitePowCounter[0] = 1;
  w.frame();
  // During the period the label shows the extra uses, here 1, in place of the "+" that the empty
  // stock would give.
  EXPECT_EQ(w.huds->blockPUText->text, "1");
  EXPECT_EQ(w.huds->freeText[0]->text, std::string(w.db->getInGameText("freePow").value_or("?")));
  EXPECT_EQ(w.huds->freeTimer[0]->text, "01:30");

  lapse(89);
  w.frame();
  EXPECT_EQ(w.huds->freeTimer[0]->text, "00:01");
  // 90 - 89 - 1 leaves 0 seconds. The period is then over, so timer and caption are cleared
  // instead of showing "00:00", and the extra use is dropped as well.
  lapse(1);
  w.frame();
  EXPECT_EQ(w.huds->freeTimer[0]->text, "");
  EXPECT_EQ(w.huds->freeText[0]->text, "");
  EXPECT_EQ(w.rig->extraInfinitePowCounter[0], 0);
  EXPECT_EQ(w.huds->blockPUText->text, "+");
}

TEST_F(HudRefreshPowerUps, ARunningPeriodsTimerCountsDownFrameByFrameWithoutAHeapBlock) {
  // Item names as long as the longest the game stores a period for.
  w.gc->setInfiniteWandOnLevel(true);
  w.gc->setInfiniteUnicornOnLevel(true);
  ItemsByTime::registerTimeForItem("BlockPowerUp", 90);
  ItemsByTime::registerTimeForItem("ColorPowerUp", 75);
  // Runs once before counting starts, so that whatever the labels allocate on their first fill is
  // not charged to the countdown.
  w.frame();
  // Thirty seconds take the timers from 01:29 to 01:00 and from 01:14 to 00:45, so the second one
  // also crosses a minute.
  for (int s = 1; s <= 30; ++s) {
    lapse(1);
    // The count encloses the frame alone; the strings built for the expectations below come after
    // end() and do not enter it.
    counting_allocator::begin();
    w.frame();
    EXPECT_EQ(counting_allocator::end(), 0) << "second " << s;
    EXPECT_EQ(w.huds->freeTimer[0]->text, CameraControll::castToClock(90 - s));
    EXPECT_EQ(w.huds->freeTimer[4]->text, CameraControll::castToClock(75 - s));
  }
}

TEST_F(HudRefreshPowerUps, APeriodOfAnItemThatIsNotUnlimitedOnThisLevelShowsNothing) {
  ItemsByTime::registerTimeForItem("BlockPowerUp", 90);
  // A leftover extra use must not survive either: without the unlimited flag the refresh sets it
  // back to 0.
  w.rig->extraInfinitePowCounter[0] = 1;
  w.frame();
  EXPECT_EQ(w.huds->blockPUText->text, "+");
  EXPECT_EQ(w.huds->freeTimer[0]->text, "");
  EXPECT_EQ(w.rig->extraInfinitePowCounter[0], 0);
}

TEST_F(HudRefreshPowerUps, ThePowerUpsTutorialLevelShowsInfinity) {
  // The row power-up's tutorial level. Its stock is 0 and would otherwise read "+", as the block
  // label still does.
  w.gc->maxLevel = 13;
  w.gc->rowPUCounter = 0;
  w.frame();
  EXPECT_EQ(w.huds->rowPUText->text, "\u221e");
  EXPECT_EQ(w.huds->blockPUText->text, "+");
}

struct ClockCase {
  int seconds;
  const char* text;
};

class HudClock : public ::testing::TestWithParam<ClockCase> {};

TEST_P(HudClock, MinutesAndSecondsWithTwoDigitsAndNoHours) {
  EXPECT_EQ(CameraControll::castToClock(GetParam().seconds), GetParam().text);
}

// 125 is 2 * 60 + 5, hence "02:05". 7500 is 2 * 3600 + 300, and only the 300 seconds are shown.
// Negative times are held at zero.
INSTANTIATE_TEST_SUITE_P(Times, HudClock,
                         ::testing::Values(ClockCase{125, "02:05"}, ClockCase{45, "00:45"}, ClockCase{9, "00:09"},
                                           ClockCase{10, "00:10"}, ClockCase{599, "09:59"},
                                           ClockCase{7500, "05:00"},  // 2 h 5 min: the hours are dropped
                                           ClockCase{0, "00:00"}, ClockCase{-4, "00:00"}));

// --- health bar and kill box -----------------------------------------------------------------------

TEST(HudRefreshHealth, TheBarFollowsTheTowersHealthAndADropPlaysTheDrainFromTheSecondValueOn) {
  RigWorld w;
  // The bar shows towerHealt less winChars: 10 - 2 gives 8, and the third winner below brings it
  // to 7.
  w.gc->towerHealt = 10;
  w.gc->winChars = 2;
  w.startGame();
  EXPECT_FLOAT_EQ(w.huds->healthSlider->value(), 8.f);
  EXPECT_EQ(w.plays("HealtDrain"), 0u) << "the first value is no drop";
  EXPECT_FALSE(w.huds->healthDrainSpark);

  w.gc->winChars = 3;
  w.frame();
  EXPECT_FLOAT_EQ(w.huds->healthSlider->value(), 7.f);
  EXPECT_EQ(w.plays("HealtDrain"), 1u);
  EXPECT_TRUE(w.huds->healthDrainSpark);
  EXPECT_EQ(w.tutorial->count("tutorialMarkHealth"), 1);
  // Same health as the frame before, so neither the sound nor the tutorial mark may come again.
  w.frame();
  EXPECT_EQ(w.tutorial->count("tutorialMarkHealth"), 1) << "no change, no drain";
}

TEST(HudRefreshHealth, TheBarWaitsForTheGameToStart) {
  RigWorld w;
  w.gc->winChars = 2;
  w.run(1.f);
  EXPECT_FLOAT_EQ(w.huds->healthSlider->value(), 0.f);
}

struct KillBoxCase {
  float height;
  float rowHeight;
  int row;
};

class HudRefreshKillBox : public ::testing::TestWithParam<KillBoxCase> {};

TEST_P(HudRefreshKillBox, TheRowIsTheHeightInRowsRoundedHalfToEven) {
  RigWorld w;
  w.tower->colHeight = GetParam().rowHeight;
  w.rig->killBox->transform().setPosition({0.f, GetParam().height, 0.f});
  // -1 stands until the first refresh has worked out a row.
  EXPECT_EQ(w.rig->killBoxRow, -1);
  w.frame();
  EXPECT_EQ(w.rig->killBoxRow, GetParam().row);
}

// 1.9 / 0.5 is 3.8 and rounds to 4. The halves go to the even row: 2.5 becomes 2 and 3.5 becomes
// 4, where rounding half up would give 3 for the first.
INSTANTIATE_TEST_SUITE_P(Heights, HudRefreshKillBox,
                         ::testing::Values(KillBoxCase{1.9f, 0.5f, 4}, KillBoxCase{1.25f, 0.5f, 2},
                                           KillBoxCase{1.75f, 0.5f, 4}, KillBoxCase{0.f, 0.21f, 0}));

// --- presence ---------------------------------------------------------------------------------

TEST(HudRefreshPresence, AFrameWithoutTheSoundControllerOrTheTowerRefreshesNothing) {
  RigWorld w;
  // Sound controller and tower are taken away one at a time, so each is shown to stop the refresh
  // by itself. The last frame has both back and fills the label, which proves the setup was
  // otherwise complete.
  w.gc->soundControll.reset();
  w.frame();
  EXPECT_EQ(w.huds->blockPUText->text, "");
  EXPECT_EQ(w.mainHints[0]->m_id, 0);
  w.gc->soundControll = &w.sound->gameObject();
  w.gc->towerControll.reset();
  w.frame();
  EXPECT_EQ(w.huds->blockPUText->text, "");
  w.gc->towerControll = w.tower;
  w.frame();
  EXPECT_EQ(w.huds->blockPUText->text, "3");
}

TEST(HudRefreshPresence, ALevelWithoutATutorialRefreshesAndTurns) {
  RigWorld w(GameControl::gamplayType::Conquer);
  // Without the tutorial object the refresh must still reach the labels, and the turning must
  // still work.
  w.gc->gameTutorial.reset();
  w.startGame();
  w.rig->rotationSpeed = 10.f;
  w.run(0.5f);
  EXPECT_EQ(w.huds->blockPUText->text, "3");
  EXPECT_NE(w.yaw(), 0.f);
}

// --- arming --------------------------------------------------------------------------------------

struct ArmCase {
  int stock;
  bool unlimited;
  bool stop;
  bool endSecuence;
  bool armed;
};

class HudArming : public ::testing::TestWithParam<ArmCase> {};

TEST_P(HudArming, APowerUpArmsWithStockOrAnUnlimitedPeriodWhileTheLevelRuns) {
  const ArmCase& k = GetParam();
  RigWorld w;
  w.gc->colPUCounter = k.stock;
  w.gc->setInfiniteHammerOnLevel(k.unlimited);
  w.gc->stop = k.stop;
  w.tower->endSecuence = k.endSecuence;
  w.rig->onColPU();
  EXPECT_EQ(w.gc->executeColPU, k.armed);
  // Arming one power-up must leave the other four flags down.
  EXPECT_FALSE(w.gc->executeBlockPU || w.gc->executeRowPU || w.gc->executeAreaPU || w.gc->executeColorPU);
}

// The last two cases have stock to spend, so only stop or endSecuence can be what holds the arming
// back.
INSTANTIATE_TEST_SUITE_P(Cases, HudArming,
                         ::testing::Values(ArmCase{1, false, false, false, true},
                                           ArmCase{0, false, false, false, false},
                                           ArmCase{0, true, false, false, true},  // unlimited on this level
                                           ArmCase{3, false, true, false, false},
                                           ArmCase{3, false, false, true, false}));

TEST(HudArmingReset, ResetDisarmsAllFive) {
  RigWorld w;
  w.rig->onBlockPU();
  w.rig->onRowPU();
  w.rig->onColPU();
  w.rig->onAreaPU();
  w.rig->onColorPU();
  // Also shows that arming one does not disarm those armed before it; otherwise the reset below
  // would prove little.
  EXPECT_TRUE(w.gc->executeBlockPU && w.gc->executeRowPU && w.gc->executeColPU && w.gc->executeAreaPU &&
              w.gc->executeColorPU);
  w.rig->resetPU();
  EXPECT_FALSE(w.gc->powerUps());
}

TEST(HudPauseStatistics, ThePauseWindowShowsCharactersWinnersWavesAndStars) {
  RigWorld w;
  w.gc->leftChars = 4;
  w.gc->numChars = 9;
  w.gc->winChars = 2;
  w.gc->leftWaves = 1;
  w.gc->waves = 3;
  w.gc->stars = 2;
  // No frame runs before the checks, so onPause itself has to fill the four texts.
  w.rig->onPause();
  EXPECT_EQ(w.huds->charsText->text, "4 / 9");
  EXPECT_EQ(w.huds->winersText->text, " X 2");
  EXPECT_EQ(w.huds->wavesText->text, "1 / 3");
  EXPECT_EQ(w.huds->starsText->text, "2 / 3");
}

}  // namespace
