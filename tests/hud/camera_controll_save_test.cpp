// The level's end: the stored result by gameplay type and outcome, the loss
// causes, the level-end window's actions, the quit path home, and the result
// surviving a kill in the middle of its writing.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "camera_controll_fixture.h"
#include "economy/lives_system.h"
#include "engine/log.h"
#include "engine/resources.h"

namespace {

using rig_test::RigWorld;
using Gameplay = GameControl::gamplayType;

// A missing key gives "<missing>" rather than an access to an empty optional, and the name then
// shows up in the failure output.
std::string inGame(const RigWorld& w, const char* key) {
  return std::string(w.db->getInGameText(key).value_or("<missing>"));
}

void setLives(int n) {
  LivesSystem::SetTotalLives(n);
  LivesSystem::StartTimeForLives(0);
}

/// A level that has ended, won or lost.
void endLevel(RigWorld& w, bool won) {
  // Both flags matter: saveData stores nothing while stop is false, even if the win flag is up,
  // and winSecuenceFire then chooses between the win and the loss path.
  w.gc->stop = true;
  w.gc->winSecuenceFire = won;
}

// --- a won tap or swap level --------------------------------------------------------------------

struct TapWinCase {
  Gameplay type;
  int level, maxLevel, lives;
  // When both are set the special event goes first: the case with true, true expects "backflvlse",
  // not "backflvlDLC".
  bool specialEvent, dlcMap;
  int expectLives;
  const char* flag;  ///< the one back-from-level flag set ("backflvl" comes with "backWinLvl")
};

class SaveTapWin : public ::testing::TestWithParam<TapWinCase> {};

TEST_P(SaveTapWin, AddsAStarAndALifeUnlocksTheNextLevelAndBooksTheCoins) {
  const TapWinCase& k = GetParam();
  RigWorld w(k.type);
  engine::PreferenceStore& p = engine::prefs();
  p.setInt("starsWon", 7);
  p.setInt("coins", 100);
  setLives(k.lives);
  w.gc->level = k.level;
  w.gc->maxLevel = k.maxLevel;
  w.gc->specialEvent = k.specialEvent;
  w.gc->dlcMap = k.dlcMap;
  // 100 stored coins and these 25 make the 125 expected below; the 40 picked coins must not appear
  // in the sum.
  w.gc->extraCoins = 25;
  w.gc->coinsCount = 40;  // counted only by the swipe type
  endLevel(w, true);

  w.rig->saveData();
  EXPECT_EQ(p.getInt("starsWon"), 8);
  EXPECT_EQ(LivesSystem::GetTotalLives(), k.expectLives);
  EXPECT_EQ(w.gc->maxLevel, k.maxLevel + 1);
  EXPECT_EQ(p.getInt("maxLevelPP"), k.maxLevel + 1);
  // The level follows the new highest level, not the one played: a replay of 5 with 12 as the
  // highest ends on 13.
  EXPECT_EQ(w.gc->level, k.maxLevel + 1);
  EXPECT_EQ(p.getInt("coins"), 125);
  // All four flags are read in every case, so a flag set in addition to the right one fails too.
  for (const char* f : {"backflvl", "backWinLvl", "backflvlse", "backflvlDLC"}) {
    const std::string key = f;
    const bool expected = key == k.flag || (std::string(k.flag) == "backflvl" && key == "backWinLvl");
    EXPECT_EQ(p.getInt(f), expected ? 1 : 0) << f;
  }
  EXPECT_EQ(w.huds->messageText->text, inGame(w, "congratulationDef"));
  EXPECT_FALSE(p.hasKey("tutorial4"));

  // The first save raised execReferencesOnce, which bars this one. Without that guard the stars
  // would go to 9 and the highest level up by two.
  w.rig->saveData();  // a second save stores nothing more
  EXPECT_EQ(p.getInt("starsWon"), 8);
  EXPECT_EQ(p.getInt("maxLevelPP"), k.maxLevel + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Wins, SaveTapWin,
    ::testing::Values(TapWinCase{Gameplay::Defend, 12, 12, 3, false, false, 4, "backflvl"},
                      TapWinCase{Gameplay::Defend, 12, 12, 5, false, false, 5, "backflvl"},  // lives never pass five
                      TapWinCase{Gameplay::Match, 12, 12, 3, false, false, 4, "backflvl"},
                      TapWinCase{Gameplay::Defend, 12, 12, 3, true, true, 4, "backflvlse"},
                      TapWinCase{Gameplay::Defend, 12, 12, 3, false, true, 4, "backflvlDLC"},
                      // A replay of an old level still raises the highest level by one.
                      TapWinCase{Gameplay::Defend, 5, 12, 3, false, false, 4, "backflvl"}));

TEST(SaveTapWinPoints, ThePointsFloorRaisesThePointsAndTheStars) {
  RigWorld w;
  w.db->star1 = 100;
  w.db->star2 = 200;
  w.db->star3 = 300;
  w.gc->actualPoints = 150;
  w.gc->stars = 1;
  // The floor is above the 150 points made, so it replaces them. 320 also passes star3 at 300,
  // which lifts the one star to three.
  w.gc->facebookActualPoints = 320;
  endLevel(w, true);
  w.rig->saveData();
  EXPECT_EQ(w.gc->actualPoints, 320);
  EXPECT_EQ(w.gc->stars, 3);
}

// --- a won swipe level -----------------------------------------------------------------------------

struct SwipeWinCase {
  int storedStars;
  int expectStars;
};

class SaveSwipeWin : public ::testing::TestWithParam<SwipeWinCase> {};

TEST_P(SaveSwipeWin, KeepsTheBestStarsAndBooksPickedAndExtraCoins) {
  RigWorld w(Gameplay::Conquer);
  engine::PreferenceStore& p = engine::prefs();
  p.setInt("coins", 500);
  // The key is "stars" followed by the level number, 4 here.
  p.setInt("stars4", GetParam().storedStars);
  w.gc->level = 4;
  w.gc->maxLevel = 9;
  w.gc->stars = 2;
  // A swipe win books both amounts, 500 + 40 + 10 = 550, and then clears extraCoins.
  w.gc->coinsCount = 40;
  w.gc->extraCoins = 10;
  endLevel(w, true);
  w.rig->saveData();
  EXPECT_EQ(p.getInt("stars4"), GetParam().expectStars);
  EXPECT_EQ(p.getInt("coins"), 550);
  EXPECT_EQ(w.gc->extraCoins, 0);
  EXPECT_EQ(w.gc->maxLevel, 9) << "a swipe win unlocks nothing";
  EXPECT_FALSE(p.hasKey("maxLevelPP"));
  EXPECT_EQ(w.gc->level, 4);
  EXPECT_EQ(w.huds->messageText->text, inGame(w, "congratulationCon"));
  EXPECT_FALSE(p.hasKey("tutorial4"));
}

// The level was won with 2 stars: a stored 3 stays, while a stored 1 or 0 is raised to 2.
INSTANTIATE_TEST_SUITE_P(Stars, SaveSwipeWin,
                         ::testing::Values(SwipeWinCase{3, 3}, SwipeWinCase{1, 2}, SwipeWinCase{0, 2}));

TEST(SaveSwipeWin, TheHighestLevelReachedUnlocksTheNextOne) {
  // The unlock needs the level played to be the highest one and the map not to be a bonus map.
  // Level 4 with 9 as the highest unlocked nothing above.
  for (const bool bonusMap : {false, true}) {
    SCOPED_TRACE(bonusMap ? "bonus map" : "normal map");
    // Each round builds its own world. The second expects no maxLevelPP although the first stored
    // 70, so it depends on a new world starting with empty preferences.
    RigWorld w(Gameplay::Conquer);
    w.gc->dlcMap = bonusMap;
    w.gc->level = 69;
    w.gc->maxLevel = 69;
    endLevel(w, true);
    w.rig->saveData();
    EXPECT_EQ(w.gc->maxLevel, bonusMap ? 69 : 70);
    // The default of -1 tells a key that was never stored from one stored as 0.
    EXPECT_EQ(engine::prefs().getInt("maxLevelPP", -1), bonusMap ? -1 : 70);
    EXPECT_EQ(w.gc->level, 69) << "the next button counts it on";
  }
}

TEST(SaveSwipeWinTutorial, TheThirdLevelMarksTheTutorial) {
  RigWorld w(Gameplay::Conquer);
  // The mark depends on the highest level: the swipe wins above, with 9 as the highest, leave the
  // key absent.
  w.gc->maxLevel = 3;
  endLevel(w, true);
  w.rig->saveData();
  EXPECT_EQ(engine::prefs().getInt("tutorial4"), 1);
}

// --- losses ----------------------------------------------------------------------------------------

struct LossCase {
  // For each counter -1 means the level does not use it and 0 means it has run out. When several
  // are at 0, the order of these fields decides which one is named.
  int bbombs, pool8s, voodieBallons, moves;
  const char* message;
};

class SaveLossCause : public ::testing::TestWithParam<LossCase> {};

TEST_P(SaveLossCause, TheFirstCauseInOrderNamesTheLossAndNothingIsStored) {
  const LossCase& k = GetParam();
  RigWorld w(Gameplay::Defend);
  engine::PreferenceStore& p = engine::prefs();
  p.setInt("starsWon", 7);
  p.setInt("coins", 100);
  w.db->setLooseCondition("bbombs", k.bbombs);
  w.db->setLooseCondition("pool8s", k.pool8s);
  w.db->setLooseCondition("voodieBallons", k.voodieBallons);
  w.db->setLooseCondition("moves", k.moves);
  // Coins waiting at a loss are not booked: the store must still hold 100 afterwards.
  w.gc->extraCoins = 25;
  w.gc->allowOnePush = true;  // an armed power not spent is given back
  endLevel(w, false);
  w.rig->saveData();
  EXPECT_EQ(w.huds->messageText->text, inGame(w, k.message));
  EXPECT_EQ(p.getInt("starsWon"), 7);
  EXPECT_EQ(p.getInt("coins"), 100);
  EXPECT_FALSE(p.hasKey("maxLevelPP"));
  EXPECT_FALSE(w.gc->allowOnePush);
  EXPECT_EQ(w.gc->oneTileCount, 7);
}

// Each case switches off one more counter from the front and leaves the later ones at 0, so the
// first zero has to win over the rest. With 4 moves left no counter has run out, and the loss
// counts as an invasion.
INSTANTIATE_TEST_SUITE_P(Causes, SaveLossCause,
                         ::testing::Values(LossCase{0, 0, 0, 0, "BBomb"}, LossCase{-1, 0, 0, 0, "pool8"},
                                           LossCase{-1, -1, 0, 0, "voodieBallons"},
                                           LossCase{-1, -1, -1, 0, "NoMoves"},
                                           LossCase{-1, -1, -1, 4, "invasion"}));

TEST(SaveLossEndless, AnEndlessLossSetsUpTheEndlessWindow) {
  RigWorld w(Gameplay::Defend);
  // In arcade mode the endless text takes the place of the loss causes tested above.
  w.gc->arcadeMode = 1;
  endLevel(w, false);
  w.rig->saveData();
  EXPECT_EQ(w.huds->messageText->text, inGame(w, "keepEndless"));
}

struct SwipeLossCase {
  float runTime;
  const char* message;
};

class SaveSwipeLoss : public ::testing::TestWithParam<SwipeLossCase> {};

TEST_P(SaveSwipeLoss, TheMessageTellsTimeFromTroops) {
  RigWorld w(Gameplay::Conquer);
  w.gc->runTime = GetParam().runTime;
  endLevel(w, false);
  w.rig->saveData();
  EXPECT_EQ(w.huds->messageText->text, inGame(w, GetParam().message));
}

// 180 itself still reads as a loss of troops; the time message belongs to longer runs, such as
// 200.
INSTANTIATE_TEST_SUITE_P(Times, SaveSwipeLoss,
                         ::testing::Values(SwipeLossCase{200.f, "timeOver"}, SwipeLossCase{180.f, "noTroops"},
                                           SwipeLossCase{100.f, "noTroops"}));

TEST(SaveGuard, NothingIsSavedBeforeTheLevelHasEnded) {
  RigWorld w;
  // The win flag is up but stop is not, so the level is still running and nothing may be stored.
  w.gc->winSecuenceFire = true;
  w.rig->saveData();
  EXPECT_FALSE(engine::prefs().hasKey("starsWon"));
  // The refused call must not use up the one save, or the real end of the level would go unstored.
  EXPECT_FALSE(w.rig->execReferencesOnce);
}

// --- leaving the level ----------------------------------------------------------------------------

class LeaveLevel : public ::testing::Test {
 protected:
  LeaveLevel() {
    // The home scene holds nothing but a marker object, and home() finds out through it whether
    // the scene was loaded.
    w.world->scenes().registerScene("IntroGame",
                                    [](engine::World& world, engine::Scene&) { world.createObject("IntroMarker"); });
    w.frame();
  }
  bool home() const { return w.world->find("IntroMarker") != nullptr; }
  RigWorld w;
};

TEST_F(LeaveLevel, AWinThenHomeStoresTheResultOnceAndLeavesWithG) {
  endLevel(w, true);
  engine::prefs().setInt("starsWon", 7);
  w.rig->saveData();
  // Quitting saves as well, so this is the second save of the same win. 7 must become 8 and not 9.
  w.rig->onQuit();
  w.frame();
  EXPECT_TRUE(home());
  EXPECT_EQ(engine::prefs().getInt("starsWon"), 8);
  EXPECT_EQ(engine::prefs().getInt("levelEndsFine"), 2);
  EXPECT_EQ(w.gc->comingFrom, u'G');
}

TEST_F(LeaveLevel, QuittingMidLevelStoresOnlyTheLeaving) {
  // The value is 1 while the level is being played and becomes 2 once it is left through the quit
  // path.
  EXPECT_EQ(engine::prefs().getInt("levelEndsFine"), 1);
  w.rig->onQuit();
  w.frame();
  EXPECT_TRUE(home());
  EXPECT_EQ(engine::prefs().getInt("levelEndsFine"), 2);
  // The level had not ended, so the save made on the way out is refused and no star is stored.
  EXPECT_FALSE(engine::prefs().hasKey("starsWon"));
  EXPECT_EQ(w.gc->comingFrom, u'G');
}

TEST_F(LeaveLevel, AWinLeftThroughTheQuitPathIsStoredThere) {
  endLevel(w, true);
  w.rig->onQuit();
  w.frame();
  // No stars were stored before, so the count starts from 0 and the win makes it 1.
  EXPECT_EQ(engine::prefs().getInt("starsWon"), 1);
}

TEST_F(LeaveLevel, RepeatWithoutLivesAsksForALifeAndLeavesOnTheNextFrame) {
  setLives(0);
  w.rig->onRepeat();
  EXPECT_EQ(engine::prefs().getInt("NeedLife"), 1);
  // onRepeat only raises the flag; the scene changes during the next frame, so home() can be
  // checked only after it.
  EXPECT_TRUE(w.rig->quitScene);
  w.frame();
  EXPECT_TRUE(home());
}

TEST_F(LeaveLevel, RepeatSpendsALifeUnlessInfiniteLivesRun) {
  setLives(2);
  w.gc->level = 7;
  w.rig->onRepeat();
  EXPECT_EQ(LivesSystem::GetTotalLives(), 1);
  EXPECT_EQ(w.gc->level, 7);
  EXPECT_FALSE(w.rig->quitScene);

  LivesSystem::RegisterTimeForInfiniteLives(600);
  // Five seconds into a period of 600, so infinite lives are still running.
  w.clock += 5 * engine::Device::kTicksPerSecond;
  // With no lives left a repeat would normally ask for one. Here it must neither do that nor take
  // the count below 0.
  setLives(0);
  w.rig->onRepeat();
  EXPECT_EQ(LivesSystem::GetTotalLives(), 0);
  EXPECT_FALSE(engine::prefs().hasKey("NeedLife"));
}

struct NextCase {
  Gameplay type;
  bool won;
  Gameplay loadedType;
  int loadedLevel;
  int level = 12;  ///< the level ended; 970 and up are these cases' own files
};

/// A tap file of level `level` whose gameplay cell is `gameplay` ("" for none),
/// or a swipe file.
void levelFile(int level, bool swipe, const char* gameplay = "") {
  std::string text;
  for (int line = 0; line < 16; ++line) {
    for (int c = 0; c < 30; ++c) {
      // A comma goes before each cell except the first, which gives 30 cells a line and no
      // trailing comma.
      if (c) text += ',';
      if (line >= 7) text += '0';
      else if (line == 0 && c < 8) text += c == 0 ? "3" : c == 1 ? "4" : c == 6 ? "3" : c == 7 ? "20" : "";
      else if (line == 5 && c == 0) text += gameplay;
    }
    text += '\n';
  }
  // The prefix of the name separates the two kinds: "tc1 - " for swipe files and "td1 - " for tap
  // files, followed by the level number.
  engine::resources().addText(std::string("TowerTemplates/") + (swipe ? "tc1 - " : "td1 - ") + std::to_string(level),
                              text);
}

class LeaveByNext : public ::testing::TestWithParam<NextCase> {};

TEST_P(LeaveByNext, LoadsTheNextLevelAfterAWinAndTheSameOneAfterALoss) {
  // Level 971 carries "2" in its gameplay cell and is expected to load as Match; 973 exists only
  // as a swipe file and is expected to load as Conquer.
  levelFile(971, false, "2");
  levelFile(973, true);
  const NextCase& k = GetParam();
  RigWorld w(k.type);
  w.gc->level = k.level;
  w.gc->maxLevel = k.level;
  endLevel(w, k.won);
  w.rig->onNext();
  // The two win paths reach the same number differently: a tap win has already moved the level on
  // while saving, whereas after a swipe win it is still 12 and onNext counts it up.
  EXPECT_EQ(w.gc->level, k.loadedLevel);
  EXPECT_EQ(w.gc->typeGameplay, k.loadedType);
  // onNext saves the result itself; no call to saveData is made here.
  EXPECT_TRUE(w.rig->execReferencesOnce);
}

// After a win the next level's own templates tell its gameplay (level 13 is
// a tap level); a loss replays the level as it was played.
INSTANTIATE_TEST_SUITE_P(Outcomes, LeaveByNext,
                         ::testing::Values(NextCase{Gameplay::Defend, true, Gameplay::Defend, 13},
                                           NextCase{Gameplay::Defend, false, Gameplay::Defend, 12},
                                           NextCase{Gameplay::Match, true, Gameplay::Defend, 13},
                                           NextCase{Gameplay::Conquer, true, Gameplay::Defend, 13},
                                           NextCase{Gameplay::Conquer, false, Gameplay::Conquer, 12},
                                           NextCase{Gameplay::Defend, true, Gameplay::Match, 971, 970},
                                           NextCase{Gameplay::Match, false, Gameplay::Match, 971, 971},
                                           NextCase{Gameplay::Conquer, true, Gameplay::Conquer, 973, 972}));

TEST(LeaveBySkip, ASwipeLevelIsReplayedAsATapLevelAndATapLevelIsLeft) {
  {
    // The inner scope ends the first world before the second is built, so the two never exist side
    // by side.
    RigWorld w(Gameplay::Conquer);
    w.gc->level = 6;
    w.rig->onSkip();
    EXPECT_EQ(w.gc->typeGameplay, Gameplay::Defend);
    EXPECT_EQ(w.gc->level, 6);
    EXPECT_FALSE(w.rig->quitScene);
  }
  RigWorld w(Gameplay::Defend);
  w.rig->onSkip();
  EXPECT_TRUE(w.rig->quitScene);
}

// --- a kill in the middle of the save ------------------------------------------------------------------

/// Saves won levels over and over on a file store, writing a byte to `ready`
/// after the first; never returns.
[[noreturn]] void saveForever(const std::filesystem::path& file, int ready) {
  engine::log().set_level(spdlog::level::off);
  engine::PreferenceStore store(file);
  RigWorld w(Gameplay::Defend, &store);
  // Goes on from the stored level, since each child follows one that was killed. Starting from any
  // other number would break the fixed distance between maxLevelPP and starsWon that the parent
  // checks.
  w.gc->maxLevel = store.getInt("maxLevelPP");
  w.gc->extraCoins = 10;
  for (int i = 0; i < 200000; ++i) {
    endLevel(w, true);
    // Lowers the once-only guard; with it up, every save after the first would store nothing and
    // the kill would have nothing to interrupt.
    w.rig->execReferencesOnce = false;
    w.rig->saveData();
    if (i == 0) {
      const char byte = 1;
      // Sent only after the first save has returned, so the parent can count on at least one new
      // result in the file.
      if (write(ready, &byte, 1) != 1) _exit(3);
    }
  }
  // Ends the forked child without running the exit handlers it inherited from the test process.
  _exit(0);
}

TEST(SaveAtomicity, AKillWhileSavingLeavesTheOldResultOrTheNewOneNeverAMix) {
  // The process id in the name keeps test runs going on at the same time out of each other's
  // files.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("corvalin_save_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::filesystem::path file = dir / "prefs.sqlite";
  {
    // The inner scope closes this store before the first fork, so no child inherits an open
    // database.
    engine::PreferenceStore seed(file);
    seed.setInt("starsWon", 100);
    seed.setInt("maxLevelPP", 40);
    seed.setInt("coins", 1000);
    seed.setInt("lives", 5);
  }
  // The fixed seed repeats the same delays in each run, though the exact point at which a kill
  // lands still depends on scheduling.
  std::mt19937 rng(20211);
  std::uniform_int_distribution<int> delayMicros(0, 20000);
  int lastStars = 100;
  for (int trial = 0; trial < 10; ++trial) {
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipeFds[0]);
      saveForever(file, pipeFds[1]);
    }
    // The parent has to give up its own write end. Otherwise a child that died before writing
    // would leave the read below waiting forever instead of returning 0.
    close(pipeFds[1]);
    char byte = 0;
    ASSERT_EQ(read(pipeFds[0], &byte, 1), 1) << "the child saved once";
    close(pipeFds[0]);
    // Waits up to 20 ms while the child keeps saving, so that the kills fall at different points
    // of a save.
    usleep(static_cast<useconds_t>(delayMicros(rng)));
    // SIGKILL cannot be caught, so the child gets no chance to finish or roll back what it was
    // writing.
    kill(child, SIGKILL);
    int status = 0;
    // Waits until the child is really gone, so the file is no longer being written when it is
    // opened again.
    waitpid(child, &status, 0);

    engine::PreferenceStore after(file);
    const int stars = after.getInt("starsWon");
    SCOPED_TRACE("trial " + std::to_string(trial) + ", starsWon " + std::to_string(stars));
    EXPECT_GT(stars, lastStars) << "each child saved at least once";
    // Every save moves the three values together.
    EXPECT_EQ(after.getInt("maxLevelPP") - stars, 40 - 100);
    // Each win adds one star, one level and ten coins. After three saves the store would hold 103
    // stars, level 43 and 1030 coins, and both differences are the same as at the start.
    EXPECT_EQ(after.getInt("coins") - 10 * stars, 1000 - 10 * 100);
    EXPECT_EQ(after.getInt("backflvl"), 1);
    // The next child builds on this result, so its star count has to rise above it.
    lastStars = stars;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
