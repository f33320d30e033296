#pragma once
// The advert mediation service as the game sees it: rewarded videos shown by
// placement name and interstitials, with their events raised on the main loop.
// No advert network is linked into this build. Where adverts come from is the
// source: off (nothing is ever available unless a test sets it; a show request
// is only recorded), house (our own full-screen panel with a countdown, which
// raises the same events a network would) or fail (every video is available
// and fails to show at once).
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/world.h"

/// Subscribers called in subscription order; one may unsubscribe (itself or
/// others) while the event is raised.
template <class... Args>
class AdEvent {
 public:
  using Handler = std::function<void(Args...)>;

  int subscribe(Handler h) {
    handlers_.push_back({nextId_, std::move(h)});
    return nextId_++;
  }
  void unsubscribe(int id) {
    for (auto& e : handlers_)
      if (e.id == id) e.id = 0;
  }
  void raise(Args... args) {
    const std::size_t n = handlers_.size();
    for (std::size_t i = 0; i < n; ++i)
      if (handlers_[i].id != 0) {
        Handler h = handlers_[i].handler;  // the list may change meanwhile
        h(args...);
      }
    std::erase_if(handlers_, [](const Entry& e) { return e.id == 0; });
  }
  std::size_t subscriberCount() const {
    std::size_t n = 0;
    for (auto& e : handlers_) n += e.id != 0;
    return n;
  }

 private:
  struct Entry {
    int id;
    Handler handler;
  };
  std::vector<Entry> handlers_;
  int nextId_ = 1;
};

enum class AdUnit { RewardedVideo, Interstitial, Banner };

enum class AdSource { Off, House, Fail };
/// "off", "house" or "fail"; none for anything else.
std::optional<AdSource> parseAdSource(std::string_view name);

class AdMediation : public engine::Service {
 public:
  explicit AdMediation(engine::World& world) : world_(world) {}

  void setSource(AdSource source) { source_ = source; }
  AdSource source() const { return source_; }
  /// Seconds the house panel counts down before a video is rewarded.
  float houseVideoSeconds = 5.f;
  float houseInterstitialSeconds = 3.f;

  // --- start ---
  void setClientSideCallbacks(bool on) { clientSideCallbacks_ = on; }
  bool clientSideCallbacks() const { return clientSideCallbacks_; }
  /// Empty: no advertising identifier on this device.
  std::string getAdvertiserId() const { return {}; }
  void validateIntegration() const;
  /// Starts the service for the units, in the given order. A key that is not
  /// 8 lower-case hexadecimal characters is refused (logged; not started).
  bool init(std::string_view appKey, std::vector<AdUnit> units);
  bool initialized() const { return initialized_; }
  const std::string& appKey() const { return appKey_; }
  const std::vector<AdUnit>& units() const { return units_; }

  // --- rewarded videos ---
  bool isRewardedVideoAvailable() const { return source_ == AdSource::Off ? rewardedVideoAvailable_ : true; }
  /// Raises the availability-changed event when the value changes.
  void setRewardedVideoAvailable(bool available);
  void showRewardedVideo(std::string_view placementName);
  /// Placement names of the show requests, oldest first.
  const std::vector<std::string>& rewardedVideoRequests() const { return rewardedRequests_; }

  AdEvent<> onRewardedVideoAdOpened;
  AdEvent<> onRewardedVideoAdClosed;
  AdEvent<bool> onRewardedVideoAvailabilityChanged;
  AdEvent<> onRewardedVideoAdStarted;
  AdEvent<> onRewardedVideoAdEnded;
  AdEvent<std::string> onRewardedVideoAdRewarded;  ///< the placement name
  AdEvent<std::string> onRewardedVideoAdShowFailed;  ///< the error

  // --- interstitials ---
  bool isInterstitialReady() const {
    return source_ == AdSource::Off ? interstitialReady_ : source_ == AdSource::House;
  }
  void setInterstitialReady(bool ready) { interstitialReady_ = ready; }
  void loadInterstitial() { ++interstitialLoads_; }
  void showInterstitial();
  int interstitialLoads() const { return interstitialLoads_; }
  int interstitialShows() const { return interstitialShows_; }

  AdEvent<> onInterstitialAdShowSucceeded;
  AdEvent<> onInterstitialAdClosed;

 private:
  engine::World& world_;
  AdSource source_ = AdSource::Off;
  std::string appKey_;
  std::vector<AdUnit> units_;
  std::vector<std::string> rewardedRequests_;
  int interstitialLoads_ = 0;
  int interstitialShows_ = 0;
  bool clientSideCallbacks_ = false;
  bool initialized_ = false;
  bool rewardedVideoAvailable_ = false;
  bool interstitialReady_ = false;
};
