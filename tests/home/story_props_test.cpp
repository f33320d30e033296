// The shipped story's prop tasks: each is filed as a prop task on a prop or
// floor of the flat, its card shows that prop's picture, a store of the
// previous story data takes the rows through the upgrade, and in the shipped
// home each task's scene, played in story order, changes its prop.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/prefs.h"
#include "home/rooms/flat.h"
#include "home/rooms/prop_behaviour.h"
#include "home/rooms/prop_editor.h"
#include "home/rooms/room_manager.h"
#include "home/storage/story_database.h"
#include "home/notification_task_behaviour.h"
#include "home/task_action_manager.h"
#include "home/task_behaviour.h"
#include "home_fixture.h"

namespace {

using namespace DataSqlite;

struct StoryTask {
  int objective, targetType, targetId, actionType;
};

std::vector<StoryTask> storyTasks(const std::filesystem::path& file) {
  SQLite::Database db(file.string());
  SQLite::Statement q(db,
                      "SELECT objectiveID, targetType, targetID, actionType FROM Dialogue_Objectives "
                      "ORDER BY taskDay, objectiveID");
  std::vector<StoryTask> out;
  while (q.executeStep())
    out.push_back({q.getColumn(0).getInt(), q.getColumn(1).getInt(), q.getColumn(2).getInt(), q.getColumn(3).getInt()});
  return out;
}

/// The action codes whose scene works on the selected props.
const std::set<int> kPropCodes{1, 2, 7, 10, 11, 14, 15, 18, 19, 20, 21, 22, 24, 25, 26};

std::set<int> flatPropIds() {
  std::set<int> ids;
  for (const flat::PropPlace& p : flat::props()) ids.insert(p.id);
  for (const flat::RoomPlace& r : flat::rooms()) ids.insert(r.floorId);
  return ids;
}

TEST(StoryProps, EveryPropTaskIsFiledOnAPropOfTheFlat) {
  const std::set<int> flat = flatPropIds();
  std::set<int> stored;
  {
    SQLite::Database db(templatePath().string());
    SQLite::Statement q(db, "SELECT propID FROM Prop_Room");
    while (q.executeStep()) stored.insert(q.getColumn(0).getInt());
  }
  int propTasks = 0;
  for (const StoryTask& t : storyTasks(templatePath())) {
    // A prop code paid as a character's selects nothing and its scene has nothing to do.
    EXPECT_EQ(kPropCodes.count(t.actionType) == 1, t.targetType == 2) << "objective " << t.objective;
    if (t.targetType != 2) continue;
    ++propTasks;
    EXPECT_TRUE(flat.count(t.targetId)) << "objective " << t.objective << " names prop " << t.targetId;
    EXPECT_TRUE(stored.count(t.targetId)) << "prop " << t.targetId << " has no stored row";
  }
  EXPECT_GT(propTasks, 0);
}

/// The story data version that filed the prop tasks as characters'.
constexpr float kCharacterTasksVersion = 3.f;

/// A store of that story data: its copy still files the first prop task as a
/// character's, and that task is paid.
TEST(StoryProps, AnOlderStoreTakesThePropRowsAndKeepsItsProgress) {
  home_test::StoryFolder folder;
  ASSERT_TRUE(copyThroughTemporary(templatePath(), folder.copy()));
  const std::vector<StoryTask> shipped = storyTasks(templatePath());
  const auto first = std::find_if(shipped.begin(), shipped.end(), [](const StoryTask& t) { return t.targetType == 2; });
  ASSERT_NE(first, shipped.end());
  {
    SQLite::Database db(folder.copy().string(), SQLite::OPEN_READWRITE);
    SQLite::Statement q(db, "UPDATE Dialogue_Objectives SET targetType = 1, targetID = 0, done = 1 WHERE objectiveID = ?");
    q.bind(1, first->objective);
    q.exec();
  }
  engine::PreferenceStore store(folder.path() / "prefs.sqlite");
  engine::setCurrentPrefs(&store);
  store.setFloat("currentVersion", kCharacterTasksVersion);
  store.setString("objectivesActives", std::to_string(first->objective) + ".1,");
  {
    DataManager d;
    ASSERT_TRUE(d.open());
    ASSERT_TRUE(d.updateVersionDatabase());
    d.ObjectiveToSave();
    d.getPropRoomtoSave(1);
    d.RewriteDataBase();
    EXPECT_TRUE(d.updateReady);
  }
  engine::setCurrentPrefs(nullptr);
  SQLite::Database db(folder.copy().string());
  SQLite::Statement q(db, "SELECT targetType, targetID, done FROM Dialogue_Objectives WHERE objectiveID = ?");
  q.bind(1, first->objective);
  ASSERT_TRUE(q.executeStep());
  EXPECT_EQ(q.getColumn(0).getInt(), 2);
  EXPECT_EQ(q.getColumn(1).getInt(), first->targetId);
  EXPECT_EQ(q.getColumn(2).getInt(), 1);
}

class StoryPropsHome : public ::testing::Test {
 protected:
  StoryPropsHome() {
    home.game.runSeconds(1.f);
    rooms = home.find<RoomEditor>();
    editor = home.find<PropEditor>();
    scenes = home.find<TaskActionManager>();
  }
  int done(int objective) {
    SQLite::Database db(home.folder.copy().string());
    SQLite::Statement q(db, "SELECT done FROM Dialogue_Objectives WHERE objectiveID = ?");
    q.bind(1, objective);
    return q.executeStep() ? q.getColumn(0).getInt() : -1;
  }
  home_test::HomeWorld home;
  RoomEditor* rooms = nullptr;
  PropEditor* editor = nullptr;
  TaskActionManager* scenes = nullptr;
};

struct IconCase {
  const char* name;
  int propId;
  bool removed;
  std::string icon;
};

TEST_F(StoryPropsHome, APropTaskCardAndItsNoticeShowThePropsPicture) {
  const std::vector<IconCase> cases = {
      {"a prop's worn look", 1, false, "PENTHOUSE/Room1/Iconos/Version_0/1"},
      {"a floor's worn look", 301, false, "PENTHOUSE/Room1/Iconos/Version_0/301"},
      {"a removed prop's first design", 2, true, "PENTHOUSE/Room1/Iconos/Version_1/2"},
      {"a prop of the locked kitchen", 9, false, "PENTHOUSE/Room1/Iconos/Version_0/9"},
      {"no such prop", 999, false, ""},
  };
  engine::World& world = home.game.world();
  engine::GameObject& holder = world.createObject("Card");
  TaskBehaviour& card = holder.addComponent<TaskBehaviour>();
  card.targetType = 2;
  card.propImage.reset(&world.createObject("PropImage", &holder).addComponent<engine::Image>());
  NotificationTaskBehaviour& notice = holder.addComponent<NotificationTaskBehaviour>();
  notice.typeTarget = 2;
  notice.imageTask.reset(&world.createObject("ImageTask", &holder).addComponent<engine::Image>());
  for (const IconCase& c : cases) {
    if (PropBehaviour* p = rooms->GetPropBehaviour(c.propId); p && c.removed) p->version = PropBehaviour::kAbsent;
    for (engine::Image* image : {card.propImage.get(), notice.imageTask.get()}) image->sprite = "left over";
    card.setIconTask(c.propId);
    notice.setIconTask(c.propId);
    for (const engine::Image* image : {card.propImage.get(), notice.imageTask.get()}) {
      EXPECT_EQ(image->sprite, c.icon) << c.name << " on the " << image->gameObject().name();
      // Without a picture the widget would be a plain white panel.
      EXPECT_EQ(image->enabled(), !c.icon.empty()) << c.name << " on the " << image->gameObject().name();
    }
  }
}

TEST_F(StoryPropsHome, EachPropTaskSceneChangesItsProp) {
  RoomManager* manager = home.find<RoomManager>();
  while (RoomManager::GetMaxRoomUnlockedStored() + 1 < static_cast<int>(manager->rooms.size())) manager->UnlockNewRoom();
  engine::prefs().setInt("starsWon", 100);
  engine::GameObject& holder = home.game.world().createObject("Card");
  TaskBehaviour& card = holder.addComponent<TaskBehaviour>();
  card.dataManager.reset(home.data());
  card.stateMachine.reset(home.machine());
  card.taskManager.reset(home.tasks());
  card.uiController.reset(home.ui());
  card.targetType = 2;
  card.price = 1;
  int played = 0;
  for (const StoryTask& t : storyTasks(home.folder.copy())) {
    if (t.targetType != 2) continue;
    ++played;
    SCOPED_TRACE("objective " + std::to_string(t.objective) + ", code " + std::to_string(t.actionType));
    PropBehaviour* p = rooms->GetPropBehaviour(t.targetId);
    ASSERT_TRUE(p) << "prop " << t.targetId << " is not in an open room";
    const int before = p->currentVersion;
    // The paid card hands the task on: the prop selected, the editor holding the task, the target.
    card.objectiveId = t.objective;
    card.propId = t.targetId;
    card.actionType = t.actionType;
    card.addinformation();
    ASSERT_TRUE(scenes->TaskActionVerification(t.actionType));
    home.game.runSeconds(0.5f);
    const bool inEditor = editor->isChangePropTask || editor->isBuildPropTask;
    // Only a change or a build is done in the editor; its panel stays away from the other scenes.
    EXPECT_EQ(home.shown("EditProp"), inEditor);
    if (inEditor) {
      // A design other than the one shown, then accept.
      const int design = before >= 1 && before <= 3 ? before % 3 + 1 : 1;
      ASSERT_TRUE(home.press(("VersionButton" + std::to_string(design)).c_str()));
      ASSERT_TRUE(home.press("AcceptPropButton"));
    }
    home.game.runUntil([&] { return !scenes->playing(); }, 60.f);
    home.game.runSeconds(1.f);
    EXPECT_FALSE(scenes->playing());
    EXPECT_FALSE(scenes->lastEndedEarly());
    EXPECT_EQ(done(t.objective), 1);
    // A repair that keeps the props as they are is the one scene that leaves its prop.
    if (t.actionType == 20)
      EXPECT_EQ(p->currentVersion, before);
    else
      EXPECT_NE(p->currentVersion, before) << "prop " << t.targetId;
  }
  EXPECT_GT(played, 0);
}

}  // namespace
