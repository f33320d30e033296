#include "tutorial/tutorial_manager.h"

#include "engine/game_object.h"
#include "home/state_machine_game.h"
#include "home/task_actions.h"

void TutorialManager::SelectedTutorialInterface() {
  switch (type) {
    case TutorialType::taskNew:
      if (engine::GameObject* g = taskNewOverlay.get()) g->setActive(true);
      break;
    case TutorialType::makeTask:
      if (TaskActions* list = taskActions.get()) list->ActiveTutorial();
      break;
    case TutorialType::aceptChange:
      if (engine::GameObject* g = AceptChange.get()) g->setActive(true);
      break;
    default:
      break;
  }
}

void TutorialManager::CloseView() {
  if (engine::GameObject* g = taskNewOverlay.get()) g->setActive(false);
  if (engine::GameObject* g = AceptChange.get()) g->setActive(false);
  if (TaskActions* list = taskActions.get()) list->disablePointer();
}

bool TutorialManager::aceptChangeShown() const { return AceptChange && AceptChange->activeSelf(); }

void TutorialManager::stepDone() {
  CloseView();
  if (StateMachineGame* machine = stateMachine.get()) machine->GetNextState(Views::tutorialView);
}
