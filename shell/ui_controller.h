#pragma once
// UIController: the home's view controller. Every home window opens and
// closes through it; it keeps the current view and the one before it (no
// stack), which routes the Back key, and it starts the home state machine on
// the first frame the story is loaded.
//
// The windows' components live in later folders; it reaches them through the
// interfaces of shell/home_services.h on the objects it holds.
#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "shell/home_services.h"
#include "shell/views.h"

namespace engine {
class GameObject;
class Text;
}

class UIController : public engine::Component {
 public:
  // Window objects; any may be absent, its operations then do nothing.
  engine::Ref<engine::GameObject> defaultWindow;  ///< the header with its Task and Play buttons
  engine::Ref<engine::GameObject> dialogueManager;
  engine::Ref<engine::GameObject> userNameView, TaskNotification, TaskView, AlertNotificationsView, EditProp;
  engine::Ref<engine::GameObject> playView, buyLives, NotificationView, settingsView, newDayView, boosterStore;
  engine::Ref<engine::GameObject> backgroundImage, exitView, tutorialCanvas, canvas;
  engine::Ref<engine::Text> alertText;  ///< "UI_TE_NoSelected" in the alert
  /// The objects carrying the state machine and the room characters; found
  /// through the game controller when unset.
  engine::Ref<engine::GameObject> stateMachineObject, npcManagerObject;

  bool StateMachineRunning = false;
  Views currentView = Views::dialogueView;
  Views lastView = Views::none;

  void update() override;

  /// The recording rule of every open and close.
  void saveLastView(Views view);

  void OpenDialogueView();
  void CloseDialogueView();
  void OpenDefaultView();
  void CloseDefaulView();
  void OpenTaskView();
  void CloseTaskView();
  void openUsername();
  void closeUserName();
  void openSettings();
  void CloseSettings();
  void openBuyLives();
  void closeLives();
  void openBoosterStore();
  void closeBoosterStore();
  void openNotification();
  void closeNotification();
  /// The level button: the lives window when no life is left, else the road
  /// to the level (arrival code 'R').
  void playViewOpen();
  void openSimpleView(engine::GameObject* view);
  /// On defaultView only opens the exit dialog.
  void closeSimpleView(engine::GameObject* view, Views nameView);
  void onPlay();
  void OpenEditWindow();
  void CloseEditorWindow();
  void OpenNotificationTask();
  void openExitView();
  void closeExitView();
  void activeNewDay();
  void closeNewDay();
  void ActiveTutorial();
  void TutorialDisable();
  void activeImageBackground();
  void disableImageBackground();
  /// The one-second alert that an element cannot be changed.
  void propBlock();

  HomeStory* story() const;
  HomeCharacters* characters() const;
  HomeDialogue* dialogue() const;
  HomeTutorial* tutorial() const;

 private:
  engine::Routine hideAlert();
  void activate(const engine::Ref<engine::GameObject>& view, bool on);
};
