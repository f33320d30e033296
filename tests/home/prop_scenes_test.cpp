// The prop task scenes on the flat as the home ships it, with a recording
// double of the room characters: every code plays to the prop's stored state
// and the paid objective, and a missing prop, character or tool, or a curtain
// that never ends, ends the scene with control and zoom given back and its
// completion run once.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/prefs.h"
#include "engine/transform.h"
#include "home/change_day.h"
#include "home/home_camera.h"
#include "home/rooms/prop_behaviour.h"
#include "home/rooms/prop_editor.h"
#include "home/rooms/room_manager.h"
#include "home/task_action_manager.h"
#include "home_fixture.h"
#include "story/npc_manager.h"

namespace {

/// The room characters as the scenes see them, recorded.
class RecordingCharacters : public engine::Component, public TaskCharacters {
 public:
  // GetNPCPerson and LoadTaskProp both look here first, so clearing this set takes a character
  // away from the scene even if its object was made earlier.
  std::set<TaskNPC> present{TaskNPC::Redazerer, TaskNPC::Revera, TaskNPC::Dizaro};
  std::set<std::string> tools{"ToolBox", "Hammer", "Duster"};
  /// Stand points by prop; a prop not listed has three.
  std::map<int, int> standCount;
  // The calls are kept in order, so the last entry tells whether the player has control at the
  // end. An empty list means control was never touched, and back() may not be called on it.
  std::vector<bool> allowed;
  std::map<TaskNPC, glm::vec3> placedAt;
  std::vector<std::pair<TaskNPC, TaskPose>> poses;
  std::vector<std::string> toolsGiven;
  /// The character kept in the room while the others leave (none: all there).
  std::optional<TaskNPC> aloneWith;
  // Counts the calls, not the tools, so a test can only ask for at least one.
  int toolsTaken = 0;

  // The position carries its origin: x is the prop and z is the index of the stand point. Point 3
  // of prop 4 is (4, 0, 3), so a test can read from where a character stands which prop was asked
  // and which point was picked.
  static glm::vec3 standAt(int propID, int i) { return {static_cast<float>(propID), 0.f, static_cast<float>(i)}; }

  void AllowUserInteraction(bool allow) override { allowed.push_back(allow); }
  // One object is made for each character at its first request and handed out again afterwards.
  // The presence check comes before the lookup, so a removed character gives null instead of its
  // old object.
  engine::GameObject* GetNPCPerson(TaskNPC id) override {
    if (!present.count(id)) return nullptr;
    auto [it, made] = objects_.try_emplace(id, nullptr);
    if (made) it->second = &world().createObject("Person" + std::to_string(static_cast<int>(id)));
    return it->second;
  }
  // A count of 5 gives z values 0 to 4. The offered points start at index 0 without gaps, so a
  // scene that wants index 2 finds it only with a count of three or more.
  std::vector<TaskPlace> standPoints(int propID) const override {
    const auto n = standCount.find(propID);
    std::vector<TaskPlace> out;
    for (int i = 0; i < (n == standCount.end() ? 3 : n->second); ++i) out.push_back({standAt(propID, i)});
    return out;
  }
  // Enabling clears the record only when it names the same character that was kept. A scene that
  // brings the others back with a different exception leaves aloneWith set, and the checks at the
  // end of the scene catch it.
  void EnableOrDisableCharacters(bool enable, TaskNPC except) override {
    if (!enable) aloneWith = except;
    else if (aloneWith == except) aloneWith.reset();
  }
  void TeleportIn(TaskNPC id, const glm::vec3& position, const glm::vec3&) override { placedAt[id] = position; }
  void SetState(TaskNPC id, TaskPose pose) override { poses.emplace_back(id, pose); }
  // A missing character or an unknown tool returns null before anything is recorded, so toolsGiven
  // holds just the tools that were really handed out, in the order they were asked for.
  engine::GameObject* LoadTaskProp(TaskNPC id, std::string_view name, const glm::vec3&, const glm::vec3&,
                                   bool) override {
    if (!present.count(id) || !tools.count(std::string(name))) return nullptr;
    toolsGiven.emplace_back(name);
    return &world().createObject(std::string(name), GetNPCPerson(id));
  }
  void DestroyAllTaskProp(TaskNPC) override { ++toolsTaken; }

 private:
  // The objects are created in the world; this map only remembers them so that repeated requests
  // get the same one.
  std::map<TaskNPC, engine::GameObject*> objects_;
};

class PropScenes : public ::testing::Test {
 protected:
  static constexpr int kObjective = 2;  ///< a day-one objective of the story
  static constexpr int kPrice = 2;

  // The home runs for a second before its components are looked up. The recording double is put in
  // place before a test can start a scene, so the scenes talk to it and not to the shipped
  // characters. Ten stars are set so that a single payment of 2 can be read off as 8.
  PropScenes() {
    home.game.runSeconds(1.f);
    scenes = home.find<TaskActionManager>();
    rooms = home.find<RoomEditor>();
    editor = home.find<PropEditor>();
    camera = home.find<CameraControl>();
    engine::GameObject& holder = home.game.world().createObject("RecordingCharacters");
    npcs = &holder.addComponent<RecordingCharacters>();
    scenes->charactersObject.reset(&holder);
    engine::prefs().setInt("starsWon", 10);
  }
  PropBehaviour* prop(int id) { return rooms->GetPropBehaviour(id); }
  // Queries the rows again at each call and returns a copy, so a test compares what was stored and
  // not what the prop holds in memory. No value means the prop has no row.
  std::optional<DataSqlite::PropRoom> row(int id) {
    for (const DataSqlite::PropRoom& r : home.data()->query->GetAllProp_Room())
      if (r.PropID == id) return r;
    return std::nullopt;
  }
  // Opens the database file through a connection of its own, so the flag is read as it was written
  // to the file. The -1 keeps a missing objective apart from one that is there and not done.
  int done(int objective) {
    SQLite::Database db(home.folder.copy().string());
    SQLite::Statement q(db, "SELECT done FROM Dialogue_Objectives WHERE objectiveID = ?");
    q.bind(1, objective);
    return q.executeStep() ? q.getColumn(0).getInt() : -1;
  }
  // A paid objective stands in the stored text as its number, a dot, a 1 and a comma, so objective
  // 2 is searched for as "2.1,".
  bool paid() {
    return engine::prefs().getString("objectivesActives").find(std::to_string(kObjective) + ".1,") != std::string::npos;
  }
  /// What the paid task card leaves: the prop selected, the editor holding the task, the target.
  void handOver(int propId, int code) {
    // The whole hand over has to be done before start(), because the scene works from what it
    // leaves in the room editor, the prop editor and the scene manager. The fault tests break
    // single parts of it afterwards.
    rooms->doingTask(propId);
    editor->responsePropEditor = 0.f;
    editor->updateInfObjective(kObjective, kPrice, code, true);
    scenes->UpdateTargetID(propId);
  }
  /// Starts the code's scene as the dispatch does, with a counting completion.
  void start(int code) {
    const TaskActionManager::DispatchRow* r = TaskActionManager::dispatchRow(code);
    // A failed ASSERT leaves only this helper, not the test that called it, so the calling test
    // goes on without a scene.
    ASSERT_NE(r, nullptr) << code;
    (scenes->*(r->starter))([this] { ++completions; });
  }
  float zoom() const { return camera->mainCamera->orthographicSize; }
  float defaultZoom() const { return camera->touchCameraZoom->defaultCameraSize; }
  // Waits until the scene is over or the time is up, whichever comes first. The result of the wait
  // is dropped, so the caller has to check the outcome itself.
  void settle(float seconds = 20.f) {
    home.game.runUntil([&] { return !scenes->playing(); }, seconds);
    home.game.runSeconds(1.f);  // the zoom's way back
  }

  // The pointers below lead into this world and own nothing; they are valid as long as it lives.
  home_test::HomeWorld home;
  TaskActionManager* scenes = nullptr;
  RoomEditor* rooms = nullptr;
  PropEditor* editor = nullptr;
  CameraControl* camera = nullptr;
  RecordingCharacters* npcs = nullptr;
  // Counts over the whole test and is not reset between scenes, so a test that plays three scenes
  // expects 3.
  int completions = 0;
};

/// A prop turned into its damaged look over design `kept`.
void damage(PropBehaviour& p, int kept) {
  // The design is shown and saved first, and only then turned into the damaged look, because
  // SaveVersion_D keeps the design the prop had before the damage. With kept = 2 the prop ends
  // damaged and remembers 2.
  p.ChangeSprite(kept);
  p.SaveChanges();
  p.SaveVersion_D();
}

struct EndCase {
  const char* name;
  int code;
  int prop;
  // Brings the prop into its starting state before the hand over; when it is empty the prop is
  // used as the home ships it.
  std::function<void(PropBehaviour&)> before;
  int stored;  ///< the version stored at the end
  // Compared with ReadytoSwap in the stored row, not with the prop in memory.
  int unlock;
  int kept;  ///< the kept design afterwards, -1 when not checked
  std::optional<TaskNPC> worker;  ///< who is staged at the prop
};

class EveryCode : public PropScenes, public ::testing::WithParamInterface<EndCase> {};

// Playing is checked directly after the start, before a frame has run, so a code whose scene does
// nothing fails even if the stored state happens to be right.
TEST_P(EveryCode, PlaysToItsStoredStatePaysOnceAndGivesControlBack) {
  const EndCase& c = GetParam();
  PropBehaviour* p = prop(c.prop);
  ASSERT_NE(p, nullptr);
  if (c.before) c.before(*p);
  handOver(c.prop, c.code);
  start(c.code);
  EXPECT_TRUE(scenes->playing());
  settle();
  EXPECT_FALSE(scenes->lastEndedEarly()) << c.name;
  EXPECT_EQ(completions, 1) << c.name;
  // This has to stop the test, because the lines below read through the optional.
  ASSERT_TRUE(row(c.prop)) << c.name;
  EXPECT_EQ(row(c.prop)->SpriteVersion, c.stored) << c.name;
  EXPECT_EQ(row(c.prop)->ReadytoSwap, c.unlock) << c.name;
  // The prop in the room and its stored row must agree; either one could be updated without the
  // other.
  EXPECT_EQ(p->version, c.stored) << c.name;
  // Given only for the codes that end on the damaged look. Code 20, for example, starts damaged
  // over design 2 and must still remember 2 when the scene is over.
  if (c.kept >= 0) {
    int kept = -1;
    EXPECT_TRUE(p->keptVersion(kept));
    EXPECT_EQ(kept, c.kept) << c.name;
  }
  EXPECT_TRUE(paid()) << c.name;
  EXPECT_EQ(done(kObjective), 1) << c.name;
  // One payment leaves 10 - 2 = 8; a scene that paid twice would leave 6.
  EXPECT_EQ(engine::prefs().getInt("starsWon"), 10 - kPrice) << c.name;
  // Control is given back, or (the change once) never taken.
  EXPECT_TRUE(npcs->allowed.empty() || npcs->allowed.back()) << c.name;
  EXPECT_NEAR(zoom(), defaultZoom(), 0.05f) << c.name;
  EXPECT_FALSE(npcs->aloneWith) << c.name << ": the others are back";
  if (c.worker) {
    EXPECT_TRUE(npcs->placedAt.count(*c.worker)) << c.name;
  }
  // Some codes hand out no tool and so have nothing to take away, which is why the count is
  // checked only after a tool was given.
  if (!npcs->toolsGiven.empty()) {
    EXPECT_GE(npcs->toolsTaken, 1) << c.name << ": the tools are taken away";
  }
}

// Shows the difference between the two kinds of mending: from this state repair (code 10) ends on
// design 1, while clean (code 11) brings back the kept design 2.
const auto kDamaged2 = [](PropBehaviour& p) { damage(p, 2); };
// A sound design 2, saved but not damaged. Codes 24 and 15 do the damage themselves and must then
// keep this 2.
const auto kDesign2 = [](PropBehaviour& p) {
  p.ChangeSprite(2);
  p.SaveChanges();
};

// The test names are built from the code, so a code may appear only once in this table. Absent
// does not settle the lock by itself: codes 7 and 18 end absent with unlock 1, codes 21 and 19 end
// absent with unlock 0.
INSTANTIATE_TEST_SUITE_P(
    Codes, EveryCode,
    ::testing::Values(
        EndCase{"remove", 7, 2, nullptr, PropBehaviour::kAbsent, 1, -1, std::nullopt},
        EndCase{"recycle", 18, 3, nullptr, PropBehaviour::kAbsent, 1, -1, std::nullopt},
        EndCase{"repair", 10, 3, kDamaged2, 1, 1, -1, TaskNPC::Dizaro},
        EndCase{"repair leaving it", 20, 3, kDamaged2, PropBehaviour::kDamaged, 0, 2, TaskNPC::Dizaro},
        EndCase{"repair by removing", 21, 3, kDamaged2, PropBehaviour::kAbsent, 0, -1, TaskNPC::Dizaro},
        EndCase{"clean", 11, 4, kDamaged2, 2, 1, -1, TaskNPC::Redazerer},
        EndCase{"clean away", 19, 4, kDamaged2, PropBehaviour::kAbsent, 0, -1, TaskNPC::Redazerer},
        EndCase{"remove leaving the damaged look", 24, 2, kDesign2, PropBehaviour::kDamaged, 0, 2,
                TaskNPC::Redazerer},
        EndCase{"donate", 15, 1, kDesign2, PropBehaviour::kDamaged, 0, 2, TaskNPC::Redazerer},
        EndCase{"change once", 22, 5, nullptr, 1, 0, -1, std::nullopt},
        EndCase{"put once", 25, 5, nullptr, 1, 0, -1, std::nullopt}),
    [](const ::testing::TestParamInfo<EndCase>& i) { return "code" + std::to_string(i.param.code); });

TEST_F(PropScenes, TheRepairsPlayOneSceneAndDifferOnlyInTheResult) {
  std::vector<std::vector<std::string>> tools;
  std::vector<std::vector<std::pair<TaskNPC, TaskPose>>> poses;
  for (int code : {10, 20, 21}) {
    // Each round starts from the same damaged state, since the scene before it changed the prop.
    // The recordings are emptied as well, so each list holds one scene and the three can be
    // compared whole.
    damage(*prop(3), 2);
    npcs->toolsGiven.clear();
    npcs->poses.clear();
    handOver(3, code);
    start(code);
    // Only the handyman is in the room while he works.
    home.game.runSeconds(2.f);
    EXPECT_EQ(npcs->aloneWith, TaskNPC::Dizaro);
    settle();
    tools.push_back(npcs->toolsGiven);
    poses.push_back(npcs->poses);
  }
  EXPECT_EQ(tools[0], (std::vector<std::string>{"ToolBox", "Hammer"}));
  EXPECT_EQ(tools[0], tools[1]);
  EXPECT_EQ(tools[0], tools[2]);
  EXPECT_EQ(poses[0], poses[1]);
  EXPECT_EQ(poses[0], poses[2]);
  EXPECT_EQ(completions, 3);
}

TEST_F(PropScenes, TheCleanStandsAtTheFourthOfExactlyFourStandPointsElseTheThird) {
  // Each pair is the number of stand points offered and the index expected. Four points give index
  // 3, so she stands at (4, 0, 3); three or five points give index 2, so she stands at (4, 0, 2).
  for (const auto& [points, index] : std::vector<std::pair<int, int>>{{4, 3}, {3, 2}, {5, 2}}) {
    damage(*prop(4), 2);
    npcs->standCount[4] = points;
    handOver(4, 11);
    start(11);
    settle();
    EXPECT_EQ(npcs->placedAt[TaskNPC::Redazerer], RecordingCharacters::standAt(4, index)) << points << " points";
  }
}

TEST_F(PropScenes, AMissingStandPointIsSkippedAndTheSceneStillPlays) {
  // Fewer than three: the handyman is only shown where he stands, and the repair goes on.
  npcs->standCount[3] = 1;
  damage(*prop(3), 2);
  handOver(3, 10);
  start(10);
  settle();
  EXPECT_FALSE(scenes->lastEndedEarly());
  EXPECT_EQ(row(3)->SpriteVersion, 1);
  // standAt can compute the third point (3, 0, 2) although only one was offered. He must not be
  // there, since with a count of 1 the scene was never given that position.
  EXPECT_NE(npcs->placedAt[TaskNPC::Dizaro], RecordingCharacters::standAt(3, 2));
}

TEST_F(PropScenes, TheDonationStagesAtItsOwnPropWhateverTheTarget) {
  handOver(1, 15);
  start(15);
  settle();
  // The double puts the prop's number in x, so 84 shows that the stand points of prop 84 were used
  // although the target is prop 1. The stored result below still belongs to prop 1.
  const glm::vec3 at = npcs->placedAt[TaskNPC::Redazerer];
  EXPECT_FLOAT_EQ(at.x, 84.f) << "at prop 84's first stand point";
  EXPECT_EQ(row(1)->SpriteVersion, PropBehaviour::kDamaged);
}

TEST_F(PropScenes, ABuildShowsItsNewLookOnlyAtBlackAndStoresItAtTheAccept) {
  PropBehaviour* shelf = prop(2);
  handOver(2, 14);
  start(14);
  home.game.runSeconds(0.5f);
  ASSERT_TRUE(home.shown("EditProp"));
  EXPECT_TRUE(editor->isBuildPropTask);
  // Taken as a copy, because the preview below replaces the renderer's sprite and the old path is
  // needed again after the accept.
  const std::string before = shelf->lookRenderer()->sprite;
  editor->SelectVersion(3);
  EXPECT_EQ(shelf->lookRenderer()->sprite, shelf->lookPath(3)) << "the preview";
  editor->AcceptProp();
  // No frame runs between the accept and these checks: the row and the payment are there at once,
  // while the renderer is back on the old look. The stored state is therefore ahead of the room
  // until the curtain is down.
  EXPECT_EQ(row(2)->SpriteVersion, 3);
  EXPECT_TRUE(paid());
  EXPECT_EQ(shelf->lookRenderer()->sprite, before) << "the old look until the curtain covers the room";
  EXPECT_TRUE(scenes->playing());
  ChangeDay* curtain = scenes->curtain.get();
  ASSERT_NE(curtain, nullptr);
  // The look is read a little after the curtain first reports that it covers the room, which gives
  // the scene frames in which to swap the sprite.
  home.game.runUntil([&] { return curtain->covered(); }, 20.f);
  home.game.runSeconds(0.3f);
  EXPECT_EQ(shelf->lookRenderer()->sprite, shelf->lookPath(3));
  ASSERT_TRUE(shelf->decalsVersionX);
  EXPECT_FALSE(shelf->decalsVersionX->activeSelf()) << "the first look's marks go with it";
  settle();
  EXPECT_FALSE(scenes->lastEndedEarly());
  EXPECT_EQ(shelf->version, 3);
  EXPECT_FALSE(editor->isBuildPropTask);
  EXPECT_TRUE(npcs->allowed.back());
  EXPECT_EQ(engine::prefs().getInt("starsWon"), 10 - kPrice);
}

TEST_F(PropScenes, TheChangeHandOffEndsAtTheAcceptOrTheCancelAndOnlyTheAcceptPays) {
  // The cancel has to come first. It must leave version 0 and no payment, and after an accept the
  // objective would already count as paid. The star count after both rounds is then 8, from the
  // one accept.
  for (const bool accept : {false, true}) {
    handOver(1, 1);
    start(1);
    home.game.runSeconds(0.5f);
    ASSERT_TRUE(home.shown("EditProp"));
    EXPECT_TRUE(scenes->playing());
    editor->SelectVersion(2);
    if (accept)
      editor->AcceptProp();
    else
      editor->CancelProp();
    // The scene sees the editor's answer while frames run, so a short time passes before it is
    // expected to be over.
    home.game.runSeconds(0.2f);
    EXPECT_FALSE(scenes->playing());
    EXPECT_FALSE(editor->isChangePropTask);
    EXPECT_EQ(paid(), accept);
    EXPECT_EQ(row(1)->SpriteVersion, accept ? 2 : 0);
    home.game.runSeconds(1.f);
  }
  EXPECT_EQ(completions, 0) << "the editor reports, not the scene";
  EXPECT_EQ(engine::prefs().getInt("starsWon"), 10 - kPrice);
}

TEST_F(PropScenes, TheChangeHandOffStopsWaitingWhenTheEditorClosesWithoutAnAnswer) {
  handOver(1, 26);
  start(26);
  home.game.runSeconds(0.5f);
  // Closes the window through the interface, so neither AcceptProp nor CancelProp is called by the
  // test. The scene must notice the closed editor, or it would go on waiting for an answer.
  home.ui()->CloseEditorWindow();
  home.game.runSeconds(0.2f);
  EXPECT_FALSE(scenes->playing());
  EXPECT_FALSE(editor->isChangePropTask);
  EXPECT_FALSE(paid());
}

/// A prop the task names that is not in the open rooms, or (noTarget) a task that names none.
enum class Fault { noProp, noTarget, noCharacter, noTool, curtainNeverEnds };

struct FaultCase {
  const char* name;
  int code;
  Fault fault;
  bool early = true;  ///< a fault; a task naming no prop leaves the scene nothing to do
};

class Faults : public PropScenes, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(Faults, EndTheSceneWithControlAndZoomBackAndTheCompletionOnce) {
  const FaultCase& c = GetParam();
  constexpr int kProp = 3;
  damage(*prop(kProp), 2);
  handOver(kProp, c.code);
  // Each fault is made after a complete hand over, so the scene misses exactly the thing under
  // test and nothing else.
  switch (c.fault) {
    case Fault::noProp:
      // Both the selection and the target are changed, so the scene cannot find the prop through
      // the one when the other fails.
      rooms->currentPropSelected.clear();
      scenes->UpdateTargetID(9999);
      if (c.code == 15) {  // the donation's stage leaves the open rooms
        auto& open = home.find<RoomManager>()->propsUnlockedInScene;
        // The reference is tested before its prop ID is read, since an entry may be empty.
        std::erase_if(open, [](const engine::Ref<PropBehaviour>& p) { return p && p->propId == 84; });
      }
      break;
    case Fault::noTarget:
      rooms->currentPropSelected.clear();
      scenes->UpdateTargetID(0);
      break;
    case Fault::noCharacter: npcs->present.clear(); break;
    case Fault::noTool: npcs->tools.clear(); break;
    // Nothing to prepare here: the curtain can only be disturbed once the scene has brought it
    // down, which happens after the start below.
    case Fault::curtainNeverEnds: break;
  }
  start(c.code);
  if (c.fault == Fault::curtainNeverEnds) {
    // Another user of the curtain takes its callbacks once it is down.
    ChangeDay* curtain = scenes->curtain.get();
    ASSERT_GT(home.game.runUntil([&] { return curtain->covered(); }, 30.f), 0);
    // Replaces the callback the scene was waiting for with none, so the end of the fade is no
    // longer reported to it.
    curtain->OnCompleteFade(nullptr);
    // Runs two seconds past the scene's own limit for waiting, after which it has to end by
    // itself.
    home.game.runSeconds(TaskActionManager::kWaitTimeout + 2.f);
  }
  settle(40.f);
  EXPECT_FALSE(scenes->playing()) << c.name;
  EXPECT_EQ(scenes->lastEndedEarly(), c.early) << c.name;
  EXPECT_EQ(completions, 1) << c.name;
  // Stops the test on an empty list, because back() on the next line needs an entry.
  ASSERT_FALSE(npcs->allowed.empty());
  EXPECT_TRUE(npcs->allowed.back()) << c.name;
  EXPECT_NEAR(zoom(), defaultZoom(), 0.05f) << c.name;
  EXPECT_FALSE(npcs->aloneWith) << c.name;
  // The stuck curtain is left out because it had already covered the room when its callback was
  // taken, so the scene may have got further than in the other faults.
  if (c.fault != Fault::curtainNeverEnds) {
    EXPECT_FALSE(paid()) << c.name << ": nothing changed, nothing paid";
    EXPECT_EQ(row(kProp)->SpriteVersion, PropBehaviour::kDamaged) << c.name;
  }
}

// Several codes appear more than once, so the tests are named by their position; moving a row
// renames the tests after it.
INSTANTIATE_TEST_SUITE_P(
    Scenes, Faults,
    ::testing::Values(FaultCase{"remove without a selection", 7, Fault::noTarget, false},
                      FaultCase{"damaged look without a selection", 24, Fault::noTarget, false},
                      FaultCase{"repair naming no prop", 20, Fault::noTarget, false},
                      FaultCase{"clean naming no prop", 19, Fault::noTarget, false},
                      FaultCase{"damaged look without her", 24, Fault::noCharacter},
                      FaultCase{"damaged look, curtain stuck", 24, Fault::curtainNeverEnds},
                      FaultCase{"repair without a prop", 10, Fault::noProp},
                      FaultCase{"repair without him", 21, Fault::noCharacter},
                      FaultCase{"repair without tools", 20, Fault::noTool},
                      FaultCase{"repair, curtain stuck", 10, Fault::curtainNeverEnds},
                      FaultCase{"clean without a prop", 11, Fault::noProp},
                      FaultCase{"clean without her", 19, Fault::noCharacter},
                      FaultCase{"clean without a duster", 11, Fault::noTool},
                      FaultCase{"clean, curtain stuck", 19, Fault::curtainNeverEnds},
                      FaultCase{"donate without its stage", 15, Fault::noProp},
                      FaultCase{"donate without her", 15, Fault::noCharacter},
                      FaultCase{"donate, curtain stuck", 15, Fault::curtainNeverEnds}),
    [](const ::testing::TestParamInfo<FaultCase>& i) { return "case" + std::to_string(i.index); });

}  // namespace

namespace {

// A prop task paid from the task list of the shipped home, with its own room
// characters: the card hands the prop to the editor, the scene plays and the
// editor pays at black.
class ShippedPropTask : public ::testing::Test {
 protected:
  void readLines() {
    // Goes on until no button has shown up for 45 seconds. The limit of 40 presses keeps an
    // endless dialogue from holding the test for ever.
    for (int i = 0; i < 40 && home.game.runUntil([&] { return home.shown("NextButton"); }, 45.f) > 0; ++i) {
      home.press("NextButton");
      // One frame after the press lets the dialogue react before the button is looked for again.
      home.game.tick();
    }
  }
  TaskBehaviour* openCard(int objective) {
    // Pressed only while the list is closed, so calling this with the list already open does not
    // press the button a second time.
    if (!home.shown("TaskView")) home.press("TaskButton");
    home.game.runSeconds(0.6f);
    for (TaskBehaviour* c : home.list()->cards())
      if (c->objectiveId == objective) return c;
    return nullptr;
  }
  home_test::HomeWorld home;
};

TEST_F(ShippedPropTask, APaidRepairCardPlaysTheHandymanAndTheEditorPaysAtBlack) {
  readLines();
  home.press("TaskNewOverlay");
  TaskBehaviour* first = openCard(1);
  ASSERT_TRUE(first && first->TodoButton && first->TodoButton->click());
  home.game.runSeconds(1.2f);
  readLines();
  // Set after the first card was worked off, so its price plays no part in the sums below.
  engine::prefs().setInt("starsWon", 5);
  TaskBehaviour* card = openCard(3);
  ASSERT_NE(card, nullptr);
  // The story's card made a prop task: repair the table, damaged over design 2.
  PropBehaviour* table = home.find<RoomEditor>()->GetPropBehaviour(3);
  ASSERT_NE(table, nullptr);
  damage(*table, 2);
  // Only the card in memory is changed. These three fields turn it into a prop task with code 10
  // on prop 3, and its objective and price stay those of the story.
  card->targetType = 2;
  card->propId = 3;
  card->actionType = 10;
  ASSERT_TRUE(card->TodoButton->click());
  home.game.runSeconds(1.2f);
  EXPECT_EQ(engine::prefs().getInt("starsWon"), 5) << "the card pays nothing for a prop";
  TaskActionManager* scenes = home.find<TaskActionManager>();
  // The start must be seen first. Waiting at once for the scene to be over would succeed before it
  // had begun, and the checks below would read the untouched table.
  ASSERT_GT(home.game.runUntil([&] { return scenes->playing(); }, 5.f), 0);
  home.game.runUntil([&] { return !scenes->playing(); }, 30.f);
  EXPECT_FALSE(scenes->lastEndedEarly());
  EXPECT_EQ(table->version, 1);
  EXPECT_EQ(engine::prefs().getInt("starsWon"), 5 - card->price);
  EXPECT_NE(engine::prefs().getString("objectivesActives").find("3.1,"), std::string::npos);
  home.game.runSeconds(1.f);
  EXPECT_FALSE(home.shown("EditProp"));
  EXPECT_TRUE(home.shown("DefaultWindow") || home.shown("DialogueWindow"));
}

}  // namespace

namespace {

TEST_F(ShippedPropTask, AChangeOnceOnALockedPropCallsThePersonsToItAndAnOpenOneDoesNot) {
  home.game.runSeconds(1.f);
  NPCManager* npcs = home.find<NPCManager>();
  RoomEditor* rooms = home.find<RoomEditor>();
  PropEditor* editor = home.find<PropEditor>();
  ASSERT_TRUE(npcs && rooms && editor);
  for (const int unlock : {1, 0}) {
    // Emptied in each round, so that persons called for one value of unlock are not counted for
    // the other.
    npcs->dynamicPersons.reset();
    // ChangeObjectOneTime takes no prop; it works on the selected one, so the selection has to
    // come before it.
    rooms->doingTask(1);
    rooms->GetPropBehaviour(1)->unlock = unlock;
    editor->ChangeObjectOneTime();
    // No list at all and an empty list both count as nobody called.
    const bool called = npcs->dynamicPersons && !npcs->dynamicPersons->empty();
    EXPECT_EQ(called, unlock == 0) << "unlock " << unlock;
  }
}

}  // namespace

namespace {

TEST_F(PropScenes, ACancelledBuildPaysNothingAndPlaysNoScene) {
  handOver(2, 14);
  start(14);
  home.game.runSeconds(0.5f);
  ASSERT_TRUE(home.shown("EditProp"));
  editor->SelectVersion(2);
  // Version 2 was only a preview. After the cancel the row must still hold the shipped 0, and the
  // stars must still be 10.
  editor->CancelProp();
  home.game.runSeconds(1.f);
  EXPECT_FALSE(editor->isBuildPropTask);
  EXPECT_FALSE(scenes->playing());
  EXPECT_FALSE(paid());
  EXPECT_EQ(row(2)->SpriteVersion, 0);
  EXPECT_EQ(engine::prefs().getInt("starsWon"), 10);
  EXPECT_EQ(completions, 0);
}

}  // namespace
