#pragma once
// VideoAdManager: the one advert wrapper of the run, created by the game
// controller with consent and kept across scene loads. It shows a rewarded
// video for a placement and grants the placement's reward once, and shows
// interstitials with the game muted. Every request yields one result: the
// first final event of the advert service ends the request.
#include <array>
#include <cstdint>
#include <string_view>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/routine.h"

class AdMediation;

class VideoAdManager : public engine::Component {
 public:
  /// The value's name is the placement name handed to the advert service.
  enum class videoPlacement : std::int32_t {
    lifes = 0,
    doubleReward = 1,
    extraMoves = 2,
    playWithBooster = 3,
    coins = 4,
    videoCard = 5,
    loadingGame = 6,
  };
  static std::string_view placementName(videoPlacement vp);

  videoPlacement currentPlacement = videoPlacement::lifes;  ///< of the pending request
  engine::Ref<engine::GameObject> currentSummoner;          ///< the object that asked; may be none
  int coinsToAdd = 100;

  void awake() override;  ///< kept across scene loads
  void start() override;  ///< asks the service for an interstitial
  void onDestroy() override;

  /// Seconds a closed video's request waits for a "rewarded" told after
  /// "closed" (networks differ in their order); none then earns nothing.
  static constexpr float kLateRewardSeconds = 2.f;

  /// With consent and a video available: plays one for the placement and grants
  /// its reward once when it is rewarded, before it closes or within
  /// `kLateRewardSeconds` after (a video closed unrewarded earns nothing);
  /// either way the placement's finishing step follows. Otherwise the request
  /// fails at once (finishing step, no reward) and this returns false.
  bool ShowVideoAd(videoPlacement vp, engine::GameObject* summoner);
  /// With consent and an interstitial ready: shows it muted; the request ends
  /// when it is closed. Otherwise it ends at once.
  void ShowInterstitial(videoPlacement vp, engine::GameObject* summoner);

  bool rewardedRequestPending() const { return rewardedIds_[0] != 0; }
  bool interstitialRequestPending() const { return interstitialIds_[0] != 0; }

 private:
  AdMediation& service() const;
  bool consent() const;
  void subscribeRewarded();
  void unsubscribeRewarded();
  void subscribeInterstitial();
  void unsubscribeInterstitial();
  void onRewardedFinal(bool granted);
  engine::Routine waitForLateReward();
  void onInterstitialFinal();
  void giveReward();
  void finish();

  std::array<int, 7> rewardedIds_{};
  engine::RoutineHandle lateReward_;
  std::array<int, 2> interstitialIds_{};
};
