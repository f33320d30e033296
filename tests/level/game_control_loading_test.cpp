// Level loading: the gameplay type and scene each load picks by mode and map,
// what every load clears, the special powers given back, and the background
// load that waits, ready, until it is let go.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/resources.h"
#include "level/level_data.h"
#include "game_control_fixture.h"

namespace {

using gc_test::ControllerFixture;
using Type = GameControl::gamplayType;

// The scenes a load can lead to are registered empty, so a test sees only which one was chosen.
// The controller sits in the world's starting scene together with a fade, through which the scene
// changes run.
class LoadingTest : public ControllerFixture, public ::testing::Test {
 protected:
  LoadingTest() {
    for (const char* scene : {"Conquer1", "ConquerSpecialEvent", "LoadingGame", "IntroGame", "RoomTest",
                              "MapSpecialEvent", "Map_SpecialLevels"})
      sceneOf(scene, {});
    fade = &fadeObject(*world);
    gc = &controllerObject(*world);
    // Lets the controller and the fade run their first frames, so the tests act on objects that
    // have already started.
    tickSeconds(0.5f);
  }
  /// The scene the fade has switched to.
  std::string fadedInto() {
    // Eight ticks of 0.05 seconds, enough for the fade to reach the point where it switches
    // scenes. Asking earlier would still give the old scene.
    tickSeconds(0.4f);
    return world->scenes().activeSceneName();
  }
  // Gives each field that expectCleared checks a value other than its cleared one. A field added
  // to one of the two helpers belongs in the other too.
  void dirtyTheLevel() {
    gc->winChars = 3;
    gc->stop = true;
    gc->runTime = 12.5f;
    gc->coinsCount = 50;
    gc->maxCombo = 9;
    gc->stars = 2;
  }
  void expectCleared() {
    EXPECT_EQ(gc->winChars, 0);
    EXPECT_FALSE(gc->stop);
    EXPECT_EQ(gc->runTime, 0.f);
    EXPECT_EQ(gc->coinsCount, 0);
    EXPECT_EQ(gc->maxCombo, 0);
    EXPECT_EQ(gc->stars, 0);
  }
  FadeScreen* fade = nullptr;
  GameControl* gc = nullptr;
};

// Declared ahead because registerEveryPrefix uses it before its definition further down.
std::string levelFile(const char* gameplayCell);

// Levels 914 and 915 have a template under every prefix, so each mode and map
// finds one to build from.
void registerEveryPrefix(int level) {
  for (const char* prefix : {"td1 - ", "tc1 - ", "tdse1 - ", "tcse1 - ", "tddlc1 - ", "tcdlc1 - "})
    engine::resources().addText("TowerTemplates/" + std::string(prefix) + std::to_string(level), levelFile(""));
}

// One row covers both ways into a level: the replay goes straight to the level's scene, the next
// level goes through the loading screen.
struct ModeCase {
  std::string name;
  bool specialEvent;
  bool dlcMap;
  const char* mode;
  Type replay;  // loadLevel
  const char* replayScene;
  Type next;  // loadLevelAsync with a mode
};

class ModeTest : public LoadingTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ModeTest, TypeAndSceneByModeAndMap) {
  const ModeCase& c = GetParam();
  gc->specialEvent = c.specialEvent;
  gc->dlcMap = c.dlcMap;
  registerEveryPrefix(914);
  registerEveryPrefix(915);
  // Starting from Match means that the rows expecting Defend or Conquer pass only if the load
  // itself sets the type.
  gc->typeGameplay = Type::Match;
  dirtyTheLevel();
  gc->loadLevel(914, c.mode);
  expectCleared();
  EXPECT_EQ(gc->typeGameplay, c.replay);
  EXPECT_EQ(gc->level, 914);
  EXPECT_EQ(fadedInto(), c.replayScene);

  gc->typeGameplay = Type::Match;
  dirtyTheLevel();
  // A different level number from the replay's, so the level check cannot pass on what the first
  // load left behind.
  gc->loadLevelAsync(915, c.mode);
  expectCleared();
  EXPECT_EQ(gc->typeGameplay, c.next);
  EXPECT_EQ(gc->level, 915);
  EXPECT_EQ(fadedInto(), "LoadingGame");
}

// The mode string counts only on the normal map, where an unknown one falls back to Defend. The
// bonus map and the special event force Defend whatever is asked, and only the event replaces the
// replay's scene.
INSTANTIATE_TEST_SUITE_P(
    Maps, ModeTest,
    ::testing::Values(ModeCase{"ConquerOnTheNormalMap", false, false, "Conquer", Type::Conquer, "Conquer1", Type::Conquer},
                      ModeCase{"DefendOnTheNormalMap", false, false, "Defend", Type::Defend, "Conquer1", Type::Defend},
                      ModeCase{"UnknownModeDefends", false, false, "Swap", Type::Defend, "Conquer1", Type::Defend},
                      ModeCase{"MatchOnTheNormalMap", false, false, "Match", Type::Match, "Conquer1", Type::Match},
                      ModeCase{"MatchOnTheBonusMap", false, true, "Match", Type::Defend, "Conquer1", Type::Defend},
                      ModeCase{"ConquerOnTheBonusMap", false, true, "Conquer", Type::Defend, "Conquer1", Type::Defend},
                      ModeCase{"ConquerInASpecialEvent", true, false, "Conquer", Type::Defend, "ConquerSpecialEvent",
                               Type::Defend}),
    [](const auto& info) { return info.param.name; });

TEST_F(LoadingTest, PlayAtHomeKeepsTheGameplayTypeLastSet) {
  registerEveryPrefix(914);
  gc->typeGameplay = Type::Conquer;
  gc->maxLevel = 914;
  // The overload that takes a number ignores it as a mode: Defend is passed, yet Conquer stays.
  // Only the overload with a mode string sets the type.
  gc->loadLevelAsync(gc->maxLevel, static_cast<int>(Type::Defend));
  EXPECT_EQ(gc->typeGameplay, Type::Conquer);
  EXPECT_EQ(gc->level, 914);
}

// The gameplay a level is met as, from its own templates. Levels 960 to 969
// are this table's: a tap file ("td1 - N") whose line 6 cell 1 may name the
// gameplay, a swipe file ("tc1 - N"), both or neither.
struct GameplayCase {
  std::string name;
  int level;
  const char* tapGameplayCell;  // nullptr: no tap file; "" an older file without the cell
  bool swipeFile;
  bool dlcMap;
  Type before;
  Type met;
};

// Builds a small level file of 16 lines with 30 cells each. An empty argument leaves the gameplay
// cell blank, as in files that do not name a gameplay.
std::string levelFile(const char* gameplayCell) {
  std::string text;
  for (int line = 0; line < 16; ++line) {
    // Lines from index 7 on are filled with zeros; the ones before stay blank except for the cells
    // set below.
    std::vector<std::string> cells(30, line >= 7 ? "0" : "");
    if (line == 0) {
      cells[0] = "3";
      cells[1] = "4";
      cells[6] = "3";
      cells[7] = "20";
      cells[8] = "10";
    }
    if (line == 5) cells[0] = gameplayCell;
    for (std::size_t c = 0; c < cells.size(); ++c) text += (c ? "," : "") + cells[c];
    text += "\n";
  }
  return text;
}

class GameplayOfLevelTest : public LoadingTest, public ::testing::WithParamInterface<GameplayCase> {};

// A null cell registers no tap file at all, while an empty one registers a file that names no
// gameplay. The two lead to different answers once a swipe file is there.
TEST_P(GameplayOfLevelTest, TheLevelsOwnTemplatesTell) {
  const GameplayCase& c = GetParam();
  if (c.tapGameplayCell)
    engine::resources().addText("TowerTemplates/td1 - " + std::to_string(c.level), levelFile(c.tapGameplayCell));
  if (c.swipeFile) engine::resources().addText("TowerTemplates/tc1 - " + std::to_string(c.level), levelFile(""));
  gc->dlcMap = c.dlcMap;
  gc->typeGameplay = c.before;
  // Asked before any load, so the answer comes from the files and the type last set. Bonus map
  // rows stop after this check, because a load there would force Defend and not keep the type.
  EXPECT_EQ(gc->gameplayOfLevel(c.level), c.met);

  // Level 967 has neither template nor fallback parameters: it is not loaded.
  if (c.dlcMap || (!c.tapGameplayCell && !c.swipeFile)) return;
  // The level end's next level and replay carry the type as their mode.
  gc->loadLevel(c.level, GameControl::modeName(c.met));
  // The type makes a round trip: modeName turns it into a string and loadLevel turns that back
  // into the same type.
  EXPECT_EQ(gc->typeGameplay, c.met);
}

// The tap file is asked first: "2" means Match even beside a swipe file, while blank, "1" or the
// out-of-range "7" means Defend. A swipe file decides only when it is alone, giving Conquer; with
// no file the answer is Defend.
INSTANTIATE_TEST_SUITE_P(
    Files, GameplayOfLevelTest,
    ::testing::Values(GameplayCase{"OlderTapFile", 960, "", false, false, Type::Match, Type::Defend},
                      GameplayCase{"TapFileNamedTap", 961, "1", false, false, Type::Conquer, Type::Defend},
                      GameplayCase{"SwapFile", 962, "2", false, false, Type::Defend, Type::Match},
                      GameplayCase{"SwapFileBesideASwipeFile", 963, "2", true, false, Type::Conquer, Type::Match},
                      GameplayCase{"SwipeFileAlone", 964, nullptr, true, false, Type::Defend, Type::Conquer},
                      GameplayCase{"TapFileBesideASwipeFile", 965, "", true, false, Type::Conquer, Type::Defend},
                      GameplayCase{"AValueOutOfRangeIsATapLevel", 966, "7", false, false, Type::Match, Type::Defend},
                      GameplayCase{"NoFileAfterASwapLevelIsATapLevel", 967, nullptr, false, false, Type::Match, Type::Defend},
                      GameplayCase{"NoFileAfterASwipeLevelIsATapLevel", 967, nullptr, false, false, Type::Conquer,
                                   Type::Defend},
                      GameplayCase{"TheBonusMapKeepsTheTypeLastSet", 968, "2", false, true, Type::Conquer,
                                   Type::Conquer}),
    [](const auto& info) { return info.param.name; });

TEST_F(LoadingTest, ASwapLevelReadsWithoutAWarningAndABadGameplayValueIsNamed) {
  engine::resources().addText("TowerTemplates/td1 - 969", levelFile("2"));
  gc->typeGameplay = Type::Match;
  gc->level = 969;
  DataBase* db = gc->gameObject().getComponent<DataBase>();
  // Counts only warnings that quote the gameplay field, so other complaints about this sparse file
  // do not disturb the result.
  const auto gameplayWarnings = [](const engine::LogCapture& log) {
    int n = 0;
    for (const std::string& line : log.warnings()) n += line.find("\"gameplay\"") != std::string::npos;
    return n;
  };
  {
    // The inner block ends this capture before the bad value is read, so the two readings are
    // counted apart.
    engine::LogCapture log;
    ASSERT_TRUE(db->readTowerTemplate());
    EXPECT_EQ(gameplayWarnings(log), 0);
  }
  // Registered under the same path, so the next read must find this text instead of the earlier
  // one.
  engine::resources().addText("TowerTemplates/td1 - 969", levelFile("-3"));
  engine::LogCapture log;
  ASSERT_TRUE(db->readTowerTemplate());
  EXPECT_EQ(gameplayWarnings(log), 1);
  EXPECT_TRUE(log.contains("\"gameplay\" is -3"));
}

TEST_F(LoadingTest, ABackgroundLoadWaitsReadyUntilItIsLetGo) {
  // Set by hand so that the false expected after the call shows that starting a load withdraws the
  // ready mark of an earlier one.
  gc->sceneReady = true;
  dirtyTheLevel();
  gc->loadLevelAsync(4, 0);
  expectCleared();
  EXPECT_FALSE(gc->sceneReady);
  ASSERT_TRUE(gc->operation);
  // Activation is held from the start, or the level would open as soon as it had loaded.
  EXPECT_FALSE(gc->operation->allowSceneActivation);
  tickSeconds(0.1f);
  EXPECT_TRUE(gc->sceneReady);
  // A held load stops at 0.9; the rest is done only on activation. Ready therefore has to be
  // judged by this value and not by isDone, which stays false until the scene opens.
  EXPECT_FLOAT_EQ(gc->operation->progress, 0.9f);
  tickSeconds(5.f);
  EXPECT_EQ(world->scenes().getSceneByName("Conquer1"), nullptr) << "held back until released";
  // Releasing and holding again with no tick in between must have no effect, because the release
  // is acted on only when the world ticks.
  gc->activeAsyncLoadedScene();
  gc->disableAsyncLoadedScene();
  tickSeconds(0.5f);
  EXPECT_EQ(world->scenes().getSceneByName("Conquer1"), nullptr) << "held back again";
  gc->activeAsyncLoadedScene();
  // A single tick after the release is enough to open the scene, as the loading itself was
  // finished long before.
  world->tick(0.05f);
  EXPECT_EQ(world->scenes().activeSceneName(), "Conquer1");
  EXPECT_TRUE(gc->operation->isDone);
}

struct MapCase {
  std::string name;
  bool specialEvent;
  bool dlcMap;
  const char* home;
};

class MapTest : public LoadingTest, public ::testing::WithParamInterface<MapCase> {};

// loadMap prepares the home in the background like a level, so the test has to release it before
// the scene changes.
TEST_P(MapTest, TheHomeOfTheCurrentMap) {
  const MapCase& c = GetParam();
  gc->specialEvent = c.specialEvent;
  gc->dlcMap = c.dlcMap;
  gc->loadMap();
  // The load gets one frame before it is released.
  world->tick(0.05f);
  gc->activeAsyncLoadedScene();
  world->tick(0.05f);
  EXPECT_EQ(world->scenes().activeSceneName(), c.home);
}

// The last row sets both flags to show their order: the special event wins over the bonus map.
INSTANTIATE_TEST_SUITE_P(Maps, MapTest,
                         ::testing::Values(MapCase{"Normal", false, false, "RoomTest"},
                                           MapCase{"Bonus", false, true, "Map_SpecialLevels"},
                                           MapCase{"SpecialEvent", true, true, "MapSpecialEvent"}),
                         [](const auto& info) { return info.param.name; });

TEST_F(LoadingTest, PlayAtHomeSetsTheArrivalCodeAndFadesIntoTheLoadingScreen) {
  gc->loadingScene();
  EXPECT_EQ(gc->comingFrom, u'R');
  EXPECT_EQ(fadedInto(), "IntroGame");
}

TEST_F(LoadingTest, EndlessModeIsLevel10000OfTheTapType) {
  // Starts from another type, so Defend below must have been set by the call.
  gc->typeGameplay = Type::Conquer;
  gc->loadEndlessMode();
  EXPECT_EQ(gc->level, 10000);
  EXPECT_EQ(gc->typeGameplay, Type::Defend);
  EXPECT_EQ(fadedInto(), "LoadingGame");
}

// No load has been started, so operation is empty. The call must log and return instead of using
// it.
TEST_F(LoadingTest, ActivatingWithoutABackgroundLoadIsLogged) {
  engine::LogCapture log;
  gc->activeAsyncLoadedScene();
  EXPECT_TRUE(log.contains("no background load"));
}

// The last three fields are the expected counts after the load, not the starting ones; the row
// with nothing armed shows the starting counts 6, 3 and 3.
struct PowersCase {
  std::string name;
  bool oneTile, push, allTiles;
  int chain;
  int oneTileCount, allTilesCount, chainSelectionCounter;
};

class RecoverPowersTest : public LoadingTest, public ::testing::WithParamInterface<PowersCase> {};

// Each armed power returns one unit. One tile and push share a counter, so both together make 6 +
// 1 + 1 = 8. A started chain returns one however long it is: a counter of 2 takes 3 to 4.
TEST_P(RecoverPowersTest, UnspentSpecialPowersAreGivenBack) {
  const PowersCase& c = GetParam();
  gc->executeOneTile = c.oneTile;
  gc->allowOnePush = c.push;
  gc->executeAllTiles = c.allTiles;
  gc->actualChainCounter = c.chain;
  // Raised to mark the limit of the refund: a load must leave this flag alone.
  gc->executeRowPU = true;
  gc->loadLevel(3, "Defend");
  EXPECT_EQ(gc->oneTileCount, c.oneTileCount);
  EXPECT_EQ(gc->allTilesCount, c.allTilesCount);
  EXPECT_EQ(gc->chainSelectionCounter, c.chainSelectionCounter);
  EXPECT_FALSE(gc->executeOneTile || gc->allowOnePush || gc->executeAllTiles);
  EXPECT_EQ(gc->actualChainCounter, 0);
  EXPECT_TRUE(gc->executeRowPU) << "the in-level power-ups are not touched";
}

INSTANTIATE_TEST_SUITE_P(Powers, RecoverPowersTest,
                         ::testing::Values(PowersCase{"NoneArmed", false, false, false, 0, 6, 3, 3},
                                           PowersCase{"OneTileAndPush", true, true, false, 0, 8, 3, 3},
                                           PowersCase{"AllTiles", false, false, true, 0, 6, 4, 3},
                                           PowersCase{"ChainStarted", false, false, false, 2, 6, 3, 4}),
                         [](const auto& info) { return info.param.name; });

}  // namespace

// A level with neither a template nor fallback parameters is never started:
// nothing is cleared or given back, the level number stays, and the loading
// screen turns to the home instead.
TEST_F(LoadingTest, ALevelThatCannotBeBuiltIsRefusedAndSpendsNothing) {
  // The scene field also chooses the check: an empty name means the active scene must stay, any
  // other names the scene to expect after release.
  struct Load {
    const char* name;
    std::function<void()> call;
    const char* scene;  // where the road goes; empty: nowhere
  };
  // The first two calls are refused before any scene change begins. The third runs when the player
  // is already on the loading screen, so it has to lead somewhere and prepares the home instead.
  const Load loads[] = {
      {"replay", [this] { gc->loadLevel(4091, "Defend"); }, ""},
      {"through the loading screen", [this] { gc->loadLevelAsync(4091, "Defend"); }, ""},
      {"on the loading screen", [this] { gc->loadLevelAsync(4091, 0); }, "RoomTest"},
  };
  for (const Load& l : loads) {
    SCOPED_TRACE(l.name);
    // A fresh capture in each round, so a message logged by one road cannot satisfy the check of
    // the next.
    engine::LogCapture log;
    const std::string before = world->scenes().activeSceneName();
    // Level, power and dirty fields are set again in each round, because the checks below compare
    // against exactly these values.
    gc->level = 9;
    gc->executeOneTile = true;
    dirtyTheLevel();
    l.call();
    EXPECT_TRUE(log.contains("level 4091 cannot be built"));
    EXPECT_EQ(gc->level, 9);
    EXPECT_TRUE(gc->executeOneTile) << "nothing given back";
    EXPECT_EQ(gc->stars, 2) << "nothing cleared";
    if (*l.scene) {
      // The home is loaded in the background and held like a level, so it needs a frame, the
      // release and another frame to open.
      world->tick(0.05f);
      gc->activeAsyncLoadedScene();
      world->tick(0.05f);
      EXPECT_EQ(world->scenes().activeSceneName(), l.scene);
    } else {
      // Waits as long as a fade would need to switch scenes, so a change that was started by
      // mistake would show.
      EXPECT_EQ(fadedInto(), before);
    }
    gc->executeOneTile = false;
  }
}
