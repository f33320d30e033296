/*
 * Keeps the day's objectives and derives from them what the task list shows. takeLists borrows
 * pointers to the DataManager's own vectors, so names and Done marks written here land in the
 * shared rows. getObjectivesUnlock gathers the ids the story has reached, and ActiveTask picks its
 * rows by those ids, so it has to run second. updateStatusProp sets Done to 1 and CompleteTask
 * sets it to 2, the value getProgress counts.
 */
#include "home/task_manager.h"

#include <algorithm>

#include "engine/prefs.h"
#include "home/data_manager.h"
#include "home/notification_task_behaviour.h"
#include "home/state_machine_game.h"
#include "home/story_text.h"

void TaskManager::start() { takeLists(); }

void TaskManager::takeLists() {
  if (DataManager* d = dataManager.get()) {
    d->GetProgress();
    allObjetivesDay = &d->objectivesDialogues;
    listDialogues = &d->dialogues;
  }
}

DataSqlite::Dialogue_Objectives* TaskManager::row(std::size_t index) {
  if (!allObjetivesDay || index >= allObjetivesDay->size()) return nullptr;
  return &(*allObjetivesDay)[index];
}

void TaskManager::getObjectivesUnlock() {
  DataManager* d = dataManager.get();
  if (!d || !listDialogues) return;
  d->GetProgress();
  idDialogueProgress = d->progressDialogueID;
  idObjetivesUnlock.clear();
  for (const DataSqlite::Dialogues& line : *listDialogues)
    if (DataManager::reached(line.DialogueID, idDialogueProgress) && line.ObjetiveID != 0)
      idObjetivesUnlock.push_back(line.ObjetiveID);
  // This is the id of the last reached line in list order, which need not be the largest id
  // gathered.
  if (!idObjetivesUnlock.empty()) updateMaxObjective(idObjetivesUnlock.back());
}

void TaskManager::updateMaxObjective(int idObjetive) {
  engine::PreferenceStore& p = engine::prefs();
  if (p.getInt("idObjetivoMax") < idObjetive) p.setInt("idObjetivoMax", idObjetive);
  const int min = p.getInt("idObjetivoMin");
  // A stored 0 counts as no minimum yet. With 5 stored, objective 3 lowers it to 3, while
  // objective 7 leaves it at 5.
  if (min == 0 || min >= idObjetive) p.setInt("idObjetivoMin", idObjetive);
}

void TaskManager::buildName(DataSqlite::Dialogue_Objectives& o) {
  // A filled name marks the row as done, so the text is looked up once and a name set by
  // updateDataTask is not overwritten.
  if (!o.NameTask.empty()) return;
  DataManager* d = dataManager.get();
  StateMachineGame* machine = stateMachine.get();
  if (!d || !machine) return;
  const std::string text = machine->getTextDilogue(o.ObjetiveID);
  o.NameTask = d->ActionObjectiveName(o.ActionType) + " " + story_text::getTaskName(text);
  o.Response = story_text::getStructDiaogue(text);
}

void TaskManager::ActiveTask() {
  taskToDo.clear();
  if (!allObjetivesDay) return;
  // The day's own end is offered once it is the last task open: paid early,
  // it would end the day under the tasks still to do.
  const bool othersOpen = std::any_of(allObjetivesDay->begin(), allObjetivesDay->end(), [](const auto& o) {
    return o.Boss == 1 && o.TypeTarget != 3 && o.Done == 0;
  });
  for (std::size_t i = 0; i < allObjetivesDay->size(); ++i) {
    DataSqlite::Dialogue_Objectives& o = (*allObjetivesDay)[i];
    if (o.TypeTarget == 3 && othersOpen) continue;
    for (int id : idObjetivesUnlock) {
      if (id != o.ObjetiveID || o.Boss == 0) continue;
      buildName(o);
      taskToDo.push_back(i);
      const int children = NumberChild(o.ObjetiveID);
      // Several rows may share one objective id, one for each target. Three rows with targets 4, 7
      // and 9 give a ChildBoss of {4, 7, 9}.
      if (children > 1) o.ChildBoss = bossList(o.ObjetiveID, children);
    }
  }
}

int TaskManager::NumberChild(int idObjective) const {
  int n = 0;
  if (allObjetivesDay)
    for (const auto& o : *allObjetivesDay) n += o.ObjetiveID == idObjective;
  return n;
}

std::vector<int> TaskManager::bossList(int objectiveId, int lengthArray) const {
  std::vector<int> ids;
  if (allObjetivesDay)
    for (const auto& o : *allObjetivesDay)
      if (o.ObjetiveID == objectiveId && static_cast<int>(ids.size()) < lengthArray) ids.push_back(o.TargetID);
  // Fills up with 0 when fewer rows match than were asked for. ActiveTask passes the exact count,
  // so its lists get no padding.
  ids.resize(static_cast<std::size_t>(lengthArray), 0);
  return ids;
}

void TaskManager::updateDataTask(int idObjetivo, const std::string& objectName, float responseDialogue) {
  DataManager* d = dataManager.get();
  if (!allObjetivesDay || !d) return;
  for (auto& o : *allObjetivesDay)
    if (o.ObjetiveID == idObjetivo) {
      o.NameTask = d->ActionObjectiveName(o.ActionType) + " " + objectName;
      o.Response = responseDialogue;
      // Stops at the first row with this id, whereas updateStatusProp and CompleteTask mark every
      // matching row.
      return;
    }
}

void TaskManager::showNotification(int positionObjetive, int typeTarget) {
  // A negative position becomes a huge size_t in the cast, so the bound check in `row` turns it
  // away like one past the end.
  DataSqlite::Dialogue_Objectives* o = row(static_cast<std::size_t>(positionObjetive));
  if (!o) return;
  buildName(*o);
  if (NotificationTaskBehaviour* n = notification.get()) n->setData(o->TargetID, o->NameTask, typeTarget);
}

int TaskManager::updateNumberPendingTask(bool task) {
  if (task) --PendingTask;
  return PendingTask;
}

void TaskManager::updateStatusProp(int idObjective) {
  if (allObjetivesDay)
    for (auto& o : *allObjetivesDay)
      if (o.ObjetiveID == idObjective) o.Done = 1;
}

void TaskManager::CompleteTask(int idobjetive) {
  if (allObjetivesDay)
    for (auto& o : *allObjetivesDay)
      if (o.ObjetiveID == idobjetive) o.Done = 2;
}

float TaskManager::getProgress() {
  relataskDay = 0;
  doneTask = 0;
  if (allObjetivesDay)
    for (const auto& o : *allObjetivesDay) {
      relataskDay += o.Boss != 0;
      doneTask += o.Done == 2 && o.Boss == 1;
    }
  // Both counts are rebuilt on each call. Four rows with Boss 1, one of them at Done 2, give 0.25;
  // a row at Done 1 adds nothing yet.
  return relataskDay == 0 ? 0.f : static_cast<float>(doneTask) / static_cast<float>(relataskDay);
}
