// The first copy and the upgrade of an outdated working copy: progress is
// never lost, whatever step a kill interrupts, and the next start finishes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <map>

#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/resources.h"
#include "home/storage/story_database.h"
#include "home_fixture.h"

namespace {

using namespace DataSqlite;
using home_test::StoryFolder;
namespace fs = std::filesystem;

/// The facade's upgrade as the state machine drives it, frame after frame.
void runUpgrade(DataManager& d) {
  d.ObjectiveToSave();
  d.getPropRoomtoSave(1);
  d.RewriteDataBase();
}

std::map<int, int> doneByObjective(const fs::path& file) {
  SQLite::Database db(file.string());
  SQLite::Statement q(db, "SELECT objectiveID, done FROM Dialogue_Objectives ORDER BY objectiveID");
  std::map<int, int> out;
  while (q.executeStep()) out[q.getColumn(0).getInt()] = q.getColumn(1).getInt();
  return out;
}

std::vector<PropRoom> props(const fs::path& file) { return SqliteQueries(file).GetAllProp_Room(); }

/// A player on day 1 at line 3.2 with a copy of an older version: objective 1
/// completed, 3 paid, a prop changed in each room, a prop of room 1 locked.
class Upgrade : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(copyThroughTemporary(templatePath(), folder.copy()));
    {
      SqliteQueries q(folder.copy());
      q.UpdateDoneObjective(1, 2);
      q.UpdateDoneObjective(3, 1);
      q.UpdatePropVersion(1, 2, 0);
      q.UpdatePropVersion(7, 1, 1);
    }
    openStore();
    engine::prefs().setFloat("currentVersion", 2.f);
    engine::prefs().setFloat("dialogueID", 3.2f);
  }
  void TearDown() override { engine::setCurrentPrefs(nullptr); }
  void openStore() {
    store = std::make_unique<engine::PreferenceStore>(folder.path() / "prefs.sqlite");
    engine::setCurrentPrefs(store.get());
  }
  void expectProgressKept() {
    const auto done = doneByObjective(folder.copy());
    EXPECT_EQ(done.at(1), 2);
    EXPECT_EQ(done.at(2), 0);
    EXPECT_EQ(done.at(3), 1);
    EXPECT_EQ(done.at(4), 0);
    const auto rows = props(folder.copy());
    const auto prop = [&](int id) {
      for (const PropRoom& p : rows)
        if (p.PropID == id) return p;
      return PropRoom{};
    };
    EXPECT_EQ(prop(1), (PropRoom{1, 1, 2, 0}));  // the lock is kept, not opened
    EXPECT_EQ(prop(7), (PropRoom{7, 2, 1, 1}));  // rooms other than the first are kept too
  }
  StoryFolder folder;
  std::unique_ptr<engine::PreferenceStore> store;
};

TEST_F(Upgrade, KeptTextRestoresObjectivesAndClosesTheOnesBelow) {
  engine::prefs().setString("objectivesActives", "2.0,3.1,");
  DataManager d;
  ASSERT_TRUE(d.open());
  ASSERT_TRUE(d.updateVersionDatabase());
  runUpgrade(d);
  EXPECT_TRUE(d.updateReady);
  EXPECT_EQ(d.idObjectiveMin, 2);
  expectProgressKept();
  EXPECT_EQ(engine::prefs().getFloat("currentVersion"), DB_VERSION);
  EXPECT_FALSE(engine::prefs().hasKey("objectivesActives"));
  EXPECT_FALSE(d.updateVersionDatabase());
}

TEST_F(Upgrade, WithoutAKeptTextTheReachedObjectivesAreRead) {
  DataManager d;
  ASSERT_TRUE(d.open());
  runUpgrade(d);
  EXPECT_EQ(d.objetivesSave, "2.0,3.1,");  // 1 is completed, 4 is beyond the position
  expectProgressKept();
}

TEST_F(Upgrade, ACopyMissingATableIsSetAsideAndRebuiltWithWhatItStillHolds) {
  {
    SQLite::Database db(folder.copy().string(), SQLite::OPEN_READWRITE);
    db.exec("ALTER TABLE Dialogue RENAME TO Dialogue_Old");
  }
  engine::LogCapture log;
  DataManager d;
  ASSERT_TRUE(d.open());
  EXPECT_TRUE(log.contains("moved it to"));
  EXPECT_TRUE(fs::exists(fs::path(folder.copy()).concat(".damaged-1")));
  EXPECT_FALSE(d.GetAllDialogues().empty());
  // The marks and the looks the old copy still held are the new one's.
  expectProgressKept();
  EXPECT_EQ(engine::prefs().getFloat("currentVersion"), DB_VERSION);
  EXPECT_FALSE(d.updateVersionDatabase());
}

TEST_F(Upgrade, WithAnEmptyKeptTextTheStoredMarksStay) {
  engine::prefs().setString("objectivesActives", "");
  DataManager d;
  ASSERT_TRUE(d.open());
  runUpgrade(d);
  EXPECT_EQ(d.idObjectiveMin, 0);
  const auto done = doneByObjective(folder.copy());
  EXPECT_EQ(done.at(1), 2);  // nothing kept, the copy's own mark
  EXPECT_EQ(done.at(3), 1);
  EXPECT_EQ(done.at(4), 0);
  EXPECT_EQ(props(folder.copy()).front(), (PropRoom{1, 1, 2, 0}));
}

// Stale kept entries never set a paid or completed objective back: the
// list writes "6.0," when it opens and the payment appends "6.1,"; a day's
// end keeps entries of tasks completed since.
TEST_F(Upgrade, NoObjectiveIsSetBackByStaleKeptEntries) {
  {
    SqliteQueries q(folder.copy());
    q.UpdateDoneObjective(6, 1);
    q.UpdateDoneObjective(12, 2);
    q.UpdateDoneObjective(13, 2);
  }
  engine::prefs().setString("objectivesActives", "2.0,3.1,6.0,6.1,12.1,13.0,13.1,");
  DataManager d;
  ASSERT_TRUE(d.open());
  runUpgrade(d);
  const auto done = doneByObjective(folder.copy());
  EXPECT_EQ(done.at(6), 1);
  EXPECT_EQ(done.at(12), 2);
  EXPECT_EQ(done.at(13), 2);
  expectProgressKept();
}

TEST_F(Upgrade, BadKeptPiecesAreSkippedWithALogLine) {
  engine::prefs().setString("objectivesActives", "2.0,x.1,3.1,");
  engine::LogCapture log;
  DataManager d;
  ASSERT_TRUE(d.open());
  runUpgrade(d);
  EXPECT_TRUE(log.contains("kept objective 'x.1'"));
  expectProgressKept();
}

TEST_F(Upgrade, AFailingStepIsReportedOnceAndTheOldCopyStaysInUse) {
  engine::prefs().setString("objectivesActives", "2.0,3.1,");
  DataManager d;
  ASSERT_TRUE(d.open());
  d.ObjectiveToSave();
  d.getPropRoomtoSave(1);
  // The restored file cannot be put in place.
  setStepHook([](std::string_view step) {
    if (step == "restore") throw std::runtime_error("disk trouble");
  });
  engine::LogCapture log;
  d.RewriteDataBase();
  d.RewriteDataBase();  // a second frame does nothing more
  setStepHook({});
  EXPECT_TRUE(d.upgradeFailed);
  EXPECT_FALSE(d.updateReady);
  int reports = 0;
  for (const std::string& line : log.lines()) reports += line.find("story upgrade failed") != std::string::npos;
  EXPECT_EQ(reports, 1);
  ASSERT_TRUE(d.query);
  EXPECT_FALSE(d.GetAllDialogues().empty());
  EXPECT_EQ(doneByObjective(folder.copy()).at(3), 1);
  EXPECT_TRUE(d.updateVersionDatabase());  // tried again at the next start
}

// A working copy the home cannot read is set aside and rebuilt from the
// template with the progress the preferences keep (the days ended, the day's
// tasks as the list last wrote them) and what the copy still gives.
struct DamageCase {
  const char* name;
  std::function<void(const fs::path&)> damage;
};
class DamagedCopy : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedCopy, IsSetAsideAndRebuiltWithTheKeptProgress) {
  StoryFolder folder;
  ASSERT_TRUE(copyThroughTemporary(templatePath(), folder.copy()));
  GetParam().damage(folder.copy());
  engine::PreferenceStore store;
  engine::setCurrentPrefs(&store);
  store.setInt("currentDay", 2);
  store.setFloat("dialogueID", 7.4f);
  store.setString("objectivesActives", "6.1,7.1,8.0,");
  store.setFloat("currentVersion", DB_VERSION);
  {
    engine::LogCapture log;
    DataManager d;
    ASSERT_TRUE(d.open());
    EXPECT_TRUE(log.contains("moved it to"));
    EXPECT_FALSE(d.GetAllDialogues().empty());
    d.GetProgress();
    EXPECT_FALSE(d.GetObjectivesDialogue().empty());
  }
  EXPECT_TRUE(fs::exists(fs::path(folder.copy()).concat(".damaged-1")));
  const auto done = doneByObjective(folder.copy());
  for (int id = 1; id <= 5; ++id) EXPECT_EQ(done.at(id), 2) << "day 1's objective " << id;
  EXPECT_EQ(done.at(6), 1);
  EXPECT_EQ(done.at(7), 1);
  EXPECT_EQ(done.at(8), 0);
  EXPECT_EQ(done.at(9), 0);
  engine::setCurrentPrefs(nullptr);
}

void write(const fs::path& file, std::string_view bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedCopy,
    ::testing::Values(DamageCase{"Truncated", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) / 3); }},
                      DamageCase{"NotADatabase", [](const fs::path& f) { write(f, "not a story at all\n"); }},
                      DamageCase{"Empty", [](const fs::path& f) { write(f, ""); }},
                      DamageCase{"Foreign",
                                 [](const fs::path& f) {
                                   fs::remove(f);
                                   SQLite::Database db(f.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
                                   db.exec("CREATE TABLE notes(text TEXT); INSERT INTO notes VALUES ('hello');");
                                 }},
                      DamageCase{"DroppedTable",
                                 [](const fs::path& f) {
                                   SQLite::Database db(f.string(), SQLite::OPEN_READWRITE);
                                   db.exec("DROP TABLE NPC");
                                 }},
                      DamageCase{"NoLines",
                                 [](const fs::path& f) {
                                   SQLite::Database db(f.string(), SQLite::OPEN_READWRITE);
                                   db.exec("DELETE FROM Dialogue");
                                 }}),
    [](const auto& info) { return std::string(info.param.name); });

// A template that cannot be read is never copied in as the working copy: the
// home goes without a story and says so, and a good template later makes it.
TEST(StoryTemplate, AnUnreadableTemplateIsNeverCopiedIn) {
  StoryFolder folder;
  home_test::TempFolder assets;
  const fs::path root = engine::resources().root();
  write(assets.path() / kDatabaseFile, "");
  engine::resources().setRoot(assets.path());
  engine::PreferenceStore store;
  engine::setCurrentPrefs(&store);
  {
    engine::LogCapture log;
    DataManager d;
    EXPECT_FALSE(d.open());
    EXPECT_TRUE(log.contains("cannot be read"));
  }
  EXPECT_FALSE(fs::exists(folder.copy()));
  EXPECT_FALSE(store.hasKey("currentVersion"));
  engine::resources().setRoot(root);
  {
    DataManager d;
    EXPECT_TRUE(d.open());
    EXPECT_FALSE(d.GetAllDialogues().empty());
  }
  engine::setCurrentPrefs(nullptr);
}

// The developer panel's reset leaves the template's story: no task paid and
// every prop as it ships.
TEST_F(Upgrade, TheResetLeavesOnlyTheTemplatesStory) {
  DataManager d;
  ASSERT_TRUE(d.open());
  ASSERT_TRUE(d.ResetStory());
  for (const auto& [id, done] : doneByObjective(folder.copy())) EXPECT_EQ(done, 0) << id;
  EXPECT_EQ(props(folder.copy()), props(templatePath()));
  EXPECT_FALSE(d.GetAllDialogues().empty());
  EXPECT_FALSE(d.updateVersionDatabase());
}

/// Runs `work` in a child process killed at the step named `at`; true when
/// the kill happened.
bool killedAt(const std::string& at, const std::function<void()>& work) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    setStepHook([at](std::string_view step) {
      if (step == at) ::raise(SIGKILL);
    });
    work();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

class UpgradeKilled : public Upgrade, public ::testing::WithParamInterface<const char*> {};

TEST_P(UpgradeKilled, NextStartHoldsTheProgressAndFinishesOnce) {
  engine::prefs().setString("objectivesActives", "2.0,3.1,");
  store.reset();
  engine::setCurrentPrefs(nullptr);
  ASSERT_TRUE(killedAt(GetParam(), [this] {
    openStore();
    DataManager d;
    d.open();
    runUpgrade(d);
  }));
  openStore();
  DataManager d;
  ASSERT_TRUE(d.open());
  EXPECT_FALSE(d.GetAllDialogues().empty());
  expectProgressKept();
  if (d.updateVersionDatabase()) runUpgrade(d);
  EXPECT_FALSE(d.upgradeFailed);
  EXPECT_FALSE(d.updateVersionDatabase());
  expectProgressKept();
  EXPECT_FALSE(fs::exists(fs::path(folder.copy()).concat(".tmp")));
}
INSTANTIATE_TEST_SUITE_P(Steps, UpgradeKilled, ::testing::Values("keep", "copy", "restore", "rename", "version"));

class FirstCopyKilled : public ::testing::TestWithParam<const char*> {};

TEST_P(FirstCopyKilled, LeavesNoHalfCopyCountedAsCurrent) {
  StoryFolder folder;
  ASSERT_TRUE(killedAt(GetParam(), [&folder] {
    engine::PreferenceStore store(folder.path() / "prefs.sqlite");
    engine::setCurrentPrefs(&store);
    DataManager d;
    d.open();
  }));
  engine::PreferenceStore store(folder.path() / "prefs.sqlite");
  engine::setCurrentPrefs(&store);
  const bool copyThere = fs::exists(folder.copy());
  // The version is stored only after the whole copy is in place.
  if (store.hasKey("currentVersion")) {
    EXPECT_TRUE(copyThere);
  }
  {
    DataManager d;
    ASSERT_TRUE(d.open());
    EXPECT_FALSE(d.GetAllDialogues().empty());
    if (d.updateVersionDatabase()) runUpgrade(d);
    EXPECT_FALSE(d.updateVersionDatabase());
  }
  engine::setCurrentPrefs(nullptr);
}
INSTANTIATE_TEST_SUITE_P(Steps, FirstCopyKilled, ::testing::Values("copy", "rename", "version"));

}  // namespace
