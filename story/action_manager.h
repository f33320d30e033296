#pragma once
// ActionManager: the story actions that a line starts, on the object
// "ActionManager". A line's action id picks when it runs (its execution mode)
// and which scene plays; its helper id carries two parameters. Each started
// scene keeps its own completion under a token, so a scene that ends after a
// later dispatch runs its own completion and never the later one's. A scene
// that is not built yet logs and completes on the next frame, so the story
// never waits on it.
#include <cstdint>
#include <functional>
#include <map>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"

class DialogueInformation;
class StateMachineGame;

enum class ActionExecutionMode : std::int32_t { None = 0, BeforeDialog = 1, StartDialog = 2, AfterDialog = 3 };

class ActionManager : public engine::Component {
 public:
  /// What a scene runs when it ends.
  enum class Completion { none, text, departure, rest };
  using SceneToken = std::uint32_t;

  engine::Ref<DialogueInformation> dialogue;
  engine::Ref<StateMachineGame> stateMachine;

  int idNpc = 0;
  int idTarget = 0;
  int parameterOne = 0;
  int parameterTwo = 0;

  void updateDataAction(int idAction, int idnpc, int helperID);
  ActionExecutionMode GetActionExecutionMode(int action) const;
  /// Starts the scene of `action`; 1 to 14 are actions, others start nothing.
  void ActionVerification(int action);
  /// The completion a dispatch of `action` gets with the current parameters.
  Completion completionOf(int action) const;
  void updateObjetiveData(int, int, int) {}
  void StorePropId(int propID);
  int GetPropId() const;

  /// Runs the completion of `token` once; nothing for an unknown or spent one.
  void CallOnCompleteAction(SceneToken token);
  /// Whether the scene of `token` still waits to complete.
  bool pending(SceneToken token) const { return completions_.count(token) != 0; }
  /// The token of the last dispatched scene, 0 before any.
  SceneToken lastScene() const { return lastScene_; }

 private:
  engine::Routine completeNextFrame(SceneToken token);
  void run(Completion c);

  std::map<SceneToken, Completion> completions_;
  SceneToken nextToken_ = 1;
  SceneToken lastScene_ = 0;
};
