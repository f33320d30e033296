#pragma once
// TaskBehaviour: one card of the task list: the task's name, its price in
// stars and a do-it button. Pressing it with enough stars pays the task: the
// stars, the objective's paid mark and the hand-off to the home state machine.
// The button works once: a second press pays nothing.
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine
class DataManager;
class StateMachineGame;
class TaskActions;
class TaskManager;
class UIController;

class TaskBehaviour : public engine::Component {
 public:
  engine::Ref<engine::Text> priceText, taskText, costTask, toDoTex;
  engine::Ref<engine::Image> propImage;  ///< the task's picture
  engine::Ref<engine::Image> startIcon;  ///< the star beside the price
  engine::Ref<engine::Button> TodoButton;
  engine::Ref<engine::GameObject> completeState;
  /// The label that shows the price being taken, hidden at scale 0 until paid.
  engine::Ref<engine::GameObject> lessStarAnim;
  /// The card body that scales and shakes; the card's own object when unset.
  engine::Ref<engine::GameObject> cards;
  engine::Ref<DataManager> dataManager;
  engine::Ref<StateMachineGame> stateMachine;
  engine::Ref<TaskManager> taskManager;
  engine::Ref<TaskActions> taskActions;
  engine::Ref<UIController> uiController;

  int price = 0;
  bool blockTask = false;
  int propId = 0;
  std::vector<int> propsId;
  int objectiveId = 0;
  int actionType = 0;
  bool isDone = false;
  float response = 0.f;
  int targetType = 0;

  void SetTask(int propId, int price, int typePrice, const std::string& nameTask);
  /// The card grows in and gives a small bounce.
  void ScaleCard();
  /// The card's picture by target type (home/task_icon.h).
  void setIconTask(int propId);
  void DoitTask();
  void taskComplete();
  /// The payment by target type; false when nothing could be paid.
  bool addinformation();
  bool paid() const { return paid_; }

 private:
  void narrativeRule(int pendingBefore);
  void markPaid();
  /// The analytics event of a paid task.
  void reportPaid(int day);
  void responseStep();
  /// A prop task's props and its payment go to the prop editor.
  void handToEditor();
  /// The stars leave the card: the clip, the button shrinks, the price rises and fades.
  void doItAnim();
  engine::Transform& body() const;
  engine::Routine closeListLater();
  bool paid_ = false;
};
