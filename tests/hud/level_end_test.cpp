// The level's end as the player meets it on the HUD: the win / second chance /
// offer decision, the second-chance effects, the win and loss sequences, and
// the ending power-ups.
#include <string>
#include <vector>

#include "engine/log.h"
#include "hud/game_huds_fixture.h"
#include "hud/level_hud_view.h"
#include "obstacles/win_condition.h"
#include "tower_characters/npc.h"

namespace {

using huds_test::LevelWorld;

// The outcomes a stopped level can have, plus None for a level that goes on.
enum class Ending { None, Win, SecondChance, Offer };

// One starting state for the end decision and the outcome it must lead to. A bbombs value of -1
// means that the counter is not in use, while 0 means that a bomb has gone off.
struct DecisionCase {
  const char* name;
  int goalLeft;  ///< "color1"
  int moves;
  int bbombs;
  bool shield;
  // Copied into the game's stop flag; without it no end is decided, even with no moves left.
  bool stopped;
  Ending expected;
};

class EndDecision : public ::testing::TestWithParam<DecisionCase> {};

// Sets up the counters, lets a single frame take the decision and then checks the traces of that
// outcome. Only the offer needs more time, because its window opens later.
TEST_P(EndDecision, GoalsFirstThenTheShieldThenTheOffer) {
  const DecisionCase c = GetParam();
  LevelWorld level;
  level.startGame();
  level.db->setWinCondition("color1", c.goalLeft);
  level.db->setLooseCondition("moves", c.moves);
  level.db->setLooseCondition("bbombs", c.bbombs);
  // Starts at 1 so that the second chance can be seen using it up, down to 0.
  level.gc->initialPU3 = 1;
  level.tower->shieldArmed = c.shield;
  // The HUD has to show the shield first, otherwise finding it hidden after the second chance
  // would prove nothing.
  if (c.shield) level.rig->gameObject().getComponent<LevelHudView>()->shieldArmed();
  level.gc->stop = c.stopped;
  level.frame();

  const TowerControll& t = *level.tower;
  switch (c.expected) {
    case Ending::None:
      EXPECT_FALSE(t.endSecuence);
      EXPECT_TRUE(level.huds->windowStackCloseFunctions.empty());
      break;
    case Ending::Win:
      EXPECT_TRUE(t.endSecuence);
      EXPECT_TRUE(LevelWorld::shown(level.huds->rewardHintWindow));
      EXPECT_FALSE(level.huds->pauseButton->interactable);
      // Holds for up to 100 moves left, which covers these cases: 0 moves give 50 coins and 3
      // moves give 53. WinCoins checks what happens above that.
      EXPECT_EQ(level.gc->extraCoins, c.moves + 50);
      break;
    case Ending::SecondChance:
      EXPECT_FALSE(t.endSecuence);
      EXPECT_FALSE(level.gc->stop);
      EXPECT_EQ(level.moves(), 5);
      EXPECT_FALSE(LevelWorld::shown(level.huds->shield));
      EXPECT_EQ(level.gc->initialPU3, 0);
      EXPECT_EQ(level.plays("shield"), 1u);
      break;
    case Ending::Offer:
      EXPECT_TRUE(t.endSecuence);
      // The window must still be closed at 0.9 s and open at 1.1 s, which brackets a delay of
      // about one second.
      level.run(0.9f);
      EXPECT_TRUE(level.huds->windowStackCloseFunctions.empty()) << "the mascot's sad face comes first";
      level.run(0.2f);
      EXPECT_EQ(level.huds->windowStackCloseFunctions.size(), 1u);
      break;
  }
}

// The first case has an armed shield and no moves left but still wins, so met goals outrank the
// shield. The last case differs from the second-chance one only in the stop flag, and nothing
// happens.
INSTANTIATE_TEST_SUITE_P(
    Cases, EndDecision,
    ::testing::Values(DecisionCase{"GoalsMetOnTheLastMoveWin", 0, 0, -1, true, true, Ending::Win},
                      DecisionCase{"GoalsMetAsABombBlewWin", 0, 3, 0, false, true, Ending::Win},
                      DecisionCase{"AnArmedShieldIsASecondChance", 4, 0, -1, true, true, Ending::SecondChance},
                      DecisionCase{"OtherwiseTheOffer", 4, 0, -1, false, true, Ending::Offer},
                      DecisionCase{"NothingWhileTheLevelRuns", 4, 0, -1, true, false, Ending::None}),
    [](const ::testing::TestParamInfo<DecisionCase>& i) { return std::string(i.param.name); });

// The second chance clears stop and hands out moves, so both are set back by hand to cause another
// loss. The shield sound must stay at one play, while 1.2 s is enough for the offer to open.
TEST(EndDecision, TheShieldIsSpentOnceAndTheNextLossOpensTheOffer) {
  LevelWorld level;
  level.startGame();
  level.tower->shieldArmed = true;
  level.db->setLooseCondition("moves", 0);
  level.gc->stop = true;
  level.frame();
  ASSERT_FALSE(level.gc->stop);
  level.db->setLooseCondition("moves", 0);
  level.gc->stop = true;
  level.run(1.2f);
  EXPECT_EQ(level.huds->windowStackCloseFunctions.size(), 1u);
  EXPECT_EQ(level.plays("shield"), 1u);
}

// Hangs a bomb condition on a child object of the block and links it to the block, so code that
// walks the tower's blocks finds it. The world owns the object; the returned reference is for
// reading the countdown later.
WinCondition& timerBomb(LevelWorld& level, int row, int column, int countdown, bool open) {
  Block* b = level.tower->blockAt(row, column);
  engine::GameObject& obj = level.world->createObject("Bomb", &b->gameObject());
  WinCondition& w = obj.addComponent<WinCondition>();
  w.typeCondition = WinCondition::conditionType::bbomb;
  w.timerCounter = countdown;
  b->winConditionInstance = &w;
  b->open = open;
  return w;
}

// Each bomb stands for one branch: a closed one at 2 is raised to 5, a closed one at 8 is not
// lowered, and an opened one keeps its 1.
TEST(SecondChance, ABoughtOfferKeepsMovesAboveFourAndDefusesClosedBombs) {
  LevelWorld level;
  level.startGame();
  level.store.setInt("coins", 5000);
  WinCondition& low = timerBomb(level, 2, 3, 2, false);
  WinCondition& high = timerBomb(level, 4, 10, 8, false);
  WinCondition& opened = timerBomb(level, 5, 11, 1, true);
  WinCondition& hidden = timerBomb(level, 8, 12, 1, false);  // the spawning row is not looked at
  level.db->setLooseCondition("moves", 12);
  level.db->setLooseCondition("bbombs", 0);
  level.db->setLooseCondition("pool8s", 0);
  level.gc->stop = true;
  // The offer opens with a delay, so the test waits for its window before it buys.
  ASSERT_TRUE(level.runUntil([&] { return !level.huds->windowStackCloseFunctions.empty(); }, 2.f));

  level.huds->addExtraMoves();
  EXPECT_EQ(level.moves(), 12);
  EXPECT_EQ(low.timerCounter, 5);
  EXPECT_EQ(high.timerCounter, 8);
  EXPECT_EQ(opened.timerCounter, 1);
  EXPECT_EQ(hidden.timerCounter, 1);
  // A counter that caused the loss goes from 0 back to 1, otherwise the level would be lost again
  // at once.
  EXPECT_EQ(level.db->looseConditionValue("bbombs"), 1);
  EXPECT_EQ(level.db->looseConditionValue("pool8s"), 1);
  EXPECT_EQ(level.db->looseConditionValue("voodieBallons"), -1) << "a counter not in use stays unused";
  EXPECT_FALSE(level.gc->stop);
  EXPECT_FALSE(level.tower->endSecuence);
}

// Rows drop by five but stop at the bottom: 7 becomes 2, and 3 becomes 0 rather than -2. The four
// characters counted in winChars move back to leftChars, so 2 + 4 = 6.
TEST(SecondChance, CharactersAtTheTopComeBackAndEveryCharacterDropsFiveRows) {
  LevelWorld level;
  level.gc->winChars = 4;
  level.gc->towerHealt = 3;
  level.gc->leftChars = 2;
  std::vector<NPC*> chars;
  for (int row : {7, 3}) {
    NPC& n = level.world->createObject("Invader").addComponent<NPC>();
    n.ren = row;
    n.col = 5;
    chars.push_back(&n);
    level.tower->NpcChars.emplace_back(&n);
  }
  level.tower->NpcChars.emplace_back(nullptr);  // an empty entry is skipped
  level.tower->getDownNpcsBy(5);
  EXPECT_EQ(level.gc->towerHealt, 4);
  EXPECT_EQ(level.gc->winChars, 0);
  EXPECT_EQ(level.gc->leftChars, 6);
  EXPECT_EQ(chars[0]->ren, 2);
  EXPECT_EQ(chars[1]->ren, 0);
}

struct CoinsCase {
  int moves;
  int extraCoins;
};

class WinCoins : public ::testing::TestWithParam<CoinsCase> {};

// Needs no startGame(): one frame with the goal met and stop set is enough to compute the coins.
TEST_P(WinCoins, MovesLeftBecomeExtraCoins) {
  LevelWorld level;
  level.db->setWinCondition("color1", 0);
  level.db->setLooseCondition("moves", GetParam().moves);
  level.gc->stop = true;
  level.frame();
  EXPECT_EQ(level.gc->extraCoins, GetParam().extraCoins);
}

// Up to 100 moves the win brings the moves plus 50, so 100 gives 150. From 101 on it is a flat 60,
// and the cases at 100 and 101 pin both sides of the drop.
INSTANTIATE_TEST_SUITE_P(Cliff, WinCoins,
                         ::testing::Values(CoinsCase{0, 50}, CoinsCase{100, 150}, CoinsCase{101, 60},
                                           CoinsCase{120, 60}));

/// Wins the level with `moves` left and runs the win sequence to its window.
void winWith(LevelWorld& level, int moves) {
  // Only sets up the win and advances no frame; the caller has to run the world for the sequence
  // to start.
  level.startGame();
  level.db->setWinCondition("color1", 0);
  level.db->setLooseCondition("moves", moves);
  level.gc->stop = true;
}

// The title text is the sign that the sequence has reached its window. A missing text turns into
// "?", so an empty title is not taken for victory.
bool victoryShown(const LevelWorld& level) {
  return LevelWorld::text(level.huds->titleText) == std::string(level.db->getInGameText("victory").value_or("?"));
}

// The speed-ups multiply the level's own base of 0.8 instead of replacing it, and the base must be
// back when the victory window shows.
TEST(WinSequence, TheClockRunsFasterWhilePlacingAndFiringThenIsRestored) {
  LevelWorld level(GameControl::gamplayType::Defend, 10);
  level.tower->baseTimeValue = 0.8f;
  level.world->setTimeScale(0.8f);
  winWith(level, 12);
  // At time scale 0.8 these 1.2 s are only 0.96 s of game time, so the first speed-up is not due
  // yet. The next 0.4 s bring it to 1.28 s.
  level.run(1.2f);
  EXPECT_FLOAT_EQ(level.world->timeScale(), 0.8f);
  EXPECT_FALSE(level.gc->winSecuenceFire);
  level.run(0.4f);  // 1.25 s of game time after the win
  EXPECT_FLOAT_EQ(level.world->timeScale(), 0.8f * 1.33f);
  // The limit of 1.2 separates the two speeds: placing runs at 0.8 * 1.33 = 1.064 and firing at
  // 0.8 * 1.75 = 1.4.
  ASSERT_TRUE(level.runUntil([&] { return level.world->timeScale() > 1.2f; }, 20.f));
  EXPECT_FLOAT_EQ(level.world->timeScale(), 0.8f * 1.75f);
  EXPECT_TRUE(level.gc->winSecuenceFire);
  ASSERT_TRUE(level.runUntil([&] { return victoryShown(level); }, 60.f));
  EXPECT_FLOAT_EQ(level.world->timeScale(), 0.8f);
}

// The level reached and the moves left, with the number of pieces of each type that the ending
// must place for them.
struct PlacingCase {
  const char* name;
  int maxLevel;
  int moves;
  int horizontal, vertical, bombs;
};

class EndingPowerUps : public ::testing::TestWithParam<PlacingCase> {};

TEST_P(EndingPowerUps, MovesLeftBecomeRocketsOrBombs) {
  const PlacingCase c = GetParam();
  LevelWorld level(GameControl::gamplayType::Defend, c.maxLevel);
  winWith(level, c.moves);
  const int placed = c.horizontal + c.vertical + c.bombs;
  // Catches the moment when placing is done and firing has not yet removed a piece. The max covers
  // the early level, where ten pieces come from 0 moves and the counter must stay at 0.
  ASSERT_TRUE(level.runUntil([&] { return level.powerUpCount() == placed && level.moves() == std::max(0, c.moves - placed); }, 60.f));
  const std::vector<int> byType = level.powerUpsOnTower();
  EXPECT_EQ(byType[powerups::kHorizontalRockets], c.horizontal);
  EXPECT_EQ(byType[powerups::kVerticalRockets], c.vertical);
  EXPECT_EQ(byType[powerups::kBomb], c.bombs);
  EXPECT_EQ(level.gc->actualPoints, 200 * placed);

  ASSERT_TRUE(level.runUntil([&] { return victoryShown(level); }, 120.f));
  EXPECT_GE(level.moves(), 0);
  // Every piece fires: the ending's own firing adds 500 for each it reaches;
  // a piece lying in another's shot fires with that shot instead.
  EXPECT_EQ(level.powerUpCount(), 0);
  // Integer division gives the number of pieces fired by the ending, and multiplying back proves
  // that no other points were added. With 15 pieces, 3000 points come from placing; a total of
  // 8000 would mean 5000 / 500 = 10 fired.
  const int firedByEnding = (level.gc->actualPoints - 200 * placed) / 500;
  EXPECT_EQ(level.gc->actualPoints, 200 * placed + 500 * firedByEnding);
  EXPECT_GE(firedByEnding, 1);
  EXPECT_LE(firedByEnding, placed);
  EXPECT_FALSE(level.tower->skipEndingCelebrationFlag);
}

// Both 15 and 30 pieces contain eight horizontal rockets, one for each of the eight rows; the rest
// are vertical, 7 and 22.
INSTANTIATE_TEST_SUITE_P(
    ByLevelAndMoves, EndingPowerUps,
    ::testing::Values(
        // Up to the third level ten pieces come whatever is left; bombs are not unlocked, so they are rockets.
        PlacingCase{"EarlyLevelNoMovesLeft", 2, 0, 0, 10, 0},
        // Rows fill in pairs: the first of a row horizontal, the second vertical.
        PlacingCase{"FifteenMovesAreRockets", 10, 15, 8, 7, 0},
        PlacingCase{"SevenMovesAreBombs", 10, 7, 0, 0, 7},
        PlacingCase{"ThirtyMovesOnTwentyFourColumns", 10, 30, 8, 22, 0}),
    [](const ::testing::TestParamInfo<PlacingCase>& i) { return std::string(i.param.name); });

// A piece of a type the firing engine has no shot for: firing only removes
// it, so no piece sets off another and each one the ending reaches counts.
void putPowerUp(LevelWorld& level, int row, int column) {
  engine::World& w = *level.world;
  // The template is registered once per world, since this helper is called for many cells of the
  // same level.
  if (!w.hasTemplate("HudTest/InertPowerUp"))
    w.registerTemplate("HudTest/InertPowerUp", [](engine::GameObject& root) { root.addComponent<blockPowerUp>().powerUpType = 5; });
  Block* b = level.tower->blockAt(row, column);
  b->setPowerUp(w.loadTemplate("HudTest/InertPowerUp"), b->color);
}

// Seven pieces lie on columns 16 to 22 and the camera faces 18, so only 17, 18 and 19 may score.
// The exact total of 1500 also shows that nothing was placed, as each placed piece would add 200.
TEST(EndingPowerUps, WithNoMovesLeftOnlyTheFacingColumnAndTheTwoBesideItFire) {
  LevelWorld level(GameControl::gamplayType::Defend, 10);
  ASSERT_EQ(level.tower->calcActualCol(), 18) << "the column in front of the camera at the start yaw";
  for (int c = 16; c <= 22; ++c) putPowerUp(level, 0, c);
  winWith(level, 0);
  ASSERT_TRUE(level.runUntil([&] { return victoryShown(level); }, 60.f));
  EXPECT_EQ(level.gc->actualPoints, 3 * 500);
}

TEST(EndingPowerUps, ASkipPlacesTheRestAtOnceAndRemovesEveryPieceUnfired) {
  LevelWorld level(GameControl::gamplayType::Defend, 10);
  winWith(level, 15);
  // Skipping after three of fifteen pieces leaves twelve to come, so the test covers a skip in the
  // middle of placing.
  ASSERT_TRUE(level.runUntil([&] { return level.powerUpCount() == 3; }, 20.f));
  level.huds->skipEnding();
  level.run(0.4f);  // the placement's pending wait ends; the rest come without one
  EXPECT_EQ(level.moves(), 0);
  ASSERT_TRUE(level.runUntil([&] { return victoryShown(level); }, 10.f));
  EXPECT_EQ(level.powerUpCount(), 0);
  // Skipping costs no points: all fifteen pieces earn 200 for placing and 500 for firing, 10500 in
  // all, though they are removed without a shot.
  EXPECT_EQ(level.gc->actualPoints, 15 * 200 + 15 * 500);
  EXPECT_TRUE(level.tower->skipEndingCelebrationFlag) << "the victory window leaves out the celebration";
}

struct FullTowerCase {
  const char* name;
  int freeCells;
  int placed;
};

class FullTower : public ::testing::TestWithParam<FullTowerCase> {};

// Placing must give up when the tower is full instead of waiting forever for a cell. Moves that
// found no cell stay on the counter: with three free cells, 15 - 3 = 12 remain.
TEST_P(FullTower, PlacingEndsWhenNoCellCanTakeAPowerUp) {
  const FullTowerCase c = GetParam();
  LevelWorld level(GameControl::gamplayType::Defend, 10);
  // Eight rows of 24 columns make 192 cells. With three to leave free, 189 are filled row by row,
  // so the gaps are columns 21 to 23 of row 7.
  int left = 8 * 24 - c.freeCells;
  for (int r = 0; r < 8 && left > 0; ++r)
    for (int col = 0; col < 24 && left > 0; ++col, --left) putPowerUp(level, r, col);
  level.tower->skipEndingSecuenceFlag = true;  // the firing's waits are not under test
  engine::LogCapture log;
  winWith(level, 15);
  ASSERT_TRUE(level.runUntil([&] { return victoryShown(level); }, 30.f));
  EXPECT_EQ(level.moves(), 15 - c.placed);
  EXPECT_TRUE(log.contains("ending power-ups left; they are dropped"));
}

INSTANTIATE_TEST_SUITE_P(Capacity, FullTower,
                         ::testing::Values(FullTowerCase{"NoFreeCell", 0, 0}, FullTowerCase{"ThreeFreeCells", 3, 3}),
                         [](const ::testing::TestParamInfo<FullTowerCase>& i) { return std::string(i.param.name); });

struct FacingCase {
  float yaw;
  int column;
};

class FacingColumn : public ::testing::TestWithParam<FacingCase> {};

// The ending fires the column the rig reports in front of the camera, at every yaw.
TEST_P(FacingColumn, IsTheRigsColumnInFrontOfTheCamera) {
  // The expected column is checked against a fixed number and against the rig, whose value is
  // first wrapped into 0 to 23.
  LevelWorld level;
  level.rig->transform().setEulerAngles(glm::vec3(0.f, GetParam().yaw, 0.f));
  EXPECT_EQ(level.tower->calcActualCol(), GetParam().column);
  EXPECT_EQ(level.tower->calcActualCol(), level.rig->columnInFrontOfCamera() % 24);
}

INSTANTIATE_TEST_SUITE_P(Yaws, FacingColumn,
                         ::testing::Values(FacingCase{0.f, 18}, FacingCase{62.f, 22}, FacingCase{88.f, 0},
                                           FacingCase{90.f, 0}, FacingCase{100.f, 1}, FacingCase{110.f, 1},
                                           FacingCase{200.f, 7}, FacingCase{359.f, 18}));

// The second call must be ignored while the first sequence runs; a single window sound shows that
// it did not start again.
TEST(LossSequence, RunsOnceAndEndsInTheLossWindow) {
  LevelWorld level;
  level.startGame();
  level.gc->stop = true;
  level.tower->looseSecuence();
  level.tower->looseSecuence();
  level.run(1.f);
  EXPECT_EQ(level.plays("openWindow"), 1u);
  EXPECT_TRUE(level.huds->paused);
  EXPECT_FALSE(level.gc->winSecuenceFire);
  EXPECT_EQ(LevelWorld::text(level.huds->titleText), std::string(level.db->getInGameText("defeat").value_or("?")));
}

// Only stars beyond the last play's count are added: 3 now against 1 before gives 2.
TEST(StarChallenge, EachNewStarCountsOnce) {
  LevelWorld level;
  level.gc->typeOfChallenge = WinCondition::conditionType::star;
  level.gc->lastPlayStars = 1;
  level.gc->stars = 3;
  level.tower->updateStarChallenge();
  EXPECT_EQ(level.gc->actualRunChallengeCounter, 2);
}

}  // namespace
