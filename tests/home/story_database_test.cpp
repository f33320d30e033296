// The story database's statements on the shipped template.
#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <fstream>
#include <iterator>
#include <thread>

#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/resources.h"
#include "home/storage/story_database.h"
#include "home_fixture.h"

namespace {

using namespace DataSqlite;
using home_test::StoryFolder;

class StoryDatabase : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(copyThroughTemporary(templatePath(), folder.copy()));
    db = std::make_unique<SqliteQueries>(folder.copy());
  }
  StoryFolder folder;
  std::unique_ptr<SqliteQueries> db;
};

TEST_F(StoryDatabase, LinesComeInStoryOrderWithTheirSpeakers) {
  const std::vector<Dialogues> lines = db->GetDialogues();
  ASSERT_GT(lines.size(), 30u);
  for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_LT(lines[i - 1].DialogueID, lines[i].DialogueID);
  EXPECT_EQ(lines.front().DialogueID, 1.f);
  EXPECT_EQ(lines.front().NpcName, "Redazerer");
}

TEST_F(StoryDatabase, DayObjectivesAreThoseSomeLineNames) {
  // An objective of day 1 that no line names is left out; a day without
  // objectives gives none.
  SQLite::Statement add(db->db(), "INSERT INTO Dialogue_Objectives VALUES (99, 1, 0, 1, 0, 0, 0, 1, 1, 6, 1)");
  add.exec();
  const std::vector<Dialogue_Objectives> day1 = db->GetObjectivesDialogue(1);
  ASSERT_FALSE(day1.empty());
  for (const Dialogue_Objectives& o : day1) {
    EXPECT_EQ(o.TaskDay, 1);
    EXPECT_NE(o.ObjetiveID, 99);
  }
  EXPECT_TRUE(db->GetObjectivesDialogue(40).empty());
}

TEST_F(StoryDatabase, ReachedObjectivesIncludeTheLineAtThePositionInAnyLocale) {
  // Line 3.2 names objective 3: a position stored as the float 3.2f reaches it,
  // and a comma-decimal locale changes nothing since the value is bound.
  const char* before = std::setlocale(LC_NUMERIC, nullptr);
  const std::string saved = before ? before : "C";
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  const double position = static_cast<double>(3.2f) + 1e-4;
  const auto reached = db->getObjectivesList(position);
  std::setlocale(LC_NUMERIC, saved.c_str());
  std::vector<int> ids;
  for (const auto& [id, done] : reached) ids.push_back(id);
  EXPECT_EQ(ids, (std::vector<int>{1, 2, 3}));
}

TEST_F(StoryDatabase, CompletedObjectivesAreNotListedAsReached) {
  db->UpdateDoneObjective(2, 2);
  const auto reached = db->getObjectivesList(3.3);
  ASSERT_EQ(reached.size(), 2u);
  EXPECT_EQ(reached[0], std::make_pair(1, 0));
  EXPECT_EQ(reached[1], std::make_pair(3, 0));
}

TEST_F(StoryDatabase, ValuesAreBoundNotFormatted) {
  // Text that would be SQL if it were formatted into a statement stays data.
  PendingPayment p{5, 3, 0, 0, "1); DROP TABLE Dialogue; --"};
  ASSERT_TRUE(beginPayment(db->db(), 0, 1, p));
  EXPECT_EQ(pendingPayments(db->db()).front().activeEntry, p.activeEntry);
  EXPECT_FALSE(db->GetDialogues().empty());
}

TEST_F(StoryDatabase, PropUpdatesTouchOneProp) {
  db->UpdatePropVersion(2, 1, 0);
  db->UpdatePropRoom(3, 2);
  const std::vector<PropRoom> room = db->GetProp_Room(1);
  ASSERT_GE(room.size(), 3u);
  EXPECT_EQ(room[0], (PropRoom{1, 1, 0, 1}));
  EXPECT_EQ(room[1], (PropRoom{2, 1, 1, 0}));
  EXPECT_EQ(room[2], (PropRoom{3, 1, 2, 1}));
}

TEST_F(StoryDatabase, APaymentMarksOnlyAnOpenObjective) {
  PendingPayment p{1, 0, 0, 0, "1.1,"};
  EXPECT_TRUE(beginPayment(db->db(), 0, 1, p));
  EXPECT_FALSE(beginPayment(db->db(), 0, 1, p));  // paid already: nothing changes
  EXPECT_EQ(db->getObjectivesList(1.5).front(), std::make_pair(1, 1));
  endPayment(db->db(), 1);
  EXPECT_TRUE(pendingPayments(db->db()).empty());
}

struct VerbCase {
  int code;
  const char* key;
};
class ActionVerb : public ::testing::TestWithParam<VerbCase> {};
TEST_P(ActionVerb, CodeGivesItsVerbKey) { EXPECT_EQ(actionVerbKey(GetParam().code), GetParam().key); }
INSTANTIATE_TEST_SUITE_P(Codes, ActionVerb,
                         ::testing::Values(VerbCase{1, "Task_change"}, VerbCase{22, "Task_change"},
                                           VerbCase{25, "Task_put"}, VerbCase{21, "Task_fix"},
                                           VerbCase{19, "Task_clean"}, VerbCase{23, "Task_unlock"},
                                           VerbCase{26, "Task_fill"}, VerbCase{0, "Sin Accion"},
                                           VerbCase{27, "Sin Accion"}, VerbCase{-1, "Sin Accion"}));

// The story's rows are checked as they are read: a row that is not one the
// story can tell is logged with its id and skipped, and the rest is read.
struct BadRow {
  const char* name;
  const char* sql;
  const char* logged;
};
class StoryRows : public StoryDatabase, public ::testing::WithParamInterface<BadRow> {};

TEST_P(StoryRows, ABadRowIsLoggedAndSkipped) {
  const BadRow& c = GetParam();
  db->db().exec(c.sql);
  engine::LogCapture log;
  const std::vector<Dialogues> lines = db->GetDialogues();
  const std::vector<Dialogue_Objectives> day1 = db->GetObjectivesDialogue(1);
  EXPECT_TRUE(log.contains(c.logged)) << c.name;
  // The story goes on: its lines and day 1's tasks are there but for the bad row.
  EXPECT_GT(lines.size(), 30u);
  EXPECT_GE(day1.size(), 4u);
  for (const Dialogue_Objectives& o : day1) {
    EXPECT_TRUE(o.TypeTarget >= 1 && o.TypeTarget <= 8) << o.ObjetiveID;
    EXPECT_GE(o.CoinPrice, 0) << o.ObjetiveID;
  }
  for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_LT(lines[i - 1].DialogueID, lines[i].DialogueID);
}
INSTANTIATE_TEST_SUITE_P(
    Rows, StoryRows,
    ::testing::Values(
        BadRow{"LineIdText", "INSERT INTO Dialogue VALUES ('one', 1, 0, 0, 0, 0)", "whose id is 'one', not a number"},
        BadRow{"ActionText", "INSERT INTO Dialogue VALUES (2.7, 3, 0, 'walk', 0, 0)",
               "line 2.7 holds something other than a whole number"},
        BadRow{"LineTwice", "INSERT INTO Dialogue VALUES (2.5, 1, 0, 1, 0, 0)", "line 2.5 is listed twice"},
        BadRow{"PriceText", "UPDATE Dialogue_Objectives SET coinPrice = 'free' WHERE objectiveID = 2",
               "objective 2 holds 'free' in column 7"},
        BadRow{"TargetType", "UPDATE Dialogue_Objectives SET targetType = 9 WHERE objectiveID = 2",
               "objective 2 has an unknown target type"},
        BadRow{"Price", "UPDATE Dialogue_Objectives SET coinPrice = -5 WHERE objectiveID = 2",
               "objective 2 has a price out of range"},
        BadRow{"Done", "UPDATE Dialogue_Objectives SET done = 7 WHERE objectiveID = 2",
               "objective 2 has a done mark other than 0, 1 or 2"},
        BadRow{"ShownTwice", "INSERT INTO Dialogue_Objectives VALUES (2, 2, 5, 1, 0, 0, 0, 1, 1, 11, 1)",
               "objective 2 has a second shown row"}),
    [](const auto& info) { return std::string(info.param.name); });

// An objective on a day out of the story's order would hold the story in a day
// it never reaches: it is left out, and the lines keep their days.
TEST_F(StoryDatabase, AnObjectiveOnADayOutOfOrderIsLeftOut) {
  db->db().exec("UPDATE Dialogue_Objectives SET taskDay = 9 WHERE objectiveID = 4");
  db.reset();
  engine::PreferenceStore store;
  engine::setCurrentPrefs(&store);
  {
    engine::LogCapture log;
    DataManager d;
    ASSERT_TRUE(d.open());
    d.GetAllDialogues();
    EXPECT_TRUE(log.contains("objective 4 of line 4.2 is on day 9, out of the story's order"));
    EXPECT_EQ(d.lineDay(4.2f), 1);
    EXPECT_EQ(d.lineDay(6.f), 2);
    d.progressCurrentDay = 9;
    EXPECT_TRUE(d.GetObjectivesDialogue().empty());
  }
  engine::setCurrentPrefs(nullptr);
}

// Another process on the same folder holds the story file a moment: the
// payment waits for it, as the other stores do, instead of failing.
TEST_F(StoryDatabase, APaymentWaitsForAFileAnotherConnectionHolds) {
  db.reset();
  engine::PreferenceStore store;
  engine::setCurrentPrefs(&store);
  {
    DataManager d;
    ASSERT_TRUE(d.open());
    d.GetAllDialogues();
    SQLite::Database other(folder.copy().string(), SQLite::OPEN_READWRITE);
    other.exec("BEGIN EXCLUSIVE");
    std::thread release([&other] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      other.exec("COMMIT");
    });
    const bool paid = d.payObjective(2, 0, 1, false, 0.f);
    release.join();
    EXPECT_TRUE(paid);
    EXPECT_EQ(d.saveFailures(), 0);
  }
  engine::setCurrentPrefs(nullptr);
}

TEST(StoryFirstCopy, AFailedCopyLeavesNoWorkingCopy) {
  StoryFolder folder;
  engine::LogCapture log;
  EXPECT_FALSE(copyThroughTemporary(folder.path() / "missing.sqlite", folder.copy()));
  EXPECT_FALSE(std::filesystem::exists(folder.copy()));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder.copy()).concat(".tmp")));
  EXPECT_TRUE(log.contains("story database: cannot copy"));
}

// A first start opens its new copy without writing to it; a copy made from an
// earlier template, without the game's own table, gains it when it opens.
TEST(StoryFirstCopy, OpensAsTheTemplateMadeIt) {
  const auto bytes = [](const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  StoryFolder folder;
  engine::PreferenceStore store(folder.path() / "prefs.sqlite");
  engine::setCurrentPrefs(&store);
  {
    DataManager d;
    d.awake();
    ASSERT_TRUE(d.query);
    EXPECT_TRUE(pendingPayments(d.query->db()).empty());
  }
  EXPECT_EQ(bytes(folder.copy()), bytes(templatePath()));
  engine::setCurrentPrefs(nullptr);
}

TEST(StoryFirstCopy, AnEarlierCopyGainsThePaymentTable) {
  StoryFolder folder;
  ASSERT_TRUE(copyThroughTemporary(templatePath(), folder.copy()));
  {
    SQLite::Database db(folder.copy().string(), SQLite::OPEN_READWRITE);
    db.exec("DROP TABLE Pending_Payment");
  }
  SqliteQueries q(folder.copy());
  SQLite::Statement rec(q.db(), "INSERT INTO Pending_Payment(objectiveID, starsAfter) VALUES (4, 2)");
  rec.exec();
  const std::vector<PendingPayment> pending = pendingPayments(q.db());
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].objectiveID, 4);
  EXPECT_EQ(pending[0].roomAfter, 0);
}

// A player's copy from an earlier build, with no payment table or with one that
// lacks the room column, opens with its marks and pays a task that opens a room.
TEST(StoryFirstCopy, AnEarlierCopyKeepsItsMarksAndPaysATask) {
  struct Older {
    const char* shape;
    const char* sql;
  };
  const Older olders[] = {
      {"no payment table", "DROP TABLE Pending_Payment"},
      {"no room column", "DROP TABLE Pending_Payment; CREATE TABLE Pending_Payment(objectiveID INTEGER PRIMARY KEY, "
                         "starsAfter INTEGER, dayAfter INTEGER, positionAfter REAL, activeEntry TEXT)"},
  };
  const auto done = [](const std::filesystem::path& file, int objective) {
    SQLite::Database db(file.string());
    SQLite::Statement q(db, "SELECT done FROM Dialogue_Objectives WHERE objectiveID = ?");
    q.bind(1, objective);
    return q.executeStep() ? q.getColumn(0).getInt() : -1;
  };
  for (const Older& older : olders) {
    SCOPED_TRACE(older.shape);
    StoryFolder folder;
    ASSERT_TRUE(copyThroughTemporary(templatePath(), folder.copy()));
    {
      SQLite::Database db(folder.copy().string(), SQLite::OPEN_READWRITE);
      db.exec(older.sql);
      db.exec("UPDATE Dialogue_Objectives SET done = 2 WHERE objectiveID = 4");
    }
    engine::PreferenceStore store(folder.path() / "prefs.sqlite");
    engine::setCurrentPrefs(&store);
    store.setInt("starsWon", 3);
    store.setFloat("dialogueID", 5.2f);
    store.setString("objectivesActives", "4.2,");
    {
      DataManager d;
      d.awake();
      d.GetAllDialogues();
      ASSERT_TRUE(d.query);
      EXPECT_TRUE(d.payObjective(14, 1, 1, false, 0.f, 3));
    }
    {
      DataManager d;
      d.awake();
      ASSERT_TRUE(d.query);
      EXPECT_TRUE(pendingPayments(d.query->db()).empty());
    }
    EXPECT_EQ(done(folder.copy(), 4), 2) << "the earlier mark";
    EXPECT_EQ(done(folder.copy(), 14), 1);
    EXPECT_EQ(store.getInt("starsWon"), 2);
    EXPECT_EQ(store.getInt("IndexRoomUnlocked", 2), 3);
    engine::setCurrentPrefs(nullptr);
  }
}

// Puts back the assets root and the current store a story test switched.
struct RestoreAssetsAndPrefs {
  std::filesystem::path root = engine::resources().root();
  ~RestoreAssetsAndPrefs() {
    engine::setCurrentPrefs(nullptr);
    engine::resources().setRoot(root);
  }
};

// A first start makes its copy from the template as it is: a mark below 0 is
// raised to 0 and a day the preferences say has ended is completed, as when a
// copy is rebuilt. A later start keeps the copy and what was paid in it.
TEST(StoryFirstCopy, TheFirstStartAndALaterOneKeepTheirMarks) {
  const auto done = [](const std::filesystem::path& file, int objective) {
    SQLite::Database db(file.string());
    SQLite::Statement q(db, "SELECT done FROM Dialogue_Objectives WHERE objectiveID = ?");
    q.bind(1, objective);
    return q.executeStep() ? q.getColumn(0).getInt() : -9;
  };
  struct Mark {
    int objective;
    int done;
  };
  struct Case {
    const char* what;
    const char* templateSql;  // applied to the shipped template first
    int currentDay;           // 0: no day in the preferences
    std::vector<Mark> first;  // after the first start
  };
  const Case cases[] = {
      {"the shipped template", "", 0, {{1, 0}, {6, 0}, {14, 0}}},
      {"a mark below 0", "UPDATE Dialogue_Objectives SET done = -1 WHERE objectiveID IN (2, 7)", 0,
       {{2, 0}, {7, 0}, {1, 0}}},
      {"a template mark kept", "UPDATE Dialogue_Objectives SET done = 1 WHERE objectiveID = 7", 0, {{7, 1}, {6, 0}}},
      {"day 2 reached, copy lost", "", 2, {{1, 2}, {5, 2}, {6, 0}, {14, 0}}},
  };
  const RestoreAssetsAndPrefs restore;
  const std::filesystem::path shippedTemplate = templatePath();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StoryFolder folder;
    home_test::TempFolder assets;
    std::filesystem::copy_file(shippedTemplate, assets.path() / kDatabaseFile);
    if (*c.templateSql) {
      SQLite::Database db((assets.path() / kDatabaseFile).string(), SQLite::OPEN_READWRITE);
      db.exec(c.templateSql);
    }
    engine::resources().setRoot(assets.path());
    engine::PreferenceStore store(folder.path() / "prefs.sqlite");
    engine::setCurrentPrefs(&store);
    if (c.currentDay) store.setInt("currentDay", c.currentDay);
    store.setInt("starsWon", 3);
    {
      DataManager d;
      d.awake();
      ASSERT_TRUE(d.query);
    }
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder.copy()).concat(".tmp")));
    for (const Mark& m : c.first) EXPECT_EQ(done(folder.copy(), m.objective), m.done) << "objective " << m.objective;
    {
      DataManager d;
      d.awake();
      d.GetAllDialogues();
      ASSERT_TRUE(d.query);
      EXPECT_TRUE(d.payObjective(14, 1, 1, false, 0.f));
    }
    {
      DataManager d;
      d.awake();
      ASSERT_TRUE(d.query);
    }
    EXPECT_EQ(done(folder.copy(), 14), 1) << "paid at the second start, kept at the third";
    for (const Mark& m : c.first) {
      if (m.objective == 14) continue;
      EXPECT_EQ(done(folder.copy(), m.objective), m.done) << "objective " << m.objective;
    }
    EXPECT_EQ(store.getInt("starsWon"), 2);
    engine::setCurrentPrefs(nullptr);
  }
}

// A template that does not hold a story is never put in place, whichever check
// finds it; the folder keeps no half copy.
TEST(StoryFirstCopy, ATemplateWithoutAStoryIsNeverPutInPlace) {
  struct Damage {
    const char* what;
    const char* sql;    // applied to a copy of the shipped template
    const char* bytes;  // else the file's whole text
  };
  const Damage damages[] = {
      {"no lines", "DELETE FROM Dialogue", nullptr},
      {"no speakers table", "DROP TABLE NPC", nullptr},
      {"not a database", nullptr, "these bytes are no story at all, but there are enough of them to read"},
  };
  const RestoreAssetsAndPrefs restore;
  const std::filesystem::path shippedTemplate = templatePath();
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.what);
    StoryFolder folder;
    home_test::TempFolder assets;
    const std::filesystem::path file = assets.path() / kDatabaseFile;
    if (damage.sql) {
      std::filesystem::copy_file(shippedTemplate, file);
      SQLite::Database db(file.string(), SQLite::OPEN_READWRITE);
      db.exec(damage.sql);
    } else {
      std::ofstream(file, std::ios::binary) << damage.bytes;
    }
    engine::resources().setRoot(assets.path());
    engine::PreferenceStore store;
    engine::setCurrentPrefs(&store);
    {
      engine::LogCapture log;
      DataManager d;
      EXPECT_FALSE(d.open());
      EXPECT_TRUE(log.contains("cannot be read"));
    }
    EXPECT_FALSE(std::filesystem::exists(folder.copy()));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder.copy()).concat(".tmp")));
    EXPECT_FALSE(store.hasKey("currentVersion"));
    engine::setCurrentPrefs(nullptr);
  }
}

}  // namespace
