#pragma once
// TutorialManager: the home tutorial's overlays on the home's tutorial canvas.
// One overlay at a time shows, chosen by the current type: the task notice
// (taskNew), the pick-a-task hint over the task list (makeTask), the prop
// editor's hints (selectedProp, aceptChange), and the Play button's overlay,
// alone (game) or with the stars panel (stars). The overlays' button reports
// the step to the home state machine. Nothing of it is stored.
#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "shell/home_services.h"

namespace engine {
class GameObject;
}
class RoomSoundControl;
class StateMachineGame;

class TutorialManager : public engine::Component, public HomeTutorial {
 public:
  /// Times the stars overlay shows itself again, 2 s apart, before it rests.
  static constexpr int kStarsRepeats = 5;
  static constexpr float kStarsPeriod = 2.f;  ///< seconds

  engine::Ref<engine::GameObject> viewTaskActive, viewMakeTask, viewPlayGame, coinsData, playGame, viewPropEditor,
      AceptChange, SelectedProp;
  engine::Ref<StateMachineGame> stateMachine;
  engine::Ref<RoomSoundControl> sounds;

  void UpdateTutorialType(TutorialType t) override { turialType_ = t; }
  TutorialType turialType() const override { return turialType_; }
  void SelectedTutorialInterface() override;
  void CloseView() override;
  bool aceptChangeShown() const override;
  /// Hides all eight overlay objects.
  void DisableTutorialsView();
  /// The overlays' button: the button sound, then the step is reported.
  void nextStep();
  /// The stars overlay's re-show is waiting.
  bool starsRepeating() const;

 private:
  void showStars();
  engine::Routine repeatStars();
  TutorialType turialType_ = TutorialType::taskNew;
  engine::RoutineHandle stars_;
  int starsShown_ = 0;  ///< re-shows since the stars overlay was asked for
};
