// Notification records: any stored schedule reads as a list (or as empty, logged),
// and scheduling, cancelling and taking the due ones keep it a readable list in
// which every id is unique.
#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>

#include "engine/prefs.h"
#include "fuzz_support.h"
#include "shell/services/local_notifications.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietLog();
  return 0;
}

// The input: a due time (eight bytes) and the stored schedule's text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Bytes bytes(data, size);
  const long long now = bytes.take<long long>();
  engine::prefs().setString("scheduledNotifications", bytes.rest());

  const std::vector<shell::LocalNotification> stored = shell::LocalNotifications::pending();
  (void)shell::LocalNotifications::nextDue();
  const int id = shell::LocalNotifications::schedule(now, "Corvalin", "Full lives!");
  for (const shell::LocalNotification& n : stored) shell::LocalNotifications::cancel(n.id);
  const std::vector<shell::LocalNotification> left = shell::LocalNotifications::pending();
  if (left.size() != 1 || left.front().id != id || left.front().due != now) std::abort();
  const std::vector<shell::LocalNotification> due = shell::LocalNotifications::takeDue(now);
  if (due.size() != 1 || !shell::LocalNotifications::pending().empty()) std::abort();
  return 0;
}
