#pragma once
// StateMachineGame: decides what the home shows next, on the object
// "sateMachine". No home window opens the next one: each reports its closing
// with `GetNextState` and its view, and the machine reads the story's progress
// and opens the next state. At the home's start it loads the story (or runs
// the data upgrade, one step per frame) and counts the day's pending tasks.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "home/storage/story_database.h"
#include "shell/home_services.h"

class DataManager;
class TaskManager;
class TaskActions;
class UIController;

enum class States : std::int32_t {
  dialogue = 0,
  tutorial = 1,
  defaultState = 2,
  tasks = 3,
  game = 4,
  celebrate = 5,
  endDay = 6,
  closeView = 7,
  selectProp = 8,
};

class StateMachineGame : public engine::Component, public HomeStory {
 public:
  engine::Ref<DataManager> dataManager;
  engine::Ref<TaskManager> taskManager;
  engine::Ref<TaskActions> taskActions;
  engine::Ref<UIController> uiController;
  /// Optional objects whose components implement the staged scenes and the
  /// photo sharing window; absent ones start nothing.
  engine::Ref<engine::GameObject> taskActionManager, shareMomentsView;

  float idDialogue = 0.f;
  int objectiveId = 0;
  bool blockNarrative = false;
  int statusObjetive = 0;
  bool verificationReady = false;
  std::vector<DataSqlite::Dialogues>* listDialogues = nullptr;
  std::vector<DataSqlite::Dialogue_Objectives>* listObjective = nullptr;
  bool UpdateDB = false;
  bool objNumberComplete = false;
  bool socialTask = false;
  int typeTarget = 0;
  int targetId = 0;
  int actionTaskType = -1;
  bool SkipTime = false;

  void start() override;
  void update() override;

  // HomeStory
  bool storyLoaded() const override;
  void GetNextState(Views actualView) override;
  bool livesAvailable() const override;

  void NextState(States actualState);
  void UpdateObjective(int idObjective, bool blockNarrative, int statusObjetive);
  void UpdateSocialTaskParameters(int typeTarget, int targetId);
  void getData();
  std::string getTextDilogue(int idObjc);
  DataSqlite::Dialogue_Objectives* getInfObjective(int id);
  /// The progress check of the home's start.
  void updateProgress();
  /// The game's first objective is current and not paid yet.
  bool firstObjective() const { return objectiveId == 1 && statusObjetive == 0; }
  /// A timed re-entry is waiting; reports in the meantime are ignored.
  bool waiting() const { return waiting_; }
  /// The day's shown tasks not paid yet.
  int openTasks() const;
  /// Whether a line handing out a task holds the story with `pending` tasks
  /// of a day that ends with its own task left (the day's last two or three).
  bool holdsForDayEnd(int pending) const;
  /// Every task of the day loaded is paid: the day may end.
  bool dayComplete() const;

 private:
  void endTheDay();
  /// Moves the story one line on; false when the next line belongs to a
  /// later day (the position stays). Past the last line it moves beyond it,
  /// so that the window finds the story told.
  bool advanceStory();
  void upgradeStep();
  void countPendingTasks();
  void tutorialStep(TutorialType type);
  void onTaskView();
  engine::Routine skipDelay(Views view);
  engine::Routine WaitforNextState();

  HomeCharacters* characters() const;
  HomeTutorial* tutorial() const;
  HomeDialogue* dialogue() const;
  bool waiting_ = false;
};
