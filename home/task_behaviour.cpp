#include "home/task_behaviour.h"

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/transform.h"
#include "engine/tween.h"
#include "home/home_clips.h"
#include "home/rooms/prop_behaviour.h"
#include "home/rooms/prop_editor.h"
#include "home/rooms/room_manager.h"
#include "engine/ui.h"
#include "home/data_manager.h"
#include "home/state_machine_game.h"
#include "home/task_actions.h"
#include "home/task_icon.h"
#include "home/task_manager.h"
#include "level/game_control.h"
#include "level/level_data.h"
#include "shell/notification_manager.h"
#include "shell/default_window_manager.h"
#include "shell/ui_controller.h"

namespace {
RoomEditor* roomEditor() {
  GameControl* gc = GameControl::Instance();
  engine::GameObject* g = gc ? gc->roomEditor.get() : nullptr;
  return g ? g->getComponent<RoomEditor>() : nullptr;
}

}  // namespace

void TaskBehaviour::SetTask(int id, int cost, int /*typePrice*/, const std::string& nameTask) {
  if (engine::Text* t = toDoTex.get()) t->text = GameControl::inGameTextOrKey("Do It");
  if (engine::Text* t = priceText.get()) t->text = std::to_string(cost);
  if (engine::Text* t = costTask.get()) t->text = "-" + std::to_string(cost);
  price = cost;
  if (engine::Text* t = taskText.get()) t->text = nameTask;
  setIconTask(id);
  ScaleCard();
}

engine::Transform& TaskBehaviour::body() const {
  engine::GameObject* g = cards.get();
  return g ? g->transform() : transform();
}

void TaskBehaviour::ScaleCard() {
  engine::Tweens& tw = engine::tweens(world());
  tw.doScale(body(), 1.f, 0.1f);
  tw.doPunchScale(body(), glm::vec3(0.03f), 0.3f, 8, 1.f).setDelay(0.1f);
}

void TaskBehaviour::doItAnim() {
  home_clips::play(world(), "star_spend", 0.5f);
  if (TaskActions* list = taskActions.get(); list && TodoButton) list->SpendStar(TodoButton->transform());
  engine::Tweens& tw = engine::tweens(world());
  if (engine::Button* b = TodoButton.get()) tw.doScale(b->transform(), 0.f, 0.2f).setDelay(0.6f);
  if (engine::GameObject* label = lessStarAnim.get()) {
    engine::Transform& t = label->transform();
    tw.doLocalMoveY(t, t.localPosition().y + 20.f, 0.2f).setDelay(0.8f);
    tw.doScale(t, 1.f, 0.2f).setDelay(0.8f).setEase(engine::Ease::OutBounce);
  }
  if (engine::Text* t = priceText.get()) tw.doFade(*t, 0.f, 0.25f).setDelay(1.f);
  if (engine::Image* star = startIcon.get()) tw.doFade(*star, 0.f, 0.25f).setDelay(1.f);
}

void TaskBehaviour::setIconTask(int id) {
  if (engine::Image* image = propImage.get()) task_icon::show(*image, task_icon::of(targetType, id, roomEditor()));
  // The call overlay frames the character a character task names.
  if (targetType == 1)
    if (UIController* ui = uiController.get(); ui && ui->callView)
      if (CallView* call = ui->callView->getComponent<CallView>()) call->idNPC = id;
}

void TaskBehaviour::DoitTask() {
  if (TaskActions* list = taskActions.get()) list->disablePointer();
  if (paid_ || isDone) return;  // one payment per card
  DataManager* d = dataManager.get();
  if (!d || engine::prefs().getInt("starsWon") < price) {
    engine::tweens(world()).doPunchPosition(body(), glm::vec3(30.f, 0.f, 0.f), 0.5f, 9, 1.f);
    if (UIController* ui = uiController.get()) ui->openNotification();
    return;
  }
  paid_ = true;
  if (engine::Button* b = TodoButton.get()) b->interactable = false;
  if (!addinformation()) {
    // Not stored (logged): nothing was paid, the card stays to be pressed again.
    paid_ = false;
    if (engine::Button* b = TodoButton.get()) b->interactable = true;
    return;
  }
  if (UIController* ui = uiController.get(); ui && ui->defaultWindow)
    if (DefaultWindowManager* header = ui->defaultWindow->getComponent<DefaultWindowManager>())
      header->updateStartAfterSell(price);
  doItAnim();
  startCoroutine(closeListLater());
}

engine::Routine TaskBehaviour::closeListLater() {
  co_await engine::waitSeconds(0.8f);
  if (UIController* ui = uiController.get()) ui->CloseTaskView();
}

void TaskBehaviour::narrativeRule(int pendingBefore) {
  StateMachineGame* machine = stateMachine.get();
  DataManager* d = dataManager.get();
  // A task paid while the story waits on another line leaves that wait as it is.
  if (!machine || machine->objectiveId != objectiveId) return;
  if (blockTask)
    machine->UpdateObjective(objectiveId, false, 1);
  else if (d && d->haveEndDay && pendingBefore == 2)
    machine->UpdateObjective(objectiveId, false, 1);
  else if (pendingBefore == 3)
    machine->UpdateObjective(objectiveId, true, 1);
  else if (pendingBefore == 1)
    machine->UpdateObjective(objectiveId, false, 1);
}

void TaskBehaviour::handToEditor() {
  // The task's props become the room editor's selection and the editor holds
  // the task, so the scene's change pays for it.
  RoomEditor* rooms = roomEditor();
  if (!rooms) return;
  if (propId != 0)
    rooms->doingTask(propId);
  else
    rooms->DoingTaskBoss(propsId);
  if (PropEditor* editor = rooms->propEditor.get()) {
    editor->responsePropEditor = response;
    editor->updateInfObjective(objectiveId, price, actionType, blockTask);
  }
  // Selecting a prop the player may change opens the editor; only the change
  // and build tasks are done in it (their scenes open it again), the other
  // scenes play without its panel, whose accept would pay the task early.
  const bool inEditor = actionType == 1 || actionType == 2 || actionType == 26 || actionType == 14;
  if (UIController* ui = uiController.get(); ui && !inEditor) ui->CloseEditorWindow();
}

void TaskBehaviour::responseStep() {
  UIController* ui = uiController.get();
  if (HomeDialogue* window = ui ? ui->dialogue() : nullptr) window->updateResponseDialogue(response);
}

void TaskBehaviour::reportPaid(int day) {
  // The home has a single room so far: the room is always 1.
  if (GameControl* gc = GameControl::Instance()) gc->GA_doTask(objectiveId, day, 1);
}

void TaskBehaviour::markPaid() {
  if (UIController* ui = uiController.get()) ui->CloseDefaulView();
  if (TaskManager* tasks = taskManager.get()) {
    tasks->updateStatusProp(objectiveId);
    tasks->updateNumberPendingTask(true);
  }
}

bool TaskBehaviour::addinformation() {
  DataManager* d = dataManager.get();
  StateMachineGame* machine = stateMachine.get();
  TaskManager* tasks = taskManager.get();
  if (!d || !machine || !tasks) return false;
  const int pendingBefore = tasks->PendingTask;
  // The day the task was paid on: read before a complete-the-day payment moves it.
  const int day = engine::prefs().getInt("currentDay", 1);
  switch (targetType) {
    case 1:
    case 8: {
      // The stars, the database's paid mark, the line after the task's own
      // and, for a room, the room it opens, in one step.
      int room = 0;
      if (targetType == 8)
        if (RoomEditor* rooms = roomEditor(); rooms && rooms->roomManager)
          room = rooms->roomManager->roomToUnlock().value_or(0);
      if (!d->payObjective(objectiveId, price, 1, false, response, room)) return false;
      reportPaid(day);
      narrativeRule(pendingBefore);
      responseStep();
      markPaid();
      machine->actionTaskType = actionType;
      break;
    }
    case 2:
      // Prop tasks are paid by the prop editor when the change is applied.
      engine::log().info("Cambio de prop");
      handToEditor();
      responseStep();
      machine->actionTaskType = actionType;
      break;
    case 3:
      if (!d->payObjective(objectiveId, price, 2, true, response)) return false;
      reportPaid(day);
      responseStep();
      engine::log().info("Bloquea narrativa: {}", blockTask);
      machine->UpdateObjective(objectiveId, false, 2);
      isDone = true;
      if (UIController* ui = uiController.get()) ui->CloseDefaulView();
      tasks->CompleteTask(objectiveId);
      tasks->updateNumberPendingTask(true);
      break;
    case 4: case 5: case 6: case 7:
      if (!d->payObjective(objectiveId, price, 1, false, response)) return false;
      reportPaid(day);
      responseStep();
      narrativeRule(pendingBefore);
      markPaid();
      machine->socialTask = true;
      machine->UpdateSocialTaskParameters(targetType, propId);
      break;
    default:
      break;
  }
  if (GameControl* gc = GameControl::Instance(); gc && gc->taskActionManager)
      if (HomeTaskActions* scenes = gc->taskActionManager->getComponent<HomeTaskActions>()) scenes->UpdateTargetID(propId);
  return true;
}

void TaskBehaviour::taskComplete() {
  if (TodoButton) TodoButton->gameObject().setActive(false);
  engine::Tweens& tw = engine::tweens(world());
  if (engine::GameObject* badge = completeState.get()) {
    badge->setActive(true);
    engine::Transform& t = badge->transform();
    t.setLocalScale(glm::vec3(0.f));
    tw.doScale(t, 1.f, 0.1f).setDelay(0.1f);
    tw.doPunchScale(t, glm::vec3(0.3f), 0.2f, 8, 1.f).setDelay(0.2f);
  }
  tw.doScale(body(), 0.f, 0.15f).setDelay(0.4f);
}
