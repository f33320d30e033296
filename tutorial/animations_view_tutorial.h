#pragma once
// The home tutorial's small animations: the task notice's and the pick-a-task
// hint's contents (animationsViewTutorial), the level number on a tutorial
// panel (TutorialDeafulView) and a framed banner (animationPrueba). Times are
// seconds; every move and scale is a tween with the default curve, and a
// change made at once is a tween of no duration.
#include "engine/component.h"
#include "engine/object.h"

namespace engine {
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine
class TaskActions;

class animationsViewTutorial : public engine::Component {
 public:
  engine::Ref<engine::GameObject> taskButton, pointerTask, Instructions, npcPosition, npcObject;
  engine::Ref<engine::Text> txtTutorialOpenTaskManager;
  engine::Ref<engine::GameObject> instrucionMakeTask, instructionMakePos, dialogueball;
  engine::Ref<engine::Text> txtTutorialSelectTask;
  engine::Ref<engine::GameObject> pointerStart, instructionsStart, pointerGame, instructionGame, startTutorial,
      gametutorial;
  /// The task list whose pointer the pick-a-task hint shows.
  engine::Ref<TaskActions> taskActions;

  void AnimationTaskTutorial();
  void AnimationMakeTask();
  void AnimationStartsTutorial();
  void animationGame();
  void sendGame();
};

class TutorialDeafulView : public engine::Component {
 public:
  engine::Ref<engine::Text> levelGame;
  /// Shows the highest level reached.
  void onEnable() override;
};

class animationPrueba : public engine::Component {
 public:
  engine::Ref<engine::GameObject> topFade, tapizFade, frameColors, LineTopFade, LineBottomFade, LinesTop, LinesBottom;
  engine::Ref<engine::Image> BackColor;
  engine::Ref<engine::GameObject> topPos, botPos;

  void onEnable() override { LineAnimation(); }
  void LineAnimation();
  void getoutLineAnimation();
  void animationStart();
  void CompleteAnimationFadeT();
};
