// What the shipped home's task list and new-task notice show: a picture for
// every task of the story (no resource path written out), the video offer
// card once a run for a player whom adverts can reach, and the header's star
// figure counting down to what a payment leaves.
#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <filesystem>
#include <string>
#include <vector>

#include "economy/gift_video.h"
#include "economy/video_ad_manager.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/prefs.h"
#include "engine/resources.h"
#include "engine/ui.h"
#include "home/notification_task_behaviour.h"
#include "home/rooms/room_manager.h"
#include "home_fixture.h"
#include "level/game_control.h"
#include "shell/default_window_manager.h"

namespace {

struct Objective {
  int id, targetType, targetId;
};

std::vector<Objective> storyObjectives(const std::filesystem::path& db) {
  SQLite::Database d(db.string());
  SQLite::Statement q(d, "SELECT objectiveID, targetType, targetID FROM Dialogue_Objectives ORDER BY objectiveID");
  std::vector<Objective> out;
  while (q.executeStep()) out.push_back({q.getColumn(0).getInt(), q.getColumn(1).getInt(), q.getColumn(2).getInt()});
  return out;
}

/// A picture the window can draw: a PNG under the assets.
testing::AssertionResult drawable(const engine::Image& image) {
  if (!image.enabled() || image.sprite.empty()) return testing::AssertionFailure() << "no picture";
  if (!std::filesystem::is_regular_file(engine::resources().root() / (image.sprite + ".png")))
    return testing::AssertionFailure() << "no file for '" << image.sprite << "'";
  return testing::AssertionSuccess();
}

/// No text of the object reads like a resource's path.
testing::AssertionResult noPathWritten(const engine::GameObject& g) {
  for (const engine::Text* t : g.getComponentsInChildren<engine::Text>(true))
    for (const char* path : {"PENTHOUSE/", "NPC/", "Iconos", "CompleteDay", "UnlockNewRoom"})
      if (t->text.find(path) != std::string::npos) return testing::AssertionFailure() << "'" << t->text << "'";
  return testing::AssertionSuccess();
}

class TaskListLooks : public ::testing::Test {
 protected:
  TaskListLooks() {
    home.game.runSeconds(1.f);
    // The story has given the first two tasks, and the room is the player's.
    engine::prefs().setFloat("dialogueID", 2.2f);
    home.ui()->CloseDialogueView();
    home.ui()->OpenDefaultView();
    home.game.runSeconds(0.5f);
  }
  /// The list opened and its cards in.
  void openList() {
    home.ui()->OpenTaskView();
    home.game.runSeconds(1.f);
  }
  std::vector<VideoCardBehaviour*> videoCards() {
    std::vector<VideoCardBehaviour*> out;
    for (engine::GameObject* c : home.list()->scrollTaskPanel->children())
      if (VideoCardBehaviour* v = c->getComponent<VideoCardBehaviour>()) out.push_back(v);
    return out;
  }
  home_test::HomeWorld home;
};

TEST_F(TaskListLooks, EveryTaskOfTheStoryShowsItsPictureOnItsCardAndItsNotice) {
  RoomManager* rooms = home.find<RoomManager>();
  while (RoomManager::GetMaxRoomUnlockedStored() + 1 < static_cast<int>(rooms->rooms.size())) rooms->UnlockNewRoom();
  TaskActions* list = home.list();
  engine::GameObject& panel = *list->scrollTaskPanel;
  NotificationTaskBehaviour* notice = home.find<NotificationTaskBehaviour>();
  ASSERT_NE(notice, nullptr);
  const std::vector<Objective> objectives = storyObjectives(home.folder.copy());
  ASSERT_GE(objectives.size(), 30u);
  for (const Objective& o : objectives) {
    TaskBehaviour& card = list->taskPrefab(panel);  // the shipped card
    card.targetType = o.targetType;
    card.SetTask(o.targetId, 1, 0, "A task");
    ASSERT_TRUE(card.propImage) << "the card has a picture widget";
    EXPECT_TRUE(drawable(*card.propImage)) << "objective " << o.id;
    EXPECT_TRUE(noPathWritten(card.gameObject())) << "objective " << o.id;
    notice->setData(o.targetId, "A task", o.targetType);
    ASSERT_TRUE(notice->imageTask) << "the notice has a picture widget";
    EXPECT_TRUE(drawable(*notice->imageTask)) << "objective " << o.id;
    EXPECT_TRUE(noPathWritten(notice->gameObject())) << "objective " << o.id;
    home.game.world().destroyImmediate(&card.gameObject());
  }
}

struct VideoCase {
  const char* name;
  bool adverts;  ///< the video-advert manager is there
  int maxLevel, cardVideo;
  bool offered;
};

class VideoOffer : public TaskListLooks, public ::testing::WithParamInterface<VideoCase> {};

TEST_P(VideoOffer, IsACardAfterTheTasksOnceARunForAPlayerPastLevelFour) {
  const VideoCase& c = GetParam();
  engine::GameObject& ads = home.game.world().createObject("VideoAdManagerEvents");
  if (c.adverts) GameControl::Instance()->_AdManagerInstance.reset(&ads.addComponent<VideoAdManager>());
  engine::prefs().setInt("maxLevelPP", c.maxLevel);
  engine::prefs().setInt("cardVideo", c.cardVideo);
  openList();
  const std::vector<VideoCardBehaviour*> offers = videoCards();
  ASSERT_EQ(offers.size(), c.offered ? 1u : 0u);
  if (!c.offered) return;
  const std::vector<engine::GameObject*>& row = home.list()->scrollTaskPanel->children();
  EXPECT_EQ(&offers.front()->gameObject(), row.back()) << "after the task cards";
  EXPECT_GT(row.size(), 1u);
  EXPECT_FLOAT_EQ(offers.front()->gameObject().transform().localScale().x, 1.f) << "it popped in";
  // Taking the offer stores it, and the list goes back to the room without a
  // payment. Pressed by a finger, as in the window: the press takes the card
  // with it while its button still answers.
  const engine::GameObject* watch = home.game.world().find("WatchVideoButton");
  ASSERT_TRUE(watch && watch->activeInHierarchy());
  const engine::Rect r = watch->getComponent<engine::RectTransform>()->rect();
  const glm::vec2 at = glm::vec2(watch->transform().position()) +
                       glm::vec2(watch->transform().lossyScale()) * glm::vec2(r.x + r.width / 2.f, r.y + r.height / 2.f);
  engine::Input& input = home.game.world().service<engine::Input>();
  input.touchDown(at);
  home.game.tick();
  input.touchUp(at);
  home.game.tick();
  EXPECT_EQ(engine::prefs().getInt("cardVideo"), 1);
  home.game.runSeconds(1.f);
  EXPECT_FALSE(home.shown("TaskView"));
  EXPECT_EQ(home.ui()->currentView, Views::defaultView);
  EXPECT_TRUE(home.shown("DefaultWindow")) << "not the close of a payment, which hides the header";
  openList();
  EXPECT_TRUE(videoCards().empty()) << "once a run";
}

INSTANTIATE_TEST_SUITE_P(
    Players, VideoOffer,
    testing::Values(VideoCase{"level_5_with_adverts", true, 5, 0, true},
                    VideoCase{"level_4", true, 4, 0, false},
                    VideoCase{"already_taken_this_run", true, 7, 1, false},
                    VideoCase{"no_adverts_and_offline", false, 9, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A task whose prop is locked is paid by its scene, later; the header, still
// shown, counts its stars down at the press.
TEST_F(TaskListLooks, PayingCountsTheHeadersStarsDownToWhatIsLeft) {
  engine::prefs().setInt("starsWon", 5);
  DefaultWindowManager* header = home.ui()->defaultWindow->getComponent<DefaultWindowManager>();
  header->updateStartLabel();
  ASSERT_EQ(header->currentStars->text, "5");
  openList();
  TaskBehaviour& card = home.list()->taskPrefab(*home.list()->scrollTaskPanel);
  card.targetType = 2;
  card.propId = 6;  // the window, locked until its task
  card.objectiveId = 11;
  card.actionType = 7;
  card.SetTask(6, 3, 0, "Remove the torn curtain");
  ASSERT_TRUE(card.TodoButton->click());
  home.game.runSeconds(0.2f);
  ASSERT_TRUE(header->gameObject().activeInHierarchy());
  EXPECT_EQ(header->currentStars->text, "5") << "the figure waits 0.3 s";
  home.game.runSeconds(0.5f);
  EXPECT_EQ(header->currentStars->text, "2");
  EXPECT_EQ(engine::prefs().getInt("starsWon"), 5) << "the scene spends them when the change is made";
}

}  // namespace
