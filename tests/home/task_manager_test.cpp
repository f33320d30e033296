// The day's tasks: which objectives the story has reached, the cards of a
// multi-prop task, and the day's progress as a percentage.
#include <gtest/gtest.h>

#include "engine/prefs.h"
#include "home/task_actions.h"
#include "home/task_manager.h"
#include "home_fixture.h"

namespace {

using DataSqlite::Dialogue_Objectives;
using DataSqlite::Dialogues;

// Makes a row with a fixed target type and action type. Two rows may share an id: the one with
// boss 1 becomes the card, and one with boss 0 only adds its target to it.
Dialogue_Objectives row(int id, int target, int boss, int done = 0) {
  Dialogue_Objectives o;
  o.ObjetiveID = id;
  o.TypeTarget = 2;
  o.TargetID = target;
  o.Boss = boss;
  o.Done = done;
  o.ActionType = 1;
  return o;
}

class Tasks : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::setCurrentPrefs(&store);
    for (const auto& [id, objective] : {std::pair{10.f, 5}, {12.f, 0}, {13.f, 6}, {14.f, 7}}) {
      Dialogues line;
      line.DialogueID = id;
      line.ObjetiveID = objective;
      data.dialogues.push_back(line);
    }
    data.objectivesDialogues = {row(5, 1, 1), row(6, 2, 1), row(7, 31, 1), row(7, 32, 0)};
    // The manager only points at the fixture's data, which is declared before it and so outlives
    // it. The rows are filled in before takeLists() is called.
    tasks.dataManager.reset(&data);
    tasks.takeLists();
  }
  // The current preferences point at this fixture's own store, so they are cleared before it is
  // destroyed.
  void TearDown() override { engine::setCurrentPrefs(nullptr); }
  // taskToDo holds row indexes, not objective ids, so each goes through row() first.
  std::vector<int> shown() {
    std::vector<int> ids;
    for (std::size_t i : tasks.taskToDo) ids.push_back(tasks.row(i)->ObjetiveID);
    return ids;
  }
  engine::PreferenceStore store;
  DataManager data;
  TaskManager tasks;
};

TEST_F(Tasks, OnlyObjectivesOfReachedLinesAreShown) {
  store.setFloat("dialogueID", 12.f);
  tasks.getObjectivesUnlock();
  tasks.ActiveTask();
  EXPECT_EQ(shown(), std::vector<int>{5});
  EXPECT_EQ(store.getInt("idObjetivoMax"), 5);
  EXPECT_EQ(store.getInt("idObjetivoMin"), 5);
}

TEST_F(Tasks, AMultiPropTaskIsOneCardWithEveryProp) {
  store.setFloat("dialogueID", 14.f);
  tasks.getObjectivesUnlock();
  tasks.ActiveTask();
  EXPECT_EQ(shown(), (std::vector<int>{5, 6, 7}));
  // Index 2 is the boss row of objective 7. Its list names its own target, 31, as well as 32.
  EXPECT_EQ(tasks.row(2)->ChildBoss, (std::vector<int>{31, 32}));
  EXPECT_TRUE(tasks.row(0)->ChildBoss.empty());
}

// Position 9 lies before the first line, 10, so the 3 stored beforehand must survive.
TEST_F(Tasks, NothingReachedShowsNothingAndKeepsTheStoredMaximum) {
  store.setFloat("dialogueID", 9.f);
  store.setInt("idObjetivoMax", 3);
  tasks.getObjectivesUnlock();
  tasks.ActiveTask();
  EXPECT_TRUE(shown().empty());
  EXPECT_EQ(store.getInt("idObjetivoMax"), 3);
}

struct ProgressCase {
  int rows, completed;
  const char* text;
};
class DayProgress : public ::testing::TestWithParam<ProgressCase> {};
TEST_P(DayProgress, ShowsCompletedTasksOverTasks) {
  std::vector<Dialogue_Objectives> day;
  // Only a Done of 2 counts as completed. With 4 rows and 1 completed, the values are 2, 1, 1, 1,
  // which reads 25%.
  for (int i = 0; i < GetParam().rows; ++i) day.push_back(row(i + 1, 0, 1, i < GetParam().completed ? 2 : 1));
  TaskManager tasks;
  tasks.allObjetivesDay = &day;
  // 1 of 8 is 12.5 and reads 12%, while 3 of 8 is 37.5 and reads 38%.
  EXPECT_EQ(TaskActions::percentText(tasks.getProgress()), GetParam().text);
}
// A day without tasks reads 0%, never a division by zero; halves round to even.
INSTANTIATE_TEST_SUITE_P(Days, DayProgress,
                         ::testing::Values(ProgressCase{0, 0, "0%"}, ProgressCase{4, 1, "25%"},
                                           ProgressCase{8, 1, "12%"}, ProgressCase{8, 3, "38%"},
                                           ProgressCase{3, 3, "100%"}));

}  // namespace
