/*
 * Shows rewarded videos and interstitials through AdMediation and hands out what the player
 * earned. A request stores its placement and summoner, subscribes to the service and shows the
 * advert; the result leads to giveReward() when earned and then to finish(), which lets the
 * waiting screen go on. A request that cannot be shown also reaches finish(), so callers are not
 * left waiting. Both kinds of advert share the stored placement and summoner, so these describe
 * the latest request.
 */
#include "economy/video_ad_manager.h"

#include <string>

#include "economy/ad_mediation.h"
#include "economy/amounts.h"
#include "economy/buy_lives_view.h"
#include "economy/continue_with_booster_by_video.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/world.h"
#include "level/game_control.h"
#include "shell/loading_game_control.h"
#include "shell/ui_controller.h"

// These exact strings are passed to the ad service as placement names, so their spelling matters.
// The last return covers a value outside the enum.
std::string_view VideoAdManager::placementName(videoPlacement vp) {
  switch (vp) {
    case videoPlacement::lifes: return "lifes";
    case videoPlacement::doubleReward: return "doubleReward";
    case videoPlacement::extraMoves: return "extraMoves";
    case videoPlacement::playWithBooster: return "playWithBooster";
    case videoPlacement::coins: return "coins";
    case videoPlacement::videoCard: return "videoCard";
    case videoPlacement::loadingGame: return "loadingGame";
  }
  return "lifes";
}

// Kept across scene loads, so the summoner may vanish before the result; it is held as a reference
// and checked on use.
void VideoAdManager::awake() { world().dontDestroyOnLoad(gameObject()); }

// Requests an interstitial ahead of time, since ShowInterstitial shows one only when it is already
// loaded.
void VideoAdManager::start() { service().loadInterstitial(); }

// The handlers capture this object, so they must be gone from the service before it is.
void VideoAdManager::onDestroy() {
  unsubscribeRewarded();
  unsubscribeInterstitial();
}

AdMediation& VideoAdManager::service() const { return world().service<AdMediation>(); }

// Without a game controller there is no answer to read, and that counts as no consent.
bool VideoAdManager::consent() const {
  const GameControl* gc = GameControl::Instance();
  return gc && gc->allowDataCollection();
}

bool VideoAdManager::ShowVideoAd(videoPlacement vp, engine::GameObject* summoner) {
  AdMediation& ads = service();
  // A second request before the first result replaces it instead of adding a
  // second set of handlers, which would grant twice.
  unsubscribeRewarded();
  // Set before the availability check, because the failure path also ends in finish(), which reads
  // both. A refused playWithBooster request, for example, gives no booster but still repeats the
  // level.
  currentPlacement = vp;
  currentSummoner.reset(summoner);
  if (!consent() || !ads.isRewardedVideoAvailable()) {
    // Reported as a failure at once, so a caller waiting on the result goes on.
    engine::log().info("rewarded video '{}' cannot be shown ({})", placementName(vp),
                       consent() ? "none available" : "no consent");
    onRewardedFinal(false);
    return false;
  }
  // Subscribed before the video is shown, so a result that comes at once is still heard.
  subscribeRewarded();
  ads.showRewardedVideo(placementName(vp));
  return true;
}

void VideoAdManager::ShowInterstitial(videoPlacement vp, engine::GameObject* summoner) {
  currentPlacement = vp;
  currentSummoner.reset(summoner);
  AdMediation& ads = service();
  if (consent() && ads.isInterstitialReady()) {
    // Paused only when an advert really appears; onInterstitialFinal restores the audio.
    if (GameControl* gc = GameControl::Instance()) gc->pauseAudioOnVideo();
    unsubscribeInterstitial();
    subscribeInterstitial();
    ads.showInterstitial();
    return;
  }
  engine::log().info("No intersitial founded");
  // Nothing to show, so the caller goes on at once: a loading screen starts the game without an
  // advert.
  finish();
}

void VideoAdManager::subscribeRewarded() {
  AdMediation& ads = service();
  // The only event that grants anything; the others end the request unpaid or just write to the
  // log.
  rewardedIds_[0] = ads.onRewardedVideoAdRewarded.subscribe([this](const std::string& placement) {
    engine::log().info("rewarded video rewarded: {}", placement);
    onRewardedFinal(true);
  });
  rewardedIds_[1] = ads.onRewardedVideoAdClosed.subscribe([this] {
    // Only "rewarded" pays, and some networks tell it after "closed": the
    // video is off screen, the request waits a moment more for it.
    if (GameControl* gc = GameControl::Instance()) gc->restoreAudioAfterVideo();
    // A repeated "closed" does not start a second wait.
    if (lateReward_) return;
    lateReward_ = startCoroutine(waitForLateReward());
    if (!lateReward_) onRewardedFinal(false);  // no routine can wait here
  });
  rewardedIds_[2] = ads.onRewardedVideoAdShowFailed.subscribe([this](const std::string& error) {
    engine::log().warn("rewarded video failed to show: {}", error);
    onRewardedFinal(false);
  });
  // From here on the handlers only log and do not affect the request.
  rewardedIds_[3] = ads.onRewardedVideoAdOpened.subscribe([] { engine::log().info("rewarded video opened"); });
  rewardedIds_[4] = ads.onRewardedVideoAvailabilityChanged.subscribe(
      [](bool available) { engine::log().info("rewarded video available: {}", available); });
  rewardedIds_[5] = ads.onRewardedVideoAdStarted.subscribe([] { engine::log().info("rewarded video started"); });
  rewardedIds_[6] = ads.onRewardedVideoAdEnded.subscribe([] { engine::log().info("rewarded video ended"); });
}

engine::Routine VideoAdManager::waitForLateReward() {
  // Measured in real time, so a game paused through its time scale does not hold the wait up.
  co_await engine::waitSecondsRealtime(kLateRewardSeconds);
  // Cleared before the request ends, because unsubscribeRewarded would otherwise stop the very
  // routine that is calling it.
  lateReward_ = {};
  engine::log().info("rewarded video closed without its reward");
  onRewardedFinal(false);
}

void VideoAdManager::unsubscribeRewarded() {
  // Comes before the early return, so a pending wait is stopped whether or not handlers are
  // registered; otherwise it could end a newer request as failed.
  if (lateReward_) stopCoroutine(lateReward_);
  // An id of 0 marks "not subscribed", which makes repeated calls harmless. The seven ids are set
  // and cleared together, so testing the first is enough.
  if (rewardedIds_[0] == 0) return;
  // findService may return null, for instance while the world is being taken down; then only the
  // ids are cleared.
  AdMediation* ads = world().findService<AdMediation>();
  if (ads) {
    ads->onRewardedVideoAdRewarded.unsubscribe(rewardedIds_[0]);
    ads->onRewardedVideoAdClosed.unsubscribe(rewardedIds_[1]);
    ads->onRewardedVideoAdShowFailed.unsubscribe(rewardedIds_[2]);
    ads->onRewardedVideoAdOpened.unsubscribe(rewardedIds_[3]);
    ads->onRewardedVideoAvailabilityChanged.unsubscribe(rewardedIds_[4]);
    ads->onRewardedVideoAdStarted.unsubscribe(rewardedIds_[5]);
    ads->onRewardedVideoAdEnded.unsubscribe(rewardedIds_[6]);
  }
  rewardedIds_.fill(0);
}

void VideoAdManager::subscribeInterstitial() {
  AdMediation& ads = service();
  // The advert is on screen; the request ends when it is closed, so the scene
  // behind it does not start under it.
  interstitialIds_[0] = ads.onInterstitialAdShowSucceeded.subscribe([] { engine::log().info("interstitial shown"); });
  interstitialIds_[1] = ads.onInterstitialAdClosed.subscribe([this] { onInterstitialFinal(); });
}

// Follows the same rule as the rewarded handlers: the first id stands for both.
void VideoAdManager::unsubscribeInterstitial() {
  if (interstitialIds_[0] == 0) return;
  if (AdMediation* ads = world().findService<AdMediation>()) {
    ads->onInterstitialAdShowSucceeded.unsubscribe(interstitialIds_[0]);
    ads->onInterstitialAdClosed.unsubscribe(interstitialIds_[1]);
  }
  interstitialIds_.fill(0);
}

void VideoAdManager::onRewardedFinal(bool granted) {
  // Done first, so a later event of the same video cannot end the request or pay a second time.
  // After "rewarded" this also means "closed" is no longer heard, which is why the audio is
  // restored here too.
  unsubscribeRewarded();
  if (GameControl* gc = GameControl::Instance()) gc->restoreAudioAfterVideo();
  // The reward comes before finish(), because finish() may repeat the level and the booster must
  // be granted by then.
  if (granted) giveReward();
  finish();
}

void VideoAdManager::onInterstitialFinal() {
  unsubscribeInterstitial();
  if (GameControl* gc = GameControl::Instance()) gc->restoreAudioAfterVideo();
  // The interstitial just shown is used up, so the next one is requested before the caller goes
  // on.
  service().loadInterstitial();
  finish();
}

// Grants by the stored placement. Rewards that belong to a window or to the summoner are given
// only if that object still exists, and the analytics view is sent only along with the grant.
void VideoAdManager::giveReward() {
  GameControl* gc = GameControl::Instance();
  engine::PreferenceStore& store = engine::prefs();
  switch (currentPlacement) {
    case videoPlacement::coins:
    case videoPlacement::videoCard: {
      // Both placements add the same coinsToAdd; they differ only in the flag they set and the
      // view they report.
      const bool gift = currentPlacement == videoPlacement::coins;
      {
        // The flag and the coins are written in one batch, so the video is not marked as used
        // without its coins. The reward window opens after that, and the coins count even when
        // there is no window.
        engine::PreferenceStore::Batch batch = store.beginBatch();
        store.setInt(gift ? "giftVideo" : "cardVideo", 1);
        store.setInt("coins", economy::addSaturated(store.getInt("coins"), coinsToAdd));
        batch.commit();
      }
      UIController* ui = gc && gc->uiController ? gc->uiController->getComponent<UIController>() : nullptr;
      if (ui) ui->OpenVideoReward();
      if (gc) gc->GA_View(gift ? "GIFT_X_VIDEO" : "CARD_X_VIDEO", true);
      break;
    }
    case videoPlacement::lifes: {
      // At home the lives window grants the life; in a level nothing.
      UIController* ui = gc && gc->uiController ? gc->uiController->getComponent<UIController>() : nullptr;
      engine::GameObject* window = ui ? ui->buyLives.get() : nullptr;
      BuyLivesView* lives = window ? window->getComponent<BuyLivesView>() : nullptr;
      if (lives) {
        lives->GiveFreeLive();
        if (gc) gc->GA_View("LIFE_X_VIDEO", true);
      }
      break;
    }
    case videoPlacement::playWithBooster: {
      engine::GameObject* summoner = currentSummoner.get();
      // The offer on the summoner knows which booster it promised; if the summoner is gone,
      // nothing is granted.
      if (auto* offer = summoner ? summoner->getComponent<ContinueWithBoosterByVideo>() : nullptr) {
        offer->giveReward();
        if (gc) gc->GA_View("BOOSTER_X_VIDEO", true);
      }
      break;
    }
    // These placements grant nothing here.
    case videoPlacement::doubleReward:
    case videoPlacement::extraMoves:
    case videoPlacement::loadingGame:
      break;
  }
}

// Runs after success and failure alike, so it must not depend on a reward. Only the loading screen
// and the booster offer wait for it; for other placements it does nothing.
void VideoAdManager::finish() {
  engine::GameObject* summoner = currentSummoner.get();
  switch (currentPlacement) {
    case videoPlacement::loadingGame:
      if (GameControl* gc = GameControl::Instance()) gc->GA_View("LOADING", true);
      if (summoner)
        if (auto* screen = summoner->getComponent<LoadingGameControl>()) screen->runGame();
      break;
    case videoPlacement::playWithBooster:
      if (summoner)
        if (auto* offer = summoner->getComponent<ContinueWithBoosterByVideo>()) offer->repeatLevel();
      break;
    default: break;
  }
}
