// The level HUD: its set-up, the window stack and the Back key, the pause
// window and float menu, home and repeat, the goal panels, the moves punch,
// the health flash and the coin bar.
#include "hud/game_huds.h"
#include "hud/game_huds_detail.h"

#include <string>

#include "economy/booster_store.h"
#include "economy/lives_system.h"
#include "engine/camera.h"
#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/itween.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/tween.h"
#include "engine/world.h"
#include "hud/camera_controll.h"
#include "hud/in_game_window.h"
#include "level/game_control.h"
#include "level/hint.h"
#include "level/level_data.h"
#include "level/tower.h"
#include "shell/fade_screen.h"
#include "shell/global.h"
#include "shell/play_game_view.h"
#include "shell/sound_control.h"
#include "shell/window_animation.h"

namespace {

using huds::setScale;
using huds::setShown;
using huds::setText;

// Where windowConditionOut leaves the goals window once it has shrunk. The window waits there at
// full scale, so windowConditionEnter has to reset both position and scale before it grows the
// window again.
constexpr glm::vec3 kParkedPosition{-4096.f, 1024.f, 0.f};

}  // namespace

// =============================== lookups ===============================

GameHuds* GameHuds::current() {
  if (CameraControll* rig = CameraControll::level())
    if (GameHuds* h = rig->gameHuds.get()) return h;
  // The search of the scene is the fallback when the rig is missing or holds no HUD. Having no
  // world at all gives null, so callers must test the result.
  engine::World* w = engine::World::currentOrNull();
  return w ? w->findObjectOfType<GameHuds>() : nullptr;
}

GameControl* GameHuds::controller() const { return GameControl::Instance(); }

CameraControll* GameHuds::rig() const {
  if (CameraControll* r = CameraControll::level()) return r;
  return world().findObjectOfType<CameraControll>();
}

TowerControll* GameHuds::tower() const {
  const GameControl* gc = controller();
  return gc ? gc->towerControll.get() : nullptr;
}

DataBase* GameHuds::levelData() const {
  const GameControl* gc = controller();
  if (!gc) return nullptr;
  // The controller's own reference wins; only when it is empty is the component looked up on the
  // controller's object. Both can be missing, so the result may be null.
  if (DataBase* db = gc->dataBase.get()) return db;
  return gc->gameObject().getComponent<DataBase>();
}

SoundControl* GameHuds::sound() const { return SoundControl::current(); }

std::string GameHuds::inGameText(std::string_view key) const {
  const DataBase* db = levelData();
  // A missing database and an unknown key both give an empty string, and the caller cannot tell
  // them apart.
  if (!db) return {};
  auto t = db->getInGameText(key);
  return t ? std::string(*t) : std::string();
}

void GameHuds::playWindowSound(bool open) const {
  if (SoundControl* s = sound()) s->playOneShot(open ? s->openWindow : s->closeWindow, openCloseWindowVolumen);
}

void GameHuds::openLevelWindow(engine::GameObject* window) const {
  if (!window) return;
  // The window's own InGameWindow comes first, then its WindowAnimation, and a plain object is
  // just activated. closeLevelWindow tests in the same order, so that a window is closed by the
  // same component that opened it; change both together.
  if (auto* w = window->getComponent<InGameWindow>()) {
    w->openWindow();
  } else if (auto* a = window->getComponent<WindowAnimation>()) {
    a->ShowWindow();
  } else {
    window->setActive(true);
  }
}

void GameHuds::closeLevelWindow(engine::GameObject* window) const {
  if (!window) return;
  if (auto* w = window->getComponent<InGameWindow>()) {
    w->closeWindow();
  } else if (auto* a = window->getComponent<WindowAnimation>()) {
    a->HideWindow();
  } else {
    window->setActive(false);
  }
}

void GameHuds::refreshCoins() {
  // The stored "coins" value is the source and actualCoins a copy of it, so this has to run before
  // code that shows or compares actualCoins.
  if (GameControl* gc = controller()) gc->actualCoins = engine::prefs().getInt("coins");
}

// =============================== first frame ===============================

bool GameHuds::videoOptionAllowed() const {
  const GameControl* gc = controller();
  if (!gc) return false;
  const int lives = LivesSystem::GetTotalLives();
  // These three conditions refuse the video whatever the level or the lives.
  if (!gc->allowDataCollection() || gc->maxLevel < Global::MIN_LEVEL_FOR_CONTINUE_BY_VIDEO ||
      !engine::device().networkReachable())
    return false;
  const bool endless = gc->arcadeMode > 0;
  // This rule counts only at the player's highest level or beyond. With maxLevel 30 and level 30,
  // five lives refuse the video in a normal level but not in an endless one, and an invalid extra
  // move refuses it in both. At level 12 the rule is skipped and only showVideoAfterLevel decides.
  if (((lives > 3 && !endless) || !gc->isValidExtraMove()) && gc->level >= gc->maxLevel) return false;
  return gc->level >= gc->showVideoAfterLevel;
}

bool GameHuds::choosePriceScale() {
  const GameControl* gc = controller();
  const int maxLevel = gc ? gc->maxLevel : 1;
  // Level 21 and up as the highest level is always paid. From 2 to 20 it is paid only when
  // ContinuesByLevel is not zero, and 1 is always free. A missing controller counts as 1, so it
  // gives the free scale.
  const bool paid = (engine::prefs().getInt("ContinuesByLevel") != 0 && maxLevel != 1) || maxLevel > 20;
  if (paid) {
    Global::INITIAL_EXTRA_MOVES_COST = Global::LT_INITIAL_EXTRA_MOVES_COST;
    Global::INCREMENT_EXTRA_MOVES_COST = Global::LT_INCREMENT_EXTRA_MOVES_COST;
    return true;
  }
  Global::INITIAL_EXTRA_MOVES_COST = Global::FT_INITIAL_EXTRA_MOVES_COST;
  Global::INCREMENT_EXTRA_MOVES_COST = Global::FT_INCREMENT_EXTRA_MOVES_COST;
  setShown(addMovesButton, false);
  setShown(addMovesFreeButton, true);
  setShown(addMovesCloseButton, false);
  setText(addMovesFreeText, inGameText("freePow"));
  return false;
}

// The video panel and addMovesButton take turns: this method and hideVideoOption always switch
// both, in opposite directions.
void GameHuds::showVideoOption() {
  setShown(addMovesByVideoPanel, true);
  setShown(addMovesButton, false);
}

void GameHuds::hideVideoOption() {
  setShown(addMovesByVideoPanel, false);
  setShown(addMovesButton, true);
}

void GameHuds::start() {
  GameControl* gc = controller();
  const DataBase* db = levelData();
  const bool endless = gc && gc->arcadeMode != 0;

  if (videoOptionAllowed())
    showVideoOption();
  else
    hideVideoOption();

  // Without a database the English picture is shown, since the test needs a known language.
  const bool spanish = db && db->osLang == engine::SystemLanguage::Spanish;
  setShown(mainCharImageText, spanish);
  setShown(mainCharImageTextENG, !spanish);
  if (gc && gc->typeGameplay == GameControl::gamplayType::Conquer) {
    setShown(wavesText, false);
    setShown(iconWaves, false);
  }
  if (gc && !gc->gameSound)
    if (engine::Toggle* t = soundButton.get()) t->setIsOn(false);
  setText(titleText, inGameText("pause"));
  if (gc && gc->arcadeMode < 1) {
    setText(statusText, inGameText("status") + " " + std::to_string(gc->level));
  } else {
    setText(statusText, inGameText(""));
    setShown(EndlessRewardImg, true);
  }
  setText(movesText, inGameText("moves"));
  setText(claim, inGameText("claim"));
  setText(claim2, inGameText("claim"));
  setText(doubleReward, inGameText("double"));
  setText(noMoreMovesLabel, inGameText("NoMoves"));
  setText(addFiveMovesLabel, inGameText("AddFiveMoves"));
  setText(keepPlayingLavel, inGameText("KeepPlaying"));
  setText(keepPlayingLavelVideo, inGameText("KeepPlaying"));
  setText(videoLabel, inGameText("seeVideo3"));

  // The order matters on both sides. hideVideoOption above may have shown addMovesButton, which
  // the free scale hides again, and the price globals written here are read just below for
  // actualMovesCost and the cost labels.
  choosePriceScale();
  actualMovesCost = Global::INITIAL_EXTRA_MOVES_COST;

  setText(map, inGameText("map"));
  setText(replay, inGameText("replay"));
  setText(next, inGameText("next"));
  setText(next2, inGameText("next"));
  setText(shareFB, inGameText("shareFB"));
  std::string buy;
  // The word for buying comes from the GUI texts and not from the in-game ones; if it is missing,
  // the labels show only the number of pieces.
  if (db)
    if (auto t = db->getGUI_Text("comprar")) buy = std::string(*t);
  setText(buyLabel, buy + " 3");
  setText(buyLabelOne, buy + " 1");
  setText(objectivesLabel, inGameText("objectives"));
  setText(rewardText, inGameText("yourReward"));
  reservePurchaseWindow();
  // Room for every window the level can stack, so opening one makes no heap block.
  windowStackCloseFunctions.reserve(kStackedWindows);
  setText(objectivesTempLabel, inGameText("objectives"));

  // A stored 1 means off, so the cross is shown for 1 only. The float menu's handlers use the same
  // test.
  setShown(xSound, engine::prefs().getInt("SoundOff") == 1);
  setShown(xMusic, engine::prefs().getInt("MusicOff") == 1);

  const std::string firstCost =
      endless ? std::string("12")
              : std::to_string(Global::INITIAL_EXTRA_MOVES_COST + Global::INCREMENT_EXTRA_MOVES_COST);
  setText(newMovesCost, firstCost);
  setText(firstMovesCost, firstCost);

  startCoroutine(windowPlacementRoutine());
}

void GameHuds::initWindows() { startCoroutine(windowPlacementRoutine()); }

engine::Routine GameHuds::windowPlacementRoutine() {
  // Two seconds after the call the windows are centred and shrunk to nothing. They are hidden by
  // scale here and their active flag is not touched.
  co_await engine::waitSeconds(2.f);
  for (const Obj* w : {&pauseWindow, &moreMovesWindow, &morePUPWindow, &moreBoostersWindow})
    if (engine::GameObject* g = w->get()) {
      g->transform().setLocalPosition(glm::vec3(0.f));
      g->transform().setLocalScale(glm::vec3(0.f));
    }
  if (WindowAnimation* menu = floatMenu.get()) {
    // The menu is put on the pause button so that it opens from there; onOpenFloatMenu places it
    // again before each showing.
    if (engine::Button* b = pauseButton.get()) menu->transform().setPosition(b->transform().position());
    menu->transform().setLocalScale(glm::vec3(0.f));
  }
  setScale(unpauseButon, 0.f);
  setScale(claimOptions, 0.f);
  setScale(claimDoubleOptions, 0.f);
  setScale(fbOptions, 0.f);
}

// =============================== window stack and Back ===============================

void GameHuds::clearLastWindowOnStack(const WindowCloseAction& own) {
  for (auto it = windowStackCloseFunctions.begin(); it != windowStackCloseFunctions.end(); ++it)
    if (*it == own) {
      // The loop must end here, because erasing makes the iterator invalid. Only one entry goes:
      // from A, B, A, closing A leaves B, A. With no equal entry the stack stays as it is.
      windowStackCloseFunctions.erase(it);
      return;
    }
}

void GameHuds::closeNextWindowOnStack() {
  const GameControl* gc = controller();
  // During the win sequence Back does nothing at all, not even for windows on the stack.
  if (gc && gc->winSecuenceFire) return;
  if (!windowStackCloseFunctions.empty()) {
    // A copy: the action's close path pops the list.
    const WindowCloseAction newest = windowStackCloseFunctions.back();
    // The entry is not removed here. A method pushed on the stack must take its own action off
    // with clearLastWindowOnStack, or the next Back would run it again.
    newest();
    return;
  }
  // With no stacked window left, Back in a paused level leaves it in the same way as the home
  // button.
  if (paused) {
    onHome();
    return;
  }
  // From the first frame of the win or loss sequence the scene's exit handler
  // is stopped: the level is ending, and Back opens no pause window.
  if (const engine::Component* exit = gc ? gc->ExitScript() : nullptr; exit && !exit->enabled()) return;
  onPause();
}

// =============================== pause, float menu, sound ===============================

void GameHuds::onPause() {
  // This stands before the guard, so the float menu closes and the pause button returns even when
  // the game has not started and no pause follows.
  onCloseFloatMenu();
  const GameControl* gc = controller();
  if (!gc || !gc->gameStarted) return;
  paused = true;
  if (CameraControll* r = rig()) r->onPause();
  playWindowSound(true);
  // The goal panel of the intro window is borrowed: it becomes a child of the pause window and is
  // then moved to the marker, in that order, so that the marker's position is the one that counts.
  if (HintsManager* panel = initialContionManager.get()) {
    if (engine::GameObject* w = pauseWindow.get()) panel->gameObject().setParent(w, true);
    if (engine::GameObject* at = initialConditionPosition.get())
      panel->transform().setPosition(at->transform().position());
    panel->transform().setLocalScale(glm::vec3(1.f));
  }
  startCoroutine(stopTime());
  openLevelWindow(pauseWindow.get());
}

engine::Routine GameHuds::stopTime() {
  // Despite the method's name no clock is stopped. The goal panel is a child of the pause window,
  // which is opening meanwhile, so after 0.15 seconds its position and scale are set once more.
  co_await engine::waitSeconds(0.15f);
  if (HintsManager* panel = initialContionManager.get()) {
    if (engine::GameObject* at = initialConditionPosition.get())
      panel->transform().setPosition(at->transform().position());
    panel->transform().setLocalScale(glm::vec3(1.f));
  }
}

void GameHuds::onContinue() {
  const GameControl* gc = controller();
  // While the controller's stop flag is set there is no play to return to, so the button leaves
  // through onHome and paused keeps its value.
  if (gc && gc->stop) {
    onHome();
    return;
  }
  playWindowSound(false);
  closeLevelWindow(pauseWindow.get());
  paused = false;
}

void GameHuds::onOpenFloatMenu() {
  WindowAnimation* menu = floatMenu.get();
  if (!menu) return;
  if (engine::Button* b = pauseButton.get()) menu->transform().setPosition(b->transform().position());
  menu->ShowWindow();
  setShown(pauseButton, false);
}

void GameHuds::onCloseFloatMenu() {
  if (WindowAnimation* menu = floatMenu.get()) menu->HideWindow();
  // The button comes back even when there is no menu to hide, since onOpenFloatMenu takes it away
  // while the menu is up.
  setShown(pauseButton, true);
}

void GameHuds::onSoundFloatMenu() {
  GameControl* gc = controller();
  // The stored flag is read before the switch, and the cross is set to the state that follows: a 1
  // turns the sound on and hides the cross, another value turns it off and shows it.
  if (engine::prefs().getInt("SoundOff") == 1) {
    if (gc) gc->enableSound();
    setShown(xSound, false);
  } else {
    if (gc) gc->disableSound();
    setShown(xSound, true);
  }
  onCloseFloatMenu();
}

void GameHuds::onMusicFloatMenu() {
  GameControl* gc = controller();
  // Works like the sound entry, with its own stored flag and cross, so each of the two can be off
  // alone.
  if (engine::prefs().getInt("MusicOff") == 1) {
    if (gc) gc->enableMusic();
    setShown(xMusic, false);
  } else {
    if (gc) gc->disableMusic();
    setShown(xMusic, true);
  }
  onCloseFloatMenu();
}

void GameHuds::onSound() {
  const engine::Toggle* t = soundButton.get();
  if (CameraControll* r = rig(); r && t) r->onSound(t->isOn());
}

// =============================== home and repeat ===============================

void GameHuds::onHome() {
  const GameControl* gc = controller();
  const TowerControll* t = tower();
  // Level numbers from 10000 up leave through the endless exit routine, as long as the tower's
  // endSecuence is not set. Level 9999, a set flag or a missing tower takes the plain way through
  // the rig's onQuit.
  if (gc && gc->level > 9999 && t && !t->endSecuence) {
    startCoroutine(endlessExitRoutine());
    return;
  }
  playWindowSound(false);
  if (CameraControll* r = rig()) r->onQuit();
}

void GameHuds::onRepeat() {
  if (LivesSystem::GetTotalLives() != 0)
    openReplayWindow();
  else
    onRepeatLevel();
}

void GameHuds::openReplayWindow() {
  refreshCoins();
  PlayGameView* view = newReplayWindow.get();
  if (!view) return;
  view->gameObject().setActive(true);
  view->OpenView();
  // Lets the Back key close the view. Entries are compared by object and method, so the code that
  // clears this one must build its action with the same PlayGameView and the same CloseView.
  windowStackCloseFunctions.push_back(closeAction<PlayGameView, &PlayGameView::CloseView>(*view));
}

void GameHuds::onRepeatLevel() {
  playWindowSound(false);
  if (CameraControll* r = rig()) r->onRepeat();
}

void GameHuds::closeBoosterStore() {
  if (BoosterStore* store = newMoreBoostersWindow.get()) store->gameObject().setActive(false);
}

// =============================== goal panels ===============================

glm::vec3 GameHuds::winConditionsPosition() const {
  const engine::GameObject* zone = winConditionsZone.get();
  return zone ? zone->transform().position() : glm::vec3(0.f);
}

glm::vec3 GameHuds::movesPosition() const {
  const engine::Text* label = movesText.get();
  const engine::Camera* cam = engine::Camera::main();
  if (!label || !cam) return glm::vec3(0.f);
  const glm::vec3 p = label->transform().position();
  // The label's x and y are taken as screen coordinates. The depth lies 1.5 beyond the near plane,
  // so that the resulting point is in front of the camera and not cut off by it.
  return cam->screenToWorldPoint(glm::vec3(p.x, p.y, cam->nearClipPlane + 1.5f));
}

void GameHuds::setConditions() {
  if (const DataBase* db = levelData()) {
    // The goals are read once and given to all three panels, so the HUD, intro and pause views
    // show the same slots.
    const GoalSlots slots = db->mapWinConditions();
    for (const Ref<HintsManager>* panel : {&mainContionManager, &initialContionManager, &introContionManager})
      if (HintsManager* p = panel->get()) p->showGoals(slots);
  }
  // The rig's part runs even when there is no database.
  if (CameraControll* r = rig()) r->mapLooseConditions();
}

void GameHuds::windowConditionEnter() {
  engine::GameObject* w = initialWindowConditions.get();
  if (!w) return;
  w->transform().setLocalScale(glm::vec3(0.f));
  w->transform().setLocalPosition(glm::vec3(0.f));
  // The window stays at scale 0 for 0.5 seconds and then grows for 0.58, so it is fully open after
  // 1.08 seconds. OutBack carries it a little past full size before it settles.
  engine::tweens().doScale(w->transform(), 1.f, 0.58f).setEase(engine::Ease::OutBack).setDelay(0.5f);
}

void GameHuds::windowConditionOut() {
  engine::GameObject* w = initialWindowConditions.get();
  if (!w) return;
  // The callback runs 0.4 seconds later, when the window may already be gone, so it holds a
  // reference it can test and no raw pointer.
  engine::Ref<engine::GameObject> ref(w);
  engine::tweens().doScale(w->transform(), 0.f, 0.4f).setEase(engine::Ease::InBack).onComplete([ref] {
    if (engine::GameObject* g = ref.get()) {
      g->transform().setLocalPosition(kParkedPosition);
      g->transform().setLocalScale(glm::vec3(1.f));
    }
  });
}

void GameHuds::disableBackWindow() { setShown(alphaBackground, false); }

void GameHuds::disableMovesLabel() {
  setShown(timeText, false);
  setShown(infinite, true);
  const GameControl* gc = controller();
  // start writes the plain caption into the same objectivesLabel, so the endless text only stays
  // if this method runs after it.
  if (gc && gc->arcadeMode > 0) {
    setShown(rewardHintHud, true);
    setShown(rewardHintWindow, true);
    setText(objectivesLabel, inGameText("endlessObjective"));
    setText(rewardHintHudTitle, inGameText("c_Coins"));
  }
}

// =============================== moves punch, health flash ===============================

void GameHuds::hitMoves() {
  // The flag is true when a punch may begin. Hits that arrive during the 0.5 seconds of a running
  // punch are dropped, not queued.
  if (!hitCoolDown) return;
  engine::Text* t = timeText.get();
  // The label is tested before the flag is cleared. The other way round, a missing label would
  // leave the flag false for good, because only the tween's end sets it again.
  if (!t) return;
  hitCoolDown = false;
  engine::Ref<GameHuds> self(this);
  engine::tweens().doPunchScale(t->transform(), glm::vec3(0.1f), 0.5f, 8, 1.f).onComplete([self] {
    if (GameHuds* h = self.get()) h->hitCoolDown = true;
  });
}

void GameHuds::healthDrainSparks() {
  // Drops further hits until the routine clears the flag, so that two flashes never drive the same
  // image's alpha at once.
  if (healthDrainSpark) return;
  healthDrainSpark = true;
  startCoroutine(healthDrainRoutine());
}

engine::Routine GameHuds::healthDrainRoutine() {
  // The alpha reaches the image through its colour sprite, the value tween's update receiver.
  const auto flash = [this](float from, float to, engine::ITween::EaseType ease, float wait) {
    // Without the image both tweens are skipped, but the routine still waits and then clears the
    // flag.
    engine::Image* img = healthDrain.get();
    if (!img) return;
    engine::ITween::Args a;
    a.from = from;
    a.to = to;
    a.time = 0.2f;
    a.delay = wait;
    a.easeType = ease;
    a.onUpdateName = "tweenOnUpdateCallBack";
    a.onUpdateTarget = &img->gameObject();
    engine::ITween::valueTo(gameObject(), a);
  };
  // Both tweens are started at once and the second one's delay puts them in a row: the alpha rises
  // from 0 to 0.2 seconds and falls from 0.2 to 0.4. The flag is cleared at 1.2, which leaves 0.8
  // seconds of rest before another flash can start.
  flash(0.f, 1.f, engine::ITween::EaseType::easeOutCubic, 0.f);
  flash(1.f, 0.f, engine::ITween::EaseType::easeInCubic, 0.2f);
  co_await engine::waitSeconds(1.2f);
  healthDrainSpark = false;
}

// =============================== coin bar, debug ===============================

void GameHuds::ShowGlobalCoinBar() {
  if (engine::GameObject* bar = globalCoinsBar.get()) engine::tweens().doScale(bar->transform(), 1.f, 0.25f);
  // Reads the stored coins again before the label is written, so that the bar does not show an
  // older copy.
  refreshCoins();
  if (const GameControl* gc = controller()) setText(actualCoinsLabel, std::to_string(gc->actualCoins));
}

void GameHuds::HideGlobalCoinBar() {
  if (engine::GameObject* bar = globalCoinsBar.get()) engine::tweens().doScale(bar->transform(), 0.f, 0.25f);
}

void GameHuds::playSoundCoins() {
  if (SoundControl* s = sound()) s->playBuyItem();
}

void GameHuds::onZoom() {
  if (CameraControll* r = rig()) r->onZoom();
}

void GameHuds::onTMP() {
  if (FadeScreen* fade = FadeScreen::Instance())
    fade->FadeIntoScene("IntroGame");
  else
    engine::log().warn("no fade overlay: the debug scene change is not made");
}

void GameHuds::onPrintMatrix() {
  if (const TowerControll* t = tower()) t->printMatrix();
}
