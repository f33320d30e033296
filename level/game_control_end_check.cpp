// The level's end check, its stars and its clock.
#include "engine/math_util.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "level/game_control.h"
#include "level/level_data.h"
#include "level/level_view.h"
#include "level/tower.h"
#include "level/game_services.h"

// Decides when a level is over and works out its stars, coins and running time. Both
// statusGameCoroutine, which polls every half second, and checkConditionsDelayed end in
// checkConditions, and with no moves left both first wait for open input. The first check that
// finds a win or a loss fixes the stars and sets stop, which blocks a second ending and freezes
// runTime.
DataBase* GameControl::levelData() const {
  if (DataBase* db = dataBase.get()) return db;
  return gameObject().getComponent<DataBase>();
}

int GameControl::movesLeft() const {
  const DataBase* db = levelData();
  return db ? db->looseConditionValue("moves") : -1;
}

void GameControl::checkConditions() {
  TowerControll* tower = towerControll.get();
  DataBase* db = levelData();
  if (!tower || !db) return;
  // Must come before the end test below: with prisoners still to win, the last move is replaced by
  // one more, and clearing the flag makes that a single grant.
  if (movesLeft() == 0 && tower->extraMovePrisonerPatch) {
    auto prisoners = db->winConditions.find("prisoners");
    if (prisoners != db->winConditions.end() && prisoners->second > 0) {
      db->setLooseCondition("moves", 1);
      tower->extraMovePrisonerPatch = false;
    }
  }
  if ((db->winConditionsAchived() || db->looseConditionsAchived()) && !stop) {
    calcStars();
    stop = true;
  }
  if (movesLeft() == 5) LevelView::of(world()).lastMoves();
}

void GameControl::checkConditionsDelayed() {
  if (!towerControll) return;
  startCoroutine(checkConditionsCoroutine());
}

engine::Routine GameControl::waitForOpenInput() {
  // The tower is fetched again after each wait because it may be gone by then, which also ends the
  // wait.
  while (TowerControll* tower = towerControll.get()) {
    if (tower->getTouchCoolDown()) break;
    co_await engine::waitSeconds(1.f);
  }
  co_await engine::waitSeconds(0.5f);
}

engine::Routine GameControl::checkConditionsCoroutine() {
  if (!towerControll) co_return;
  if (movesLeft() != 0) {
    checkConditions();
    co_return;
  }
  co_await waitForOpenInput();
  checkConditions();
}

engine::Routine GameControl::statusGameCoroutine() {
  for (;;) {
    // Waiting first keeps the continue below from spinning without a pause while there is no
    // tower.
    co_await engine::waitSeconds(0.5f);
    if (!towerControll) continue;
    if (movesLeft() == 0) co_await waitForOpenInput();
    checkConditions();
  }
}

void GameControl::calcStars() {
  const DataBase* db = levelData();
  if (!db) return;
  TowerControll* tower = towerControll.get();
  LevelView& view = LevelView::of(world());
  const int p = actualPoints;
  // Each star reached plays its reactions once.
  const auto reach = [&](int n) {
    view.starReached(n);
    if (tower) tower->playStar();
    stars = n;
  };
  bool allLit = false;
  // Only the highest star reached is announced: going from 0 stars straight past star3 calls
  // reach(3) alone.
  if (p >= db->star3) {
    if (stars <= 2) reach(3);
    allLit = true;
  } else if (p >= db->star2) {
    if (stars <= 1)
      reach(2);
    else
      allLit = stars == 3;
  } else if (p >= db->star1) {
    if (stars == 0)
      reach(1);
    else
      allLit = stars == 3;
  } else {
    stars = 0;
  }
  if (allLit) view.starsFilled(stars >= 3 && isValidShareReward() && maxLevel >= 10);
  view.starProgress(p);
}

void GameControl::simpleCalcStars() {
  const DataBase* db = levelData();
  if (!db) return;
  const int p = actualPoints;
  if (p >= db->star3) {
    if (stars < 3) stars = 3;
  } else if (p >= db->star2) {
    if (stars < 2) stars = 2;
  } else if (p >= db->star1) {
    if (stars <= 0) stars = 1;
  } else {
    stars = 0;
  }
}

void GameControl::calcStarsBonus() {
  const int s = stars;
  const int c = coinsCount;
  if (s > lastPlayStars) {
    services::achievements().achivementAddStar(s - lastPlayStars);  // the stars above the level's best
    // With starBonus 0.5, 2 stars and 10 coins this gives (0.5 * 2 + 1) * 10 = 20. It scales
    // coinsCount in place, so a repeated call would scale it again.
    coinsCount = static_cast<int>((starBonus * static_cast<float>(s) + 1.f) * static_cast<float>(c));
  } else
    stars = lastPlayStars;
}

void GameControl::startTimer() {
  timerOn = true;
  // Without this, a second start would leave two clock loops running.
  if (timeCheck_) stopCoroutine(timeCheck_);
  timeCheck_ = startCoroutine(timeCheckCoroutine());
}

void GameControl::stopTimer() {
  timerOn = false;
  if (timeCheck_) stopCoroutine(timeCheck_);
}

engine::Routine GameControl::timeCheckCoroutine() {
  for (;;) {
    if (!stop) {
      // The difference is taken in double before narrowing; 12.34 seconds become 123.4, round to
      // 123 and give 12.3.
      const auto tenths = static_cast<float>((world().timeAsDouble() - static_cast<double>(initTime)) * 10.0);
      runTime = engine::round(tenths) / 10.f;
    }
    co_await engine::waitSeconds(0.1f);
  }
}
