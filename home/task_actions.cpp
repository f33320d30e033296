/*
 * Rebuilds the list of task cards on every enable and carries out its closing in two stages.
 * onEnable refreshes the task manager's data at once, and a short coroutine then makes the cards,
 * saves their states and completes those paid earlier. Those cards leave after a delay, and the
 * bar is refreshed as each one goes. A close only sets closing_ and waits in a coroutine;
 * pendingClose_ then passes the choice to lateUpdate, which does the hiding.
 */
#include "home/task_actions.h"

#include <cmath>

#include "engine/game_object.h"
#include "engine/transform.h"
#include "engine/tween.h"
#include "engine/input.h"
#include "engine/prefs.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "economy/gift_video.h"
#include "economy/video_ad_manager.h"
#include "home/data_manager.h"
#include "home/home_clips.h"
#include "home/state_machine_game.h"
#include "home/task_behaviour.h"
#include "home/task_manager.h"
#include "level/game_control.h"
#include "level/level_data.h"
#include "shell/home_sounds.h"
#include "shell/online.h"
#include "shell/ui_controller.h"

std::string TaskActions::percentText(float ratio) {
  // With the default rounding mode, 0.125 gives 12.5 and so "12%", while 0.375 gives 37.5 and so
  // "38%".
  return std::to_string(static_cast<int>(std::nearbyint(ratio * 100.f))) + "%";
}

void TaskActions::onEnable() {
  closing_ = false;
  // The tutorial's lock lasts while its task is open; a later list has its close button.
  if (StateMachineGame* machine = stateMachine.get(); machine && !machine->firstObjective()) DisableTutorial();
  cleanView();
  // Must run before updateCurrentDay, which builds its label from the dayText set here.
  UpdatetextView();
  updateCurrentDay();
  if (UIController* ui = uiController.get())
    if (HomeCharacters* c = ui->characters()) c->EnableOrDisableCharacters(false);
  updateProgress(false);
  startCoroutine(openRoutine());
}

void TaskActions::onDisable() {
  UIController* ui = uiController.get();
  const bool editing = ui && ui->EditProp && ui->EditProp->activeSelf();
  if (!editing && ui)
    if (HomeCharacters* c = ui->characters()) c->EnableOrDisableCharacters(true);
}

void TaskActions::update() {
  UIController* ui = uiController.get();
  if (!closing_ && ui && ui->currentView == Views::taskView && world().service<engine::Input>().backDown()) CloseView();
}

engine::Routine TaskActions::openRoutine() {
  // The window's pop-in (0.25 s, then 0.1 s after 0.2 s) before the cards come.
  co_await engine::waitSeconds(0.45f);
  ShowTaskAvailable();
}

void TaskActions::cleanView() {
  if (engine::GameObject* panel = scrollTaskPanel.get()) world().destroyChildrenImmediate(*panel);
  if (TaskManager* tasks = taskManager.get()) {
    tasks->getObjectivesUnlock();
    tasks->ActiveTask();
  }
}

void TaskActions::UpdatetextView() {
  dayText = GameControl::inGameTextOrKey("Day");
  if (engine::Text* t = txtTasks.get()) t->text = GameControl::inGameTextOrKey("To do");
}

void TaskActions::updateCurrentDay() {
  if (engine::Text* t = labelDay.get()) t->text = dayText + " " + std::to_string(engine::prefs().getInt("currentDay", 1));
}

void TaskActions::ShowTaskAvailable() {
  objetivesList.clear();
  TaskManager* tasks = taskManager.get();
  engine::GameObject* panel = scrollTaskPanel.get();
  if (!tasks || !panel || !taskPrefab) return;
  for (std::size_t index : tasks->taskToDo) {
    const DataSqlite::Dialogue_Objectives* o = tasks->row(index);
    if (!o || (o->Done != 0 && o->Done != 1)) continue;
    TaskBehaviour& card = taskPrefab(*panel);
    card.objectiveId = o->ObjetiveID;
    card.price = o->CoinPrice;
    card.response = o->Response;
    card.targetType = o->TypeTarget;
    card.actionType = o->ActionType;
    card.blockTask = o->ContinueNarrative == 1;
    card.isDone = o->Done == 1;
    // A row with ChildBoss leaves propId unset, and TaskBehaviour::handToEditor takes a propId of
    // 0 to mean that propsId holds the props.
    if (!o->ChildBoss.empty())
      card.propsId = o->ChildBoss;
    else
      card.propId = o->TargetID;
    // Comes after targetType is set, because SetTask picks the picture through setIconTask, which
    // reads it.
    card.SetTask(o->TargetID, o->CoinPrice, o->CoinType, o->NameTask);
    // Open task 12 followed by paid task 15 makes "12.0,15.1,", trailing comma included.
    objetivesList += std::to_string(o->ObjetiveID) + "." + std::to_string(o->Done) + ",";
  }
  if (DataManager* d = dataManager.get()) d->SaveobjectiveActive(objetivesList);
  if (taskVideo && offersVideo()) taskVideo(*panel).ScaleCard();
  // Last, since it works on the cards now in the panel. The list saved above therefore still has
  // the paid ones as 1.
  deleteTask();
}

bool TaskActions::offersVideo() const {
  const GameControl* gc = GameControl::Instance();
  if (!gc) return false;
  const bool reachable = (gc->allowDataCollection() && shell::internetAvailable()) || gc->_AdManagerInstance.get();
  const engine::PreferenceStore& p = engine::prefs();
  return reachable && p.getInt("cardVideo") == 0 && p.getInt("maxLevelPP", 1) >= 5;
}

void TaskActions::removeUsedVideoCards() {
  engine::GameObject* panel = scrollTaskPanel.get();
  if (!panel || engine::prefs().getInt("cardVideo") != 1) return;
  // Collected first so that destroying a card can't alter the child list while it is being walked.
  std::vector<engine::GameObject*> used;
  for (engine::GameObject* child : panel->children())
    if (child->getComponent<VideoCardBehaviour>()) used.push_back(child);
  for (engine::GameObject* card : used) world().destroy(card);
}

void TaskActions::SpendStar(engine::Transform& positionEnd) {
  engine::GameObject* g = star.get();
  if (!g) return;
  std::vector<glm::vec3> path;
  for (const engine::Ref<engine::GameObject>& p : points)
    if (p) path.push_back(p->transform().position());
  // The target is added even when no way-point is set, so path.front() below has an element; the
  // star then starts at the target itself.
  path.push_back(positionEnd.position());
  engine::Transform& t = g->transform();
  t.setPosition(path.front());
  t.setLocalScale(glm::vec3(0.f));
  t.setLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
  g->setActive(true);
  engine::Tweens& tw = engine::tweens(world());
  // A star still in flight from an earlier payment would otherwise be pulled by both sets of
  // tweens.
  tw.killTweensOf(&t);
  tw.doScale(t, 1.f, 0.15f);
  tw.doPath(t, path, 0.7f, engine::PathType::CatmullRom, engine::PathMode::Sidescroller2D, 10)
      .setEase(engine::Ease::InQuad);
  engine::Ref<engine::GameObject> flying(g);
  // The shrink ends at 0.9 s, after the 0.7 s path, and then hides the star. The Ref is checked
  // again because the object may be gone by then.
  tw.doScale(t, 0.f, 0.8f).setDelay(0.1f).setEase(engine::Ease::InCubic).onComplete([flying] {
    if (engine::GameObject* s = flying.get()) s->setActive(false);
  });
  tw.doRotate(t, glm::vec3(0.f, 0.f, 600.f), 1.f, engine::RotateMode::FastBeyond360);
}

void TaskActions::deleteTask() {
  removeUsedVideoCards();
  TaskManager* tasks = taskManager.get();
  DataManager* d = dataManager.get();
  for (TaskBehaviour* card : cards()) {
    // A card paid during this opening is left out: for target type 3, TaskBehaviour has already
    // called CompleteTask and set isDone itself, so it would be completed twice.
    if (!card->isDone || card->paid()) continue;
    if (tasks) tasks->CompleteTask(card->objectiveId);
    card->taskComplete();
    if (d) d->doneObjetive(card->objectiveId, 2);
    startCoroutine(completeRoutine(engine::Ref<engine::GameObject>(&card->gameObject())));
  }
}

engine::Routine TaskActions::completeRoutine(engine::Ref<engine::GameObject> card) {
  // The shrink in taskComplete is over at 0.55 s (0.4 s delay plus 0.15 s), so the card is out of
  // sight before it is destroyed.
  co_await engine::waitSeconds(1.f);
  if (card) world().destroy(card.get());
  updateProgress(true);
}

void TaskActions::updateProgress(bool playFillBarClip) {
  if (playFillBarClip) home_clips::play(world(), "fillBar", 0.1f);
  TaskManager* tasks = taskManager.get();
  const float ratio = tasks ? tasks->getProgress() : 0.f;
  if (engine::Slider* s = progress.get()) s->setValue(ratio);
  if (engine::Text* t = porcentText.get()) t->text = percentText(ratio);
}

// The zero lasts only until a completed card leaves: completeRoutine then calls updateProgress,
// which sets the real ratio. With no card to complete, nothing here moves the bar off zero.
void TaskActions::cleanProgress() {
  if (engine::Slider* s = progress.get()) s->setValue(0.f);
  if (engine::Text* t = porcentText.get()) t->text = "0%";
  deleteTask();
}

std::vector<TaskBehaviour*> TaskActions::cards() const {
  std::vector<TaskBehaviour*> out;
  if (engine::GameObject* panel = scrollTaskPanel.get())
    for (engine::GameObject* child : panel->children())
      if (TaskBehaviour* card = child->getComponent<TaskBehaviour>()) out.push_back(card);
  return out;
}

void TaskActions::CloseView() {
  // The first close wins: a later call of either kind is dropped, so the payment path and the
  // close button can't both run.
  if (closing_) return;
  closing_ = true;
  removeUsedVideoCards();
  if (UIController* ui = uiController.get()) ui->disableImageBackground();
  startCoroutine(closeRoutine(false));
}

void TaskActions::CloseViewTask() {
  if (closing_) return;
  closing_ = true;
  UIController* ui = uiController.get();
  if (ui) ui->disableImageBackground();
  startCoroutine(closeRoutine(true));
}

engine::Routine TaskActions::closeRoutine(bool afterPayment) {
  // The window's pop-out: 0.1 s up, 0.15 s down, its closing sound between
  // the two. The window is hidden after the routine, not from inside it.
  co_await engine::waitSeconds(0.1f);
  shell::homeSounds(world()).PlayCloseTaskManager();
  co_await engine::waitSeconds(0.15f);
  pendingClose_ = afterPayment ? PendingClose::afterPayment : PendingClose::toRoom;
}

void TaskActions::lateUpdate() {
  const PendingClose close = pendingClose_;
  if (close == PendingClose::none) return;
  pendingClose_ = PendingClose::none;
  UIController* ui = uiController.get();
  if (close == PendingClose::toRoom) {
    if (ui) {
      ui->TutorialDisable();
      ui->closeSimpleView(&gameObject(), Views::taskView);
    }
    return;
  }
  if (ui && ui->defaultWindow) ui->defaultWindow->setActive(false);
  // Asked before the window is hidden, so onDisable sees whatever this does to EditProp.
  if (StateMachineGame* machine = stateMachine.get()) machine->GetNextState(Views::taskView);
  gameObject().setActive(false);
}

void TaskActions::tutorialActions() {
  if (engine::GameObject* g = closeButton.get()) g->setActive(false);
  if (engine::GameObject* g = lockPanel.get()) g->setActive(true);
}

void TaskActions::DisableTutorial() {
  if (engine::GameObject* g = closeButton.get()) g->setActive(true);
  if (engine::GameObject* g = lockPanel.get()) g->setActive(false);
}

void TaskActions::ActiveTutorial() {
  if (engine::GameObject* g = pointerTutorial.get()) g->setActive(true);
}

// The pointer is separate from the lock: TaskBehaviour::DoitTask hides it on a press, even when
// the payment fails, and leaves the lock panel as it is.
void TaskActions::disablePointer() {
  if (engine::GameObject* g = pointerTutorial.get()) g->setActive(false);
}
