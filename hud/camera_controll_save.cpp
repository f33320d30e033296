// The level's end: storing its result, reporting it, the level-end window's
// next, repeat and skip actions, and the quit path back home.
//
// The result is written as one batch of the preference store: a crash while it
// is written leaves the previous result or the new one, never a mix.
#include <string>
#include <string_view>

#include "economy/lives_system.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "hud/camera_controll.h"
#include "hud/game_huds.h"
#include "level/game_control.h"
#include "level/level_data.h"

namespace {

// This test splits the whole save path: Conquer keeps stars and coins per level, while every other
// gameplay takes the tap and swap branch.
bool isSwipe(const GameControl& gc) { return gc.typeGameplay == GameControl::gamplayType::Conquer; }

std::string_view modeName(const GameControl& gc) { return GameControl::modeName(gc.typeGameplay); }

void addCoins(int amount) {
  // Reads the stored total and writes the sum back, so the callers' coins add up. Both callers
  // hold a batch open around it.
  engine::PreferenceStore& p = engine::prefs();
  p.setInt("coins", p.getInt("coins") + amount);
}

}  // namespace

void CameraControll::exitReferences() {
  // saveData, onNext and quitPath all come through here, and the first call settles the result.
  // The flag is set before the win test, so a lost level also counts as handled although nothing
  // is written for it.
  if (execReferencesOnce) return;
  execReferencesOnce = true;
  GameControl* gc = GameControl::Instance();
  if (!gc) {
    engine::log().error("camera rig: no game controller; the level's result is not stored");
    return;
  }
  if (!gc->winSecuenceFire) return;

  engine::PreferenceStore& p = engine::prefs();
  auto batch = p.beginBatch();
  p.setInt("starsWon", p.getInt("starsWon") + 1);
  LivesSystem::AddLives(1);
  if (!isSwipe(*gc)) {
    // Any won tap or swap level unlocks the next one, a replay of an old level included.
    ++gc->maxLevel;
    p.setInt("maxLevelPP", gc->maxLevel);
    // The current level moves to the new highest one, which is why onNext does not advance it for
    // these gameplays. Winning a replay of level 7 with `maxLevel` 12 makes both 13.
    gc->level = gc->maxLevel;
    // The higher score has to be in `actualPoints` before the stars are worked out again from it.
    if (gc->facebookActualPoints > gc->actualPoints) {
      gc->actualPoints = gc->facebookActualPoints;
      gc->simpleCalcStars();
    }
    if (gc->specialEvent) {
      p.setInt("backflvlse", 1);
    } else if (gc->dlcMap) {
      p.setInt("backflvlDLC", 1);
    } else {
      p.setInt("backflvl", 1);
      p.setInt("backWinLvl", 1);
    }
  } else {
    // Tested before the increment below, so it is the win with `maxLevel` still at 3 that sets the
    // key.
    if (gc->maxLevel == 3) p.setInt("tutorial4", 1);
    // A climbing level met on the campaign's road (the highest reached)
    // unlocks the next one as a tap or swap level does; a replay unlocks nothing.
    if (gc->level == gc->maxLevel && !gc->specialEvent && !gc->dlcMap) {
      ++gc->maxLevel;
      p.setInt("maxLevelPP", gc->maxLevel);
    }
    // The key uses the level just played, as this branch leaves `level` alone. Only a better
    // result replaces the stored one: 3 stars overwrite 2, but 1 star does not.
    const std::string starsKey = "stars" + std::to_string(gc->level);
    if (p.getInt(starsKey) < gc->stars) p.setInt(starsKey, gc->stars);
    addCoins(gc->coinsCount);
  }
  if (!batch.commit()) engine::log().error("camera rig: the level's result could not be stored");
}

void CameraControll::saveData() {
  GameControl* gc = GameControl::Instance();
  if (!gc || !gc->stop) return;
  GameHuds* huds = gameHuds.get();
  DataBase* db = gc->dataBase.get();
  const bool won = gc->winSecuenceFire;
  const bool swipe = isSwipe(*gc);

  {
    // Opened before exitReferences, which begins its own batch inside, so the extra coins are
    // added while this one is still open.
    auto batch = engine::prefs().beginBatch();
    exitReferences();
    // The coins must be banked here, since a climbing win sets `extraCoins` to 0 further down.
    if (won) addCoins(gc->extraCoins);
    if (!batch.commit()) engine::log().error("camera rig: the level's coins could not be stored");
  }

  auto message = [&](std::string_view key) {
    engine::Text* t = huds ? huds->messageText.get() : nullptr;
    if (!t) return;
    // A missing key or data base gives an empty text, so the message of an earlier result does not
    // stay on screen.
    const std::optional<std::string_view> text = db ? db->getInGameText(key) : std::nullopt;
    t->text = std::string(text.value_or(std::string_view{}));
  };

  if (!swipe && won) {
    message("congratulationDef");
    gc->stopTimer();
    gc->GA_levelFinished();
    gc->GA_reportStats("WIN");
    engine::log().info("Level {}", gc->level);
    engine::log().info("MaxLevel {}", gc->maxLevel);
    gc->recoverNotSpendedPowerUps();
  } else if (!swipe) {
    gc->stopTimer();
    gc->GA_levelFinished();
    gc->GA_reportStats("LOSE");
    gc->recoverNotSpendedPowerUps();
    reportLoss();
    if (gc->arcadeMode > 0 && huds) huds->endlessWindowSetUp();
  } else if (won) {
    message("congratulationCon");
    gc->extraCoins = 0;
    gc->stopTimer();
    gc->GA_levelFinished();
    gc->GA_reportStats("WIN");
  } else {
    // A lost climb is told apart by its running time alone: 200 seconds shows "timeOver", 180 or
    // less "noTroops".
    message(gc->runTime > 180.f ? "timeOver" : "noTroops");
  }
  engine::log().info("SaveChallenge");
}

void CameraControll::reportLoss() {
  GameControl* gc = GameControl::Instance();
  GameHuds* huds = gameHuds.get();
  DataBase* db = gc ? gc->dataBase.get() : nullptr;
  if (!db) return;
  struct Cause {
    std::string_view counter;
    void (GameHuds::*show)();
    std::string_view messageKey;
  };
  // Order is priority: the first counter standing at exactly 0 decides the window and the message.
  // If "bbombs" and "moves" are both 0, the "BBomb" message is shown.
  static constexpr Cause kCauses[] = {
      {"bbombs", &GameHuds::showBbomb, "BBomb"},
      {"pool8s", &GameHuds::showPool8, "pool8"},
      {"voodieBallons", &GameHuds::showVoodieBallon, "voodieBallons"},
  };
  // The invasion is the fallback, kept when neither a listed counter nor the moves explain the
  // loss.
  void (GameHuds::*show)() = &GameHuds::showVoodies;
  std::string_view key = "invasion";
  bool found = false;
  for (const Cause& c : kCauses)
    if (db->looseConditionValue(c.counter) == 0) {
      show = c.show;
      key = c.messageKey;
      found = true;
      break;
    }
  if (!found && db->looseConditionValue("moves") < 1) {
    show = &GameHuds::showBrokenHart;
    key = "NoMoves";
  }
  if (!huds) return;
  (huds->*show)();
  if (engine::Text* t = huds->messageText.get())
    t->text = std::string(db->getInGameText(key).value_or(std::string_view{}));
}

void CameraControll::onNext() {
  // Runs before `level` is read, because storing a tap or swap win changes it.
  exitReferences();
  GameControl* gc = GameControl::Instance();
  if (!gc) return;
  const bool won = gc->winSecuenceFire;
  if (!won) {
    gc->loadLevel(gc->level, modeName(*gc));
    return;
  }
  if (isSwipe(*gc)) {
    // Storing a climbing win leaves `level` at the one played, so the step to the next is made
    // here: 7 becomes 8.
    ++gc->level;
  } else {
    gc->recoverNotSpendedPowerUps();
  }
  // The next level may be of another gameplay: its own templates tell.
  gc->loadLevelAsync(gc->level, GameControl::modeName(gc->gameplayOfLevel(gc->level)));
}

void CameraControll::onRepeat() {
  GameControl* gc = GameControl::Instance();
  if (!gc) return;
  const bool infinite = LivesSystem::IsInfiniteLivesAvailable();
  if (LivesSystem::GetTotalLives() > 0 || infinite) {
    // A life is spent only outside an unlimited period, and before the level is loaded again.
    if (!infinite) LivesSystem::SpendLife();
    gc->loadLevel(gc->level, modeName(*gc));
    return;
  }
  engine::prefs().setInt("NeedLife", 1);
  // The scene is not left here; the next update sees the flag and runs quitPath.
  quitScene = true;
}

void CameraControll::onSkip() {
  GameControl* gc = GameControl::Instance();
  if (gc && isSwipe(*gc)) {
    // Skipping a climb loads the same level number again as "Defend"; the other gameplays go home
    // instead.
    gc->loadLevelAsync(gc->level, "Defend");
    return;
  }
  quitScene = true;
}

void CameraControll::quitPath() {
  // `quitScene` stays set, so update may come here on more than one frame; `quitGame` lets the
  // result be stored on the first only. Storing comes before the scene load, while the level's
  // controller is still there.
  if (quitGame) {
    exitReferences();
    quitGame = false;
  }
  engine::prefs().setInt("levelEndsFine", 2);
  if (GameControl* gc = GameControl::Instance()) gc->comingFrom = u'G';
  world().scenes().loadScene("IntroGame");
}
