/*
 * Validates the start-up key, records show requests and passes them to the source in use. Requests
 * are kept or counted before the source is looked at, so the record also covers shows that put
 * nothing on screen. Results come back through events.
 */
#include "economy/ad_mediation.h"

#include <algorithm>

#include "economy/house_ads.h"
#include "engine/log.h"

namespace {

bool validAppKey(std::string_view key) {
  return key.size() == 8 &&
         std::all_of(key.begin(), key.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

}  // namespace

// The match is exact and case-sensitive: "house" gives House, "House" gives none.
std::optional<AdSource> parseAdSource(std::string_view name) {
  if (name == "off") return AdSource::Off;
  if (name == "house") return AdSource::House;
  if (name == "fail") return AdSource::Fail;
  return std::nullopt;
}

void AdMediation::validateIntegration() const {
  engine::log().debug("advert mediation: no advert network linked; integration check has nothing to check");
}

bool AdMediation::init(std::string_view appKey, std::vector<AdUnit> units) {
  // A refused key returns before a field is written, so the result of an earlier successful start
  // stays in place.
  if (!validAppKey(appKey)) {
    engine::log().error("advert mediation: the application key '{}' is not 8 lower-case hexadecimal characters; "
                        "adverts stay off",
                        appKey);
    return false;
  }
  appKey_ = std::string(appKey);
  units_ = std::move(units);
  initialized_ = true;
  return true;
}

void AdMediation::setRewardedVideoAvailable(bool available) {
  // Setting the same value again raises nothing; subscribers hear of changes only.
  if (available == rewardedVideoAvailable_) return;
  rewardedVideoAvailable_ = available;
  onRewardedVideoAvailabilityChanged.raise(available);
}

void AdMediation::showRewardedVideo(std::string_view placementName) {
  rewardedRequests_.emplace_back(placementName);
  switch (source_) {
    case AdSource::Off: break;
    case AdSource::House:
      HouseAdPanel::open(world_, HouseAdPanel::Kind::RewardedVideo, std::string(placementName), houseVideoSeconds);
      break;
    // The failure is raised inside this call, so handlers run before it returns to the requester.
    case AdSource::Fail: onRewardedVideoAdShowFailed.raise("the advert source fails every video"); break;
  }
}

void AdMediation::showInterstitial() {
  ++interstitialShows_;
  if (source_ == AdSource::House)
    HouseAdPanel::open(world_, HouseAdPanel::Kind::Interstitial, "interstitial", houseInterstitialSeconds);
}
