#pragma once
// Local notifications on this machine: a schedule kept in the preference store
// ("scheduledNotifications", a JSON array), so that it survives a restart. The
// game takes the due ones each frame, logs them and shows them as a notice.
#include <string>
#include <vector>

namespace shell {

struct LocalNotification {
  int id = 0;
  long long due = 0;  ///< device ticks
  std::string title;
  std::string text;
};

class LocalNotifications {
 public:
  /// Schedules a notification; returns its id (0 to 2147483646, not in use).
  static int schedule(long long due, const std::string& title, const std::string& text);
  /// Removes a scheduled notification; nothing when the id is unknown.
  static void cancel(int id);
  static std::vector<LocalNotification> pending();
  /// Removes and returns the ones due at `now`, earliest first.
  static std::vector<LocalNotification> takeDue(long long now);
  /// The earliest due time, or the largest value when nothing is scheduled.
  static long long nextDue();
};

}  // namespace shell
