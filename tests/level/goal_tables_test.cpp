// The goal, loss and spawn-frequency tables: counting down by element key, the
// end check they trigger on the controller, the win and loss tests, spawn
// periods, goal widgets and points.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/world.h"
#include "level/element_keys.h"
#include "level/fixture_assets.h"
#include "level/game_control.h"
#include "level/level_data.h"
#include "level/tower.h"

namespace {

using Type = GameControl::gamplayType;

// A level's tower on an inactive object: the controller sees a level loaded,
// and the tower itself never starts.
TowerControll& inactiveTower(engine::World& world) {
  engine::GameObject& obj = world.createObject("TowerControll");
  // The object is switched off before the component is added, so the tower is not on an active
  // object even for a moment.
  obj.setActive(false);
  return obj.addComponent<TowerControll>();
}

// Runs the controller and its DataBase together on one object, without a tower until placeTower is
// called. The store is declared before the world, so the world and its components are destroyed
// first.
class GoalTablesTest : public ::testing::Test {
 protected:
  GoalTablesTest() {
    testing_level::registerFixtureAssets();
    // The preferences and the language are shared state outside the world. They are set before the
    // two components are added, so whatever these read while being created comes from this test's
    // store.
    engine::setCurrentPrefs(&store);
    engine::device().setSystemLanguage(engine::SystemLanguage::English);
    engine::GameObject& obj = world.createObject("GameControl");
    gc = &obj.addComponent<GameControl>();
    db = &obj.addComponent<DataBase>();
    gc->towerHealt = 3;  // a running Defend level that no invader has topped
  }
  // The current store is a global pointer to a member of this fixture. It is cleared here, before
  // the member goes, so that it does not point at a destroyed store in the next test.
  ~GoalTablesTest() override { engine::setCurrentPrefs(nullptr); }

  void placeTower() { gc->towerControll = &inactiveTower(world); }
  // at() throws on a missing key, so a wrong key fails the test; operator[] would add the key to
  // the table and hide it.
  int win(const std::string& key) const { return db->winConditions.at(key); }
  int loss(const std::string& key) const { return db->looseConditions.at(key); }
  void tickSeconds(float seconds) {
    // Steps of 0.1 s added up as floats can end slightly below the target. The 1e-4 slack prevents
    // an extra tick: 0.4 s gives four ticks and 0.6 s gives six.
    for (float t = 0.f; t < seconds - 1e-4f; t += 0.1f) world.tick(0.1f);
  }

  engine::PreferenceStore store;
  engine::World world;
  GameControl* gc = nullptr;
  DataBase* db = nullptr;
};

// A count of -1 means the level does not use the key. Elements with noGoalId are not in the
// built-in table, and the frequency flag must agree with the table of spawn periods.
TEST_F(GoalTablesTest, ElementVocabularyMatchesTheBuiltInTables) {
  std::size_t widgetKeys = 0;
  for (const GoalElement& e : goalElements()) {
    if (e.goalId == noGoalId) {
      EXPECT_FALSE(db->winConditions.contains(e.goalKey)) << e.goalKey << " is added by filling, not built in";
      continue;
    }
    ++widgetKeys;
    ASSERT_TRUE(db->winConditions.contains(e.goalKey)) << e.goalKey;
    EXPECT_EQ(win(std::string(e.goalKey)), -1) << e.goalKey;
    EXPECT_EQ(db->frecuencyConditions.contains(e.goalKey), e.frequency) << e.goalKey;
  }
  // Each widget key was found in the table above, so equal counts mean that the table has no key
  // beyond the vocabulary.
  EXPECT_EQ(widgetKeys, db->winConditions.size());
  for (std::string_view key : arcadeFrecuencyKeys())
    if (key != "curtains") {
      EXPECT_TRUE(db->frecuencyInterval.contains(key)) << key;
    }
  for (const char* key : {"moves", "bbombs", "pool8s", "voodieBallons"}) EXPECT_EQ(loss(key), -1) << key;
}

// ---------------------------------------------------------------- goals

struct GoalCountCase {
  std::string name;
  int start;
  int amount;
  bool counted;
  int after;
  bool ends;  // the end check finds the level won
};

class GoalCountTest : public GoalTablesTest, public ::testing::WithParamInterface<GoalCountCase> {};

// The counter stops at 0 and does not go below: 3 less 5 gives 0, because -1 would read as no goal
// at all. The tower is placed first, since without one the end check does not stop the level.
TEST_P(GoalCountTest, CountingDownAGoal) {
  const GoalCountCase& c = GetParam();
  placeTower();
  db->setWinCondition("bubbles", c.start);
  EXPECT_EQ(db->updateWinCondition("bubbles", c.amount), c.counted);
  EXPECT_EQ(win("bubbles"), c.after);
  // A goal that is already 0 counts nothing and starts no end check, so stop stays false in
  // MetGoalCountsNothing even though no goal is left.
  EXPECT_EQ(gc->stop, c.ends);
  if (c.after == 0) {
    EXPECT_FALSE(db->updateWinCondition("bubbles", 1));  // a met goal counts no more
  }
}

INSTANTIATE_TEST_SUITE_P(
    Goals, GoalCountTest,
    ::testing::Values(GoalCountCase{"OvershootStopsAtZeroAndEnds", 3, 5, true, 0, true},
                      GoalCountCase{"LastOneEnds", 1, 1, true, 0, true},
                      GoalCountCase{"PartialCountGoesOn", 3, 1, true, 2, false},
                      GoalCountCase{"MetGoalCountsNothing", 0, 1, false, 0, false},
                      GoalCountCase{"NoGoalIsUnchanged", -1, 1, false, -1, false}),
    [](const auto& info) { return info.param.name; });

// First the goal is met without a tower: the count succeeds but the level does not end. With a
// tower the same step ends it, and 16000 points lie between the thresholds 15000 and 30000, hence
// two stars.
TEST_F(GoalTablesTest, EndCheckNeedsATowerAndRunsOnce) {
  db->setWinCondition("color1", 2);
  gc->actualPoints = 16000;
  EXPECT_TRUE(db->updateWinCondition("color1", 2));
  EXPECT_FALSE(gc->stop);  // no level loaded

  placeTower();
  // The goal is set again because the first part left it at 0, and a met goal would not count or
  // start the check.
  db->setWinCondition("color1", 1);
  EXPECT_TRUE(db->updateWinCondition("color1", 1));
  EXPECT_TRUE(gc->stop);
  EXPECT_EQ(gc->stars, 2);

  // 40000 points would be worth three stars if the end were worked out again.
  gc->actualPoints = 40000;  // a later check leaves the first end as it was
  gc->checkConditions();
  EXPECT_EQ(gc->stars, 2);
}

// isGoal asks whether something is still to do: prisoners at 2 is a goal, color1 at 0 no longer
// is.
TEST_F(GoalTablesTest, OtherGoalsLeftKeepTheLevelRunning) {
  placeTower();
  db->setWinCondition("color1", 1);
  db->setWinCondition("prisoners", 2);
  EXPECT_TRUE(db->updateWinCondition("color1", 1));
  EXPECT_FALSE(gc->stop);
  EXPECT_TRUE(db->isGoal("prisoners"));
  EXPECT_FALSE(db->isGoal("color1"));
}

TEST_F(GoalTablesTest, MissingGoalKeyIsLoggedAndCountsNothing) {
  engine::LogCapture log;
  // pool8s is a key of the loss table, not of the goal table, so it counts as missing here. The
  // lookup must log it without adding it, or a misspelt key would turn into a goal.
  EXPECT_FALSE(db->updateWinCondition("pool8s", 1));
  EXPECT_FALSE(db->isGoal("unicorns"));
  EXPECT_TRUE(log.contains("MISING CONDITION KEY pool8s"));
  EXPECT_TRUE(log.contains("MISING CONDITION KEY unicorns"));
  EXPECT_FALSE(db->winConditions.contains("pool8s"));
}

// ---------------------------------------------------------------- loss counters

struct MovesCase {
  std::string name;
  int moves;
  int amount;
  int after;
  int numComboChange;
  bool delayedCheck;  // the counter reached 0
};

class MovesCountTest : public GoalTablesTest, public ::testing::WithParamInterface<MovesCase> {};

// The amount is taken off the counter, so a negative amount gives moves back: 3 - (-5) = 8.
// Negative amounts are also added to numCombo, which starts at 10 so that a change in either
// direction shows.
TEST_P(MovesCountTest, CountingMoves) {
  const MovesCase& c = GetParam();
  placeTower();
  db->setWinCondition("color2", 4);  // a goal left: running out of moves loses
  db->setLooseCondition("moves", c.moves);
  gc->numCombo = 10;
  db->updateLooseCondition("moves", c.amount);
  EXPECT_EQ(loss("moves"), c.after);
  EXPECT_EQ(gc->numCombo, 10 + c.numComboChange);
  EXPECT_FALSE(gc->stop);  // the move settles first
  tickSeconds(0.6f);
  EXPECT_EQ(gc->stop, c.delayedCheck);
}

// At 0 a returned move is refused and the counter stays 0, yet numCombo still changes by -1. That
// case starts no delayed check either: only counting down to 0 does. An unused counter stays at
// -1.
INSTANTIATE_TEST_SUITE_P(
    Losses, MovesCountTest,
    ::testing::Values(MovesCase{"LastMoveStartsTheDelayedCheck", 1, 1, 0, 0, true},
                      MovesCase{"OrdinaryMove", 4, 1, 3, 0, false},
                      MovesCase{"MovesGivenBackAdd", 3, -5, 8, -5, false},
                      MovesCase{"NoMoveIsAddedAtZero", 0, -1, 0, -1, false},
                      MovesCase{"UnusedCounterStays", -1, 1, -1, 0, false}),
    [](const auto& info) { return info.param.name; });

// The two waits bracket the half second: after 0.4 s the level still runs, after 0.6 s in total it
// has stopped.
TEST_F(GoalTablesTest, DelayedCheckWaitsHalfASecondWithTheMovesUsedUp) {
  placeTower();
  db->setWinCondition("color2", 4);
  db->setLooseCondition("moves", 1);
  db->updateLooseCondition("moves", 1);
  tickSeconds(0.4f);
  EXPECT_FALSE(gc->stop);
  tickSeconds(0.2f);
  EXPECT_TRUE(gc->stop);
}

// The counter that reaches 0 here is bbombs, with six moves left. No tick runs before stop is
// read, so the check cannot have waited.
TEST_F(GoalTablesTest, DelayedCheckRunsAtOnceWhileMovesAreLeft) {
  placeTower();
  db->setLooseCondition("moves", 6);
  db->setLooseCondition("bbombs", 1);
  db->updateLooseCondition("bbombs", 1);  // a bomb went off
  EXPECT_TRUE(gc->stop);
}

TEST_F(GoalTablesTest, MissingLossKeyIsLogged) {
  engine::LogCapture log;
  gc->numCombo = 4;
  db->updateLooseCondition("lives", -2);
  EXPECT_TRUE(log.contains("\"lives\""));
  // The amount is negative and would change numCombo for a known key. For a missing one nothing
  // but the log may change.
  EXPECT_EQ(gc->numCombo, 4);
  EXPECT_FALSE(db->looseConditions.contains("lives"));
}

// ---------------------------------------------------------------- win and loss tests

struct EndCase {
  // One row sets all the state that the two end tests read. They are asked separately, so a row
  // can expect both won and lost, or neither.
  std::string name;
  Type type;
  int arcadeMode;
  int winChars;
  int leftChars;
  int towerHealt;
  int goalLeft;  // "color1"
  int moves;
  bool won;
  bool lost;
};

class EndTestsTest : public GoalTablesTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndTestsTest, WinAndLossTests) {
  const EndCase& c = GetParam();
  gc->typeGameplay = c.type;
  gc->arcadeMode = c.arcadeMode;
  gc->winChars = c.winChars;
  gc->leftChars = c.leftChars;
  gc->towerHealt = c.towerHealt;
  db->setWinCondition("color1", c.goalLeft);
  db->setLooseCondition("moves", c.moves);
  EXPECT_EQ(db->winConditionsAchived(), c.won);
  EXPECT_EQ(db->looseConditionsAchived(), c.lost);
}

// The Defend rows fit a loss once winChars is at least towerHealt: 3 against 3 loses even with the
// goals met, 1 against 3 does not. Conquer turns this round: a climber at the top wins, towerHealt
// of 0 does no harm, and the loss comes with leftChars at 0 and nobody up. With arcadeMode at 1,
// met goals do not win.
INSTANTIATE_TEST_SUITE_P(
    Ends, EndTestsTest,
    ::testing::Values(EndCase{"DefendGoalsMet", Type::Defend, 0, 1, 4, 3, 0, 5, true, false},
                      EndCase{"DefendGoalLeft", Type::Defend, 0, 0, 4, 3, 2, 5, false, false},
                      EndCase{"DefendOutOfMoves", Type::Defend, 0, 0, 4, 3, 2, 0, false, true},
                      EndCase{"DefendNoTowerHealth", Type::Defend, 0, 0, 4, 0, 2, 5, false, true},
                      EndCase{"DefendInvadersAtTheTop", Type::Defend, 0, 3, 4, 3, 0, 5, true, true},
                      EndCase{"MatchLikeDefend", Type::Match, 0, 3, 4, 3, 2, 5, false, true},
                      EndCase{"EndlessNeverWins", Type::Defend, 1, 0, 4, 3, 0, 5, false, false},
                      EndCase{"ConquerNeedsAClimberAtTheTop", Type::Conquer, 0, 0, 4, 0, 0, 5, false, false},
                      EndCase{"ConquerClimberAtTheTop", Type::Conquer, 0, 1, 4, 0, 0, 5, true, false},
                      EndCase{"ConquerNoClimberLeft", Type::Conquer, 0, 0, 0, 0, 0, 5, false, true}),
    [](const auto& info) { return info.param.name; });

TEST_F(GoalTablesTest, StarsRiseWithThePointsAgainstTheThresholds) {
  struct Case {
    int points, before, after;
  };
  // Thresholds 5000, 15000 and 30000 until a star table is read.
  for (const Case& c : {Case{0, 0, 0}, Case{4999, 2, 0}, Case{5000, 0, 1}, Case{15000, 0, 2}, Case{14999, 2, 2},
                        Case{30000, 0, 3}, Case{6000, 3, 3}, Case{20000, 3, 3}}) {
    // The stars already held are an input too, so both fields are set for each case. 14999 points
    // with two stars keep two although 15000 is not reached, and 6000 points keep three. Below the
    // first threshold they are dropped: 4999 with two gives 0.
    gc->actualPoints = c.points;
    gc->stars = c.before;
    gc->calcStars();
    EXPECT_EQ(gc->stars, c.after) << c.points << " points from " << c.before << " stars";
  }
}

// ---------------------------------------------------------------- spawn periods

struct PeriodCase {
  // destroyed holds running totals of blocks, not the blocks of one move, and periods must have as
  // many entries as destroyed.
  std::string name;
  int period;
  int step;
  std::vector<int> destroyed;
  std::vector<int> periods;  // after each count
};

class SpawnPeriodTest : public GoalTablesTest, public ::testing::WithParamInterface<PeriodCase> {};

// When the total is a multiple of the step, the period changes by one: a positive step shortens
// it, a negative one lengthens it. From 5 with step 10, the totals 10, 20, 30 and 40 give 4, 3, 2
// and 1, and 50 leaves it at 1, so it cannot reach 0, where spawning would stop.
TEST_P(SpawnPeriodTest, StepChangesThePeriodAtItsMultiples) {
  const PeriodCase& c = GetParam();
  db->setFrecuencyCondition("balls", c.period);
  db->setArcadeFrecuencyInterval("balls", c.step);
  for (std::size_t i = 0; i < c.destroyed.size(); ++i) {
    db->increaseDecreaseFrecuency("balls", c.destroyed[i]);
    EXPECT_EQ(db->frecuencyConditions.at("balls"), c.periods[i]) << "after " << c.destroyed[i] << " blocks";
  }
}

// With step -4, totals of 6 and 9 change nothing and 12 lengthens 3 to 4. A step of -1 does not
// lengthen by one at each block: the setter stores it as no step. Totals of 0 and -2 divide by 2
// but are ignored, since no block has been destroyed.
INSTANTIATE_TEST_SUITE_P(
    Spawns, SpawnPeriodTest,
    ::testing::Values(PeriodCase{"ShortensDownToOne", 5, 10, {10, 20, 30, 40, 50}, {4, 3, 2, 1, 1}},
                      PeriodCase{"NegativeStepLengthens", 3, -4, {4, 8}, {4, 5}},
                      PeriodCase{"OnlyAtMultiples", 3, -4, {6, 9, 12}, {3, 3, 4}},
                      PeriodCase{"NoStepNoChange", 4, 0, {10, 20}, {4, 4}},
                      PeriodCase{"MinusOneStoredAsNoStep", 4, -1, {1, 2}, {4, 4}},
                      PeriodCase{"NothingBeforeTheFirstBlock", 5, 2, {0, -2}, {5, 5}}),
    [](const auto& info) { return info.param.name; });

// The log speaks of the frequency, not of the period: going from 6 to 5 is "Increased", and going
// back from 5 to 6 under the negative step is "Decreased".
TEST_F(GoalTablesTest, SpawnPeriodChangesAreLogged) {
  engine::LogCapture log;
  db->setFrecuencyCondition("pup1", 6);
  db->setArcadeFrecuencyInterval("pup1", 5);
  db->increaseDecreaseFrecuency("pup1", 5);
  EXPECT_TRUE(log.contains("pup1 Frecuency Increased to: 5"));
  db->setArcadeFrecuencyInterval("pup1", -5);
  db->increaseDecreaseFrecuency("pup1", 10);
  EXPECT_TRUE(log.contains("pup1 Frecuency Decreased to: 6"));
}

// A total of 0 divides by any period, so a piece spawns before the first block, unlike the step,
// which ignores 0. Periods of 0 and -1 mean no spawning and must be caught before the division.
TEST_F(GoalTablesTest, PieceSpawnsWhenThePeriodDividesTheDestroyedBlocks) {
  struct Case {
    int period, destroyed;
    bool spawns;
  };
  for (const Case& c : {Case{5, 10, true}, Case{5, 12, false}, Case{5, 0, true}, Case{1, 7, true}, Case{0, 10, false},
                        Case{-1, 10, false}}) {
    db->setFrecuencyCondition("prisoners", c.period);
    EXPECT_EQ(db->matchFrecuencyForCondition("prisoners", c.destroyed), c.spawns)
        << "period " << c.period << ", " << c.destroyed << " blocks";
  }
  engine::LogCapture log;
  EXPECT_FALSE(db->matchFrecuencyForCondition("ghosts", 10));
  EXPECT_TRUE(log.contains("\"ghosts\""));
}

// Asked by a kept key list, as the tower asks for each refilled block: every
// way the table changes mid-level is read at the next ask, a key the table
// gains included.
TEST_F(GoalTablesTest, AKeptKeyListReadsThePeriodsAsTheyAreNow) {
  // Asked by position: 0 is ghosts, which the table lacks at first, and 1 is prisoners. The static
  // array is the same list at each ask, so anything remembered for it would be reused.
  static constexpr std::string_view kKeys[] = {"ghosts", "prisoners"};
  auto due = [&](std::size_t which, int destroyed) { return db->matchFrecuencyForCondition(kKeys, which, destroyed); };
  db->setFrecuencyCondition("prisoners", 5);
  EXPECT_TRUE(due(1, 10));
  EXPECT_FALSE(due(1, 12));
  db->setFrecuencyCondition("prisoners", 4);
  EXPECT_TRUE(due(1, 12)) << "set through the setter";
  db->frecuencyConditions["prisoners"] = 6;
  // 16 blocks tell the two periods apart: the old 4 divides 16 and the new 6 does not. A
  // remembered period would answer true here.
  EXPECT_FALSE(due(1, 12 + 4)) << "written into the table";
  EXPECT_TRUE(due(1, 18));
  db->setArcadeFrecuencyInterval("prisoners", 10);
  // At 10 blocks with step 10 the period goes from 6 to 5. The ask at 15 then needs the new value,
  // as 6 does not divide 15.
  db->increaseDecreaseFrecuency("prisoners", 10);
  EXPECT_TRUE(due(1, 15)) << "drifted to 5";
  // The reset must reach the next ask as well: with the period still at 5, 15 blocks would spawn a
  // piece.
  db->resetLevelTables();
  EXPECT_FALSE(due(1, 15)) << "back to the built-in never";
  {
    engine::LogCapture log;
    EXPECT_FALSE(due(0, 10));
    EXPECT_TRUE(log.contains("\"ghosts\""));
  }
  // The key was looked up and missing a moment ago, so that miss must not be kept once the table
  // has it.
  db->setFrecuencyCondition("ghosts", 2);
  EXPECT_TRUE(due(0, 10)) << "a key the table gained";
  EXPECT_FALSE(due(0, 11));
}

// ---------------------------------------------------------------- goal widgets

TEST_F(GoalTablesTest, GoalsTakeTheWidgetsInTableOrder) {
  // Each slot pairs a goal id with the count left. The goals are set in the order prisoners,
  // bubbles, color1 but come out as color1, bubbles, prisoners. A count of 0 keeps its widget, and
  // an unused slot stays {0, 0}.
  db->setWinCondition("prisoners", 3);
  db->setWinCondition("bubbles", 12);
  db->setWinCondition("color1", 0);  // met, still shown
  db->setWinCondition("voodieBallons", 2);  // never shown
  EXPECT_EQ(db->mapWinConditions(), (GoalSlots{{{8, 0}, {17, 12}, {13, 3}, {0, 0}}}));
}

// Table order decides which goal is dropped, not the order of setting: color3 is set last and
// still takes the first slot with id 10. The goal with id 580 is the one left out.
TEST_F(GoalTablesTest, GoalsBeyondFourWidgetsAreDroppedWithALogLine) {
  for (const char* key : {"lightSeries", "color7", "chars", "pup2", "color3"}) db->setWinCondition(key, 1);
  engine::LogCapture log;
  EXPECT_EQ(db->mapWinConditions(), (GoalSlots{{{10, 1}, {24, 1}, {4, 1}, {109, 1}}}));
  EXPECT_TRUE(log.contains("1 goals beyond the 4 goal widgets"));
}

TEST_F(GoalTablesTest, TheSilentFormGivesTheSameWidgetsAndCountsTheGoalsLeftOut) {
  for (const char* key : {"lightSeries", "color7", "chars", "pup2", "color3", "balls"}) db->setWinCondition(key, 1);
  engine::LogCapture log;
  // Starts at a value the call cannot leave behind, so the 2 below must have been written by it.
  int beyond = -1;
  // Compared with the five goals above, balls takes the third slot with id 15 and pushes id 109
  // out, so two goals are beyond the four widgets.
  EXPECT_EQ(db->goalSlots(beyond), (GoalSlots{{{10, 1}, {24, 1}, {15, 1}, {4, 1}}}));
  EXPECT_EQ(beyond, 2);
  EXPECT_TRUE(log.lines().empty());

  // Setting -1 takes a goal off the list. The remaining four move up, and beyond is written anew
  // as 0 rather than added to.
  db->setWinCondition("color3", -1);
  db->setWinCondition("balls", -1);
  EXPECT_EQ(db->goalSlots(beyond), (GoalSlots{{{24, 1}, {4, 1}, {109, 1}, {580, 1}}}));
  EXPECT_EQ(beyond, 0);
}

// ---------------------------------------------------------------- filling from a template

TEST_F(GoalTablesTest, GoalsFillFromTheTemplateAndAreZeroBeforeAnyTemplate) {
  // Without a template the goals become 0, met, and not -1, unused. The keys that the built-in
  // table lacks are added here as well, since win() would throw without them.
  db->loadWinConditions();
  for (const GoalElement& e : goalElements()) EXPECT_EQ(win(std::string(e.goalKey)), 0) << e.goalKey;

  // The level has to be set before the template is read. A goal that the template leaves out comes
  // back as -1, such as color2.
  gc->level = 7;
  ASSERT_TRUE(db->readTowerTemplate());
  db->loadWinConditions();
  EXPECT_EQ(win("color1"), 20);
  EXPECT_EQ(win("color2"), -1);
  EXPECT_EQ(win("bubbles"), 12);
  EXPECT_EQ(win("prisoners"), 3);
  EXPECT_EQ(win("bbombs"), 2);
  EXPECT_EQ(win("voodieBallons"), -1);

  // The reset sets the values to -1 but keeps the keys that filling added; win() still finds them
  // all.
  db->resetConditions();
  for (const GoalElement& e : goalElements()) EXPECT_EQ(win(std::string(e.goalKey)), -1) << e.goalKey;
}

TEST_F(GoalTablesTest, EndlessLevelReadsSpawnStepsFromItsGoalCells) {
  gc->level = 10000;
  // Replaces the draw of the endless variant with a fixed 0, so that the same template is read in
  // each run and the numbers below hold.
  db->drawEndlessVariant = [](float) { return 0.f; };
  ASSERT_TRUE(db->readTowerTemplate());
  db->loadArcadeFrecuency();
  EXPECT_EQ(db->frecuencyInterval.at("balls"), 10);
  EXPECT_EQ(db->frecuencyInterval.at("rewards"), 20);
  EXPECT_EQ(db->frecuencyInterval.at("prisoners"), 0);  // an empty cell reads -1, stored as 0
  EXPECT_EQ(db->frecuencyInterval.at("curtains"), 0);   // added by the endless level
  // The step, the period and the initial count are separate numbers for one key: balls has step
  // 10, period 12 and 4 at the start.
  EXPECT_EQ(db->getFrecuencyConditionForLevelDefend("balls"), 12);
  EXPECT_EQ(db->getInitialConditionForLevelDefend("balls"), 4);
}

// ---------------------------------------------------------------- points

TEST_F(GoalTablesTest, GroupPointsAreCutToWholePoints) {
  struct Case {
    int blocks, points;
  };
  for (const Case& c : {Case{1, 8}, Case{2, 40}, Case{3, 72}, Case{5, 137}, Case{10, 299}})
    EXPECT_EQ(static_cast<int>(db->calcComboValue(c.blocks)), c.points) << c.blocks << " blocks";
}

// In C++ the remainder takes the sign of the dividend, so a negative level can give a negative
// name: -3 gives -1. The result is therefore not fit to be used as an index without a check.
TEST_F(GoalTablesTest, PlushieNameKeepsTheSignOfTheRemainder) {
  struct Case {
    int level, portrait, name;
  };
  for (const Case& c : {Case{1, 0, 2}, Case{2, 1, 4}, Case{4, 0, 1}, Case{-3, 0, -1}, Case{-1, 1, 1}})
    EXPECT_EQ(db->getPlushieName(c.level, c.portrait), c.name) << c.level << ", " << c.portrait;
}

}  // namespace
