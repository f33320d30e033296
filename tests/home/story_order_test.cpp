// The story keeps its order: a payment moves it on only from the line that
// waits for the paid task, the current day's last line is never passed until
// the day ends, and the day's own end is offered once it is the last task.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/prefs.h"
#include "home_fixture.h"

namespace {

using home_test::StoryFolder;

class StoryOrder : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::setCurrentPrefs(&store);
    ASSERT_TRUE(data.open());
    data.GetAllDialogues();
  }
  void TearDown() override { engine::setCurrentPrefs(nullptr); }
  void standAt(float position, int day) {
    store.setFloat("dialogueID", position);
    store.setInt("currentDay", day);
  }

  StoryFolder folder;
  engine::PreferenceStore store;
  DataManager data;
};

TEST_F(StoryOrder, APaymentMovesTheStoryOnlyFromTheLineThatWaitsForIt) {
  struct Case {
    const char* name;
    float position;
    int day, objective;
    float response;
    bool endsTheDay;
    float after;
  } cases[] = {
      {"the waiting line", 4.2f, 1, 4, 0.f, false, 4.5f},
      {"another line", 5.2f, 1, 4, 0.f, false, 5.2f},
      {"an answer follows", 1.5f, 1, 1, 1.6f, false, 1.5f},
      // Past the answer lines, which are not on the story's path.
      {"over the answers", 1.5f, 1, 1, 0.f, false, 2.f},
      {"the day's end", 5.2f, 1, 5, 0.f, true, 6.f},
      {"the last line of the story", 17.f, 4, 30, 0.f, true, 18.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    data.query->UpdateDoneObjective(c.objective, 0);
    standAt(c.position, c.day);
    ASSERT_TRUE(data.payObjective(c.objective, 0, c.endsTheDay ? 2 : 1, c.endsTheDay, c.response));
    EXPECT_FLOAT_EQ(store.getFloat("dialogueID"), c.after);
    EXPECT_EQ(store.getInt("currentDay"), c.day + (c.endsTheDay ? 1 : 0));
  }
}

TEST_F(StoryOrder, TheDaysLastLineIsNotPassedUntilTheDayEnds) {
  struct Case {
    float position;
    int day;
    float after;
  } cases[] = {{5.f, 1, 5.2f}, {5.2f, 1, 5.2f}, {5.2f, 2, 6.f}, {10.f, 2, 10.f}, {17.f, 4, 17.f},
               {17.f, 5, 18.f}, {18.f, 5, 19.f}, {19.f, 5, 19.f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.position << " on day " << c.day);
    standAt(c.position, c.day);
    data.UpdataProgressDialogue(1.f);
    EXPECT_FLOAT_EQ(store.getFloat("dialogueID"), c.after);
    EXPECT_LE(data.lineDay(c.after), c.day);
  }
}

TEST_F(StoryOrder, LinesBelongToTheDayOfTheirTaskAndAnswersToTheirQuestion) {
  struct Case {
    float line;
    int day;
  } cases[] = {{1.f, 1}, {1.7f, 1}, {5.2f, 1}, {6.f, 2}, {10.f, 2}, {11.f, 3}, {17.f, 4}, {18.f, 5}, {19.f, 5}};
  for (const Case& c : cases) EXPECT_EQ(data.lineDay(c.line), c.day) << c.line;
  EXPECT_TRUE(data.isAnswerLine(1.6f));
  EXPECT_TRUE(data.isAnswerLine(3.3f));
  EXPECT_FALSE(data.isAnswerLine(1.5f));
}

// The day's own end paid early would end the day under the tasks still open.
TEST(TaskList, TheDaysEndIsOfferedOnceItIsTheLastTaskOpen) {
  home_test::HomeWorld home;
  TaskManager* tasks = home.tasks();
  DataManager* data = home.data();
  ASSERT_TRUE(tasks && data);
  engine::prefs().setFloat("dialogueID", 5.2f);
  const auto offered = [&] {
    tasks->getObjectivesUnlock();
    tasks->ActiveTask();
    std::vector<int> ids;
    for (std::size_t i : tasks->taskToDo) ids.push_back(tasks->row(i)->ObjetiveID);
    return ids;
  };
  EXPECT_EQ(offered(), (std::vector<int>{1, 2, 3, 4}));
  for (int id : {1, 2, 3}) tasks->updateStatusProp(id);
  EXPECT_EQ(offered(), (std::vector<int>{1, 2, 3, 4}));
  tasks->updateStatusProp(4);
  EXPECT_EQ(offered(), (std::vector<int>{1, 2, 3, 4, 5}));
}

}  // namespace
