#pragma once
// TutorialManager: the home tutorial's overlays, the least of them. The
// task-notice step shows an overlay whose tap reports the step to the home
// state machine; the make-task step points at the task list's card.
#include "engine/component.h"
#include "engine/object.h"
#include "shell/home_services.h"

namespace engine {
class GameObject;
}
class StateMachineGame;
class TaskActions;

class TutorialManager : public engine::Component, public HomeTutorial {
 public:
  engine::Ref<engine::GameObject> taskNewOverlay, AceptChange;
  engine::Ref<StateMachineGame> stateMachine;
  engine::Ref<TaskActions> taskActions;
  TutorialType type = TutorialType::none;

  void UpdateTutorialType(TutorialType t) override { type = t; }
  TutorialType turialType() const override { return type; }
  void SelectedTutorialInterface() override;
  void CloseView() override;
  bool aceptChangeShown() const override;

  /// The overlay's tap: the step is done.
  void stepDone();
};
