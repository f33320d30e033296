#include "economy/ad_mediation.h"

#include <algorithm>

#include "engine/log.h"

namespace {

bool validAppKey(std::string_view key) {
  return key.size() == 8 &&
         std::all_of(key.begin(), key.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

}  // namespace

void AdMediation::validateIntegration() const {
  engine::log().debug("advert mediation: no advert network linked; integration check has nothing to check");
}

bool AdMediation::init(std::string_view appKey, std::vector<AdUnit> units) {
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
  if (available == rewardedVideoAvailable_) return;
  rewardedVideoAvailable_ = available;
  onRewardedVideoAvailabilityChanged.raise(available);
}

void AdMediation::showRewardedVideo(std::string_view placementName) {
  rewardedRequests_.emplace_back(placementName);
}
