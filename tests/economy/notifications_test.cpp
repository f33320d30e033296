// Local notifications on a fake clock: the day-two reminder across dates and
// the year's end, the lives notice on focus changes, and the due ones shown.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "economy/lives_system.h"
#include "economy/notifications_system.h"
#include "engine/device.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/world.h"
#include "shell/services/local_notifications.h"

namespace {

// Moves a fake clock across dates and restarts the notification system on it, then reads the
// schedule that survives in the preference store. launch() stands for one start of the game: it
// replaces the world and runs the first frame, while the store and the clock carry over. A test
// therefore sets the time and the stored flags before it launches. Scheduled entries are read
// through pending(), and those that came due through the system's noticeText().
constexpr long long kSecond = engine::Device::kTicksPerSecond;

class NotificationsTest : public ::testing::Test {
 protected:
  NotificationsTest() {
    engine::setCurrentPrefs(&store);
    engine::device().setClock([this] { return now; });
  }
  // The world goes first, while the store and the clock its components use are still installed.
  // The clock's lambda reads a member of this fixture, so it is taken out as well.
  ~NotificationsTest() override {
    world.reset();
    engine::device().setClock({});
    engine::setCurrentPrefs(nullptr);
  }
  /// A start of the game: a new world whose system runs its first frame.
  NotificationsSystem& launch() {
    world = std::make_unique<engine::World>();
    NotificationsSystem& n = world->createObject("NotificationsSystem").addComponent<NotificationsSystem>();
    // A zero step runs the first frame without any game time passing.
    world->tick(0.f);
    return n;
  }
  std::vector<shell::LocalNotification> pending() const { return shell::LocalNotifications::pending(); }

  engine::PreferenceStore store;
  long long now = engine::Device::toTicks(2026, 3, 10, 10, 30, 0);
  std::unique_ptr<engine::World> world;
};

struct StartCase {
  std::string name;
  // secondsAhead is the time to 19:00 on the next date. From 10:30 that is 32.5 hours, from
  // 23:59:59 one second and 19 hours, and from 20:00 on the last day of the year 4 + 19 = 23
  // hours.
  long long start;
  long long secondsAhead;
};

class FirstStartTest : public NotificationsTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(FirstStartTest, TheReminderIsForTheNextDayAtSeven) {
  now = GetParam().start;
  launch();
  const std::vector<shell::LocalNotification> p = pending();
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ((p[0].due - now) / kSecond, GetParam().secondsAhead);
  EXPECT_EQ(engine::Device::toLocalTime(p[0].due).hour, 19);
  EXPECT_EQ(p[0].title, "Corvalin");
  EXPECT_EQ(p[0].text, NotificationsSystem::kDay2Text);
  // The stored id ties the preference to the scheduled entry; the key is gone once the reminder is
  // cancelled or shown.
  EXPECT_EQ(store.getInt("NotifDay2"), p[0].id);
}

INSTANTIATE_TEST_SUITE_P(
    Starts, FirstStartTest,
    ::testing::Values(StartCase{"Morning", engine::Device::toTicks(2026, 3, 10, 10, 30, 0), 32 * 3600 + 30 * 60},
                      StartCase{"LastSecond", engine::Device::toTicks(2026, 3, 10, 23, 59, 59), 19 * 3600 + 1},
                      StartCase{"NewYearsEve", engine::Device::toTicks(2026, 12, 31, 20, 0, 0), 23 * 3600}),
    [](const auto& info) { return info.param.name; });

TEST_F(NotificationsTest, OneReminderOnTheFirstDayAndNoneOnceThePlayerIsBack) {
  launch();
  launch();
  ASSERT_EQ(pending().size(), 1u);
  // 06:30 is well before the reminder's 19:00, so an empty schedule here means that it was
  // cancelled and not that it came due.
  now += 20 * 3600 * kSecond;  // the next day, 06:30
  launch();
  EXPECT_TRUE(pending().empty());
  EXPECT_FALSE(store.hasKey("NotifDay2"));
  launch();
  EXPECT_TRUE(pending().empty());
}

struct DateCase {
  std::string name;
  long long first;
  long long later;
  bool cancelled;  ///< the later start counts as the day after the first, else the reminder came
};

class DayAfterTest : public NotificationsTest, public ::testing::WithParamInterface<DateCase> {};

TEST_P(DayAfterTest, TheDayAfterIsADateNotADayOfTheYear) {
  now = GetParam().first;
  launch();
  now = GetParam().later;
  const NotificationsSystem& n = launch();
  EXPECT_TRUE(pending().empty());  // and no second reminder, even on the same day of another year
  // An empty notice means that the reminder was cancelled; otherwise it was overdue and this start
  // showed it.
  EXPECT_EQ(n.noticeText().empty(), GetParam().cancelled);
}

// A day number within the year would mislead in all three cases: it falls from 365 to 1 at New
// Year, matches a year later, and is one higher a year and a day later although the reminder is
// long overdue.
INSTANTIATE_TEST_SUITE_P(
    Dates, DayAfterTest,
    ::testing::Values(DateCase{"AcrossNewYear", engine::Device::toTicks(2026, 12, 31, 9), engine::Device::toTicks(2027, 1, 1, 9), true},
                      DateCase{"SameDayAYearLater", engine::Device::toTicks(2026, 3, 10, 9), engine::Device::toTicks(2027, 3, 10, 9), false},
                      DateCase{"DayAfterAYearLater", engine::Device::toTicks(2026, 3, 10, 9), engine::Device::toTicks(2027, 3, 11, 9), false}),
    [](const auto& info) { return info.param.name; });

TEST_F(NotificationsTest, TheLivesNoticeLivesWhileTheGameIsAway) {
  store.setInt("OldDayNotif", 1);  // not the first day: no reminder
  NotificationsSystem& n = launch();
  world->setApplicationFocus(false);
  EXPECT_TRUE(pending().empty());  // full lives
  // With lives missing, losing focus schedules a notice for the moment they will be full again,
  // and regaining focus removes both the notice and its key.
  LivesSystem::SpendLife();
  LivesSystem::SpendLife();
  world->setApplicationFocus(false);
  std::vector<shell::LocalNotification> p = pending();
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].text, "Full lives!");
  EXPECT_EQ((p[0].due - now) / kSecond, LivesSystem::GetRemainingSecondsForCompleteLives());
  world->setApplicationFocus(true);
  EXPECT_TRUE(pending().empty());
  EXPECT_FALSE(store.hasKey("NotifCompletedLives"));

  n.UpdateNotificationsActiveStatus(false);
  world->setApplicationFocus(false);
  EXPECT_TRUE(pending().empty());
}

TEST_F(NotificationsTest, SwitchedOffNothingIsScheduledAndOnAgainOnlyOnTheFirstDay) {
  store.setInt("NotificationsActive", 0);
  NotificationsSystem& n = launch();
  EXPECT_TRUE(pending().empty());
  // This is still the first day, so switching on schedules the reminder that the start had left
  // out.
  n.UpdateNotificationsActiveStatus(true);
  EXPECT_EQ(pending().size(), 1u);
  n.UpdateNotificationsActiveStatus(false);
  EXPECT_TRUE(pending().empty());
  EXPECT_FALSE(store.hasKey("NotifDay2"));
}

TEST_F(NotificationsTest, StoredRecordsOfTheWrongKindAreDroppedAndTheOthersKept) {
  // Ids and due times must be whole numbers in range. The list has strings, a fraction, a negative
  // id, an id of 2^32, due times beyond a signed 64-bit integer, and an entry that is no object at
  // all.
  const std::vector<std::string> bad = {R"({"id":"5","due":50})",        R"({"id":5,"due":"50"})",
                                        R"({"id":1.5,"due":50})",         R"({"id":5,"due":1e30})",
                                        R"({"id":-1,"due":50})",          R"({"id":4294967296,"due":50})",
                                        R"({"id":5,"due":18446744073709551615})", R"(7)"};
  for (const std::string& record : bad) {
    SCOPED_TRACE(record);
    // The good record follows the bad one, so it is kept only if reading goes on after a drop.
    store.setString("scheduledNotifications", "[" + record + R"(,{"id":9,"due":3,"title":"t","text":"x"}])");
    // A new capture per record, so a message about an earlier one cannot satisfy the check.
    engine::LogCapture log;
    const std::vector<shell::LocalNotification> kept = pending();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept.front().id, 9);
    EXPECT_EQ(kept.front().due, 3);
    EXPECT_EQ(kept.front().text, "x");
    EXPECT_TRUE(log.contains("is dropped"));
  }
}

TEST_F(NotificationsTest, ADueNotificationIsLoggedShownOnceAndKeptAcrossARestart) {
  engine::LogCapture log;
  launch();
  // One second before the reminder is due, so the game closes without having shown it.
  now = engine::Device::toTicks(2026, 3, 11, 18, 59, 59);
  world.reset();  // the game was closed; the schedule is in the store
  now = engine::Device::toTicks(2026, 3, 11, 19, 0, 0);
  store.setInt("OldDayNotif", 0);  // keep the next start from cancelling it
  NotificationsSystem& n = launch();
  world->tick(0.1f);
  EXPECT_TRUE(log.contains(std::string("Corvalin: ") + NotificationsSystem::kDay2Text));
  EXPECT_EQ(n.noticeText(), std::string("Corvalin: ") + NotificationsSystem::kDay2Text);
  EXPECT_TRUE(pending().empty());
  EXPECT_FALSE(store.hasKey("NotifDay2"));
  // Five seconds of frames clear the notice. The device clock stands still meanwhile, so its
  // display time runs on game time.
  for (int i = 0; i < 50; ++i) world->tick(0.1f);
  EXPECT_EQ(n.noticeText(), "");
}

}  // namespace
