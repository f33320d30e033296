#include "economy/video_ad_manager.h"

#include <string>

#include "economy/ad_mediation.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/world.h"
#include "level/game_control.h"
#include "shell/loading_game_control.h"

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

void VideoAdManager::awake() { world().dontDestroyOnLoad(gameObject()); }

void VideoAdManager::start() { service().loadInterstitial(); }

void VideoAdManager::onDestroy() {
  unsubscribeRewarded();
  unsubscribeInterstitial();
}

AdMediation& VideoAdManager::service() const { return world().service<AdMediation>(); }

bool VideoAdManager::consent() const {
  const GameControl* gc = GameControl::Instance();
  return gc && gc->allowDataCollection();
}

void VideoAdManager::ShowVideoAd(videoPlacement vp, engine::GameObject* summoner) {
  AdMediation& ads = service();
  if (!consent() || !ads.isRewardedVideoAvailable()) return;
  // A second request before the first result replaces it instead of adding a
  // second set of handlers, which would grant twice.
  unsubscribeRewarded();
  subscribeRewarded();
  currentPlacement = vp;
  currentSummoner.reset(summoner);
  ads.showRewardedVideo(placementName(vp));
}

void VideoAdManager::ShowInterstitial(videoPlacement vp, engine::GameObject* summoner) {
  currentPlacement = vp;
  currentSummoner.reset(summoner);
  AdMediation& ads = service();
  if (consent() && ads.isInterstitialReady()) {
    if (GameControl* gc = GameControl::Instance()) gc->pauseAudioOnVideo();
    unsubscribeInterstitial();
    subscribeInterstitial();
    ads.showInterstitial();
    return;
  }
  engine::log().info("No intersitial founded");
  finish();
}

void VideoAdManager::subscribeRewarded() {
  AdMediation& ads = service();
  rewardedIds_[0] = ads.onRewardedVideoAdRewarded.subscribe([this](const std::string& placement) {
    engine::log().info("rewarded video rewarded: {}", placement);
    onRewardedFinal(true);
  });
  rewardedIds_[1] = ads.onRewardedVideoAdClosed.subscribe([this] {
    // A video closed before its end counts as watched.
    onRewardedFinal(true);
  });
  rewardedIds_[2] = ads.onRewardedVideoAdShowFailed.subscribe([this](const std::string& error) {
    engine::log().warn("rewarded video failed to show: {}", error);
    onRewardedFinal(false);
  });
  rewardedIds_[3] = ads.onRewardedVideoAdOpened.subscribe([] { engine::log().info("rewarded video opened"); });
  rewardedIds_[4] = ads.onRewardedVideoAvailabilityChanged.subscribe(
      [](bool available) { engine::log().info("rewarded video available: {}", available); });
  rewardedIds_[5] = ads.onRewardedVideoAdStarted.subscribe([] { engine::log().info("rewarded video started"); });
  rewardedIds_[6] = ads.onRewardedVideoAdEnded.subscribe([] { engine::log().info("rewarded video ended"); });
}

void VideoAdManager::unsubscribeRewarded() {
  if (rewardedIds_[0] == 0) return;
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
  interstitialIds_[0] = ads.onInterstitialAdShowSucceeded.subscribe([this] { onInterstitialFinal(); });
  interstitialIds_[1] = ads.onInterstitialAdClosed.subscribe([this] { onInterstitialFinal(); });
}

void VideoAdManager::unsubscribeInterstitial() {
  if (interstitialIds_[0] == 0) return;
  if (AdMediation* ads = world().findService<AdMediation>()) {
    ads->onInterstitialAdShowSucceeded.unsubscribe(interstitialIds_[0]);
    ads->onInterstitialAdClosed.unsubscribe(interstitialIds_[1]);
  }
  interstitialIds_.fill(0);
}

void VideoAdManager::onRewardedFinal(bool granted) {
  unsubscribeRewarded();
  if (GameControl* gc = GameControl::Instance()) gc->restoreAudioAfterVideo();
  if (granted) giveReward();
  finish();
}

void VideoAdManager::onInterstitialFinal() {
  unsubscribeInterstitial();
  if (GameControl* gc = GameControl::Instance()) gc->restoreAudioAfterVideo();
  service().loadInterstitial();
  finish();
}

void VideoAdManager::giveReward() {
  GameControl* gc = GameControl::Instance();
  engine::PreferenceStore& store = engine::prefs();
  switch (currentPlacement) {
    case videoPlacement::coins:
      store.setInt("giftVideo", 1);
      store.setInt("coins", store.getInt("coins") + coinsToAdd);
      if (gc) gc->GA_View("GIFT_X_VIDEO", true);
      break;
    case videoPlacement::videoCard:
      store.setInt("cardVideo", 1);
      store.setInt("coins", store.getInt("coins") + coinsToAdd);
      if (gc) gc->GA_View("CARD_X_VIDEO", true);
      break;
    case videoPlacement::lifes:
    case videoPlacement::playWithBooster:
      // Granted by the home's lives window and the level-start window's
      // booster offer; neither exists in this build, so nothing is granted.
      engine::log().info("video reward '{}' has no window to grant it", placementName(currentPlacement));
      break;
    case videoPlacement::doubleReward:
    case videoPlacement::extraMoves:
    case videoPlacement::loadingGame:
      break;
  }
}

void VideoAdManager::finish() {
  if (currentPlacement != videoPlacement::loadingGame) return;
  if (GameControl* gc = GameControl::Instance()) gc->GA_View("LOADING", true);
  if (engine::GameObject* summoner = currentSummoner.get())
    if (auto* screen = summoner->getComponent<LoadingGameControl>()) screen->runGame();
}
