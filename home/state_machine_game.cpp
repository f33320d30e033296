/*
 * Moves the home between story dialogue, task list, tutorial and day end. Windows and scenes
 * report a view to GetNextState, which rereads the progress and picks a state, and NextState
 * carries it out through the UI controller. When the database needs an upgrade, update works
 * through that first. The first initView report runs updateProgress, which rebuilds the narrative
 * state from the stored position. From then on blockNarrative largely decides whether the story
 * goes on or the room is left to the player.
 */
#include "home/state_machine_game.h"

#include <cmath>

#include "economy/lives_system.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/world.h"
#include "home/data_manager.h"
#include "home/story_text.h"
#include "home/task_action_manager.h"
#include "home/task_actions.h"
#include "home/task_manager.h"
#include "level/game_control.h"
#include "shell/share_moments_view.h"
#include "shell/ui_controller.h"

namespace {
// Lets callers look up a component, or an interface such as HomeTaskActions, without first
// checking that the object is set.
template <typename T>
T* on(engine::GameObject* g) {
  return g ? g->getComponent<T>() : nullptr;
}
}  // namespace

HomeCharacters* StateMachineGame::characters() const {
  UIController* ui = uiController.get();
  return ui ? ui->characters() : nullptr;
}
HomeTutorial* StateMachineGame::tutorial() const {
  UIController* ui = uiController.get();
  return ui ? ui->tutorial() : nullptr;
}
HomeDialogue* StateMachineGame::dialogue() const {
  UIController* ui = uiController.get();
  return ui ? ui->dialogue() : nullptr;
}

// Loads the progress and lists at once, unless an upgrade is due and can be queried. In that case
// getData waits: upgradeStep calls it only if the upgrade fails, and otherwise loads the scene.
void StateMachineGame::start() {
  DataManager* d = dataManager.get();
  if (!d) return;
  if (d->updateVersionDatabase() && d->query) {
    UpdateDB = true;
    return;
  }
  d->GetProgress();
  getData();
}

// Both lists must have arrived and no upgrade may be running.
bool StateMachineGame::storyLoaded() const {
  const DataManager* d = dataManager.get();
  return d && !UpdateDB && d->dialoguesComplete && d->objectivesComplete;
}

bool StateMachineGame::livesAvailable() const { return LivesSystem::AreThereAvailableLives(); }

void StateMachineGame::update() {
  if (UpdateDB) {
    upgradeStep();
    return;
  }
  countPendingTasks();
}

// Runs once a frame and chooses its step from the data manager's flags: request the data until
// propsRoomReady, rewrite the database until updateReady, then load the scene. A failure is tested
// first, so it ends the upgrade from any of these steps.
void StateMachineGame::upgradeStep() {
  DataManager* d = dataManager.get();
  if (!d) return;
  if (d->upgradeFailed) {
    // Reported once by the facade: the home starts on the copy it has.
    UpdateDB = false;
    d->GetProgress();
    getData();
    return;
  }
  if (d->propsRoomReady && !d->updateReady) {
    d->RewriteDataBase();
  } else if (d->propsRoomReady && d->updateReady) {
    // Cleared first, so a further update does not ask for the scene again.
    UpdateDB = false;
    world().scenes().loadScene("RoomTest");
  } else {
    d->ObjectiveToSave();
    d->getPropRoomtoSave(1);
  }
}

// Adds the day's tasks to PendingTask once. objNumberComplete latches the count only after the
// lists and the game controller exist, so an early frame simply tries again; endTheDay releases it
// for the next list.
void StateMachineGame::countPendingTasks() {
  DataManager* d = dataManager.get();
  TaskManager* tasks = taskManager.get();
  if (!d || !tasks || !d->objectivesComplete || objNumberComplete) return;
  if (!listDialogues || !GameControl::Instance()) return;
  objNumberComplete = true;
  const std::size_t n = std::min(listDialogues->size(), listObjective ? listObjective->size() : 0);
  for (std::size_t i = 0; i < n; ++i)
    if ((*listObjective)[i].Boss == 1) ++tasks->PendingTask;
}

// Keeps pointers to the data manager's own lists, not copies, so clearing listObjective in
// endTheDay empties the manager's list too.
void StateMachineGame::getData() {
  DataManager* d = dataManager.get();
  if (!d) return;
  listDialogues = &d->GetAllDialogues();
  listObjective = &d->GetObjectivesDialogue();
  idDialogue = d->progressDialogueID;
}

// Returns the first line in list order that the story has reached and that belongs to the
// objective, or empty text if there is none.
std::string StateMachineGame::getTextDilogue(int idObjc) {
  DataManager* d = dataManager.get();
  if (!d || !listDialogues) return {};
  for (const DataSqlite::Dialogues& line : *listDialogues)
    if (DataManager::reached(line.DialogueID, d->progressDialogueID) && line.ObjetiveID == idObjc)
      return d->GetDialoguesTxt(line.DialogueID);
  return {};
}

// The pointer leads into the list itself, so it must not be kept past the clear in endTheDay.
DataSqlite::Dialogue_Objectives* StateMachineGame::getInfObjective(int id) {
  if (!listObjective) return nullptr;
  for (auto& o : *listObjective)
    if (o.ObjetiveID == id) return &o;
  return nullptr;
}

void StateMachineGame::UpdateObjective(int idObjective, bool block, int status) {
  objectiveId = idObjective;
  blockNarrative = block;
  statusObjetive = status;
}

// Only stores what the photo window will be given; onTaskView reads these when socialTask is set.
void StateMachineGame::UpdateSocialTaskParameters(int type, int id) {
  typeTarget = type;
  targetId = id;
}

// Walks the story from its first line to the stored position, with every objective on the way
// updating the task list and the narrative state. Each UpdateObjective call replaces the last, so
// the final line handled decides whether the story is blocked.
void StateMachineGame::updateProgress() {
  DataManager* d = dataManager.get();
  TaskManager* tasks = taskManager.get();
  HomeDialogue* window = dialogue();
  if (d && tasks && listDialogues) {
    d->GetProgress();
    // Held fixed for the whole walk, so progress made inside the loop does not lengthen it.
    const float position = d->progressDialogueID;
    for (std::size_t i = 0; i < listDialogues->size(); ++i) {
      const DataSqlite::Dialogues line = (*listDialogues)[i];
      // Stopping at the first unreached line relies on the list being in story order.
      if (!DataManager::reached(line.DialogueID, position)) break;
      if (line.ObjetiveID == 0) {
        UpdateObjective(0, false, 0);
        continue;
      }
      const DataSqlite::Dialogue_Objectives* o = getInfObjective(line.ObjetiveID);
      if (!o) continue;
      const std::string text = d->GetDialoguesTxt(line.DialogueID);
      const std::string name = story_text::getTaskName(text);
      const float response = story_text::getStructDiaogue(text);
      // The IDs are floats, so being on a line is tested with a tolerance.
      const bool atPosition = std::fabs(static_cast<double>(line.DialogueID) - position) <= DataManager::kPositionTolerance;
      const float stored = window ? window->GetIDResponseStored() : 0.f;
      // Paid with the story still on its line: the answer goes on (or begins,
      // when the kill came before it did), else the story moves on.
      const auto resume = [&] {
        // An answer stored by the window wins over the one named in the line's text: with 4 stored
        // and 3 in the text, 4 is used. Zero means no answer.
        if (window && (stored != 0.f || response != 0.f))
          window->updateResponseDialogue(stored != 0.f ? stored : response);
        else
          d->UpdataProgressDialogue(1.f);
      };
      if (o->ContinueNarrative == 1 && o->Done != 0) {
        // countPendingTasks counts paid tasks as well, so a paid one is taken off here.
        --tasks->PendingTask;
        UpdateObjective(o->ObjetiveID, false, o->Done);
        if (o->Done == 1 && atPosition) resume();
      } else if (o->ContinueNarrative == 1) {
        tasks->updateDataTask(o->ObjetiveID, name, response);
        UpdateObjective(o->ObjetiveID, true, 0);
        // An unpaid task that holds the narrative ends the walk; later lines must not lift the
        // block just set.
        break;
      } else if (o->Done != 0) {
        // A paid task that never held the story resumes it only from its own line. Further back,
        // it advances the story if it is the last line of the list, or else passes on a stored
        // answer.
        --tasks->PendingTask;
        UpdateObjective(o->ObjetiveID, false, o->Done);
        if (o->Done == 1 && atPosition)
          resume();
        else if (o->Done == 1 && i + 1 == listDialogues->size())
          d->UpdataProgressDialogue(1.f);
        else if (window && stored != 0.f)
          window->updateResponseDialogue(stored);
      } else {
        tasks->updateDataTask(o->ObjetiveID, name, response);
        // The story stood on this line when the home was left: it held there
        // for the day's last tasks, and holds again rather than show it twice.
        UpdateObjective(o->ObjetiveID, atPosition && holdsForDayEnd(openTasks()), 0);
      }
    }
  }
  // Must be set before the report, because initView calls updateProgress again while it is false.
  verificationReady = true;
  GetNextState(Views::initView);
}

int StateMachineGame::openTasks() const {
  int open = 0;
  if (listObjective)
    for (const DataSqlite::Dialogue_Objectives& o : *listObjective) open += o.Boss == 1 && o.Done == 0;
  return open;
}

// With haveEndDay set, 2 or 3 open tasks hold the story; 1 or 4 do not.
bool StateMachineGame::holdsForDayEnd(int pending) const {
  const DataManager* d = dataManager.get();
  return d && d->haveEndDay && (pending == 2 || pending == 3);
}

// An empty list does not count as complete. Otherwise the list cleared by endTheDay would end the
// day again at the next defaultView report.
bool StateMachineGame::dayComplete() const {
  if (!listObjective || listObjective->empty()) return false;
  for (const DataSqlite::Dialogue_Objectives& o : *listObjective)
    if (o.Boss == 1 && o.Done == 0) return false;
  return true;
}

// Drops the finished day's objectives and marks them as not loaded, so storyLoaded is false and
// countPendingTasks waits until new ones arrive.
void StateMachineGame::endTheDay() {
  objNumberComplete = false;
  if (listObjective) listObjective->clear();
  if (DataManager* d = dataManager.get()) d->objectivesComplete = false;
  NextState(States::endDay);
}

// False means only that a next line exists but belongs to a later day. True covers a story that
// moved on, one already past its last line, and a missing data manager, so the caller opens the
// dialogue in all three.
bool StateMachineGame::advanceStory() {
  DataManager* d = dataManager.get();
  if (!d) return true;
  const float position = engine::prefs().getFloat("dialogueID", 1.f);
  if (const std::optional<float> next = d->nextLine(position)) {
    // A later day's lines wait for their day: today's are told.
    if (!d->nextLineInDay(position, engine::prefs().getInt("currentDay", 1))) return false;
  } else if (!d->dialogues.empty() && !DataManager::reached(position, d->dialogues.back().DialogueID)) {
    return true;  // past the last line already: the window says the story is over
  }
  d->UpdataProgressDialogue(1.f);
  idDialogue = d->progressDialogueID;
  return true;
}

// The type is set before the tutorial is opened, so the window opens on the new step.
void StateMachineGame::tutorialStep(TutorialType type) {
  if (HomeTutorial* t = tutorial()) t->UpdateTutorialType(type);
  NextState(States::tutorial);
}

// Takes the report of a view that has finished and decides what follows. It can call itself, as
// propsView does to go on as defaultView.
void StateMachineGame::GetNextState(Views actualView) {
  // A timed wait ends with its own report, so one arriving meanwhile would move the home on twice.
  if (waiting_) {
    engine::log().info("home: a report arrived during a timed wait and was dropped");
    return;
  }
  DataManager* d = dataManager.get();
  UIController* ui = uiController.get();
  if (d) {
    d->GetProgress();
    idDialogue = d->progressDialogueID;
  }
  switch (actualView) {
    case Views::dialogueView:
      // The order matters: a blocked story must not advance, and a time skip must pause before
      // advanceStory moves to the next line.
      if (blockNarrative) {
        if (ui) ui->CloseDialogueView();
        if (firstObjective())
          tutorialStep(TutorialType::taskNew);
        else if (HomeCharacters* c = characters())
          c->AllowUserInteraction(true);
        NextState(States::defaultState);
      } else if (SkipTime) {
        if (ui) ui->CloseDialogueView();
        // Cleared before the wait, so the repeated dialogueView report half a second later goes on
        // to advanceStory instead of waiting again.
        SkipTime = false;
        startCoroutine(skipDelay(Views::dialogueView));
      } else if (!advanceStory()) {
        // Today's lines are told: the room is the player's until the day ends.
        if (ui) ui->CloseDialogueView();
        NextState(States::defaultState);
      } else {
        NextState(States::dialogue);
      }
      return;
    case Views::propsView:
      if (!firstObjective()) {
        if (TaskActions* list = taskActions.get()) list->DisableTutorial();
        if (ui && ui->tutorialCanvas && ui->tutorialCanvas->activeSelf()) {
          if (TaskActions* list = taskActions.get()) list->DisableTutorial();
          ui->TutorialDisable();
        }
        if (ui) ui->CloseEditorWindow();
        GetNextState(Views::defaultView);
      } else {
        HomeTutorial* t = tutorial();
        if (t && !t->aceptChangeShown()) t->CloseView();
        tutorialStep(TutorialType::aceptChange);
      }
      return;
    case Views::defaultView: {
      engine::log().info("Default");
      // A scene that ends the day's last task ends the day.
      if (dayComplete()) {
        endTheDay();
        return;
      }
      HomeDialogue* window = dialogue();
      // A pending answer in the dialogue window opens it even while the narrative is blocked.
      if (!blockNarrative || (window && window->responseValue() != 0.f)) {
        NextState(States::dialogue);
      } else {
        NextState(States::defaultState);
        if (firstObjective()) tutorialStep(TutorialType::taskNew);
      }
      return;
    }
    case Views::taskView:
      onTaskView();
      return;
    case Views::tutorialView: {
      HomeTutorial* t = tutorial();
      // The steps run taskNew, makeTask, selectedProp, aceptChange; a report from one opens the
      // next. Leaving taskNew also opens the task list, and goes on to makeTask only during the
      // first objective.
      switch (t ? t->turialType() : TutorialType::none) {
        case TutorialType::selectedProp:
          tutorialStep(TutorialType::aceptChange);
          break;
        case TutorialType::makeTask:
          tutorialStep(TutorialType::selectedProp);
          break;
        case TutorialType::taskNew:
          if (ui) ui->activeImageBackground();
          NextState(States::tasks);
          if (firstObjective()) {
            if (TaskActions* list = taskActions.get()) list->tutorialActions();
            tutorialStep(TutorialType::makeTask);
          }
          break;
        default:
          break;
      }
      return;
    }
    case Views::initView: {
      engine::log().info("Init view");
      // The first report turns back here; updateProgress sets the flag and reports initView again,
      // which then makes the choice below.
      if (!verificationReady) {
        updateProgress();
        return;
      }
      HomeCharacters* c = characters();
      HomeDialogue* window = dialogue();
      // A stored answer lets the dialogue open despite a block, except during the first objective,
      // whose tutorial is tested first.
      const bool storedResponse = window && window->GetIDResponseStored() != 0.f;
      if (blockNarrative && firstObjective()) {
        tutorialStep(TutorialType::taskNew);
        if (c) c->Init(true);
        NextState(States::defaultState);
      } else if (blockNarrative && !storedResponse) {
        if (c) c->Init(false);
        NextState(States::defaultState);
      } else {
        if (c) c->Init(true);
        NextState(States::dialogue);
      }
      return;
    }
    default:
      NextState(idDialogue == 1.f ? States::dialogue : States::defaultState);
      return;
  }
}

// Settles what follows the task list: a social task's photo first, then a paid task's scene, then
// the end of the day. The first two return early, so the day's end is left to the defaultView
// report that follows them.
void StateMachineGame::onTaskView() {
  UIController* ui = uiController.get();
  TaskManager* tasks = taskManager.get();
  if (ui) ui->CloseDefaulView();
  if (socialTask) {
    socialTask = false;
    // The photo window reports defaultView when it closes; without it the home goes on.
    if (ShareMomentsView* photo = on<ShareMomentsView>(shareMomentsView.get()))
      photo->ShareMoment(typeTarget, targetId, false);
    else
      GetNextState(Views::defaultView);
    return;
  }
  if (firstObjective()) {
    if (HomeTutorial* t = tutorial()) t->CloseView();
    tutorialStep(TutorialType::selectedProp);
  } else if (ui && ui->tutorialCanvas && ui->tutorialCanvas->activeSelf()) {
    // A first task paid at its card ends the tutorial with the list.
    ui->TutorialDisable();
  }
  if (actionTaskType != -1) {
    const int code = actionTaskType;
    // Reset to -1, meaning no action, before the scene starts, so the next taskView report does
    // not play it again.
    actionTaskType = -1;
    HomeTaskActions* scenes = on<HomeTaskActions>(taskActionManager.get());
    // A code without a scene never reports: the home goes on at once.
    if (!scenes || !scenes->TaskActionVerification(code)) GetNextState(Views::defaultView);
    return;
  }
  if (!dayComplete()) {
    // Tasks are left today: back to the room.
    if (tasks && tasks->PendingTask == 0)
      engine::log().info("home: no task is counted as pending, but the day's tasks are not all paid");
    GetNextState(Views::defaultView);
    return;
  }
  endTheDay();
}

// Carries out a state by opening its window; without a UI controller the window calls are skipped.
// It keeps no record of the state, so the same one can be entered twice in a row.
void StateMachineGame::NextState(States state) {
  UIController* ui = uiController.get();
  switch (state) {
    case States::dialogue:
      if (ui) ui->OpenDialogueView();
      break;
    case States::tutorial:
      if (ui) ui->ActiveTutorial();
      break;
    case States::defaultState:
      if (ui) ui->OpenDefaultView();
      // The home view is the player's, unless a task's scene holds it.
      if (const TaskActionManager* scenes = on<TaskActionManager>(taskActionManager.get()); !scenes || !scenes->playing())
        if (HomeCharacters* c = characters()) c->AllowUserInteraction(true);
      break;
    case States::tasks:
      if (ui) ui->OpenTaskView();
      break;
    case States::game:
      if (ui) ui->onPlay();
      break;
    case States::celebrate:
      if (HomeCharacters* c = characters()) c->CelebrateAction();
      startCoroutine(WaitforNextState());
      break;
    case States::endDay:
      engine::log().info("Fin de Dia");
      if (ui) ui->activeNewDay();
      break;
    case States::closeView:
    case States::selectProp:
      break;
  }
}

// Holds the home for half a second, dropping other reports meanwhile. waiting_ must be cleared
// before GetNextState, or this routine's own report would be dropped too.
engine::Routine StateMachineGame::skipDelay(Views view) {
  waiting_ = true;
  co_await engine::waitSeconds(0.5f);
  waiting_ = false;
  GetNextState(view);
}

// The same wait after a celebration, always going on as defaultView, where a completed day is
// noticed.
engine::Routine StateMachineGame::WaitforNextState() {
  waiting_ = true;
  co_await engine::waitSeconds(0.5f);
  waiting_ = false;
  GetNextState(Views::defaultView);
}
