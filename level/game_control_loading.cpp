// Level loading: the arrival codes, the scene names and what each load resets.
#include "engine/log.h"
#include "engine/world.h"
#include "level/game_control.h"
#include "level/level_data.h"
#include "level/scene_fade.h"

void GameControl::levelCleared() {
  winChars = 0;
  stop = false;
  runTime = 0.f;
  coinsCount = 0;
  maxCombo = 0;
  stars = 0;
}

void GameControl::loadingScene() {
  comingFrom = u'R';
  if (SceneFade* fade = SceneFade::installed()) fade->fadeIntoScene("IntroGame");
}

namespace {
void logRefusal(int levelNum) {
  engine::log().warn(
      "level {} cannot be built: no template of its own reads, and it has no fallback parameters with a goal; it is "
      "not started",
      levelNum);
}
}  // namespace

GameControl::gamplayType GameControl::modeType(std::string_view mode) const {
  if (specialEvent || dlcMap) return gamplayType::Defend;
  if (mode == "Conquer") return gamplayType::Conquer;
  return mode == "Match" ? gamplayType::Match : gamplayType::Defend;
}

std::string_view GameControl::modeName(gamplayType type) {
  switch (type) {
    case gamplayType::Conquer:
      return "Conquer";
    case gamplayType::Match:
      return "Match";
    case gamplayType::Defend:
      break;
  }
  return "Defend";
}

GameControl::gamplayType GameControl::gameplayOfLevel(int levelNum) const {
  const DataBase* db = levelData();
  if (!db || specialEvent || dlcMap) return typeGameplay;
  if (db->templateGameplay(levelNum) == static_cast<int>(gamplayType::Match)) return gamplayType::Match;
  if (db->hasOwnTemplate(levelNum, false)) return gamplayType::Defend;
  if (db->hasOwnTemplate(levelNum, true)) return gamplayType::Conquer;
  // Without a template a level plays its fallback parameters, which only the
  // tap table has: the type played before does not carry over.
  return gamplayType::Defend;
}

bool GameControl::levelCanBeBuilt(int levelNum, gamplayType type) const {
  const DataBase* db = levelData();
  return !db || db->canBuildLevel(levelNum, type == gamplayType::Conquer);
}

bool GameControl::prepareLevelData() {
  DataBase* db = levelData();
  if (!db) return false;
  // Each level begins from the built-in tables: nothing of the level before
  // (nor of a goal preview at home) is left in them.
  db->resetLevelTables();
  db->levelSource.clear();
  if (db->hasOwnTemplate(level, typeGameplay == gamplayType::Conquer) && db->readTowerTemplate()) return true;
  if (db->useFallbackLevel(level)) return true;
  // A refused template past the fallback parameters: the level is left for the home.
  if (SceneFade::installed()) fadeInto("RoomTest");
  return false;
}

void GameControl::loadLevel(int levelNum, std::string_view mode) {
  const gamplayType type = modeType(mode);
  if (!levelCanBeBuilt(levelNum, type)) {
    logRefusal(levelNum);
    return;
  }
  levelCleared();
  recoverNotSpendedPowerUps();
  typeGameplay = type;
  if (specialEvent) {
    level = levelNum;
    fadeInto("ConquerSpecialEvent");
    return;
  }
  level = levelNum;
  fadeInto("Conquer1");
}

void GameControl::loadLevelAsync(int levelNum, std::string_view mode) {
  const gamplayType type = modeType(mode);
  if (!levelCanBeBuilt(levelNum, type)) {
    logRefusal(levelNum);
    return;
  }
  levelCleared();
  recoverNotSpendedPowerUps();
  typeGameplay = type;
  level = levelNum;
  fadeInto("LoadingGame");
}

void GameControl::loadLevelAsync(int levelNum, int /*gameplayType*/) {
  // On the loading screen: a level that cannot be built gives way to the home.
  if (!levelCanBeBuilt(levelNum, typeGameplay)) {
    logRefusal(levelNum);
    loadMap();
    return;
  }
  levelCleared();
  sceneReady = false;
  recoverNotSpendedPowerUps();
  level = levelNum;
  startCoroutine(loadAsync(specialEvent ? "ConquerSpecialEvent" : "Conquer1"));
}

void GameControl::loadMap() {
  startCoroutine(loadAsync(specialEvent ? "MapSpecialEvent" : dlcMap ? "Map_SpecialLevels" : "RoomTest"));
}

engine::Routine GameControl::loadAsync(std::string sceneName) {
  std::shared_ptr<engine::AsyncOperation> op = world().scenes().loadSceneAsync(sceneName);
  op->allowSceneActivation = false;
  operation = op;
  while (!op->isDone && op->progress < 0.9f) co_await engine::nextFrame();
  sceneReady = true;
}

void GameControl::activeAsyncLoadedScene() {
  if (!operation) {
    engine::log().warn("activeAsyncLoadedScene: no background load was started");
    return;
  }
  operation->allowSceneActivation = true;
}

void GameControl::disableAsyncLoadedScene() {
  if (operation) operation->allowSceneActivation = false;
}

void GameControl::loadEndlessMode() { loadLevelAsync(10000, "Defend"); }

void GameControl::recoverNotSpendedPowerUps() {
  if (executeOneTile) {
    executeOneTile = false;
    ++oneTileCount;
  }
  if (allowOnePush) {
    allowOnePush = false;
    ++oneTileCount;
  }
  if (executeAllTiles) {
    executeAllTiles = false;
    ++allTilesCount;
  }
  if (actualChainCounter >= 1) {
    actualChainCounter = 0;
    ++chainSelectionCounter;
  }
}
