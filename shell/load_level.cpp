#include "shell/load_level.h"

#include "economy/lives_system.h"
#include "economy/pre_level_boosters.h"
#include "hud/camera_controll.h"
#include "hud/game_huds.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "level/game_control.h"

void LoadLevel::SetLevel() {
  if (const GameControl* gc = GameControl::Instance()) numberLvl = gc->level;
}

bool LoadLevel::click() {
  GameControl* gc = GameControl::Instance();
  if (!gc) {
    engine::log().error("level button: no game controller");
    return false;
  }
  engine::log().info("LEVEL LOAD {}", numberLvl);
  if (gc->specialEvent || gc->dlcMap) {
    // Their maps and level scenes are not part of this build: nothing starts
    // and nothing is spent.
    engine::log().info("level button: the {} levels are not part of this build",
                       gc->specialEvent ? "special-event" : "bonus-map");
    return false;
  }
  maxLevel = gc->maxLevel;
  if (numberLvl > maxLevel + 1) return false;
  // Checked before any booster is taken, so a refused level spends nothing.
  const GameControl::gamplayType type = gc->gameplayOfLevel(numberLvl);
  if (!gc->levelCanBeBuilt(numberLvl, type)) {
    engine::log().warn("level button: level {} cannot be built; nothing is spent", numberLvl);
    return false;
  }
  if (!LivesSystem::IsInfiniteLivesAvailable() && LivesSystem::GetTotalLives() < 1) {
    engine::log().info("NO HAY VIDAS!");
    return false;
  }
  // The boosters chosen in the older panel are paid for here, once; one
  // already paid (or free in its period) is not charged again.
  PreLevelBoosters::payArmed();
  engine::PreferenceStore& store = engine::prefs();
  const char* playedKey = gc->specialEvent ? "levelPlayedSE" : gc->dlcMap ? "levelPlayedDLC" : "levelPlayed";
  store.setInt(playedKey, numberLvl);
  if (engine::GameObject* rigObject = gc->cameraControll.get()) {
    // Inside a level the button plays the level again through its HUD.
    CameraControll* rig = rigObject->getComponent<CameraControll>();
    if (GameHuds* huds = rig ? rig->gameHuds.get() : nullptr) {
      huds->onRepeatLevel();
      return true;
    }
    engine::log().error("level button: the level has no HUD to play it again");
    return false;
  }
  // From the home the button's level is a level started like any other: it
  // takes its life here (inside a level the replay takes it), and the loading
  // screen starts a level only for the arrival code of a level's start.
  LivesSystem::SpendLife();
  gc->comingFrom = u'R';
  if (numberLvl != gc->maxLevel)
    engine::log().warn("level button: the loading screen starts the highest level reached, {}, not {}", gc->maxLevel,
                       numberLvl);
  gc->loadLevelAsync(numberLvl, GameControl::modeName(type));
  return true;
}
