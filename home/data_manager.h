#pragma once
// DataManager: the home's one door to its persisted state, on the object
// "Sqlite": the story database (home/storage) and the progress kept in the
// preference store (story position, day, stars, coins, active objectives).
// It loads the story and the day's objectives into lists that the state
// machine and the task manager share by reference, writes objectives and
// props, gives the texts of lines, props and task verbs, and carries the data
// upgrade of an outdated working copy.
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/component.h"
#include "home/storage/story_database.h"

class DataManager : public engine::Component {
 public:
  /// Lines at most this far above the position count as reached: positions
  /// are stored as 32-bit floats, line ids as 64-bit reals.
  static constexpr double kPositionTolerance = 1e-4;
  static bool reached(double lineId, double position) { return lineId <= position + kPositionTolerance; }

  /// The folder of the working copy; by default the preference store's.
  static void setDataFolder(std::filesystem::path folder);
  static std::filesystem::path dataFolder();
  static std::filesystem::path workingCopyPath() { return dataFolder() / DataSqlite::kDatabaseFile; }

  std::vector<DataSqlite::Dialogues> dialogues;
  std::vector<DataSqlite::Dialogue_Objectives> objectivesDialogues;
  std::vector<std::string> namesProp;
  float progressDialogueID = 1.f;
  int progressCurrentDay = 0;
  bool haveEndDay = false;
  std::unique_ptr<DataSqlite::SqliteQueries> query;
  bool isforceDay = false;
  // The data upgrade.
  bool propsRoomReady = false;
  bool ObjetivesSaveReady = false;
  bool updateReady = false;
  /// A step failed: reported once, the old copy stays in use.
  bool upgradeFailed = false;
  std::string objetivesSave;
  int idObjectiveMin = 0;
  bool dialoguesComplete = false;
  bool objectivesComplete = false;

  void awake() override;

  /// Writes the default of every missing progress key.
  static void CreateStoredPreferences();
  /// Opens the working copy, copying the template first when there is none.
  /// A copy that cannot be read is set aside and rebuilt from the template
  /// with the progress the preferences keep; a template that cannot be read
  /// is never copied. False (logged) when no story database can be used.
  bool open();
  /// The developer panel's reset: the template's story, nothing kept.
  bool ResetStory();

  bool updateVersionDatabase() const;
  void ObjectiveToSave();
  std::string getObjectiveToSave(double idDialogue);
  void splitObjectives();
  /// Keeps the props of every room (the room id is no longer used).
  void getPropRoomtoSave(int roomID);
  void RewriteDataBase();

  void GetProgress();
  std::vector<DataSqlite::Dialogues>& GetAllDialogues();
  std::vector<DataSqlite::Dialogue_Objectives>& GetObjectivesDialogue();
  std::vector<DataSqlite::PropRoom> GetPropsRoom(int roomID);

  void doneObjetive(int objetiveid, int status);
  void updateSpriteRoom(int propId, int versionProp, int unlock);
  void SaveobjectiveActive(const std::string& objectiveActive);
  /// Above 1: the new position; 1: the next story line, but never a line of
  /// a day after the current one (past the last line: one beyond it); below
  /// 1: added.
  void UpdataProgressDialogue(float NewdialogueID);
  void UpdateProgressDay();
  void UpdateStarsWon(int stars);
  void SpenStartWon(int stars);
  void UpdateCoins(int coin);
  void SpendCoins(int cost);

  /// Pays an objective and marks it `done` (1 paid, 2 completed): the stars,
  /// the active-objectives entry, the next day when asked, the highest room
  /// open when `roomAfter` is above 0, and the story's next line when the
  /// story waits on the objective's own line and no answer (`response`)
  /// follows it. The database mark, the prop looks held (`holdPropRows`) and
  /// a record of the resulting preference values are written first in one
  /// transaction, so that a kill at any point is finished at the next start.
  /// False when it was paid already or could not be stored.
  bool payObjective(int objectiveId, int price, int done, bool advanceDay, float response, int roomAfter = 0);
  /// Where the story stands after paying `objectiveId` on `day`: the line
  /// after the objective's own when the story waits there and no answer
  /// follows; else where it is.
  float positionAfterPaying(int objectiveId, float response, int day) const;

  /// While on, the props' stored looks (`updateSpriteRoom`) are held, and
  /// the next payment stores them with it; turning it off writes those no
  /// payment took; `keep` false drops them (their payment failed, so the
  /// store keeps the old looks beside the open task).
  void holdPropRows(bool on, bool keep = true);
  /// Story database writes that failed since the facade was made.
  int saveFailures() const { return saveFailures_; }

  std::string GetDialoguesTxt(float idDialogue);
  std::vector<std::string>& GetNamePropsVersion(int idProp);
  std::string ActionObjectiveName(int actionType) const;

  void UpdateDay(int nDay);
  void getDialogueD(int objetiveUD);
  void CleanLocalDataManager();

  /// The id of the first line of the story's path after `position`, if any;
  /// answer lines (shown after a paid task, named after an at-sign) are not
  /// on the path.
  std::optional<float> nextLine(float position) const;
  /// The next line of the path that belongs to `day` or an earlier one.
  std::optional<float> nextLineInDay(float position, int day) const;
  /// The day a line belongs to: its objective's day, or that of the next
  /// objective; an answer line, the day of the line it answers; the lines
  /// after the last objective, the day after the last. 0 for no such line.
  int lineDay(float lineId) const;
  /// Whether the line answers another (is named after an at-sign).
  bool isAnswerLine(float lineId) const;
  /// Objectives left out of the story for a day out of its order.
  const std::set<int>& refusedObjectives() const { return refused_; }
  /// The story's last day with a task; 0 for a story without tasks.
  int lastTaskDay() const { return objectiveDays_.empty() ? 0 : std::prev(objectiveDays_.end())->second; }

 private:
  void recoverPayments();
  /// Whether a pending record can be one of ours for the store as it is.
  std::string pendingProblem(const DataSqlite::PendingPayment& p);
  void applyPayment(const DataSqlite::PendingPayment& p);
  void reportUpgradeFailure(const std::exception& e);
  void storeFailed(std::string_view what, const std::exception& e);
  /// Sets the damaged working copy aside and builds a new one; false when none can be had.
  bool rebuildCopy(const DataSqlite::Upgrade::Salvage& saved);
  /// The lines' days and the answer lines, from the lines just read.
  void readStoryShape();
  std::size_t lineIndex(float lineId) const;

  std::string textsLanguage_;
  std::map<float, std::string> texts_;
  std::vector<int> lineDays_;  ///< parallel to `dialogues`
  std::set<float> answers_;
  std::set<int> refused_;
  std::map<int, int> objectiveDays_;
  bool holdRows_ = false;
  std::vector<DataSqlite::PropRoom> heldRows_;
  int saveFailures_ = 0;
};
