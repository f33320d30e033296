// A task's payment and its paid mark never part: a kill between the writes is
// finished at the next start, and finishing twice spends nothing more.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/prefs.h"
#include "home_fixture.h"

namespace {

using home_test::StoryFolder;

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
    d.payObjective(c.objective, c.price, c.doneAs, c.nextDay, 0.f);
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
                                           PayCase{"mark", 5, 0, 2, true}, PayCase{"preferences", 5, 0, 2, true}));

}  // namespace
