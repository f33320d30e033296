// The home state machine's decisions, row by row, with recording stand-ins
// for the dialogue window, the tutorial and the room characters.
#include <gtest/gtest.h>

#include <functional>

#include "engine/prefs.h"
#include "engine/scene.h"
#include "home_fixture.h"

namespace {

using home_test::StoryFolder;

// Counts the calls and shows no window. The response is one shared value: what the machine writes
// through updateResponseDialogue is what responseValue gives back, and a test can set or read it
// directly. The stored response stays 0, as no test here sets it.
struct FakeDialogue : engine::Component, HomeDialogue {
  int opened = 0, closed = 0;
  float response = 0.f, stored = 0.f;
  void startDialogue() override { ++opened; }
  void restoreView() override { ++closed; }
  float responseValue() const override { return response; }
  void updateResponseDialogue(float r) override { response = r; }
  float GetIDResponseStored() const override { return stored; }
};

// Remembers the last tutorial type it was given and reports it back, so a decision that depends on
// the current tutorial sees what an earlier decision set.
struct FakeTutorial : engine::Component, HomeTutorial {
  TutorialType type = TutorialType::none;
  int shown = 0, closed = 0;
  void UpdateTutorialType(TutorialType t) override { type = t; }
  TutorialType turialType() const override { return type; }
  void SelectedTutorialInterface() override { ++shown; }
  void CloseView() override { ++closed; }
};

// Adding the bool counts only the calls that allow interaction; a call with false leaves the count
// as it was. The narrative flag keeps the value of the last Init.
struct FakeCharacters : engine::Component, HomeCharacters {
  int allowed = 0, inits = 0;
  bool narrative = false;
  void AllowUserInteraction(bool allow) override { allowed += allow; }
  void Init(bool n) override {
    ++inits;
    narrative = n;
  }
};

/// A home of bare windows around the real machine, facade and task manager.
class Machine : public ::testing::Test {
 protected:
  // Wires the objects by hand, in place of a loaded scene. The preferences come first, because the
  // components made below may read them, and the world ticks only when every reference is set.
  void SetUp() override {
    engine::setCurrentPrefs(&store);
    // The reload target does nothing but count, so a test can tell in which frame the scene was
    // loaded again.
    world.scenes().registerScene("RoomTest", [this](engine::World&, engine::Scene&) { ++reloads; });
    ui = &world.createObject("UIController").addComponent<UIController>();
    ui->StateMachineRunning = true;
    // Windows start inactive, so one found active later was opened by the code under test.
    const auto window = [&](const char* name) {
      engine::GameObject& g = world.createObject(name);
      g.setActive(false);
      return engine::Ref<engine::GameObject>(&g);
    };
    ui->defaultWindow = window("DefaultWindow");
    ui->TaskView = window("TaskView");
    ui->newDayView = window("NewDay");
    ui->backgroundImage = window("Background");
    engine::GameObject& dialogueObject = world.createObject("Dialogue");
    dialogue = &dialogueObject.addComponent<FakeDialogue>();
    // The controller is given the object and not the fake itself, as with the tutorial and the
    // characters below.
    ui->dialogueManager.reset(&dialogueObject);
    engine::GameObject& tutorialObject = world.createObject("Tutorial");
    tutorial = &tutorialObject.addComponent<FakeTutorial>();
    ui->tutorialCanvas.reset(&tutorialObject);
    engine::GameObject& npcObject = world.createObject("NPCManager");
    characters = &npcObject.addComponent<FakeCharacters>();
    ui->npcManagerObject.reset(&npcObject);
    data = &world.createObject("Sqlite").addComponent<DataManager>();
    tasks = &world.createObject("TaskManager").addComponent<TaskManager>();
    machine = &world.createObject("sateMachine").addComponent<StateMachineGame>();
    machine->dataManager.reset(data);
    machine->taskManager.reset(tasks);
    machine->uiController.reset(ui);
    tasks->dataManager.reset(data);
    tasks->stateMachine.reset(machine);
    // A step of zero lets the world run its first frame without advancing any timer.
    world.tick(0.f);
  }
  // Runs before the fixture's members are destroyed, so the global pointer never outlives the
  // store.
  void TearDown() override { engine::setCurrentPrefs(nullptr); }

  // An unset reference counts as not shown. Only the object's own active flag is read, not that of
  // a parent.
  bool shown(const engine::Ref<engine::GameObject>& g) const { return g && g->activeSelf(); }

  // The world is declared after the folder and the store so that it is destroyed before them.
  StoryFolder folder;
  engine::PreferenceStore store;
  engine::World world;
  UIController* ui = nullptr;
  FakeDialogue* dialogue = nullptr;
  FakeTutorial* tutorial = nullptr;
  FakeCharacters* characters = nullptr;
  DataManager* data = nullptr;
  TaskManager* tasks = nullptr;
  StateMachineGame* machine = nullptr;
  int reloads = 0;
};

// The one outcome a decision is judged by; nothing means that no window was opened and no line was
// started.
enum class Opens { dialogue, defaultView, tasks, curtain, nothing };

// One case of the decision table: the view that reports, the state prepared before it, and what
// must follow. The defaults stand for a decision that leaves the tutorial at none and the story at
// position 1, so a row names these only when they change.
struct Row {
  const char* name;
  Views view;
  std::function<void(StateMachineGame&, TaskManager&, FakeDialogue&)> given;
  Opens opens;
  TutorialType tutorial = TutorialType::none;
  float position = 1.f;
};

// Passing true as the second argument is what blocks the story; the row TaskOnTheFirstObjective
// passes false for the same objective and gets a line instead.
void blocked(StateMachineGame& m, int objective, int status) { m.UpdateObjective(objective, true, status); }

class Decision : public Machine, public ::testing::WithParamInterface<Row> {};

// SetUp runs anew for each row, so no row sees the state another one left.
TEST_P(Decision, OpensTheNextState) {
  const Row& row = GetParam();
  row.given(*machine, *tasks, *dialogue);
  machine->GetNextState(row.view);
  // More than one of these can hold at once, so the order decides: the curtain wins over the task
  // list, the list over a started line, and the default window comes last. The tutorial row relies
  // on this, as it makes two decisions and the first may leave the default window active.
  const Opens opened = shown(ui->newDayView)      ? Opens::curtain
                       : shown(ui->TaskView)      ? Opens::tasks
                       : dialogue->opened > 0     ? Opens::dialogue
                       : shown(ui->defaultWindow) ? Opens::defaultView
                                                  : Opens::nothing;
  EXPECT_EQ(opened, row.opens);
  EXPECT_EQ(tutorial->type, row.tutorial);
  // The position is read from the preferences, so a move counts only once it has been stored
  // there.
  EXPECT_FLOAT_EQ(engine::prefs().getFloat("dialogueID"), row.position);
}

// Leaves the machine just as SetUp made it.
const auto none = [](StateMachineGame&, TaskManager&, FakeDialogue&) {};

INSTANTIATE_TEST_SUITE_P(
    Rows, Decision,
    ::testing::Values(
        Row{"DialogueBlockedOnTheFirstObjective", Views::dialogueView,
            [](auto& m, auto&, auto&) { blocked(m, 1, 0); }, Opens::defaultView, TutorialType::taskNew},
        Row{"DialogueBlockedLater", Views::dialogueView, [](auto& m, auto&, auto&) { blocked(m, 3, 0); },
            Opens::defaultView},
        Row{"DialogueWithTasksPendingMovesOneLine", Views::dialogueView,
            [](auto&, auto& t, auto&) { t.PendingTask = 2; }, Opens::dialogue, TutorialType::none, 1.5f},
        Row{"DialogueWithNothingPendingMovesOneLineToo", Views::dialogueView, none, Opens::dialogue,
            TutorialType::none, 1.5f},
        Row{"DefaultUnblocked", Views::defaultView, none, Opens::dialogue},
        Row{"DefaultBlocked", Views::defaultView, [](auto& m, auto&, auto&) { blocked(m, 3, 0); },
            Opens::defaultView},
        // The scene of the day's last task reports: the day ends.
        Row{"DefaultAfterTheDaysLastScene", Views::defaultView,
            [](auto& m, auto&, auto&) {
              // The list has to be loaded before it can be marked. Targets of type 3 get mark 2
              // and the others mark 1, so no objective is left open at 0.
              m.getData();
              for (auto& o : *m.listObjective) o.Done = o.TypeTarget == 3 ? 2 : 1;
            },
            Opens::curtain},
        Row{"DefaultBlockedOnTheFirstObjective", Views::defaultView,
            [](auto& m, auto&, auto&) { blocked(m, 1, 0); }, Opens::defaultView, TutorialType::taskNew},
        Row{"DefaultBlockedWithAResponse", Views::defaultView,
            [](auto& m, auto&, auto& d) {
              // The same block as in DefaultBlocked, which stays in the default view; the waiting
              // response alone turns the outcome into a line.
              blocked(m, 3, 0);
              d.response = 4.5f;
            },
            Opens::dialogue},
        Row{"TaskWithAnActionWithoutScene", Views::taskView,
            [](auto& m, auto& t, auto&) {
              m.actionTaskType = 6;
              t.PendingTask = 3;
            },
            Opens::dialogue},
        Row{"TaskLastOfTheDay", Views::taskView,
            [](auto& m, auto&, auto&) {
              // Here each objective has mark 1, whatever its type, and the report from the task
              // view already ends the day.
              m.getData();
              for (auto& o : *m.listObjective) o.Done = 1;
            },
            Opens::curtain},
        Row{"TaskWithTheDaysTasksOpenButNoneCounted", Views::taskView, [](auto& m, auto&, auto&) { m.getData(); },
            Opens::dialogue},
        Row{"TaskCompleteDayWithTasksLeft", Views::taskView, [](auto&, auto& t, auto&) { t.PendingTask = 2; },
            Opens::dialogue},
        Row{"TaskPhotoWithoutSharingWindow", Views::taskView,
            [](auto& m, auto& t, auto&) {
              m.socialTask = true;
              t.PendingTask = 1;
            },
            Opens::dialogue},
        Row{"TaskOnTheFirstObjective", Views::taskView,
            [](auto& m, auto& t, auto&) {
              // Sets the objective without blocking, so the result is a line together with the
              // tutorial step, not the default view.
              m.UpdateObjective(1, false, 0);
              m.actionTaskType = 6;
              t.PendingTask = 4;
            },
            Opens::dialogue, TutorialType::selectedProp},
        Row{"TutorialTaskNewOpensTheList", Views::tutorialView,
            [](auto& m, auto&, auto&) {
              // The first decision, from the default view, sets the tutorial to taskNew. The
              // tested call then starts from that type and must move it on to makeTask.
              blocked(m, 1, 0);
              m.GetNextState(Views::defaultView);
            },
            Opens::tasks, TutorialType::makeTask},
        Row{"OtherViewAtTheStart", Views::settingsView, none, Opens::dialogue},
        Row{"OtherViewLater", Views::livesView, [](auto&, auto&, auto&) { engine::prefs().setFloat("dialogueID", 1.5f); },
            Opens::defaultView, TutorialType::none, 1.5f}),
    [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

// Runs both positions on one machine, so each pass first undoes what SetUp or the previous pass
// left: the check's flag, the objective, the line count and the default window.
TEST_F(Machine, InitViewChecksProgressOnceThenPlacesTheCharacters) {
  struct Case {
    float position;
    Opens opens;
    bool narrative;
  };
  // A new game opens its first line; at the sofa's line, the first task done,
  // the story waits for the sofa's task.
  for (const Case& c : {Case{1.f, Opens::dialogue, true}, Case{3.2f, Opens::defaultView, false}}) {
    engine::prefs().setFloat("dialogueID", c.position);
    if (c.position > 3.f) data->doneObjetive(1, 2);
    // With the flag down, initView has to do its check again; the expectation below sees it
    // raised.
    machine->verificationReady = false;
    machine->UpdateObjective(0, false, 0);
    machine->getData();
    dialogue->opened = 0;
    ui->defaultWindow->setActive(false);
    machine->GetNextState(Views::initView);
    EXPECT_TRUE(machine->verificationReady);
    // Only a started line is detected here; any other result is taken as the default view.
    EXPECT_EQ(dialogue->opened > 0 ? Opens::dialogue : Opens::defaultView, c.opens) << c.position;
    EXPECT_EQ(characters->narrative, c.narrative) << c.position;
  }
  // These hold for the second pass, the last to run: at 3.2, with objective 1 completed, the story
  // is blocked on objective 3.
  EXPECT_EQ(machine->objectiveId, 3);
  EXPECT_TRUE(machine->blockNarrative);
}

// A task paid while the story still stands on its line (the game was left
// before the line that follows showed): its answer is told when it has one,
// else the story moves on.
TEST_F(Machine, ProgressCheckCountsPaidTasksAndGoesOnFromAPaidTasksLine) {
  // The first case has an answer, so the response becomes 3.3 and the position stays at 3.2. The
  // second has none, so the response stays 0 and the position moves from 4.2 to 4.5.
  struct Case {
    float position;
    int paid;
    float answer, positionAfter;
  };
  for (const Case& c : {Case{3.2f, 3, 3.3f, 3.2f}, Case{4.2f, 4, 0.f, 4.5f}}) {
    SCOPED_TRACE(c.position);
    // Objectives before the paid one are completed (2), the paid one is only paid (1) and later
    // ones are open (0). With paid 3 the marks are 2, 2, 1, 0; with paid 4 they are 2, 2, 2, 1.
    for (const int done : {1, 2, 3, 4}) data->doneObjetive(done, done < c.paid ? 2 : done == c.paid ? 1 : 0);
    engine::prefs().setFloat("dialogueID", c.position);
    machine->verificationReady = false;
    machine->getData();
    dialogue->response = 0.f;
    tasks->PendingTask = 5;
    machine->GetNextState(Views::initView);
    // Each objective marked 1 or 2 takes one off the count: 5 becomes 2 in the first case and 1 in
    // the second.
    EXPECT_EQ(tasks->PendingTask, 5 - c.paid);
    EXPECT_FLOAT_EQ(dialogue->response, c.answer);
    EXPECT_FLOAT_EQ(engine::prefs().getFloat("dialogueID"), c.positionAfter);
    EXPECT_FALSE(machine->blockNarrative);
    EXPECT_EQ(machine->objectiveId, c.paid);
  }
}

// The first report closes the line and starts the wait without opening anything. A single opening
// at the end also shows that the report made during the wait was not queued.
TEST_F(Machine, SkipTimeClosesTheLineAndReportsAgainHalfASecondLater) {
  machine->SkipTime = true;
  machine->GetNextState(Views::dialogueView);
  EXPECT_EQ(dialogue->closed, 1);
  EXPECT_EQ(dialogue->opened, 0);
  machine->GetNextState(Views::dialogueView);  // during the wait: dropped
  // 29 frames of 1/60 s come to about 0.483 s, just short of the half second.
  for (int i = 0; i < 29; ++i) world.tick(1.f / 60.f);
  EXPECT_EQ(dialogue->opened, 0);
  // Three more frames reach about 0.533 s, which passes the limit with room for rounding in the
  // summed steps.
  for (int i = 0; i < 3; ++i) world.tick(1.f / 60.f);
  EXPECT_EQ(dialogue->opened, 1);
  EXPECT_FALSE(machine->SkipTime);
}

// The upgrade is driven by the world's ticks alone, with no call to GetNextState. Two frames must
// pass without a reload, and the third brings it.
TEST_F(Machine, TheUpgradeOpensNoViewAndReloadsAfterItsThirdStep) {
  engine::prefs().setFloat("currentVersion", 2.f);
  machine->UpdateDB = true;
  tasks->PendingTask = 0;
  for (int frame = 1; frame <= 2; ++frame) {
    world.tick(1.f / 60.f);
    EXPECT_EQ(reloads, 0) << frame;
  }
  // Checked before the third frame, while the fixture's pointers still lead to live objects.
  EXPECT_EQ(dialogue->opened, 0);
  EXPECT_FALSE(shown(ui->defaultWindow));
  EXPECT_EQ(tasks->PendingTask, 0);
  // The reload replaces the scene's objects: only the stored state is read after it.
  world.tick(1.f / 60.f);
  EXPECT_EQ(reloads, 1);
  // The stored version went in as 2 and must come out as the current one.
  EXPECT_EQ(engine::prefs().getFloat("currentVersion"), DataSqlite::DB_VERSION);
}

}  // namespace
