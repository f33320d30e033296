/*
 * Shows the life count with a running countdown and offers a refill for coins or a free life for a
 * video. LivesSystem owns the count; the window reads it through showLives and never keeps its own
 * tally. UpdateLivesInformation restarts the countdown after each change, and refreshHeader
 * carries the change to the home header. A refill, a free life and the back key all end in
 * CloseView, whose flag blocks further actions until the next onEnable. GetLife is a separate,
 * timed heart animation.
 */
#include "economy/buy_lives_view.h"

#include <optional>
#include <string>

#include "economy/ad_mediation.h"
#include "economy/lives_system.h"
#include "economy/video_ad_manager.h"
#include "engine/animator.h"
#include "engine/ease.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "hud/pickups.h"
#include "level/game_control.h"
#include "level/level_data.h"
#include "shell/back_key.h"
#include "shell/default_window_manager.h"
#include "shell/home_sounds.h"
#include "shell/online.h"
#include "shell/ui_controller.h"
#include "shell/window_animation.h"

namespace {

void setText(const engine::Ref<engine::Text>& t, const std::string& s) {
  if (engine::Text* w = t.get()) w->text = s;
}

void showText(const engine::Ref<engine::Text>& t, bool on) {
  if (engine::Text* w = t.get()) w->gameObject().setActive(on);
}

UIController* viewController() {
  const GameControl* gc = GameControl::Instance();
  engine::GameObject* g = gc ? gc->uiController.get() : nullptr;
  return g ? g->getComponent<UIController>() : nullptr;
}

DefaultWindowManager* header() {
  UIController* ui = viewController();
  engine::GameObject* g = ui ? ui->defaultWindow.get() : nullptr;
  return g ? g->getComponent<DefaultWindowManager>() : nullptr;
}

}  // namespace

void GetLife::awake() {
  if (engine::GameObject* h = heart.get()) h->setActive(false);
  // References that were already assigned are kept; only empty ones are looked up on this object.
  if (!pickupheart) pickupheart.reset(gameObject().getComponent<PickupHeartAnimation>());
  if (!animator) animator.reset(gameObject().getComponent<engine::Animator>());
}

void GetLife::onEnable() { startCoroutine(appear()); }

// The heart and its animator come on 0.2 s after enabling, and the pickup animation is told to put
// it away 0.5 s later, at 0.7 s.
engine::Routine GetLife::appear() {
  co_await engine::waitSeconds(0.2f);
  if (engine::GameObject* h = heart.get()) h->setActive(true);
  if (engine::Animator* a = animator.get()) a->setEnabled(true);
  co_await engine::waitSeconds(0.5f);
  if (PickupHeartAnimation* p = pickupheart.get()) p->PutAway();
}

void BuyLivesView::onEnable() {
  world().service<BackKey>();
  // The window object is reused, so the marks of the last opening must be cleared or closing and
  // the video button would stay blocked.
  closing_ = false;
  videoAsked_ = false;
  UpdateUIInformation();
  UpdateTextView();
  OpenView();
  UpdateVideoAdsButtonStatus();
  UpdateLivesInformation();
  buyLivesButtonHasBeenPressed = false;
  if (UIController* ui = viewController())
    if (HomeCharacters* c = ui->characters()) c->EnableOrDisableCharacters(false);
}

void BuyLivesView::onDisable() {
  // OpenView grows the button to 1 without setting a start size, so it is shrunk to nothing here
  // for the next opening.
  if (engine::GameObject* b = closeButton.get()) b->transform().setLocalScale(glm::vec3(0.f));
  if (UIController* ui = viewController())
    if (HomeCharacters* c = ui->characters()) c->EnableOrDisableCharacters(true);
}

void BuyLivesView::update() {
  // The closing mark is tested first, so a press made while the window is already closing is not
  // taken from the service.
  if (!closing_ && world().service<BackKey>().takePress()) CloseView();
}

void BuyLivesView::onApplicationPause(bool paused) {
  // On return to the game the countdown may be out of date, so it starts again from the lives
  // system's own figure.
  if (!paused) UpdateLivesInformation();
}

void BuyLivesView::UpdateUIInformation() {
  const bool full = LivesSystem::GetTotalLives() >= LivesSystem::maximumLives;
  showText(AdiotionalInformation, !full);
  showText(txtRemainingTime, !full);
  if (full) setText(liveInformation, GameControl::inGameTextOrKey("FullLives"));
  else setText(liveInformation, GameControl::inGameTextOrKey("Proxima vida"));
  if (engine::Button* b = BuyLivesButton.get()) b->interactable = !full;
  if (engine::Button* b = videoButton.get()) b->interactable = !full;
}

void BuyLivesView::UpdateTextView() {
  setText(Title, GameControl::inGameTextOrKey("More lives"));
  setText(BuyButton, GameControl::inGameTextOrKey("Fill"));
  setText(AdiotionalInformation, GameControl::inGameTextOrKey("InfoMoreLives"));
  setText(videoButtonText, GameControl::inGameTextOrKey("seeVideo"));
}

// The offer needs all of these: permission for data collection, an advert manager, internet and an
// available video. The service is looked up only after the first two hold, and may itself be
// missing.
void BuyLivesView::UpdateVideoAdsButtonStatus() {
  const GameControl* gc = GameControl::Instance();
  bool offered = gc && gc->allowDataCollection() && gc->_AdManagerInstance;
  if (offered) {
    AdMediation* ads = world().findService<AdMediation>();
    offered = shell::internetAvailable() && ads && ads->isRewardedVideoAvailable();
  }
  if (engine::GameObject* g = contentFreeLives.get()) g->setActive(offered);
  if (engine::Button* b = videoButton.get()) b->gameObject().setActive(offered);
}

// Refreshes the count and returns the seconds to count down, or 0 when there is nothing to wait
// for. During infinite lives the figure is the time they have left, so the same timer serves both
// cases.
int BuyLivesView::showLives() {
  if (LivesSystem::IsInfiniteLivesAvailable()) {
    showText(txtTotalLives, false);
    if (engine::Image* i = infinityIcon.get()) i->gameObject().setActive(true);
    return LivesSystem::GetRemainingTimeForInfiniteLives();
  }
  showText(txtTotalLives, true);
  if (engine::Image* i = infinityIcon.get()) i->gameObject().setActive(false);
  const int lives = LivesSystem::GetTotalLives();
  setText(txtTotalLives, std::to_string(lives));
  if (lives >= LivesSystem::maximumLives) {
    setText(txtRemainingTime, "");
    // The lives may have filled up while the window was open; this shuts the two buttons and
    // changes the caption to match.
    UpdateUIInformation();
    return 0;
  }
  return LivesSystem::remainingSecondsForAnotherLife;
}

void BuyLivesView::UpdateLivesInformation() {
  // The old timer is stopped first, otherwise two of them would write the same text and lower the
  // same counter.
  stopCoroutine(heartTimerCoroutine);
  if (const int seconds = showLives(); seconds > 0) heartTimerCoroutine = startCoroutine(heartTimer(seconds));
}

engine::Routine BuyLivesView::heartTimer(int seconds) {
  countSeconds = seconds;
  stopLifeTimer = false;
  while (!stopLifeTimer) {
    // The second is taken off before the text is set, so a start of 90 first shows 89.
    --countSeconds;
    setText(txtRemainingTime, DefaultWindowManager::countdownText(countSeconds));
    // At zero it waits a frame and asks again. A positive answer, such as the wait for the next
    // life, becomes the new count; 0 ends the timer.
    if (countSeconds <= 0) {
      // The lives system counts the life; the window only shows its answer.
      co_await engine::nextFrame();
      countSeconds = showLives();
      if (countSeconds <= 0) co_return;
    }
    co_await engine::waitSeconds(1.f);
  }
}

void BuyLivesView::refreshHeader(bool coins) {
  if (DefaultWindowManager* h = header()) {
    // The coin text is refreshed only after a paid refill; a free life leaves the coins alone.
    if (coins) h->updateCoinsAfterUpdateValue();
    h->UpdateLivesInformation();
  }
}

void BuyLivesView::buyLives() {
  if (buyLivesButtonHasBeenPressed || closing_) return;
  engine::PreferenceStore& p = engine::prefs();
  // Checked again as it pays: the count is the lives system's, now.
  const int lives = LivesSystem::GetTotalLives();
  if (lives >= LivesSystem::maximumLives || LivesSystem::IsInfiniteLivesAvailable()) return;
  const int coins = p.getInt("coins");
  if (coins < refillPrice) return;
  // Set before paying and kept until the window is enabled again, so a second press during the 1.2
  // s before closing cannot pay twice.
  buyLivesButtonHasBeenPressed = true;
  {
    // The coins taken and the lives given go into one batch, so they are committed together.
    auto batch = p.beginBatch();
    p.setInt("coins", coins - refillPrice);
    // Only the shortfall is added: with a maximum of 5 and 2 lives left, that would be 3. The
    // price is the same however many are missing.
    LivesSystem::AddLives(LivesSystem::maximumLives - lives);
    if (!batch.commit()) engine::log().warn("lives refill: the purchase could not be stored");
  }
  UpdateLivesInformation();
  refreshHeader(true);
  if (GameControl* gc = GameControl::Instance()) gc->GA_lifesPurchase(false);
  stopCoroutine(buyLivesCoroutine);
  buyLivesCoroutine = startCoroutine(refillRoutine());
}

engine::Routine BuyLivesView::refillRoutine() {
  // The refilled count stays in view for 1.2 s before the window closes.
  co_await engine::waitSeconds(1.2f);
  UpdateUIInformation();
  CloseView();
}

void BuyLivesView::WatchVideo() {
  if (videoAsked_ || closing_) return;
  const GameControl* gc = GameControl::Instance();
  VideoAdManager* ads = gc ? gc->_AdManagerInstance.get() : nullptr;
  if (!ads) return;
  // Marked before the request, so a second press cannot ask for another video. If the request is
  // refused the mark is taken back and the offer is worked out again; otherwise it stays until the
  // next opening.
  videoAsked_ = true;
  if (engine::Button* b = videoButton.get()) b->interactable = false;
  if (!ads->ShowVideoAd(VideoAdManager::videoPlacement::lifes, nullptr)) {
    videoAsked_ = false;
    UpdateVideoAdsButtonStatus();
  }
}

void BuyLivesView::GiveFreeLive() {
  LivesSystem::AddLives(1);
  UpdateLivesInformation();
  refreshHeader(false);
  // True reports a free life, where buyLives passes false for a paid refill.
  if (GameControl* gc = GameControl::Instance()) gc->GA_lifesPurchase(true);
  CloseView();
}

void BuyLivesView::OpenView() {
  engine::Tweens& tw = engine::tweens();
  if (engine::Image* p = panel.get()) tw.doFade(*p, 0.55f, 0.25f);
  shell::homeSounds(world()).openWindowSound();
  if (engine::GameObject* body = window.get()) {
    // The body starts from nothing because the window may still have its size from an earlier
    // opening when the swell begins.
    body->transform().setLocalScale(glm::vec3(0.f));
    swellInWindow(body);
  }
  if (engine::GameObject* b = closeButton.get()) {
    engine::Ref<engine::GameObject> ref(b);
    // The close button appears half a second after the window starts to open, then gives a small
    // punch.
    tw.doScale(b->transform(), 1.f, 0.1f).setDelay(0.5f).setEase(engine::Ease::OutCubic).onComplete([ref] {
      if (engine::GameObject* g = ref.get())
        engine::tweens().doPunchScale(g->transform(), glm::vec3(0.05f), 0.1f, 5, 1.f);
    });
  }
}

void BuyLivesView::CloseView() {
  // Several paths can ask to close, for instance the back key during the wait after a refill; only
  // the first one runs the sound and the animation.
  if (closing_) return;
  closing_ = true;
  engine::Tweens& tw = engine::tweens();
  if (engine::Image* p = panel.get()) tw.doFade(*p, 0.f, 0.25f);
  shell::homeSounds(world()).closeWindowSound();
  if (DefaultWindowManager* h = header()) h->RestoreCoinsBar();
  engine::Ref<BuyLivesView> self(this);
  // Handed to the pop-out animation as its last step. The view is looked up again through the
  // reference, since it may be gone by then; without a view controller it just switches itself
  // off.
  const auto closed = [self] {
    BuyLivesView* v = self.get();
    if (!v) return;
    if (UIController* ui = viewController())
      ui->closeSimpleView(&v->gameObject(), Views::livesView);
    else
      v->gameObject().setActive(false);
  };
  popOutWindow(window.get(), closed);
}
