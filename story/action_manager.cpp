#include "story/action_manager.h"

#include "engine/log.h"
#include "engine/prefs.h"
#include "home/state_machine_game.h"
#include "story/dialogue_information.h"
#include "story/npc_manager.h"

void ActionManager::updateDataAction(int idAction, int idnpc, int helperID) {
  idNpc = idnpc;
  if (idAction == 0) return;
  // Truncating division: -1048 gives -1 and -48.
  parameterOne = helperID / 1000;
  parameterTwo = helperID % 1000;
}

ActionExecutionMode ActionManager::GetActionExecutionMode(int action) const {
  using M = ActionExecutionMode;
  const bool p1OneOrTwo = parameterOne == 1 || parameterOne == 2;
  switch (action) {
    case 1: case 2: case 5: case 10: case 12: return M::StartDialog;
    case 3: case 4: case 9: case 14: return M::BeforeDialog;
    case 6: case 7: return M::AfterDialog;
    case 8: return p1OneOrTwo ? M::BeforeDialog : M::None;
    case 11:
      if (parameterTwo == 3) return M::StartDialog;
      return parameterTwo == 48 || parameterTwo == 251 ? M::BeforeDialog : M::None;
    case 13: return p1OneOrTwo ? M::BeforeDialog : M::None;
    default: return M::None;
  }
}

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
  if (action == 8 && parameterOne == 1) idNpc = parameterTwo;
  const SceneToken token = nextToken_++;
  lastScene_ = token;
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
  playing_ = cue.token;
  lastEndedEarly_ = false;
  if (NPCManager* m = npcManager.get()) {
    interactionBefore_ = m->allowUserInteraction;
    m->AllowUserInteraction(false);
  }
  sceneRoutine_ = startCoroutine(scene(cue));
  startCoroutine(watch(cue.token));
}

engine::Routine ActionManager::watch(SceneToken token) {
  for (float t = 0.f; t < kSceneTimeout; t += 0.1f) {
    co_await engine::waitSeconds(0.1f);
    if (playing_ != token) co_return;
  }
  stopCoroutine(sceneRoutine_);
  endEarly(token, "time-out");
}

void ActionManager::finish(SceneToken token) {
  if (playing_ == token) {
    playing_ = 0;
    camera().StopFollowNPC();
    if (NPCManager* m = npcManager.get()) m->AllowUserInteraction(interactionBefore_);
  }
  CallOnCompleteAction(token);
}

void ActionManager::endEarly(SceneToken token, std::string_view why) {
  engine::log().info("story scene ended early: {}", why);
  if (playing_ == token) {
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

int ActionManager::GetPropId() const { return idTarget != 0 ? idTarget : engine::prefs().getInt("StoredPropID", 0); }
