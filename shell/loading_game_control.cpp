/*
 * Runs a loading screen as one coroutine: sequence() starts the load that the controller's
 * comingFrom asks for, then waits, and the loaded scene is activated at the end. The wait is
 * either plainWait, which activates the scene itself, or advertRoutine, which leaves the
 * activation to runGame once an interstitial has been shown. The load has to be started before
 * either wait, since both end by activating it.
 */
#include "shell/loading_game_control.h"

#include "economy/ad_mediation.h"
#include "economy/video_ad_manager.h"
#include "engine/log.h"
#include "engine/world.h"
#include "level/game_control.h"
#include "shell/online.h"
#include "shell/zelvora_splash.h"

void LoadingGameControl::start() { startCoroutine(sequence()); }

engine::Routine LoadingGameControl::sequence() {
  ZelvoraSplash::hideUnderLaterScreen(world());
  co_await engine::waitSeconds(0.1f);
  GameControl* gc = GameControl::Instance();
  if (!gc) {
    engine::log().error("loading screen '{}': no game controller; nothing is loaded", name());
    co_return;
  }
  switch (gc->comingFrom) {
    case u'I':
      // Written before validInterstitial reads it below, which is why the first arrival gets no
      // interstitial.
      gc->firstPlay = true;
      if (introBackground) introBackground->setActive(true);
      gc->loadMap();
      break;
    case u'R':
      gc->firstPlay = false;
      if (loadingBackground) loadingBackground->setActive(true);
      // The level is the highest one reached, whatever number the level button held;
      // LoadLevel::click warns when the two differ.
      gc->loadLevelAsync(gc->maxLevel, static_cast<int>(gc->typeGameplay));
      break;
    case u'G':
      gc->firstPlay = false;
      if (loadingBackground) loadingBackground->setActive(true);
      gc->loadMap();
      break;
    default:
      engine::log().error("loading screen: unknown arrival code {}; nothing is loaded",
                          static_cast<int>(gc->comingFrom));
      // No load was started, so the wait and the activation are skipped too.
      co_return;
  }
  if (validInterstitial())
    co_await advertRoutine();
  else
    co_await plainWait();
}

bool LoadingGameControl::validInterstitial() const {
  const GameControl* gc = GameControl::Instance();
  if (!gc) return false;
  if (!gc->allowDataCollection() || !shell::internetAvailable()) {
    engine::log().info("No Internet connection!");
    return false;
  }
  engine::log().info(" *********** Level: {} MaxLevel: {} FirstTime: {} WinSecuence: {}", gc->level, gc->maxLevel,
                     gc->firstPlay, gc->winSecuenceFire);
  // Arriving with 'G' at highest level 6 passes; at 5 it does not.
  return gc->comingFrom != u'R' && !gc->firstPlay && gc->maxLevel > 5;
}

engine::Routine LoadingGameControl::advertRoutine() {
  GameControl* gc = GameControl::Instance();
  if (!gc || !gc->allowDataCollection() || !shell::internetAvailable()) {
    co_await plainWait();
    co_return;
  }
  engine::log().info("*************** Show  interstitial");
  co_await engine::waitSeconds(3.f);
  // Fetched again because the controller may have changed during the wait.
  gc = GameControl::Instance();
  VideoAdManager* ads = gc ? gc->_AdManagerInstance.get() : nullptr;
  if (ads && world().service<AdMediation>().isInterstitialReady()) {
    ads->ShowInterstitial(VideoAdManager::videoPlacement::loadingGame, &gameObject());
    // Nothing is activated on this path; the loaded scene stays held until runGame() is called.
    co_return;
  }
  engine::log().info("*************** No  interstitial ready");
  // This adds a second 3 s, so the scene activates about 6 s after this routine began.
  co_await plainWait();
}

engine::Routine LoadingGameControl::plainWait() {
  co_await engine::waitSeconds(3.f);
  if (GameControl* gc = GameControl::Instance()) gc->activeAsyncLoadedScene();
}

void LoadingGameControl::runGame() { startCoroutine(runGameRoutine()); }

engine::Routine LoadingGameControl::runGameRoutine() {
  co_await engine::waitSeconds(0.1f);
  if (GameControl* gc = GameControl::Instance()) gc->activeAsyncLoadedScene();
}
