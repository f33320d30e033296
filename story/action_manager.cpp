/*
 * Queues story scenes so that one plays at a time, and runs what follows each exactly once.
 * `updateDataAction` must come first, because `ActionVerification` copies its values into a `Cue`
 * and files a completion under a new token. `play` then waits for the stage, starts the scene and
 * sets `watch` beside it. Scenes end through `finish`, directly or by way of `endEarly`, which
 * frees the stage and runs the completion for that token.
 */
#include "story/action_manager.h"

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "home/state_machine_game.h"
#include "home/task_action_manager.h"
#include "level/game_control.h"
#include "shell/ui_controller.h"
#include "story/dialogue_information.h"
#include "story/npc_manager.h"

void ActionManager::updateDataAction(int idAction, int idnpc, int helperID) {
  // Action 0 still changes the character but leaves the previous parameters in place.
  idNpc = idnpc;
  if (idAction == 0) return;
  // Truncating division: -1048 gives -1 and -48.
  parameterOne = helperID / 1000;
  parameterTwo = helperID % 1000;
}

ActionExecutionMode ActionManager::GetActionExecutionMode(int action) const {
  return modeOf(action, parameterOne, parameterTwo);
}

// Helper 2017 gives action 8 the parameters 2 and 17, so it runs before the dialogue; 3017 gives
// it no mode. Action 11 looks at the second parameter alone: 1003 starts with the dialogue, 1048
// before it.
ActionExecutionMode ActionManager::modeOf(int action, int p1, int p2) {
  using M = ActionExecutionMode;
  const bool p1OneOrTwo = p1 == 1 || p1 == 2;
  switch (action) {
    case 1: case 2: case 5: case 10: case 12: return M::StartDialog;
    case 3: case 4: case 9: case 14: return M::BeforeDialog;
    case 6: case 7: return M::AfterDialog;
    case 8: return p1OneOrTwo ? M::BeforeDialog : M::None;
    case 11:
      if (p2 == 3) return M::StartDialog;
      return p2 == 48 || p2 == 251 ? M::BeforeDialog : M::None;
    case 13: return p1OneOrTwo ? M::BeforeDialog : M::None;
    default: return M::None;
  }
}

// Scenes that run before the dialogue owe it the text, and those after it must continue the story;
// scenes that start with the dialogue owe nothing. The current parameters are read, so call this
// before the next line replaces them.
ActionManager::Completion ActionManager::completionOf(int action) const {
  switch (action) {
    case 3: case 4: case 8: case 9: case 13: case 14: return Completion::text;
    case 6: return Completion::departure;
    case 7: return Completion::rest;
    case 11: return parameterTwo == 48 || parameterTwo == 251 ? Completion::text : Completion::none;
    default: return Completion::none;
  }
}

void ActionManager::ActionVerification(int action) {
  if (action < 1 || action > 14) return;
  if (action == 11) StorePropId(parameterTwo);
  if (action == 8 && parameterOne == 2) StorePropId(parameterTwo);
  // For action 8 the second parameter is a character when the first is 1 and a prop when it is 2.
  // `idNpc` has to change before the `Cue` below copies it.
  if (action == 8 && parameterOne == 1) idNpc = parameterTwo;
  const SceneToken token = nextToken_++;
  lastScene_ = token;
  dispatched_.push_back(action);
  // Filed before `play` starts, since even a refused scene looks its completion up.
  completions_[token] = completionOf(action);
  startCoroutine(play(Cue{action, idNpc, parameterOne, parameterTwo, token}));
}

engine::Routine ActionManager::play(Cue cue) {
  // One scene at a time: a later one waits, and past the time-out it is
  // refused with its completion run, so the story goes on either way.
  for (float waited = 0.f; playing_ != 0; waited += 0.1f) {
    if (waited >= kSceneTimeout) {
      engine::log().info("story action {}: another scene still plays, refused", cue.action);
      CallOnCompleteAction(cue.token);
      co_return;
    }
    co_await engine::waitSeconds(0.1f);
  }
  // Nothing suspends between the loop's last test and this claim, so two waiting scenes cannot
  // both take the stage.
  playing_ = cue.token;
  const ActionExecutionMode mode = modeOf(cue.action, cue.p1, cue.p2);
  holds_ = mode == ActionExecutionMode::BeforeDialog || mode == ActionExecutionMode::AfterDialog;
  lastEndedEarly_ = false;
  if (NPCManager* m = npcManager.get()) m->AllowUserInteraction(false);
  sceneRoutine_ = startCoroutine(scene(cue));
  startCoroutine(watch(cue.token));
}

engine::Routine ActionManager::watch(SceneToken token) {
  for (float t = 0.f; t < kSceneTimeout; t += 0.1f) {
    co_await engine::waitSeconds(0.1f);
    if (playing_ != token) co_return;
  }
  // The scene is stopped before the stage is freed, so it cannot go on acting beside the next one.
  stopCoroutine(sceneRoutine_);
  endEarly(token, "time-out");
}

void ActionManager::finish(SceneToken token) {
  if (playing_ == token) {
    // The stage is freed before the completion runs, because that may continue the story and
    // dispatch another scene.
    playing_ = 0;
    holds_ = false;
    camera().StopFollowNPC();
    // The gate follows what the home shows, never a value kept from the
    // scene's start: a line still up keeps it closed, the home view opens it.
    if (NPCManager* m = npcManager.get(); m && homeViewIsThePlayers()) m->AllowUserInteraction(true);
  }
  CallOnCompleteAction(token);
}

// A missing dialogue window or task manager does not stand in the way, but a missing
// `uiController` gives false and leaves interaction as it is.
bool ActionManager::homeViewIsThePlayers() const {
  const DialogueInformation* window = dialogue.get();
  if (window && window->gameObject().activeInHierarchy()) return false;
  const UIController* ui = uiController.get();
  if (!ui || ui->currentView != Views::defaultView || !ui->defaultWindow || !ui->defaultWindow->activeInHierarchy())
    return false;
  const GameControl* gc = GameControl::Instance();
  const engine::GameObject* holder = gc ? gc->taskActionManager.get() : nullptr;
  const TaskActionManager* scenes = holder ? holder->getComponent<TaskActionManager>() : nullptr;
  return !scenes || !scenes->playing();
}

void ActionManager::endEarly(SceneToken token, std::string_view why) {
  engine::log().info("story scene ended early: {}", why);
  if (playing_ == token) {
    // Only the scene on stage may set this mark or reset the camera.
    lastEndedEarly_ = true;
    camera().RestartCameraSize();
  }
  finish(token);
}

CharacterCamera& ActionManager::camera() const {
  static CharacterCamera silent;
  NPCManager* m = npcManager.get();
  return m && m->camera ? *m->camera : silent;
}

void ActionManager::CallOnCompleteAction(SceneToken token) {
  const auto it = completions_.find(token);
  if (it == completions_.end()) return;
  const Completion c = it->second;
  // Erased before it runs, so a repeated or nested call with this token finds nothing.
  completions_.erase(it);
  run(c);
}

void ActionManager::run(Completion c) {
  DialogueInformation* window = dialogue.get();
  switch (c) {
    case Completion::none:
      return;
    case Completion::text:
      if (window) window->ShowNarrativeText();
      return;
    case Completion::departure:
      if (window) window->continueStory(window->responseValue() != 0.f ? Views::defaultView : Views::dialogueView);
      return;
    case Completion::rest:
      if (window) window->continueStory(Views::dialogueView);
      return;
  }
}

void ActionManager::StorePropId(int propID) {
  idTarget = propID;
  engine::prefs().setInt("StoredPropID", propID);
}

// An `idTarget` of 0 counts as unset and falls back to the stored preference.
int ActionManager::GetPropId() const { return idTarget != 0 ? idTarget : engine::prefs().getInt("StoredPropID", 0); }
