/*
 * Derives a period's state from a stored start tick and duration, reading the store on each call.
 * Elapsed time is the base for both the remaining time and the availability check.
 */
#include "powerups/items_by_time.h"

#include <cmath>
#include <limits>
#include <string>

#include "engine/array_prefs.h"
#include "engine/device.h"
#include "engine/joined_key.h"
#include "engine/prefs.h"

namespace {

// The HUD reads a running period every frame.
engine::JoinedKey startKey(std::string_view item) { return engine::JoinedKey(item, "ByTimeStart"); }
engine::JoinedKey durationKey(std::string_view item) { return engine::JoinedKey(item, "ByTimeDuration"); }

}  // namespace

void ItemsByTime::registerTimeForItem(std::string_view itemName, int secondsForItemDuration) {
  engine::ArrayPrefs::setLong(startKey(itemName), engine::device().ticks());
  engine::prefs().setInt(durationKey(itemName), secondsForItemDuration);
}

int ItemsByTime::getTimeForItem(std::string_view itemName) {
  const long long start = engine::ArrayPrefs::getLong(startKey(itemName));
  const double seconds = engine::Device::secondsBetween(start, engine::device().ticks());
  const double whole = std::trunc(seconds);
  // The cap must precede the cast, because converting a double beyond the int range is undefined.
  if (whole >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  return whole < 1.0 ? 0 : static_cast<int>(whole);
}

int ItemsByTime::getRamainingTimeForItem(std::string_view itemName) {
  // Subtracting in 64 bits keeps a negative duration minus a huge elapsed time from overflowing
  // before the clamp.
  const long long left = static_cast<long long>(engine::prefs().getInt(durationKey(itemName))) -
                         static_cast<long long>(getTimeForItem(itemName));
  return left < std::numeric_limits<int>::min() ? std::numeric_limits<int>::min() : static_cast<int>(left);
}

bool ItemsByTime::isItemAvailable(std::string_view itemName) {
  const int elapsed = getTimeForItem(itemName);
  // A duration of 60 passes for elapsed 1 to 60, so the item is still available when the remaining
  // time is 0.
  return elapsed >= 1 && elapsed <= engine::prefs().getInt(durationKey(itemName));
}
