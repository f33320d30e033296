/*
 * Picks the badge sprite for the stored tier each time the calendar starts or is enabled, keeping
 * the old picture when the list is too short.
 */
#include "economy/badge_promotion.h"

#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/ui.h"

// Tier 2 gives 1, tier 6 gives 5, tier 9 gives 0.
int BadgePromotion::iconIndex(int tier) { return tier >= 2 && tier <= 6 ? tier - 1 : 0; }

void BadgePromotion::start() { showBadge(); }

void BadgePromotion::onEnable() { showBadge(); }

void BadgePromotion::showBadge() {
  level = engine::prefs().getInt("DailyLevel");
  const int index = iconIndex(level);
  if (static_cast<std::size_t>(index) >= badgeIcons.size()) {
    engine::log().warn("calendar badge: no picture for tier {}", level);
    return;
  }
  if (engine::Image* image = bagdeImage.get()) image->sprite = badgeIcons[static_cast<std::size_t>(index)];
}
