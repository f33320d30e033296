#include "level/game_control.h"

#include "engine/game_object.h"
#include "level/level_data.h"

engine::Ref<GameControl> GameControl::instance;

GameControl* GameControl::Instance() { return instance.get(); }

void GameControl::awake() {
  if (!instance) instance.reset(this);
}

DataBase* GameControl::levelData() const { return gameObject().getComponent<DataBase>(); }

void GameControl::checkConditions() {
  if (!towerControll) return;
  DataBase* db = levelData();
  if (!db) return;
  if ((db->winConditionsAchived() || db->looseConditionsAchived()) && !stop) {
    calcStars();
    stop = true;
  }
}

void GameControl::checkConditionsDelayed() {
  if (!towerControll) return;
  startCoroutine(checkConditionsCoroutine());
}

engine::Routine GameControl::checkConditionsCoroutine() {
  DataBase* db = levelData();
  if (db && db->looseConditionValue("moves") != 0) {
    checkConditions();
    co_return;
  }
  // With the moves used up, the cascade of the last move settles first.
  co_await engine::waitSeconds(0.5f);
  checkConditions();
}

void GameControl::calcStars() {
  const DataBase* db = levelData();
  if (!db) return;
  const int p = actualPoints;
  if (p >= db->star3) {
    stars = 3;
  } else if (p >= db->star2) {
    if (stars <= 1) stars = 2;
  } else if (p >= db->star1) {
    if (stars == 0) stars = 1;
  } else {
    stars = 0;
  }
}
