/*
 * Drives the home screen's default view: the header bars for coins, lives and stars, the Play and
 * Task buttons, the gift button and the lives countdown. Enabling the component slides everything
 * in and refreshes the numbers, and disabling it slides everything out. Bars and buttons move by
 * tweens towards marker objects, so the layout lives in the scene and a missing marker simply
 * means no slide. Counts come from the stored preferences and LivesSystem; the last count seen is
 * kept here to tell a gain from a mere refresh. Other windows are opened through the UIController.
 */
#include "shell/default_window_manager.h"

#include <cstdio>
#include <optional>

#include "economy/lives_system.h"
#include "economy/video_ad_manager.h"
#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/transform.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "level/game_control.h"
#include "level/hint.h"
#include "level/level_data.h"
#include "shell/back_key.h"
#include "shell/home_sounds.h"
#include "shell/online.h"
#include "shell/play_game_view.h"
#include "shell/services/cloud_tools.h"
#include "shell/ui_controller.h"

namespace {

constexpr float kSlide = 0.2f;

void show(const engine::Ref<engine::GameObject>& g, bool on) {
  if (engine::GameObject* o = g.get()) o->setActive(on);
}

void setText(const engine::Ref<engine::Text>& t, const std::string& s) {
  if (engine::Text* w = t.get()) w->text = s;
}

void setInteractable(const engine::Ref<engine::Button>& b, bool on) {
  if (engine::Button* w = b.get()) w->interactable = on;
}

/// Slides a bar's local y (or x) to its marker's, then sets whether it can be used.
void slideLocal(const engine::Ref<engine::Button>& bar, const engine::Ref<engine::GameObject>& marker, bool alongX,
                bool interactableOnArrival, float delay = 0.f) {
  engine::Button* b = bar.get();
  const engine::GameObject* mo = marker.get();
  const engine::Transform* m = mo ? &mo->transform() : nullptr;
  if (!b) return;
  if (!m) {
    // With no marker there is no tween to wait for, so the final state is set at once.
    b->interactable = interactableOnArrival;
    return;
  }
  engine::Ref<engine::Button> ref(b);
  engine::Transform& t = b->gameObject().transform();
  engine::Tween& tw = alongX ? engine::tweens().doLocalMoveX(t, m->localPosition().x, kSlide)
                             : engine::tweens().doLocalMoveY(t, m->localPosition().y, kSlide);
  // The button is looked up again through the Ref when the tween ends, because it may be gone by
  // then.
  tw.setDelay(delay).onComplete([ref, interactableOnArrival] {
    if (engine::Button* w = ref.get()) w->interactable = interactableOnArrival;
  });
}

void slideObject(const engine::Ref<engine::GameObject>& g, const engine::Ref<engine::GameObject>& marker, bool alongX) {
  engine::GameObject* o = g.get();
  const engine::GameObject* mo = marker.get();
  const engine::Transform* m = mo ? &mo->transform() : nullptr;
  if (!o || !m) return;
  engine::Transform& t = o->transform();
  if (alongX)
    engine::tweens().doLocalMoveX(t, m->localPosition().x, kSlide);
  else
    engine::tweens().doLocalMoveY(t, m->localPosition().y, kSlide);
}

void slideButtonTo(const engine::Ref<engine::Button>& button, const engine::Ref<engine::GameObject>& marker) {
  engine::Button* b = button.get();
  const engine::GameObject* mo = marker.get();
  const engine::Transform* m = mo ? &mo->transform() : nullptr;
  if (b && m) engine::tweens().doLocalMove(b->gameObject().transform(), m->localPosition(), kSlide);
}

int stored(std::string_view key) { return engine::prefs().getInt(key); }

}  // namespace

// Below one hour the text is minutes and seconds, from one hour on hours and minutes: 3599 gives
// "59:59" and 5400 gives "01:30". Negative input counts as 0.
std::string DefaultWindowManager::countdownText(int seconds) {
  if (seconds < 0) seconds = 0;
  const int hours = (seconds / 3600) % 24;
  const int minutes = (seconds / 60) % 60;
  const int secs = seconds % 60;
  char out[8];
  if (hours < 1)
    std::snprintf(out, sizeof out, "%02d:%02d", minutes, secs);
  else
    std::snprintf(out, sizeof out, "%02d:%02d", hours, minutes);
  return out;
}

// Prefers the reference set on the component and otherwise searches GameControl's object; the
// result can be null, so callers check it.
UIController* DefaultWindowManager::ui() const {
  if (UIController* c = uiController.get()) return c;
  const GameControl* gc = GameControl::Instance();
  engine::GameObject* g = gc ? gc->uiController.get() : nullptr;
  return g ? g->getComponent<UIController>() : nullptr;
}

void DefaultWindowManager::start() {
  const GameControl* gc = GameControl::Instance();
  const DataBase* db = gc ? gc->dataBase.get() : nullptr;
  const auto full = db ? db->getInGameText("Full") : std::nullopt;
  // Kept for showLives, which writes this word whenever the lives are full; the English word
  // stands in when the database has no entry.
  fullLives = full ? std::string(*full) : std::string("Full");
  if (LivesSystem::GetTotalLives() >= LivesSystem::maximumLives && !LivesSystem::IsInfiniteLivesAvailable())
    setText(timerLives, fullLives);
  ShowHeader();
  ShowTask_Play();
}

void DefaultWindowManager::bindGiftCodes() {
  shell::CloudTools* cloud = shell::CloudTools::Instance();
  if (!cloud || !cloud->codeApply) return;
  engine::Ref<DefaultWindowManager> self(this);
  // The callback can outlive this view, so it holds a Ref, and it does nothing while the view is
  // inactive.
  cloud->codeApply->updateCoinsAfterUpdateValue = [self] {
    if (DefaultWindowManager* h = self.get(); h && h->gameObject().activeInHierarchy()) h->updateCoinsAfterUpdateValue();
  };
}

void DefaultWindowManager::onEnable() {
  world().service<BackKey>();
  // A gift code's coins are counted in while the header shows.
  bindGiftCodes();
  ShowHeader();
  ShowTask_Play();
  levelInformation();
  UpdatelevelText();
  UpdateLivesInformation();
  giftVideoRule();
  setText(currentStars, std::to_string(stored("starsWon")));
  setText(currentCoins, std::to_string(stored("coins")));
  // Set directly instead of through noteCount, so coins earned while the view was disabled do not
  // raise onCoinsGained.
  shownCoins_ = stored("coins");
}

void DefaultWindowManager::onDisable() {
  HideHeader();
  HideTask_Play();
}

// On return the countdown is started afresh from LivesSystem instead of going on from the count
// held before the pause.
void DefaultWindowManager::onApplicationPause(bool paused) {
  if (!paused) UpdateLivesInformation();
}

// Both checks come before takePress because taking a press uses it up: taken too early, it would
// be lost to the window it was meant for.
void DefaultWindowManager::update() {
  UIController* c = ui();
  if (!c || c->currentView != Views::defaultView) return;
  // While the exit dialog is up, the press is the dialog's.
  if (c->exitView && c->exitView->activeInHierarchy()) return;
  if (world().service<BackKey>().takePress()) c->closeSimpleView(&gameObject(), Views::defaultView);
}

// ---- slides ----

void DefaultWindowManager::ShowHeader() {
  EnableBarButtons();
  slideLocal(coinsBar, coinsEndPos, false, true);
  slideLocal(livesBar, livesEndPos, false, true);
  slideLocal(starsBar, starsEndPos, false, true);
  slideLocal(settingsButton, settingsEndPos, false, true);
  slideObject(giftButton, giftEndPosition, false);
}

void DefaultWindowManager::HideHeader() {
  DisableHeaderButtons();
  // ShowOnlyCoins may have moved the coins bar sideways to the lives bar's place, so its x is
  // brought back here while the slide below changes only its y.
  if (engine::Button* coins = coinsBar.get(); coins && coinsEndPos)
    engine::tweens().doLocalMoveX(coins->gameObject().transform(), coinsEndPos->transform().localPosition().x, 0.1f);
  slideLocal(livesBar, livesInit, false, false);
  slideLocal(starsBar, starsInit, false, false);
  slideLocal(coinsBar, coinsInit, false, false);
  slideLocal(settingsButton, settingsInit, false, false);
  slideObject(giftButton, giftinitPosition, true);
}

void DefaultWindowManager::ShowTask_Play() {
  slideButtonTo(playButton, playPosition);
  slideButtonTo(taskButton, taskPosition);
  setInteractable(playButton, true);
  setInteractable(taskButton, true);
}

void DefaultWindowManager::HideTask_Play() {
  slideButtonTo(playButton, playButtonInitPosition);
  slideButtonTo(taskButton, taskButtonInitPosition);
  slideObject(giftButton, giftinitPosition, false);
}

void DefaultWindowManager::EnableBarButtons() {
  for (auto* b : {&livesBar, &coinsBar, &starsBar, &settingsButton}) setInteractable(*b, true);
  show(addlives, true);
  show(addCoins, true);
}

void DefaultWindowManager::DisableHeaderButtons() {
  for (auto* b : {&livesBar, &coinsBar, &starsBar, &settingsButton}) setInteractable(*b, false);
  show(addlives, false);
  show(addCoins, false);
}

// Clears the header except for the coins bar, which moves to the lives bar's place and cannot be
// pressed there. The 0.1 s delay lets the lives bar start leaving first. RestoreCoinsBar is the
// way back.
void DefaultWindowManager::ShowOnlyCoins() {
  show(addCoins, false);
  slideLocal(livesBar, livesInit, false, false);
  slideLocal(starsBar, starsInit, false, false);
  slideLocal(settingsButton, settingsInit, false, false);
  slideObject(giftButton, giftinitPosition, true);
  HideTask_Play();
  slideLocal(coinsBar, livesEndPos, true, false, 0.1f);
}

void DefaultWindowManager::RestoreCoinsBar() {
  if (engine::Button* coins = coinsBar.get()) {
    engine::Ref<engine::Button> ref(coins);
    engine::Ref<engine::GameObject> plus(addCoins);
    // The coins bar becomes usable and its plus button returns only when the bar is back in place,
    // or at once if there is no marker.
    const auto arrived = [ref, plus] {
      if (engine::Button* w = ref.get()) w->interactable = true;
      if (engine::GameObject* p = plus.get()) p->setActive(true);
    };
    if (const engine::GameObject* m = coinsEndPos.get())
      engine::tweens().doLocalMoveX(coins->gameObject().transform(), m->transform().localPosition().x, kSlide).onComplete(arrived);
    else
      arrived();
  }
  slideLocal(livesBar, livesEndPos, false, true);
  slideLocal(starsBar, starsEndPos, false, true);
  slideLocal(settingsButton, settingsEndPos, false, true);
  slideObject(giftButton, giftEndPosition, true);
  ShowTask_Play();
}

// ---- lives ----

void DefaultWindowManager::stopRoutines() {
  // Ends the component's coroutines as a group, so a star or coin count still waiting stops
  // together with the lives timer.
  stopAllCoroutines();
  timer_ = {};
}

// A negative shown value means nothing has been shown yet, so the first count is silent: -1 to 5
// raises nothing, 4 to 5 raises the event, 5 to 4 only updates. The new value is stored before the
// event goes out, so a listener that refreshes the view does not report the same gain twice.
void DefaultWindowManager::noteCount(int now, int& shown, engine::Event<>& gained) {
  const bool more = shown >= 0 && now > shown;
  shown = now;
  if (more) gained.invoke();
}

// Updates the lives display and returns the seconds left to count down: the rest of the infinite
// period, 0 when lives are full, otherwise the time to the next life. UpdateLivesInformation
// starts a timer only for a positive answer.
int DefaultWindowManager::showLives() {
  noteCount(LivesSystem::GetTotalLives(), shownLives_, onLivesGained);
  if (LivesSystem::IsInfiniteLivesAvailable()) {
    if (engine::Text* t = timerLives.get()) t->gameObject().setActive(false);
    if (engine::Image* icon = infinityIcon.get()) icon->gameObject().setActive(true);
    return LivesSystem::GetRemainingTimeForInfiniteLives();
  }
  if (engine::Text* t = timerLives.get()) t->gameObject().setActive(true);
  if (engine::Image* icon = infinityIcon.get()) icon->gameObject().setActive(false);
  const int lives = LivesSystem::GetTotalLives();
  setText(currentLives, std::to_string(lives));
  if (lives >= LivesSystem::maximumLives) {
    setText(timerLives, fullLives);
    setText(livesText, "");
    return 0;
  }
  // Clears the word for full lives; the countdown itself is written to livesText by livesTimer.
  setText(timerLives, "");
  return LivesSystem::remainingSecondsForAnotherLife;
}

void DefaultWindowManager::UpdateLivesInformation() {
  stopRoutines();
  if (const int seconds = showLives(); seconds > 0) RunLivesTimer(seconds);
}

void DefaultWindowManager::RunLivesTimer(int seconds) {
  // Needed here as well, since a direct call could otherwise leave two timers counting the same
  // field.
  stopRoutines();
  timer_ = startCoroutine(livesTimer(seconds));
}

// Counts down before it writes, so a start of 60 shows "00:59" immediately. At zero it asks
// showLives again: an answer of 1800 continues with "29:59" one second later, while 0 ends the
// routine. Setting stopLifeTimer ends it at the next pass of the loop.
engine::Routine DefaultWindowManager::livesTimer(int seconds) {
  countSeconds = seconds;
  stopLifeTimer = false;
  while (!stopLifeTimer) {
    --countSeconds;
    setText(livesText, countdownText(countSeconds));
    if (countSeconds <= 0) {
      // Counted again through the lives system, which keeps the stored count
      // and the regeneration clock; a count left over goes on from its answer.
      co_await engine::nextFrame();
      countSeconds = showLives();
      if (countSeconds <= 0) {
        stopLifeTimer = true;
        co_return;
      }
    }
    co_await engine::waitSeconds(1.f);
  }
}

// ---- texts ----

void DefaultWindowManager::UpdatelevelText() {
  GameControl* gc = GameControl::Instance();
  if (!gc) return;
  // The correction is written to GameControl itself, so later readers of maxLevel get 350 too, not
  // just this label.
  if (gc->maxLevel == 351) gc->maxLevel = 350;
  setText(currentLevelGame, std::to_string(gc->maxLevel));
}

void DefaultWindowManager::levelInformation() {
  const GameControl* gc = GameControl::Instance();
  DataBase* db = gc ? gc->dataBase.get() : nullptr;
  if (db && hints) {
    // The goals are redrawn only if the level's conditions could be read; the play view below is
    // refreshed either way.
    GoalSlots slots{};
    if (db->readConditionsForLevel(gc->maxLevel, &slots)) hints->showGoals(slots);
  }
  UIController* c = ui();
  engine::GameObject* view = c ? c->playView.get() : nullptr;
  if (PlayGameView* play = view ? view->getComponent<PlayGameView>() : nullptr) play->updateInformation();
}

void DefaultWindowManager::updateStartLabel() { setText(currentStars, std::to_string(stored("starsWon"))); }

void DefaultWindowManager::updateStartAfterSell(int price) { startCoroutine(countStarsAfterSell(price)); }

// Animates the price leaving the star count, then hides the header about 0.6 s after the call. It
// counts from the stored value down by the price, for example 5 to 3 for a price of 2, so the
// preference must still hold the amount from before the sale when the first wait ends.
engine::Routine DefaultWindowManager::countStarsAfterSell(int price) {
  co_await engine::waitSeconds(0.3f);
  const int now = stored("starsWon");
  if (engine::Text* t = currentStars.get()) engine::tweens().doCounter(*t, now, now - price, 0.3f, true);
  co_await engine::waitSeconds(0.3f);
  HideHeader();
}

void DefaultWindowManager::updateTexts() {
  noteCount(stored("coins"), shownCoins_, onCoinsGained);
  // The counter starts from whatever the label reads now, so it continues smoothly from an
  // unfinished count; atoi gives 0 for text that is not a number.
  if (engine::Text* t = currentStars.get()) engine::tweens().doCounter(*t, std::atoi(t->text.c_str()), stored("starsWon"), 0.1f, true);
  if (engine::Text* t = currentCoins.get()) engine::tweens().doCounter(*t, std::atoi(t->text.c_str()), stored("coins"), 0.1f, true);
}

// The gain event goes out at once, while the visible count starts 0.3 s later and reads the stored
// coins again at that point.
void DefaultWindowManager::updateCoinsAfterUpdateValue() {
  noteCount(stored("coins"), shownCoins_, onCoinsGained);
  startCoroutine(countCoins());
}

engine::Routine DefaultWindowManager::countCoins() {
  co_await engine::waitSeconds(0.3f);
  if (engine::Text* t = currentCoins.get()) engine::tweens().doCounter(*t, std::atoi(t->text.c_str()), stored("coins"), 0.3f, true);
}

void DefaultWindowManager::UpdateNotification() {
  if (engine::GameObject* n = taskNotification.get(); n && !n->activeSelf()) n->setActive(true);
}

void DefaultWindowManager::EnableIncreaseDecreaseButtons() {
  show(increaseButton, true);
  show(decreaseButton, true);
}

// Shows the gift button when no gift is recorded in "giftVideo", a video could be available and
// enough minutes have passed since the stored session time. Returns true only if it showed the
// button; a false result leaves the button as it was.
bool DefaultWindowManager::giftVideoRule() {
  engine::GameObject* button = giftButton.get();
  if (!button) return false;
  engine::PreferenceStore& p = engine::prefs();
  if (p.getInt("giftVideo") != 0) return false;
  const GameControl* gc = GameControl::Instance();
  if (!gc) return false;
  // Being online counts only when data collection is allowed; failing that, an existing ad manager
  // is enough.
  const bool online = gc->allowDataCollection() && shell::internetAvailable();
  if (!online && !gc->_AdManagerInstance) return false;
  const engine::LocalTime now = engine::device().now();
  // Both times are minutes since midnight. Stored 1430 (23:50) and now 10 (00:10) give -1420,
  // which the correction below turns into 20.
  int waited = now.hour * 60 + now.minute - p.getInt("sesionTime");
  // A run that crossed midnight has waited into the next day, not a negative time.
  if (waited < 0) waited += 24 * 60;
  if (waited < gc->timeForWaitGif()) return false;
  button->setActive(true);
  return true;
}

// ---- buttons ----

void DefaultWindowManager::OpenPlayGameView() {
  HideTask_Play();
  if (UIController* c = ui()) c->playViewOpen();
}

void DefaultWindowManager::OpenTask() {
  DisableHeaderButtons();
  HideTask_Play();
  show(taskNotification, false);
  if (UIController* c = ui()) {
    c->activeImageBackground();
    shell::homeSounds(world()).PlayOpenTaskManager();
    c->OpenTaskView();
  }
}

void DefaultWindowManager::OpenLivesView() {
  // The window opens when the count differs from the maximum or infinite lives are running; with
  // plainly full lives the bar only shakes and the cancel sound plays.
  if (LivesSystem::GetTotalLives() != LivesSystem::maximumLives || LivesSystem::IsInfiniteLivesAvailable()) {
    ShowOnlyCoins();
    if (UIController* c = ui()) c->openBuyLives();
    return;
  }
  shell::homeSounds(world()).PlayCancelSound();
  if (engine::Button* bar = livesBar.get())
    engine::tweens().doPunchPosition(bar->gameObject().transform(), glm::vec3(30.f, 0.f, 0.f), 0.5f, 9, 1.f);
}

void DefaultWindowManager::openSettingsView() {
  // A home without its settings window keeps the default view current, so
  // Back still reaches the header.
  if (UIController* c = ui(); c && c->settingsView) c->openSettings();
}

void DefaultWindowManager::AddLives() { shell::homeSounds(world()).PlayButtonSound(); }

void DefaultWindowManager::ActiveVideo() {
  // Hidden before the video is requested, so the button cannot be pressed twice for one gift.
  show(giftButton, false);
  const GameControl* gc = GameControl::Instance();
  if (VideoAdManager* ads = gc ? gc->_AdManagerInstance.get() : nullptr)
    ads->ShowVideoAd(VideoAdManager::videoPlacement::coins, nullptr);
}

void DefaultWindowManager::addLevel() {
  if (GameControl* gc = GameControl::Instance()) gc->addLevel();
  UpdatelevelText();
}

void DefaultWindowManager::removeLevel() {
  if (GameControl* gc = GameControl::Instance()) gc->removeLevel();
  UpdatelevelText();
}

// Slides Play and Task away and then deactivates this object, which in turn runs onDisable and
// hides the header. Only Play's tween carries the deactivation, so without that button or its
// marker the object is switched off at once.
void DefaultWindowManager::CloseView() {
  EnableBarButtons();
  engine::Ref<engine::GameObject> self(&gameObject());
  engine::Button* play = playButton.get();
  engine::Button* task = taskButton.get();
  if (task && taskButtonInitPosition)
    engine::tweens().doLocalMove(task->gameObject().transform(), taskButtonInitPosition->transform().localPosition(), 0.15f).setDelay(0.1f);
  if (play && playButtonInitPosition) {
    engine::tweens()
        .doLocalMove(play->gameObject().transform(), playButtonInitPosition->transform().localPosition(), 0.15f)
        .setDelay(0.1f)
        .onComplete([self] {
          if (engine::GameObject* g = self.get()) g->setActive(false);
        });
  } else {
    gameObject().setActive(false);
  }
}
