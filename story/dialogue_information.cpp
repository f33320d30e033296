#include "story/dialogue_information.h"

#include "engine/game_object.h"
#include "engine/prefs.h"
#include "engine/ui.h"
#include "home/data_manager.h"
#include "home/state_machine_game.h"
#include "home/story_text.h"
#include "home/task_manager.h"
#include "shell/ui_controller.h"

float DialogueInformation::GetIDResponseStored() const { return engine::prefs().getFloat("ResponseIdStored", 0.f); }

std::string DialogueInformation::shownText(const std::string& text) { return text.substr(0, text.find('@')); }

void DialogueInformation::startDialogue() {
  DataManager* d = dataManager.get();
  if (!d) return;
  d->GetProgress();
  float line = 0.f;
  std::string speaker;
  // A pending response line is shown first, once.
  const float target = responseValue_ != 0.f ? responseValue_ : d->progressDialogueID;
  responseValue_ = 0.f;
  for (const DataSqlite::Dialogues& l : d->dialogues) {
    if (!DataManager::reached(l.DialogueID, target)) break;
    line = l.DialogueID;
    speaker = l.NpcName;
  }
  shownLine = line;
  if (engine::GameObject* b = box.get()) b->setActive(true);
  if (engine::Text* t = dialogueText.get()) t->text = line != 0.f ? shownText(d->GetDialoguesTxt(line)) : std::string();
  if (engine::Text* t = npcName.get()) t->text = speaker;
}

void DialogueInformation::restoreView() {
  if (engine::Text* t = dialogueText.get()) t->text.clear();
  if (engine::Text* t = npcName.get()) t->text.clear();
  shownLine = 0.f;
  gameObject().setActive(false);
}

void DialogueInformation::Next() {
  DataManager* d = dataManager.get();
  StateMachineGame* machine = stateMachine.get();
  TaskManager* tasks = taskManager.get();
  UIController* ui = uiController.get();
  if (!d || !machine || !tasks || machine->waiting()) return;
  const DataSqlite::Dialogues* current = nullptr;
  for (const DataSqlite::Dialogues& l : d->dialogues)
    if (l.DialogueID == shownLine) current = &l;
  if (current && current->ObjetiveID != 0 && machine->listObjective) {
    std::vector<DataSqlite::Dialogue_Objectives>& day = *machine->listObjective;
    for (std::size_t i = 0; i < day.size(); ++i) {
      DataSqlite::Dialogue_Objectives& o = day[i];
      if (o.ObjetiveID != current->ObjetiveID || o.Boss == 0 || o.Done != 0) continue;
      const std::string text = d->GetDialoguesTxt(current->DialogueID);
      tasks->updateDataTask(o.ObjetiveID, story_text::getTaskName(text), story_text::getStructDiaogue(text));
      tasks->showNotification(static_cast<int>(i), o.TypeTarget);
      if (ui) ui->OpenNotificationTask();
      if (o.ContinueNarrative == 1) {
        machine->UpdateObjective(o.ObjetiveID, true, 0);
        machine->GetNextState(Views::dialogueView);
        return;
      }
      break;
    }
  }
  if (!d->nextLine(d->progressDialogueID)) {
    // The end of the story: back to the room.
    if (ui) {
      ui->CloseDialogueView();
      ui->OpenDefaultView();
    }
    return;
  }
  // With tasks pending the state machine moves the story on itself.
  if (tasks->PendingTask == 0) d->UpdataProgressDialogue(1.f);
  machine->GetNextState(Views::dialogueView);
}
