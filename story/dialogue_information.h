#pragma once
// DialogueInformation: the dialogue window at home, the least of it: it shows
// the story line at the player's position with its speaker, and its Next
// button reads the line: a line that unlocks a task announces it (the
// new-task notice), a line whose task must be paid first stops the story
// there, any other line moves the story on. Every step reports to the home
// state machine with dialogueView.
#include <string>

#include "engine/component.h"
#include "engine/object.h"
#include "shell/home_services.h"

namespace engine {
class Button;
class Text;
}  // namespace engine
class DataManager;
class StateMachineGame;
class TaskManager;
class UIController;

class DialogueInformation : public engine::Component, public HomeDialogue {
 public:
  engine::Ref<DataManager> dataManager;
  engine::Ref<StateMachineGame> stateMachine;
  engine::Ref<TaskManager> taskManager;
  engine::Ref<UIController> uiController;
  engine::Ref<engine::Text> dialogueText, npcName;
  engine::Ref<engine::Button> nextButton;
  engine::Ref<engine::GameObject> box;  ///< the dialogue box, collapsed by `restoreView`

  float responseValue_ = 0.f;
  float shownLine = 0.f;  ///< the id of the line on screen, 0 when none

  // HomeDialogue
  void startDialogue() override;
  void restoreView() override;
  float responseValue() const override { return responseValue_; }
  void updateResponseDialogue(float response) override { responseValue_ = response; }
  float GetIDResponseStored() const override;

  /// The Next button.
  void Next();
  /// The text shown for a line: the at-sign and its response id cut off.
  static std::string shownText(const std::string& text);
};
