// The home as a player meets it: the story's lines, the tutorial's first
// task, paying tasks with stars, and the change of day.
#include <gtest/gtest.h>

#include "engine/device.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "home/change_day.h"
#include "home_fixture.h"
#include "level/game_control.h"
#include "level/game_services.h"
#include "level/level_data.h"

namespace {

using home_test::HomeWorld;

/// Records the task events: "to IDTask/CurrentDay/CurrentRoom".
class TaskEvents : public services::Analytics {
 public:
  TaskEvents() { services::install(this); }
  ~TaskEvents() override { services::install(static_cast<services::Analytics*>(nullptr)); }
  void event(std::string_view name, services::EventFields fields) override { record("engine", name, fields); }
  void vendorEvent(std::string_view name, services::EventFields fields) override { record("client", name, fields); }
  std::vector<std::string> lines;

 private:
  void record(std::string_view to, std::string_view name, services::EventFields fields) {
    if (name != "DoTask") return;
    std::string line(to);
    for (const services::EventField& f : fields) {
      line += std::string(" ") + std::string(f.name) + "=";
      if (const auto* v = std::get_if<std::int64_t>(&f.value)) line += std::to_string(*v);
    }
    lines.push_back(line);
  }
};

class HomeFlow : public ::testing::Test {
 protected:
  /// Presses Next until the dialogue window goes (at most `lines` presses).
  int readLines(int lines = 40) {
    int pressed = 0;
    // A story scene may play before its line shows its Next (a walk, the curtain).
    for (; pressed < lines && home.game.runUntil([&] { return home.shown("NextButton"); }, 45.f) > 0; ++pressed) {
      home.press("NextButton");
      home.game.tick();
    }
    return pressed;
  }
  std::string text(const char* name) {
    engine::GameObject* g = home.game.world().find(name);
    engine::Text* t = g ? g->getComponent<engine::Text>() : nullptr;
    return t ? t->text : std::string();
  }
  /// Opens the task list and waits for its cards.
  std::vector<TaskBehaviour*> openList() {
    if (!home.shown("TaskView")) {
      EXPECT_TRUE(home.press("TaskButton"));
    }
    home.game.runSeconds(0.6f);
    return home.list()->cards();
  }
  TaskBehaviour* card(int objective) {
    for (TaskBehaviour* c : home.list()->cards())
      if (c->objectiveId == objective) return c;
    return nullptr;
  }
  bool pay(int objective) {
    TaskBehaviour* c = card(objective);
    if (!c || !c->TodoButton || !c->TodoButton->click()) return false;
    home.game.runSeconds(1.2f);
    return true;
  }
  /// A prop task's change is paid in the editor: a design, then accept.
  bool acceptInEditor(int design = 2) {
    if (home.game.runUntil([&] { return home.shown("EditProp"); }, 2.f) < 0) return false;
    home.game.runSeconds(0.5f);
    const std::string button = "VersionButton" + std::to_string(design);
    const bool accepted = home.press(button.c_str()) && home.press("AcceptPropButton");
    home.game.runSeconds(0.5f);
    return accepted;
  }
  /// Pays a task and sees its prop work through: the editor's accept when
  /// it opens, then the scene until the home or the story is back.
  void payAndFinish(int objective) {
    const TaskBehaviour* c = card(objective);
    const bool propTask = c && c->targetType == 2;
    pay(objective);
    if (!propTask) return;
    if (home.shown("EditProp")) acceptInEditor();
    home.game.runUntil([&] { return home.shown("DefaultWindow") || home.shown("DialogueWindow"); }, 40.f);
  }
  /// Reads and pays the first unpaid task until the day changes (the first
  /// task must be paid already); the paid objectives in order.
  std::vector<int> payTheDay() {
    std::vector<int> paid;
    for (int round = 0; round < 10 && engine::prefs().getInt("currentDay") == 1; ++round) {
      readLines();
      for (TaskBehaviour* c : openList())
        if (!c->isDone) {
          paid.push_back(c->objectiveId);
          payAndFinish(c->objectiveId);
          break;
        }
      if (home.shown("TaskView")) {
        home.list()->CloseView();
        home.game.runSeconds(0.5f);
      }
    }
    return paid;
  }
  int done(int objective) {
    SQLite::Database db(home.folder.copy().string());
    SQLite::Statement q(db, "SELECT done FROM Dialogue_Objectives WHERE objectiveID = ?");
    q.bind(1, objective);
    return q.executeStep() ? q.getColumn(0).getInt() : -1;
  }
  HomeWorld home;
};

TEST_F(HomeFlow, ANewGameReadsToTheFirstTaskAndTheTutorialPointsAtIt) {
  ASSERT_GT(home.game.runUntil([&] { return home.shown("DialogueWindow"); }, 2.f), 0);
  // The text types out before Next is offered.
  ASSERT_GT(home.game.runUntil([&] { return home.shown("NextButton"); }, 2.f), 0);
  EXPECT_EQ(text("DialogueText"), "We made it! The flat needs a lot of work.");
  EXPECT_EQ(text("NpcName"), "Redazerer");
  EXPECT_EQ(readLines(1), 1);
  // The task's line announces the task while it types.
  ASSERT_GT(home.game.runUntil([&] { return home.shown("NextButton"); }, 2.f), 0);
  EXPECT_TRUE(home.shown("TaskNotification"));
  EXPECT_EQ(text("Name"), "Call Revera");
  EXPECT_EQ(readLines(), 1);
  EXPECT_FLOAT_EQ(engine::prefs().getFloat("dialogueID"), 1.5f);
  StateMachineGame* m = home.machine();
  EXPECT_TRUE(m->blockNarrative);
  EXPECT_TRUE(m->firstObjective());
  EXPECT_TRUE(home.shown("DefaultWindow"));
  EXPECT_TRUE(home.shown("TaskNewOverlay"));
  EXPECT_EQ(home.tasks()->PendingTask, 5);

  // The tutorial's tap opens the list with the task, locked for the tutorial.
  ASSERT_TRUE(home.press("TaskNewOverlay"));
  const std::vector<TaskBehaviour*> cards = openList();
  ASSERT_EQ(cards.size(), 1u);
  EXPECT_EQ(cards[0]->price, 0);
  EXPECT_FALSE(home.shown("CloseButton"));
  home.game.runSeconds(0.6f);  // the tutorial's hint slides in, then points
  EXPECT_TRUE(home.shown("TutorialPointer"));
  EXPECT_EQ(engine::prefs().getString("objectivesActives"), "1.0,");
}

TEST_F(HomeFlow, PayingTheFirstTaskMovesTheStoryOnAndNoViewIsLeftClosed) {
  readLines();
  home.press("TaskNewOverlay");
  openList();
  ASSERT_TRUE(pay(1));
  EXPECT_EQ(done(1), 1);
  EXPECT_EQ(home.tasks()->PendingTask, 4);
  EXPECT_EQ(engine::prefs().getString("objectivesActives"), "1.0,1.1,");
  // Its action is the short call: once it has started, the home goes on with the story.
  EXPECT_FALSE(home.shown("TaskView"));
  EXPECT_GT(home.game.runUntil([&] { return home.shown("DialogueWindow"); }, 2.f), 0);
  EXPECT_FALSE(home.machine()->blockNarrative);
  readLines();
  EXPECT_FLOAT_EQ(engine::prefs().getFloat("dialogueID"), 3.2f);  // the next task that holds the story
  EXPECT_TRUE(home.shown("DefaultWindow"));
}

TEST_F(HomeFlow, ADoubleTapPaysOnce) {
  readLines();
  home.press("TaskNewOverlay");
  openList();
  pay(1);
  readLines();
  engine::prefs().setInt("starsWon", 5);
  openList();
  TaskBehaviour* sofa = card(3);
  ASSERT_TRUE(sofa);
  const int pending = home.tasks()->PendingTask;
  sofa->DoitTask();
  sofa->DoitTask();
  home.game.tick();
  sofa->DoitTask();
  // The sofa is a prop task: its star goes at the editor's accept, once.
  EXPECT_EQ(engine::prefs().getInt("starsWon"), 5);
  ASSERT_TRUE(acceptInEditor());
  EXPECT_EQ(engine::prefs().getInt("starsWon"), 4);
  EXPECT_EQ(home.tasks()->PendingTask, pending - 1);
  EXPECT_EQ(done(3), 1);
  EXPECT_EQ(engine::prefs().getString("objectivesActives").find("3.1,3.1,"), std::string::npos);
}

TEST_F(HomeFlow, TooFewStarsOpenTheNoticeAndPayNothing) {
  readLines();
  home.press("TaskNewOverlay");
  openList();
  pay(1);
  readLines();
  openList();
  TaskBehaviour* sofa = card(3);
  ASSERT_TRUE(sofa);
  sofa->TodoButton->click();
  home.game.tick();
  EXPECT_TRUE(home.shown("NotificationView"));
  EXPECT_EQ(home.ui()->currentView, Views::noStars);
  EXPECT_EQ(done(3), 0);
  EXPECT_EQ(engine::prefs().getInt("starsWon"), 0);
}

TEST_F(HomeFlow, TheLastTaskOfTheDayEndsItBehindTheCurtain) {
  engine::prefs().setInt("starsWon", 10);
  readLines();
  home.press("TaskNewOverlay");
  openList();
  pay(1);
  payTheDay();
  EXPECT_EQ(engine::prefs().getInt("currentDay"), 2);
  ASSERT_GT(home.game.runUntil([&] { return home.shown("NewDay"); }, 5.f), 0);
  ChangeDay* curtain = home.find<ChangeDay>();
  home.game.runSeconds(ChangeDay::kFadeCovered + 0.1f);
  EXPECT_TRUE(curtain->covered());
  EXPECT_EQ(curtain->title->text, "New day");
  home.game.runSeconds(1.f);
  EXPECT_FALSE(home.shown("NewDay"));
  EXPECT_TRUE(home.shown("DialogueWindow"));
  // Line 6 is for a player without stars: with seven it is passed over.
  EXPECT_FLOAT_EQ(engine::prefs().getFloat("dialogueID"), 6.2f);
  EXPECT_EQ(home.tasks()->PendingTask, 8);
  EXPECT_EQ(home.list()->porcentText->text, "0%");
  EXPECT_EQ(engine::prefs().getInt("starsWon"), 10 - 3);
}

TEST_F(HomeFlow, EveryPaidTaskIsReportedOnceWithTheDayItWasPaidOn) {
  TaskEvents events;
  GameControl::Instance()->setAllowDataCollection(true);
  engine::prefs().setInt("starsWon", 10);
  readLines();
  home.press("TaskNewOverlay");
  openList();
  pay(1);
  std::vector<int> paid = payTheDay();
  ASSERT_EQ(engine::prefs().getInt("currentDay"), 2);
  paid.insert(paid.begin(), 1);
  // The complete-the-day task too counts on the day it ends, not the next.
  std::vector<std::string> expected;
  for (int id : paid)
    for (const char* to : {"engine", "client"})
      expected.push_back(std::string(to) + " IDTask=" + std::to_string(id) + " CurrentDay=1 CurrentRoom=1");
  EXPECT_EQ(events.lines, expected);
}

TEST_F(HomeFlow, APaidTaskSendsNothingWithoutConsent) {
  TaskEvents events;
  GameControl::Instance()->setAllowDataCollection(false);
  readLines();
  home.press("TaskNewOverlay");
  openList();
  ASSERT_TRUE(pay(1));
  EXPECT_EQ(done(1), 1);
  EXPECT_TRUE(events.lines.empty());
}

// ---- the captions, from the in-game texts of the language in force ----

struct CaptionCase {
  std::string name;
  int selected;  // "SelectedLanguage" chosen in the settings
  std::vector<std::pair<std::string, std::string>> captions;  // path under the home canvas -> text
};

class HomeCaptions : public ::testing::TestWithParam<CaptionCase> {};

TEST_P(HomeCaptions, ComeFromTheChosenLanguage) {
  HomeWorld home;
  engine::prefs().setInt("DefaultLanguage", 1);
  engine::prefs().setInt("SelectedLanguage", GetParam().selected);
  GameControl::Instance()->dataBase->updateLang();
  home.game.world().scenes().loadScene("RoomTest");
  home.game.tick();
  for (const auto& [path, text] : GetParam().captions) {
    engine::GameObject* g = home.ui()->canvas->findChild(path);
    engine::Text* t = g ? g->getComponent<engine::Text>() : nullptr;
    ASSERT_TRUE(t) << path;
    EXPECT_EQ(t->text, text) << path;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Home, HomeCaptions,
    ::testing::Values(CaptionCase{"English", 0,
                                  {{"DefaultWindow/TaskButton/Label", "To do"},
                                   {"DefaultWindow/PlayButton/Label", "Play"},
                                   {"DialogueWindow/DialogueBox/NextButton/Label", "Next"},
                                   {"NotificationView/Title", "No enought stars"},
                                   {"NotificationView/Text", "Beat levels to earn stars!"},
                                   {"TutorialCanvas/TaskNewOverlay/TutorialInstructions/Text", "Tap here to see your tasks"}}},
                      CaptionCase{"Spanish", 1,
                                  {{"DefaultWindow/TaskButton/Label", "Pendientes"},
                                   {"DefaultWindow/PlayButton/Label", "Jugar"},
                                   {"DialogueWindow/DialogueBox/NextButton/Label", "Siguiente"},
                                   {"NotificationView/Title", "No tienes suficientes estrellas"},
                                   {"NotificationView/Text", "¡Supera niveles para ganar estrellas!"},
                                   {"TutorialCanvas/TaskNewOverlay/TutorialInstructions/Text", "Toca aquí para ver tus tareas"}}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
