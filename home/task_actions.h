#pragma once
// TaskActions: the task list window. Each time it opens it shows one card per
// open or paid task of the day, completes the paid ones (which fills the
// day's bar) and closes either back to the room (close button, Back) or after
// a payment, when the home state machine decides what comes next.
#include <functional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "shell/home_services.h"

namespace engine {
class Transform;
class GameObject;
class Slider;
class Text;
}  // namespace engine
class DataManager;
class StateMachineGame;
class TaskBehaviour;
class VideoCardBehaviour;
class TaskManager;
class UIController;

class TaskActions : public engine::Component, public HomeTaskList {
 public:
  engine::Ref<TaskManager> taskManager;
  engine::Ref<DataManager> dataManager;
  engine::Ref<StateMachineGame> stateMachine;
  engine::Ref<UIController> uiController;
  engine::Ref<engine::Slider> progress;
  engine::Ref<engine::Text> porcentText, labelDay, txtTasks;
  engine::Ref<engine::GameObject> scrollTaskPanel, closeButton, lockPanel, pointerTutorial;
  /// The star that flies to a paid card, through the three way-points.
  engine::Ref<engine::GameObject> star;
  std::vector<engine::Ref<engine::GameObject>> points;
  /// Makes a card inside the container (the card template).
  std::function<TaskBehaviour&(engine::GameObject& container)> taskPrefab;
  /// Makes the video offer card inside the container (its template).
  std::function<VideoCardBehaviour&(engine::GameObject& container)> taskVideo;

  std::string dayText;
  std::string objetivesList;

  void onEnable() override;
  void onDisable() override;
  void update() override;
  void lateUpdate() override;

  void cleanView();
  void UpdatetextView();
  void updateCurrentDay();
  void ShowTaskAvailable();
  void deleteTask();
  /// The star's flight of a payment, ending at `positionEnd` (the paid card's button).
  void SpendStar(engine::Transform& positionEnd);
  /// The bar and its percentage; `playFillBarClip` when a task was completed.
  void updateProgress(bool playFillBarClip);
  void cleanProgress();
  void CloseView() override;
  void CloseViewTask() override;
  void tutorialActions();
  void DisableTutorial();
  void ActiveTutorial();
  void disablePointer();

  /// The cards now in the list.
  std::vector<TaskBehaviour*> cards() const;
  /// A close is under way (the window no longer takes presses).
  bool closing() const { return closing_; }

  /// The percentage text of a ratio: rounded, halves to even.
  static std::string percentText(float ratio);

 private:
  engine::Routine openRoutine();
  engine::Routine closeRoutine(bool afterPayment);
  engine::Routine completeRoutine(engine::Ref<engine::GameObject> card);
  /// The video offer, once a run, to a player past level 4 whom adverts can reach.
  bool offersVideo() const;
  /// Takes the video card away once its video was asked for.
  void removeUsedVideoCards();
  bool closing_ = false;
  enum class PendingClose { none, toRoom, afterPayment };
  PendingClose pendingClose_ = PendingClose::none;
};
