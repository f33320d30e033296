#pragma once
// DataManager: the home's one door to its persisted state, on the object
// "Sqlite": the story database (home/storage) and the progress kept in the
// preference store (story position, day, stars, coins, active objectives).
// It loads the story and the day's objectives into lists that the state
// machine and the task manager share by reference, writes objectives and
// props, gives the texts of lines, props and task verbs, and carries the data
// upgrade of an outdated working copy.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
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
  /// False (logged) when no story database can be used.
  bool open();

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
  /// Above 1: the new position; 1: the next story line; below 1: added.
  void UpdataProgressDialogue(float NewdialogueID);
  void UpdateProgressDay();
  void UpdateStarsWon(int stars);
  void SpenStartWon(int stars);
  void UpdateCoins(int coin);
  void SpendCoins(int cost);

  /// Pays an objective and marks it `done` (1 paid, 2 completed): the stars,
  /// the active-objectives entry and, when asked, the next day and the next
  /// story line. The database mark and a record of the resulting preference
  /// values are written first in one transaction, so that a kill at any point
  /// is finished at the next start. False when it was paid already.
  bool payObjective(int objectiveId, int price, int done, bool advanceDay, bool advanceStory);

  std::string GetDialoguesTxt(float idDialogue);
  std::vector<std::string>& GetNamePropsVersion(int idProp);
  std::string ActionObjectiveName(int actionType) const;

  void UpdateDay(int nDay);
  void getDialogueD(int objetiveUD);
  void CleanLocalDataManager();

  /// The id of the first line after `position`, if any.
  std::optional<float> nextLine(float position) const;

 private:
  void recoverPayments();
  void applyPayment(const DataSqlite::PendingPayment& p);
  void reportUpgradeFailure(const std::exception& e);

  std::string textsLanguage_;
  std::map<float, std::string> texts_;
};
