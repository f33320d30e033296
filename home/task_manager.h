#pragma once
// TaskManager: the day's objectives as tasks, on the object "TaskManager":
// the objective ids the story has reached, the tasks to show, the count of
// tasks still to pay in the day and the day's progress.
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "home/storage/story_database.h"

class DataManager;
class StateMachineGame;
class NotificationTaskBehaviour;

class TaskManager : public engine::Component {
 public:
  engine::Ref<DataManager> dataManager;
  engine::Ref<StateMachineGame> stateMachine;
  engine::Ref<NotificationTaskBehaviour> notification;

  std::vector<DataSqlite::Dialogue_Objectives>* allObjetivesDay = nullptr;
  std::vector<DataSqlite::Dialogues>* listDialogues = nullptr;
  std::vector<int> idObjetivesUnlock;
  float idDialogueProgress = 0.f;
  /// Indices into `*allObjetivesDay` (the list is refilled in place).
  std::vector<std::size_t> taskToDo;
  int doneTask = 0;
  int relataskDay = 0;
  int PendingTask = 0;

  void start() override;
  /// Takes the facade's lists again (at start and at each day change).
  void takeLists();

  void getObjectivesUnlock();
  void updateMaxObjective(int idObjetive);
  void ActiveTask();
  int NumberChild(int idObjective) const;
  std::vector<int> bossList(int objectiveId, int lengthArray) const;
  void updateDataTask(int idObjetivo, const std::string& objectName, float responseDialogue);
  /// Fills the new-task notice with the day row at `positionObjetive`.
  void showNotification(int positionObjetive, int typeTarget);
  int updateNumberPendingTask(bool task);
  void updateStatusProp(int idObjective);
  void CompleteTask(int idobjetive);
  /// Completed task rows over task rows; 0 for a day without tasks.
  float getProgress();

  DataSqlite::Dialogue_Objectives* row(std::size_t index);

 private:
  void buildName(DataSqlite::Dialogue_Objectives& o);
};
