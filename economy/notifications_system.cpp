/*
 * Schedules two local notifications, a reminder for the second day and a notice for full lives,
 * and shows those that fall due as a band on screen. The id of each pending one is stored under
 * its own preference key, so a present key means it is still scheduled. Losing focus schedules the
 * lives notice and regaining it cancels that notice. Each frame update compares the clock with
 * nextDue_, which scheduling, cancelling and delivery keep current, and passes due texts to show.
 */
#include "economy/notifications_system.h"

#include "economy/lives_system.h"
#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "shell/scene_layout.h"
#include "shell/services/local_notifications.h"

namespace {

// Dividing a date's ticks by this gives a day number, and Day2Notification multiplies by it to get
// back to midnight.
constexpr long long kTicksPerDay = engine::Device::kTicksPerSecond * 86400;

/// The local date as days since 0001-01-01.
int today() {
  const engine::LocalTime t = engine::device().now();
  return static_cast<int>(engine::Device::toTicks(t.year, t.month, t.day) / kTicksPerDay);
}

}  // namespace

engine::Ref<NotificationsSystem> NotificationsSystem::instance;

NotificationsSystem* NotificationsSystem::Instance() { return instance.get(); }

void NotificationsSystem::awake() {
  // A duplicate removes its whole object. The start, update and focus handlers test the instance
  // again, so a duplicate that still receives a call does nothing.
  if (instance && instance.get() != this) {
    world().destroy(&gameObject());
    return;
  }
  instance.reset(this);
  world().dontDestroyOnLoad(gameObject());
  nextDue_ = shell::LocalNotifications::nextDue();
}

void NotificationsSystem::onDestroy() {
  if (instance.get() != this) return;
  instance.reset(nullptr);
  // The notice is a separate tree that survives scene loads and does not go with this object. Two
  // parents up from the text, past the band, is its canvas.
  if (notice_) world().destroy(notice_->gameObject().parent()->parent());
}

void NotificationsSystem::start() {
  if (instance.get() != this) return;
  if (AreNotificationsActivated()) Day2Notification();
}

// With nothing stored the default is 1, so notifications are on until the player turns them off.
bool NotificationsSystem::AreNotificationsActivated() { return engine::prefs().getInt("NotificationsActive", 1) == 1; }

void NotificationsSystem::UpdateNotificationsActiveStatus(bool active) {
  engine::prefs().setInt("NotificationsActive", active ? 1 : 0);
  // Switching off also deletes both keys, which lets Day2Notification schedule the reminder anew
  // if it is switched on again the same day. The lives notice comes back at the next loss of
  // focus.
  if (!AreNotificationsActivated())
    CancelAllNotifications();
  else
    Day2Notification();
}

void NotificationsSystem::CancelAllNotifications() {
  CancelNotification("NotifCompletedLives");
  CancelNotification("NotifDay2");
}

void NotificationsSystem::CancelNotification(const std::string& key) {
  engine::PreferenceStore& store = engine::prefs();
  if (!store.hasKey(key)) return;
  shell::LocalNotifications::cancel(store.getInt(key));
  store.deleteKey(key);
  // The cancelled one may have been the earliest, so the next due time is asked for again.
  nextDue_ = shell::LocalNotifications::nextDue();
}

int NotificationsSystem::scheduleAt(long long dueTicks, const std::string& message) {
  const int id = shell::LocalNotifications::schedule(dueTicks, kTitle, message);
  // A new entry can only bring the next due time forward, so the minimum is enough here.
  nextDue_ = std::min(nextDue_, dueTicks);
  return id;
}

int NotificationsSystem::GenericNotification(long long seconds, const std::string& message) {
  return scheduleAt(engine::device().ticks() + seconds * engine::Device::kTicksPerSecond, message);
}

void NotificationsSystem::Day2Notification() {
  engine::PreferenceStore& store = engine::prefs();
  const int day = today();
  // The first call fixes the first day for good. On that day one reminder is scheduled, and a
  // present key stops a second; on the next day the player is back, so it is cancelled. Other days
  // change nothing.
  if (!store.hasKey("OldDayNotif")) store.setInt("OldDayNotif", day);
  const int first = store.getInt("OldDayNotif");
  if (day == first) {
    if (store.hasKey("NotifDay2")) return;
    // The next day at 19:00 local time, as a calendar time (a daylight-saving
    // change in between does not move it).
    const long long due = static_cast<long long>(first + 1) * kTicksPerDay + 19LL * 3600 * engine::Device::kTicksPerSecond;
    store.setInt("NotifDay2", scheduleAt(due, kDay2Text));
  } else if (day == first + 1) {
    CancelNotification("NotifDay2");
  }
}

void NotificationsSystem::onApplicationFocus(bool focus) {
  if (instance.get() == this) CheckLivesNotificationStatus(focus);
}

void NotificationsSystem::CheckLivesNotificationStatus(bool appFocus) {
  if (!AreNotificationsActivated()) return;
  if (appFocus) {
    CancelNotification("NotifCompletedLives");
    return;
  }
  // This is 0 with full lives, and then nothing is scheduled. With 4 lives and 300 s to the next,
  // the notice is due in 300 s.
  const int seconds = LivesSystem::GetRemainingSecondsForCompleteLives();
  if (seconds > 0) CompleteLivesNotification(seconds);
}

void NotificationsSystem::CompleteLivesNotification(int remainingSeconds) {
  // The key holds a single id, so it has to be cancelled before the new id overwrites it;
  // afterwards the old notification could no longer be found.
  CancelNotification("NotifCompletedLives");  // one lives notice at a time
  engine::prefs().setInt("NotifCompletedLives", GenericNotification(remainingSeconds, kFullLivesText));
}

void NotificationsSystem::update() {
  if (instance.get() != this) return;
  if (noticeLeft_ > 0.f) {
    noticeLeft_ -= world().deltaTime();
    // The band is hidden, not destroyed, so show can use it again for the next notice.
    if (noticeLeft_ <= 0.f && notice_) notice_->gameObject().parent()->setActive(false);
  }
  const long long now = engine::device().ticks();
  // On most frames the method ends here, without asking the scheduler for anything.
  if (now < nextDue_) return;
  engine::PreferenceStore& store = engine::prefs();
  for (const shell::LocalNotification& n : shell::LocalNotifications::takeDue(now)) {
    engine::log().info("notification {}: {}: {}", n.id, n.title, n.text);
    // A delivered notification gives up its key. The id is compared so that a key which already
    // holds a different notification's id stays.
    for (const char* key : {"NotifDay2", "NotifCompletedLives"})
      if (store.hasKey(key) && store.getInt(key) == n.id) store.deleteKey(key);
    // If several are due at once, each replaces the text before it and the last one stays on
    // screen; all of them are in the log.
    show(n.title + ": " + n.text);
  }
  nextDue_ = shell::LocalNotifications::nextDue();
}

std::string NotificationsSystem::noticeText() const {
  // The label keeps its old text after the band is hidden, so the time left decides whether there
  // is a notice to report.
  return notice_ && noticeLeft_ > 0.f ? notice_->text : std::string();
}

void NotificationsSystem::show(const std::string& text) {
  // The band is built at the first notice and kept. Later calls replace the text, show the band
  // again and restart the full display time, even if an earlier notice was still showing.
  if (!notice_) {
    engine::World& w = world();
    engine::GameObject& canvas = w.createObject("NotificationNotice");
    w.dontDestroyOnLoad(canvas);
    canvas.addComponent<engine::RectTransform>();
    engine::Canvas& c = canvas.addComponent<engine::Canvas>();
    c.fitToScreen();
    c.sortingOrder = 900;  // above the scenes, below the fade overlay
    engine::GameObject& band = w.createObject("Band", &canvas);
    band.addComponent<engine::RectTransform>();
    shell::layout::place(band, {{0.04f, 0.88f}, {0.96f, 0.97f}});
    shell::layout::panel(band, shell::layout::palette::card);
    engine::GameObject& label = w.createObject("Text", &band);
    label.addComponent<engine::RectTransform>();
    shell::layout::place(label, {{0.03f, 0.f}, {0.97f, 1.f}});
    engine::Text& t = label.addComponent<engine::Text>();
    shell::layout::style(t, {20, engine::TextAnchor::MiddleCenter, shell::layout::palette::ink});
    notice_.reset(&t);
  }
  notice_->text = text;
  notice_->gameObject().parent()->setActive(true);
  noticeLeft_ = kNoticeSeconds;
}
