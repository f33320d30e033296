// A task's payment and its paid mark never part, from a card or from the prop
// editor: a kill between the writes is finished at the next start, finishing
// twice spends nothing more, and a record that cannot be ours is dropped.
#include <gtest/gtest.h>
#include <stdexcept>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/log.h"
#include "engine/prefs.h"
#include "home/rooms/prop_behaviour.h"
#include "home/rooms/prop_editor.h"
#include "home/rooms/room_manager.h"
#include "home_fixture.h"

namespace {

using home_test::StoryFolder;
using DataSqlite::PendingPayment;
using DataSqlite::PropRoom;

int done(const std::filesystem::path& file, int objective) {
  SQLite::Database db(file.string());
  SQLite::Statement q(db, "SELECT done FROM Dialogue_Objectives WHERE objectiveID = ?");
  q.bind(1, objective);
  return q.executeStep() ? q.getColumn(0).getInt() : -1;
}

struct PayCase {
  const char* killAt;  ///< "" for no kill
  int objective;
  int price;
  int doneAs;
  bool nextDay;
  int room = 0;  ///< the room the task opens, 0 for none
};

class Payment : public ::testing::TestWithParam<PayCase> {
 protected:
  void SetUp() override {
    store = std::make_unique<engine::PreferenceStore>(folder.path() / "prefs.sqlite");
    engine::setCurrentPrefs(store.get());
    DataManager d;
    d.awake();
    engine::prefs().setInt("starsWon", 3);
    engine::prefs().setFloat("dialogueID", 5.2f);
    engine::prefs().setString("objectivesActives", "4.0,");
    store.reset();
    engine::setCurrentPrefs(nullptr);
  }
  StoryFolder folder;
  std::unique_ptr<engine::PreferenceStore> store;
};

TEST_P(Payment, IsWholeAfterTheNextStart) {
  const PayCase c = GetParam();
  const pid_t pid = ::fork();
  if (pid == 0) {
    DataSqlite::setStepHook([&c](std::string_view step) {
      if (step == c.killAt) ::raise(SIGKILL);
    });
    engine::PreferenceStore childStore(folder.path() / "prefs.sqlite");
    engine::setCurrentPrefs(&childStore);
    DataManager d;
    d.awake();
    d.GetAllDialogues();
    d.payObjective(c.objective, c.price, c.doneAs, c.nextDay, 0.f, c.room);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_EQ(WIFSIGNALED(status), *c.killAt != '\0');

  engine::PreferenceStore next(folder.path() / "prefs.sqlite");
  engine::setCurrentPrefs(&next);
  {
    DataManager d;
    d.awake();
    d.GetAllDialogues();
    EXPECT_EQ(done(folder.copy(), c.objective), c.doneAs);
    EXPECT_EQ(next.getInt("starsWon"), 3 - c.price);
    EXPECT_EQ(next.getString("objectivesActives"), "4.0," + std::to_string(c.objective) + ".1,");
    EXPECT_EQ(next.getInt("currentDay"), c.nextDay ? 2 : 1);
    EXPECT_FLOAT_EQ(next.getFloat("dialogueID"), c.nextDay ? 6.f : 5.2f);
    // The room opens with its payment, never later inside the task's scene.
    EXPECT_EQ(next.getInt("IndexRoomUnlocked", 2), c.room ? c.room : 2);
    EXPECT_TRUE(DataSqlite::pendingPayments(d.query->db()).empty());
    // Paid already: a second payment spends nothing.
    EXPECT_FALSE(d.payObjective(c.objective, c.price, c.doneAs, c.nextDay, 0.f));
    EXPECT_EQ(next.getInt("starsWon"), 3 - c.price);
  }
  engine::setCurrentPrefs(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Kills, Payment,
                         ::testing::Values(PayCase{"", 4, 1, 1, false}, PayCase{"mark", 4, 1, 1, false},
                                           PayCase{"preferences", 4, 1, 1, false},
                                           PayCase{"mark", 5, 0, 2, true}, PayCase{"preferences", 5, 0, 2, true},
                                           PayCase{"mark", 14, 1, 1, false, 3},
                                           PayCase{"preferences", 14, 1, 1, false, 3}));

PropRoom propRow(const std::filesystem::path& file, int prop) {
  SQLite::Database db(file.string());
  SQLite::Statement q(db, "SELECT * FROM Prop_Room WHERE propID = ?");
  q.bind(1, prop);
  return q.executeStep() ? PropRoom{q.getColumn(0).getInt(), q.getColumn(1).getInt(), q.getColumn(2).getInt(),
                                    q.getColumn(3).getInt()}
                         : PropRoom{};
}

// The editor's payment of a prop task, in the shipped home: the lamp's repair
// (objective 4) is paid with the look it gives in one record. Killed before
// the record commits, the task stays open with the old look and no star
// spent; killed after, the next start holds the payment and the new look.
class PropTaskPayment : public ::testing::TestWithParam<const char*> {};

TEST_P(PropTaskPayment, IsWholeWithItsLookAfterTheNextStart) {
  const std::string killAt = GetParam();
  home_test::TempFolder folder;
  const auto prefsFile = folder.path() / "prefs.sqlite";
  const pid_t pid = ::fork();
  if (pid == 0) {
    home_test::HomeWorld home(folder.path(), prefsFile);
    home.game.runUntil([&] { return home.machine()->storyLoaded(); }, 10.f);
    engine::prefs().setInt("starsWon", 3);
    PropEditor* editor = home.find<PropEditor>();
    RoomEditor* rooms = home.find<RoomEditor>();
    if (!editor || !rooms) ::_exit(3);
    rooms->doingTask(2);
    editor->updateInfObjective(4, 1, 10, false);
    DataSqlite::setStepHook([&killAt](std::string_view step) {
      if (step == killAt) ::raise(SIGKILL);
    });
    editor->RepairObject(Type_repair::SetVersionA);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(killAt.empty() ? WIFEXITED(status) && WEXITSTATUS(status) == 0 : WIFSIGNALED(status));

  DataManager::setDataFolder(folder.path());
  engine::PreferenceStore next(prefsFile);
  engine::setCurrentPrefs(&next);
  {
    DataManager d;
    d.awake();
    const auto copy = folder.path() / DataSqlite::kDatabaseFile;
    const bool paid = killAt != "paying";
    EXPECT_EQ(done(copy, 4), paid ? 1 : 0);
    EXPECT_EQ(next.getInt("starsWon"), paid ? 2 : 3);
    EXPECT_EQ(propRow(copy, 2), (PropRoom{2, 1, paid ? 1 : 0, 1}));
    EXPECT_TRUE(DataSqlite::pendingPayments(d.query->db()).empty());
  }
  engine::setCurrentPrefs(nullptr);
  DataManager::setDataFolder({});
}
INSTANTIATE_TEST_SUITE_P(Kills, PropTaskPayment, ::testing::Values("", "paying", "mark", "preferences"),
                         [](const auto& info) { return *info.param ? std::string(info.param) : std::string("none"); });

// A payment the store refuses (a full disk, say) leaves the task open with
// its stars, and the store keeps the old look beside it: never a new look for
// an open task.
TEST(PropTaskPaymentRefused, KeepsTheTaskOpenWithTheOldLookAndTheStars) {
  home_test::TempFolder folder;
  const auto prefsFile = folder.path() / "prefs.sqlite";
  {
    home_test::HomeWorld home(folder.path(), prefsFile);
    home.game.runUntil([&] { return home.machine()->storyLoaded(); }, 10.f);
    engine::prefs().setInt("starsWon", 3);
    PropEditor* editor = home.find<PropEditor>();
    RoomEditor* rooms = home.find<RoomEditor>();
    ASSERT_TRUE(editor && rooms);
    rooms->doingTask(2);
    editor->updateInfObjective(4, 1, 10, false);
    DataSqlite::setStepHook([](std::string_view step) {
      if (step == "paying") throw std::runtime_error("database or disk is full");
    });
    editor->RepairObject(Type_repair::SetVersionA);
    DataSqlite::setStepHook({});
    EXPECT_EQ(engine::prefs().getInt("starsWon"), 3);
  }
  const auto copy = folder.path() / DataSqlite::kDatabaseFile;
  EXPECT_EQ(done(copy, 4), 0);
  EXPECT_EQ(propRow(copy, 2), (PropRoom{2, 1, 0, 1}));
}

// An interrupted payment's record that cannot be one of ours is logged and
// dropped at the next start: it changes no preference.
struct BadRecord {
  const char* name;
  PendingPayment record;
  const char* why;
};
class BadPendingRecord : public ::testing::TestWithParam<BadRecord> {};

TEST_P(BadPendingRecord, IsDroppedWithALogLine) {
  const BadRecord& c = GetParam();
  StoryFolder folder;
  engine::PreferenceStore store(folder.path() / "prefs.sqlite");
  engine::setCurrentPrefs(&store);
  {
    DataManager d;
    d.awake();
    d.doneObjetive(4, 1);  // paid, so that only the record's values are in question
    store.setInt("starsWon", 3);
    store.setFloat("dialogueID", 4.2f);
    SQLite::Statement rec(d.query->db(), "INSERT INTO Pending_Payment VALUES (?, ?, ?, ?, ?, ?)");
    rec.bind(1, c.record.objectiveID);
    rec.bind(2, c.record.starsAfter);
    rec.bind(3, c.record.dayAfter);
    rec.bind(4, c.record.positionAfter);
    rec.bind(5, c.record.activeEntry);
    rec.bind(6, c.record.roomAfter);
    rec.exec();
  }
  engine::LogCapture log;
  {
    DataManager d;
    d.awake();
    EXPECT_TRUE(DataSqlite::pendingPayments(d.query->db()).empty());
  }
  EXPECT_TRUE(log.contains("is dropped: " + std::string(c.why))) << c.name;
  EXPECT_EQ(store.getInt("starsWon"), 3);
  EXPECT_EQ(store.getInt("currentDay"), 1);
  EXPECT_FLOAT_EQ(store.getFloat("dialogueID"), 4.2f);
  EXPECT_EQ(store.getInt("IndexRoomUnlocked", 2), 2);
  EXPECT_FALSE(store.hasKey("objectivesActives"));
  engine::setCurrentPrefs(nullptr);
}
INSTANTIATE_TEST_SUITE_P(
    Records, BadPendingRecord,
    ::testing::Values(BadRecord{"NoSuchObjective", {99999, 2, 0, 0, "99999.1,", 0}, "no such objective"},
                      BadRecord{"OpenObjective", {3, 2, 0, 0, "3.1,", 0}, "the objective is not paid"},
                      BadRecord{"Stars", {4, -2000000000, 0, 0, "4.1,", 0}, "the stars are out of range"},
                      BadRecord{"MoreStars", {4, 50, 0, 0, "4.1,", 0}, "the stars are out of range"},
                      BadRecord{"Day", {4, 2, 2147483647, 0, "4.1,", 0}, "the day is out of range"},
                      BadRecord{"Position", {4, 2, 0, 1e308, "4.1,", 0}, "the story position is out of range"},
                      BadRecord{"Backwards", {4, 2, 0, 2.2, "4.1,", 0}, "the story position is out of range"},
                      BadRecord{"Entry", {4, 2, 0, 0, "4.1,7.1,", 0}, "the active entry is not the objective's"},
                      BadRecord{"Room", {4, 2, 0, 0, "4.1,", 40}, "the room is out of range"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
