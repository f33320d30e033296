#pragma once
// The story database: one SQLite file holding the story's lines and speakers,
// the objectives they unlock and the stored state of every room prop. A
// template ships with the assets; the working copy lives in the data folder.
//
// Every statement is prepared once per connection and bound; nothing is
// formatted into SQL. Story positions are bound as doubles, the way the
// preference store keeps them, so the line at the exact position is reached.
//
// File changes (the first copy, the upgrade) go through a temporary file and a
// rename, so a kill at any moment leaves either the old file or the new one.
#include <SQLiteCpp/SQLiteCpp.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "level/csv_to_data.h"
#include "shell/global.h"

namespace DataSqlite {

/// The version of the story data this build ships, as the preference
/// "currentVersion" stores it.
inline constexpr float DB_VERSION = static_cast<float>(Global::DB_VERSION);
inline constexpr std::string_view kDatabaseFile = "BrisvaneDataBase.sqlite";

struct Dialogues {
  float DialogueID = 0.f;
  int NpcID = 0;
  int ObjetiveID = 0;
  int ActionID = 0;
  int helperID = 0;
  int AnimationID = 0;
  std::string NpcName;
  int NpcUnlock = 0;
  int NpcType = 0;
};

struct Dialogue_Objectives {
  int ObjetiveID = 0;
  int TypeTarget = 0;  ///< 1 character, 2 prop, 3 complete the day, 4-7 photo, 8 unlock a room
  int TargetID = 0;
  int RoomID = 0;
  int Done = 0;  ///< 0 open, 1 paid, 2 completed
  int ContinueNarrative = 0;
  int CoinType = 0;
  int CoinPrice = 0;
  int Boss = 0;
  int ActionType = 0;
  int TaskDay = 0;
  std::string NameTask;
  std::vector<int> ChildBoss;
  float Response = 0.f;
};

struct PropRoom {
  int PropID = 0;
  int RoomID = 0;
  int SpriteVersion = 0;
  int ReadytoSwap = 0;
  bool operator==(const PropRoom&) const = default;
};

/// The verb key of a staged action code; "Sin Accion" for a code without one.
std::string_view actionVerbKey(int actionType);

/// The template: in the assets folder when installed, else the build's own
/// beside the assets folder.
std::filesystem::path templatePath();

/// A step of a file change, named for fault injection: "copy", "keep",
/// "restore", "rename", "version"; of a payment: "paying" (before its
/// transaction commits), "mark" (after), "preferences".
using StepHook = std::function<void(std::string_view step)>;
void setStepHook(StepHook hook);
void step(std::string_view name);

/// Copies `from` to `to` through "<to>.tmp" and a rename. False (logged) on failure;
/// `to` is then untouched.
bool copyThroughTemporary(const std::filesystem::path& from, const std::filesystem::path& to);

/// How long a statement waits for a file another process holds (ms), as the
/// preference store does.
inline constexpr int kBusyTimeoutMs = 2000;

/// What a look at a story file found. Damage (not SQLite, corrupt, a table
/// or column missing, no lines) is the file's own; trouble (busy, read-only,
/// a full disk, an I/O error) is this machine's and leaves the file as it is.
struct StoryCheck {
  enum class Outcome { ok, damaged, trouble };
  Outcome outcome = Outcome::ok;
  std::string reason;
  bool ok() const { return outcome == Outcome::ok; }
};
/// Opens `file` read-only and checks it holds a story the home can read.
StoryCheck checkStory(const std::filesystem::path& file);
/// Renames a damaged file and its side files to the first free
/// "<file>.damaged-<n>"; the new name, none (logged) when it cannot be moved.
std::optional<std::filesystem::path> setAside(const std::filesystem::path& file);

/// An open working copy with its prepared statements.
class SqliteHelper {
 public:
  /// Opens `path`, which must exist. Throws SQLite::Exception on failure.
  explicit SqliteHelper(const std::filesystem::path& path);
  virtual ~SqliteHelper();
  const std::string& db_connection_string() const { return db_connection_string_; }
  SQLite::Database& db() { return *db_connection; }
  void close() { db_connection.reset(); }

 protected:
  std::string db_connection_string_;
  std::unique_ptr<SQLite::Database> db_connection;
};

class SqliteQueries : public SqliteHelper {
 public:
  explicit SqliteQueries(const std::filesystem::path& path);

  /// Every line with its speaker, in story order. A row that is not a line
  /// (an id or a number column holding something else, an id listed twice)
  /// is logged with its id and skipped.
  std::vector<Dialogues> GetDialogues();
  /// The objectives of a day that some line names, in id order. A row whose
  /// columns are not whole numbers in their ranges (target type 1 to 8, done
  /// 0 to 2, a price from 0 to kMaxPrice, flags 0 or 1), or a second shown
  /// row of one objective, is logged with its id and skipped.
  std::vector<Dialogue_Objectives> GetObjectivesDialogue(int currentDay);
  /// (objective id, day) of every objective, in id order; a row with a day
  /// that is not a whole number from 1 up is logged and left out.
  std::vector<std::pair<int, int>> GetObjectiveDays();
  std::vector<PropRoom> GetProp_Room(int roomID);
  std::vector<PropRoom> GetAllProp_Room();
  /// (objective id, done) of the objectives named by lines up to the position
  /// and not completed, in id order.
  std::vector<std::pair<int, int>> getObjectivesList(double idDialogue);
  void UpdateDoneObjective(int objetiveID, int status);
  /// Sets done only on rows that still have `from`; returns the rows changed.
  int UpdateDoneObjectiveFrom(int objetiveID, int from, int status);
  void UpdateRestoreListObjectives(int id, int status);
  void UpdateRestoreObjectives(int idObjetive);
  void UpdatePropVersion(int propID, int spriteVersion, int unlock);
  void UpdatePropRoom(int objetiveID, int version);

 private:
  SQLite::Statement& prepared(std::unique_ptr<SQLite::Statement>& slot, const char* sql);
  std::unique_ptr<SQLite::Statement> dialogues_, objectivesDay_, objectiveDays_, propRoom_, allProps_, objectivesList_,
      updateDone_, updateDoneFrom_, restoreBelow_, propVersion_, propRoomVersion_;
};

/// The dearest task the story may ask for, in stars.
inline constexpr int kMaxPrice = 999;

/// A payment written ahead of its preference changes: the absolute values the
/// preferences take, so that finishing it twice changes nothing.
struct PendingPayment {
  int objectiveID = 0;
  int starsAfter = 0;
  int dayAfter = 0;          ///< 0 leaves the day
  double positionAfter = 0;  ///< 0 leaves the story position
  std::string activeEntry;   ///< appended to "objectivesActives" unless there already
  int roomAfter = 0;         ///< the highest room open after it ("IndexRoomUnlocked"); 0 leaves it
};
/// Marks the objective `done` (only rows still at `from`), records the
/// payment and stores `props` (the looks the task gives), in one
/// transaction. False when no row was at `from` (paid already).
bool beginPayment(SQLite::Database& db, int from, int done, const PendingPayment& payment,
                  const std::vector<PropRoom>& props = {});
std::vector<PendingPayment> pendingPayments(SQLite::Database& db);
void endPayment(SQLite::Database& db, int objectiveID);

/// The upgrade of an outdated working copy, step by step. Kept rows are
/// stored in the working copy itself before the template is touched.
class Upgrade {
 public:
  explicit Upgrade(std::filesystem::path workingCopy) : path_(std::move(workingCopy)) {}
  /// Stores the kept objectives ("id.done," text) and every room's props in
  /// the working copy, in one transaction.
  void keep(std::string_view keptObjectives);
  /// The smallest kept objective id (0 when none).
  static int smallestId(std::string_view keptObjectives);
  /// Template to "<copy>.tmp", restore there in one transaction, rename over
  /// the working copy. Every objective keeps the larger of its kept and its
  /// stored done mark, so nothing paid is reopened. The caller has closed its
  /// connections; `keep` has run on the copy.
  void replace(const std::filesystem::path& templateFile);
  /// What a working copy set aside still gives: its objectives' done marks
  /// and its props' rows, each empty when they cannot be read.
  struct Salvage {
    std::vector<std::pair<int, int>> marks;
    std::vector<PropRoom> props;
  };
  static Salvage salvage(const std::filesystem::path& file);
  /// A new working copy from the template in place of one that was set
  /// aside (or never made): the kept objectives of `keptObjectives` and the
  /// marks saved, every objective of a day before `currentDay` completed,
  /// and the props saved.
  void rebuild(const std::filesystem::path& templateFile, std::string_view keptObjectives, int currentDay,
               const Salvage& saved = {});

 private:
  std::filesystem::path path_;
};

}  // namespace DataSqlite
