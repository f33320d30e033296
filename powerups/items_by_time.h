#pragma once
// ItemsByTime: items (boosters, offers) made unlimited for a period. Nothing is
// kept in memory: an item K lives in the preference store as K + "ByTimeStart"
// (local clock in 100 ns ticks, split into two 32-bit halves) and
// K + "ByTimeDuration" (seconds), so a period runs on while the game is closed.
#include <string_view>

class ItemsByTime {
 public:
  /// Starts a period of `secondsForItemDuration` seconds from now, replacing any
  /// running one; 0 seconds closes the item.
  static void registerTimeForItem(std::string_view itemName, int secondsForItemDuration);
  /// Whole seconds since the stored start; 0 below one second (also for a clock
  /// set back), the largest int for a start never stored.
  static int getTimeForItem(std::string_view itemName);
  /// The stored duration minus the elapsed seconds; negative once over.
  static int getRamainingTimeForItem(std::string_view itemName);
  /// True from one second after registration up to the end of the duration.
  static bool isItemAvailable(std::string_view itemName);
};
