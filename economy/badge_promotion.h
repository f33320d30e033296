#pragma once
// BadgePromotion: the reward calendar's badge of the tier in use ("DailyLevel"):
// tiers 2 to 6 show their own picture, any other value the first one.
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"

namespace engine {
class Image;
}

class BadgePromotion : public engine::Component {
 public:
  std::vector<std::string> badgeIcons;  ///< sprite paths, tier 1 first
  engine::Ref<engine::Image> bagdeImage;
  int level = 1;  ///< the tier read last

  /// The entry of `badgeIcons` a tier shows.
  static int iconIndex(int tier);

  void start() override;
  /// The calendar opens again on later days, after a tier may have changed.
  void onEnable() override;
  /// Reads "DailyLevel" and shows its badge.
  void showBadge();
};
