// The paid tasks' staged scenes in the shipped home: the dispatch of every
// code, one scene at a time, the pet and character scenes played to their end
// state with the room's characters, and each ending early (interaction and
// zoom back, its completion run once) when a character, a prop or a room is
// missing, a walk is refused or a wait runs past its time-out.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/prefs.h"
#include "engine/render.h"
#include "engine/transform.h"
#include "home/change_day.h"
#include "home/home_camera.h"
#include "home/home_fixture.h"
#include "home/rooms/room_manager.h"
#include "home/state_machine_game.h"
#include "home/task_action_manager.h"
#include "story/action_manager.h"
#include "story/npc_cat.h"
#include "story/npc_manager.h"
#include "story/npc_person.h"

namespace {

using Starter = void (TaskActionManager::*)(TaskActionManager::ActionIDCallback);

/// The home state machine's reports, and nothing else of it.
class RecordingMachine : public StateMachineGame {
 public:
  // Kept in the order of arrival, so a test can check both which view was reported and how often.
  std::vector<Views> reports;
  void start() override {}
  void update() override {}
  void GetNextState(Views view) override { reports.push_back(view); }
};

/// Room characters that do as told, or fail as a case asks.
class FakeCharacters : public engine::Component, public TaskCharacters {
 public:
  // A character listed here has no body: the getters give null, walks and tools are refused, and
  // the persons' list shows a gap in its place.
  std::set<TaskNPC> missing;
  std::set<std::string> missingTools;
  // SetTarget() answers false and leaves the body where it stands.
  bool refuseWalks = false;
  // SetTarget() still accepts the walk and moves the body, but drops the callback, so a scene that
  // waits for the arrival has to run into its time-out.
  bool neverArrive = false;
  // The answer to whether the main character is by the task area. When true, UnlockNewRoom stages
  // at once; when false, it goes through the curtain.
  bool near = false;
  // The last value a scene passed to AllowUserInteraction(); it has to be true again once the
  // scene is over.
  bool interaction = true;
  // Tools handed out per character: LoadTaskProp() adds one, DestroyAllTaskProp() sets the count
  // back to 0, and tools() sums what is left.
  std::map<TaskNPC, int> toolsOut;

  void AllowUserInteraction(bool allow) override { interaction = allow; }
  bool IsPrincipalNPCNearTaskArea(const glm::vec3&) const override { return near; }
  // Each scene point gets its own x, 2 plus its enum value, so a test can tell from a position
  // which point was used.
  std::optional<TaskPlace> scenePoint(ScenePoint which) const override {
    TaskPlace p;
    p.position = {2.f + static_cast<float>(which), 0.f, 0.f};
    return p;
  }
  // Ravav is the cat and the others are persons; asking for a character through the wrong getter
  // gives null.
  engine::GameObject* GetNPCPerson(TaskNPC id) override { return id == TaskNPC::Ravav ? nullptr : body(id); }
  engine::GameObject* GetNPCCat(TaskNPC id) override { return id == TaskNPC::Ravav ? body(id) : nullptr; }
  /// The characters' list, in order (an empty entry is a gap).
  std::vector<std::optional<TaskNPC>> persons{TaskNPC::Redazerer, TaskNPC::Revera};
  /// Who was put in, in order.
  std::vector<TaskNPC> placed;

  // The result has exactly limit entries, and gaps are not closed up. With a limit of 3 and the
  // default two persons, the third entry is empty; a missing person leaves an empty entry at their
  // own index.
  std::vector<std::optional<TaskNPC>> AvailableNPCPersons(int limit) const override {
    std::vector<std::optional<TaskNPC>> out(static_cast<std::size_t>(limit));
    for (std::size_t i = 0; i < out.size() && i < persons.size(); ++i)
      if (persons[i] && !missing.count(*persons[i])) out[i] = persons[i];
    return out;
  }
  // Only a character with a body is moved and noted, so a missing one never appears in placed.
  void TeleportIn(TaskNPC id, const glm::vec3& position, const glm::vec3&) override {
    if (engine::GameObject* g = body(id)) {
      g->transform().setPosition(position);
      placed.push_back(id);
    }
  }
  // The body is used without a null check, so ask only for characters that are not in missing.
  glm::vec3 at(TaskNPC id) { return body(id)->transform().position(); }
  bool TeleportInAtProp(TaskNPC, int) override { return true; }
  // The body jumps to the destination at once and the arrival is reported 1 s later, so end
  // positions are exact while the scene still has to wait. False means the walk was refused, and
  // the callback is then never called.
  bool SetTarget(TaskNPC id, const glm::vec3& destination, const glm::vec3&, std::function<void()> arrived) override {
    if (refuseWalks || !body(id)) return false;
    body(id)->transform().setPosition(destination);
    if (!neverArrive && arrived) startCoroutine(arriveLater(std::move(arrived)));
    return true;
  }
  // Null comes back for a tool named in missingTools and for a character without a body; neither
  // is counted. Otherwise the tool hangs under the character's body.
  engine::GameObject* LoadTaskProp(TaskNPC id, std::string_view name, const glm::vec3&, const glm::vec3&,
                                   bool) override {
    if (missingTools.count(std::string(name)) || !body(id)) return nullptr;
    ++toolsOut[id];
    return &world().createObject(std::string(name), body(id));
  }
  // Only the count is reset, since that is what the tests read; the tool objects stay under the
  // body.
  void DestroyAllTaskProp(TaskNPC id) override { toolsOut[id] = 0; }
  int tools() const {
    int n = 0;
    for (const auto& [id, count] : toolsOut) n += count;
    return n;
  }

 private:
  // A body is made when first asked for and reused after that, so its position carries over from
  // one call or scene to the next. The missing set is looked at first, so a character added to it
  // later is gone even if its body exists.
  engine::GameObject* body(TaskNPC id) {
    if (missing.count(id)) return nullptr;
    engine::Ref<engine::GameObject>& b = bodies_[id];
    if (!b) b.reset(&world().createObject("Fake" + std::to_string(static_cast<int>(id)), &gameObject()));
    return b.get();
  }
  // The callback is taken by value because the coroutine outlives the SetTarget() call that starts
  // it; a reference would dangle after the wait.
  engine::Routine arriveLater(std::function<void()> arrived) {
    co_await engine::waitSeconds(1.f);
    arrived();
  }
  std::map<TaskNPC, engine::Ref<engine::GameObject>> bodies_;
};

// Plays scenes in the full home. The members are public because the arrange functions of EarlyCase
// call scenes() and stickCurtain() from outside the class. A test that checks the home's real
// characters through npcs() must not call fake(), which takes their place for the scenes.
class TaskScenes : public ::testing::Test {
 public:
  void SetUp() override {
    home = std::make_unique<home_test::HomeWorld>();
    // Whatever the opening line started plays out first.
    home->game.runSeconds(3.f);
    // No story scene may still be running when a test starts, or it could move the same characters
    // and camera as the task scene under test.
    ASSERT_GT(home->game.runUntil([&] { return story()->playing() == 0; }, 2 * ActionManager::kSceneTimeout), 0);
    ASSERT_NE(scenes(), nullptr);
    ASSERT_NE(camera(), nullptr);
  }
  void TearDown() override { home.reset(); }

  TaskActionManager* scenes() { return home->find<TaskActionManager>(); }
  ActionManager* story() { return home->find<ActionManager>(); }
  NPCManager* npcs() { return home->find<NPCManager>(); }
  CameraControl* camera() { return home->find<CameraControl>(); }
  glm::vec3 at(NPC_ID id) { return npcs()->GetNPC(id)->gameObject().transform().position(); }
  float cameraSize() { return camera()->mainCamera->orthographicSize; }
  float defaultSize() { return camera()->touchCameraZoom->defaultCameraSize; }

  /// The characters replaced by the fake.
  FakeCharacters& fake() {
    // The fake is made on the first call and then kept, so settings made through one call still
    // hold in the next. From that call on the scenes work with the fake instead of the home's
    // characters.
    if (!fake_) {
      engine::GameObject& g = home->game.world().createObject("FakeCharacters");
      fake_.reset(&g.addComponent<FakeCharacters>());
      scenes()->charactersObject.reset(&g);
    }
    return *fake_;
  }
  /// The reports go to a recorder instead of the home's state machine.
  RecordingMachine& recorder() {
    // Made once, like the fake, so the reports of several scenes in one test gather in the same
    // list.
    if (!recorder_) {
      recorder_.reset(&home->game.world().createObject("Recorder").addComponent<RecordingMachine>());
      scenes()->stateMachine.reset(recorder_.get());
    }
    return *recorder_;
  }
  /// A curtain that never opens: its parent is inactive, so it never runs.
  void stickCurtain() {
    // A scene that activates the curtain's own object achieves nothing, because the inactive
    // parent keeps it inactive in the hierarchy. A wait for this curtain therefore lasts until its
    // time-out.
    engine::GameObject& parent = home->game.world().createObject("Shelved");
    engine::GameObject& child = home->game.world().createObject("StuckCurtain", &parent);
    ChangeDay& stuck = child.addComponent<ChangeDay>();
    child.setActive(false);  // idle, as the home's curtain is
    parent.setActive(false);
    scenes()->curtain.reset(&stuck);
  }

  /// Plays a scene through its starter; the seconds it took, or -1 when it never completed.
  float play(Starter starter) {
    // Reset for every play, so expectRestored() can demand exactly one completion even when a test
    // plays several scenes.
    completions = 0;
    const double start = home->game.seconds();
    (scenes()->*starter)([this] { ++completions; });
    // The limit is longer than a single wait's time-out, so a scene that gives up on one wait
    // still has time to end and put things back.
    const int frames = home->game.runUntil([&] { return !scenes()->playing(); },
                                           3 * TaskActionManager::kWaitTimeout);
    // The time is the game's clock, not real time. The -1 makes the callers' check for more than 0
    // fail when the scene is still playing at the limit.
    return frames < 0 ? -1.f : static_cast<float>(home->game.seconds() - start);
  }
  /// Interaction and the zoom back, the completion run once.
  void expectRestored(bool interaction) {
    // The interaction flag comes in as an argument because it lives in the fake in some tests and
    // in the home's NPCManager in others.
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(interaction);
    // The camera gets a second to ease back, as the zoom may still be on its way when the scene
    // reports its end.
    home->game.runSeconds(1.f);
    EXPECT_NEAR(cameraSize(), defaultSize(), 0.05f);
    EXPECT_FALSE(camera()->followTarget);
  }

  std::unique_ptr<home_test::HomeWorld> home;
  int completions = 0;

 private:
  engine::Ref<FakeCharacters> fake_;
  engine::Ref<RecordingMachine> recorder_;
};

// The distance takes in the height as well, and a point exactly d away still counts as near.
bool near(glm::vec3 a, glm::vec3 b, float d) { return glm::distance(a, b) <= d; }

// Runs every listed code through the same dispatch a paid card uses, with the fake characters by
// the task area.
TEST_F(TaskScenes, EachCodeStartsItsSceneAndReportsItsView) {
  fake().near = true;
  RecordingMachine& machine = recorder();
  struct Case {
    int code;
    std::optional<Views> report;  ///< none: the code has no scene
  };
  // The pet and character scenes report the default view and the prop scenes the props view. Codes
  // 1, 2, 14 and 26 are left out here and tried after the loop, because they go through the prop
  // editor.
  const std::vector<Case> cases = {
      {0, std::nullopt},  {3, std::nullopt},  {5, std::nullopt},  {16, std::nullopt}, {27, std::nullopt},
      {-1, std::nullopt}, {4, Views::defaultView}, {6, Views::defaultView},  {8, Views::defaultView},
      {9, Views::defaultView}, {12, Views::defaultView}, {13, Views::defaultView}, {17, Views::defaultView},
      {23, Views::defaultView}, {7, Views::propsView},  {18, Views::propsView},  {10, Views::propsView},
      {20, Views::propsView},  {21, Views::propsView},  {11, Views::propsView},  {19, Views::propsView},
      {15, Views::propsView},  {22, Views::propsView},  {25, Views::propsView},  {24, Views::propsView},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << c.code);
    machine.reports.clear();
    // A completion is set before each dispatch, so that a code without a scene has something to
    // clear away.
    scenes()->OnCompleteAction = [] {};
    EXPECT_EQ(scenes()->TaskActionVerification(c.code), c.report.has_value());
    if (!c.report) {
      EXPECT_FALSE(scenes()->playing());
      EXPECT_FALSE(scenes()->OnCompleteAction) << "a code without a scene leaves no completion behind";
      continue;
    }
    // Each scene has to end before the next code is sent; otherwise the next one would be queued
    // and its report would land in the wrong case.
    ASSERT_GT(home->game.runUntil([&] { return !scenes()->playing(); }, 3 * TaskActionManager::kWaitTimeout), 0);
    EXPECT_EQ(machine.reports, std::vector<Views>{*c.report});
    EXPECT_TRUE(fake().interaction);
    // The completion ran once and is gone: calling again reports nothing more.
    scenes()->CallOnCompleteAction();
    EXPECT_EQ(machine.reports.size(), 1u);
  }
  // The prop editor's codes start a scene too; what they report is the editor's.
  for (const int code : {1, 2, 14, 26}) EXPECT_TRUE(scenes()->TaskActionVerification(code)) << "code " << code;
}

TEST_F(TaskScenes, OnlyAPersonAtHomeLooksOnOrComesAlong) {
  using P = std::optional<TaskNPC>;
  constexpr TaskNPC kMain = TaskNPC::Redazerer, kRevera = TaskNPC::Revera;
  const struct Case {
    const char* name;
    Starter starter;
    std::vector<P> persons;
    // With Revera second she is expected here, while a guest such as Vozov in the same place gives
    // none. BathPet looks one further: with Dizaro second and Revera third, it takes Revera.
    std::optional<TaskNPC> placed;  ///< besides the main character and the cat
  } cases[] = {
      {"caress with Revera second", &TaskActionManager::CaressPet, {kMain, kRevera}, kRevera},
      {"caress alone", &TaskActionManager::CaressPet, {kMain}, std::nullopt},
      {"caress with a guest second", &TaskActionManager::CaressPet, {kMain, TaskNPC::Vozov}, std::nullopt},
      {"calm with Revera second", &TaskActionManager::CalmPet, {kMain, kRevera}, kRevera},
      {"bath tries the third", &TaskActionManager::BathPet, {kMain, TaskNPC::Dizaro, kRevera}, kRevera},
      {"bath with guests only", &TaskActionManager::BathPet, {kMain, TaskNPC::Vozov, TaskNPC::Dizaro}, std::nullopt},
      {"new room with Revera", &TaskActionManager::UnlockNewRoom, {kMain, kRevera}, kRevera},
      {"new room with a guest", &TaskActionManager::UnlockNewRoom, {kMain, TaskNPC::Vozov}, std::nullopt},
  };
  FakeCharacters& f = fake();
  f.near = true;
  const int roomsOpen = RoomManager::GetMaxRoomUnlockedStored();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // UnlockNewRoom raises the stored room count, so it is set back and the rooms are set up again
    // before every case. Otherwise the second new-room case would open a different room.
    RoomManager::SetMaxRoomUnlockedStored(roomsOpen);  // the same room opens each time
    if (RoomManager* rooms = home->find<RoomManager>()) rooms->Init();
    f.persons = c.persons;
    f.placed.clear();
    ASSERT_GT(play(c.starter), 0.f);
    // An early end could also leave nobody placed, which would let the cases that expect no
    // companion pass for the wrong reason.
    EXPECT_FALSE(scenes()->lastEndedEarly());
    std::vector<TaskNPC> others;
    // The main character and the cat belong to the scenes themselves. If she, the cat and Revera
    // were placed, only Revera is left to compare.
    for (const TaskNPC id : f.placed)
      if (id != kMain && id != TaskNPC::Ravav) others.push_back(id);
    EXPECT_EQ(others, c.placed ? std::vector<TaskNPC>{*c.placed} : std::vector<TaskNPC>{});
  }
}

TEST_F(TaskScenes, AGapInTheListLeavesNoGapInTheWalk) {
  FakeCharacters& f = fake();
  f.near = true;
  // The first place is empty and Revera comes second, so a scene that used the list index as the
  // walking position would put her one place too far along.
  f.persons = {std::nullopt, TaskNPC::Revera};
  ASSERT_GT(play(&TaskActionManager::WalkIntermediate), 0.f);
  EXPECT_FALSE(scenes()->lastEndedEarly());
  // Revera is the first to walk: staged on the point, and back on it at the end.
  const std::optional<TaskPlace> point = f.scenePoint(TaskCharacters::ScenePoint::actions);
  ASSERT_TRUE(point);
  // The fake moves a body exactly onto its target, so the tolerance only has to cover rounding.
  EXPECT_TRUE(near(f.at(TaskNPC::Revera), point->position, 1e-3f));
  EXPECT_FALSE(near(f.at(TaskNPC::Ravav), point->position, 0.5f)) << "the cat stands beside her";
}

TEST_F(TaskScenes, ASecondDispatchWaitsForTheSceneThatPlays) {
  fake().near = true;
  RecordingMachine& machine = recorder();
  ASSERT_TRUE(scenes()->TaskActionVerification(4));
  // True also comes back for a scene that is only queued, so the result does not say that it has
  // begun; queued() tells the two apart.
  ASSERT_TRUE(scenes()->TaskActionVerification(8));
  EXPECT_EQ(scenes()->queued(), 1u);
  // The caress takes about 6.4 s; the feeding has not begun while it plays.
  ASSERT_GT(home->game.runUntil([&] { return !machine.reports.empty(); }, 20.f), 0);
  // The run stops as soon as the first report is in, so a second one here would mean that both
  // scenes had ended together.
  EXPECT_EQ(machine.reports.size(), 1u);
  EXPECT_EQ(fake().tools(), 0) << "the feeding's tools come after the caress";
  home->game.runSeconds(3.f);
  EXPECT_TRUE(scenes()->playing());
  EXPECT_GT(fake().tools(), 0) << "the feeding plays once the caress has ended";
  ASSERT_GT(home->game.runUntil([&] { return machine.reports.size() == 2; }, 20.f), 0);
  EXPECT_EQ(machine.reports, (std::vector<Views>{Views::defaultView, Views::defaultView}));
  // The queue has to be used up as well: nothing plays and nothing waits after the second report.
  EXPECT_FALSE(scenes()->playing());
  EXPECT_EQ(scenes()->queued(), 0u);
}

TEST_F(TaskScenes, ThePetScenesEndWithTheCatByHerAndNoTools) {
  const struct Case {
    const char* name;
    Starter starter;
    // Measured between the two characters after the scene, so it holds wherever around the action
    // point she ends up.
    float catDistance;  ///< at most, from the main character
  } cases[] = {
      {"caress", &TaskActionManager::CaressPet, 0.5f},
      {"feed", &TaskActionManager::FeedPet, 0.6f},
      {"bath", &TaskActionManager::BathPet, 0.5f},
      {"calm", &TaskActionManager::CalmPet, 0.6f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_GT(play(c.starter), 0.f);
    EXPECT_FALSE(scenes()->lastEndedEarly());
    expectRestored(npcs()->allowUserInteraction);
    EXPECT_TRUE(near(at(NPC_ID::Redazerer), npcs()->actionsPoint, 0.6f));
    EXPECT_TRUE(near(at(NPC_ID::Ravav), at(NPC_ID::Redazerer), c.catDistance));
    // Both are checked because a scene may hang its tools on the person or on the cat.
    EXPECT_TRUE(npcs()->GetNPC(NPC_ID::Redazerer)->taskProps().empty());
    EXPECT_TRUE(npcs()->GetNPC(NPC_ID::Ravav)->taskProps().empty());
  }
}

TEST_F(TaskScenes, TheCallsLongFormTakesTimeAndTheShortOneEndsAtTheChat) {
  // The target decides the form of the call and has to be set before the scene starts: 0 gives the
  // long one, 12 the short one.
  scenes()->UpdateTargetID(0);
  const float longForm = play(&TaskActionManager::CallNPC);
  ASSERT_GT(longForm, 0.f);
  expectRestored(npcs()->allowUserInteraction);
  scenes()->UpdateTargetID(12);
  const float shortForm = play(&TaskActionManager::CallNPC);
  ASSERT_GT(shortForm, 0.f);
  expectRestored(npcs()->allowUserInteraction);
  // Short: the centring's 0.6 s; long: zoom, 3 s, the curtain and 2 s more.
  EXPECT_LT(shortForm, 1.f);
  // The fixed parts add up to 0.6 + 0.9 + 3 + 2 = 6.5 s, and the curtain's fade comes on top. This
  // is a lower bound, so extra frames between the steps do no harm.
  EXPECT_GT(longForm, 0.6f + 0.9f + 3.f + ChangeDay::kFadeComplete + 2.f);
  EXPECT_FALSE(scenes()->lastEndedEarly());
}

TEST_F(TaskScenes, TheWalkBringsTheHouseholdBackToTheActionPoint) {
  ASSERT_NE(npcs()->GetNPCPerson(NPC_ID::Revera), nullptr);  // two persons walk
  ASSERT_GT(play(&TaskActionManager::WalkIntermediate), 0.f);
  EXPECT_FALSE(scenes()->lastEndedEarly());
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(npcs()->allowUserInteraction);
  // Sent back at the end: each is seen where its walk ends, before it patrols on.
  std::vector<ThirdPersonCharacter*> walkers{npcs()->GetNPC(NPC_ID::Ravav)};
  for (NPCPerson* p : npcs()->AvailableNPCPersons(2))
    if (p) walkers.push_back(p);
  // The cat and two persons. Empty entries of the list are skipped above, so this count catches a
  // person who is not at home.
  ASSERT_EQ(walkers.size(), 3u);
  std::map<ThirdPersonCharacter*, glm::vec3> arrived;
  // Each walker's place is noted once, in the first frame in which it stands still, so a later
  // patrol cannot change it. The result of the run is not checked here; the loop below names the
  // walker that did not arrive.
  home->game.runUntil(
      [&] {
        for (ThirdPersonCharacter* w : walkers)
          if (!arrived.count(w) && !w->IsCharacterWalking()) arrived[w] = w->gameObject().transform().position();
        return arrived.size() == walkers.size();
      },
      ThirdPersonCharacter::kRouteTimeout);
  for (ThirdPersonCharacter* w : walkers) {
    SCOPED_TRACE(npcName(w->npcID));
    ASSERT_TRUE(arrived.count(w));
    EXPECT_TRUE(near(arrived[w], npcs()->actionsPoint, 1.f));
  }
}

TEST_F(TaskScenes, TheGameTableSeatsTheThreeFriends) {
  ASSERT_GT(play(&TaskActionManager::FadeOutPlayGame), 0.f);
  EXPECT_FALSE(scenes()->lastEndedEarly());
  expectRestored(npcs()->allowUserInteraction);
  const PropSpot* table = npcs()->prop(TaskActionManager::kGameTableProp);
  ASSERT_NE(table, nullptr);
  // The next checks read the first two helper places, so the test stops here rather than index
  // past the end.
  ASSERT_GE(table->helpers.size(), 2u);
  EXPECT_TRUE(near(at(NPC_ID::Redazerer), table->helpers[0].position, 0.6f));
  EXPECT_TRUE(near(at(NPC_ID::Revera), table->helpers[1].position, 0.6f));
  // The third friend is only checked for being in the home, not for a seat.
  EXPECT_TRUE(npcs()->CharacterExists(NPC_ID::Vozov));
}

TEST_F(TaskScenes, ARoomOpensWithTheMainCharacterInItUntilNoneIsLeft) {
  RoomManager* rooms = home->find<RoomManager>();
  ASSERT_NE(rooms, nullptr);
  const int before = RoomManager::GetMaxRoomUnlockedStored();
  // Taken before the scene plays, because the same call afterwards gives the places of the next
  // room to open, or none when all are open.
  const std::vector<engine::Ref<engine::GameObject>> helpers = rooms->GetNpcHelpersNewRoomToUnlock();
  ASSERT_FALSE(helpers.empty());
  // The position is copied now for comparison after the scene, when this room is no longer the
  // next one.
  const glm::vec3 helper = helpers.front()->transform().position();
  ASSERT_GT(play(&TaskActionManager::UnlockNewRoom), 0.f);
  EXPECT_FALSE(scenes()->lastEndedEarly());
  expectRestored(npcs()->allowUserInteraction);
  EXPECT_EQ(RoomManager::GetMaxRoomUnlockedStored(), before + 1);
  EXPECT_TRUE(near(at(NPC_ID::Redazerer), helper, 0.1f));
  // The characters' floor takes the new room in: she can walk from there.
  EXPECT_TRUE(npcs()->floor().walkable(glm::vec2(helper.x, helper.z)));

  // With every room open there is nothing to unlock, and the home goes on.
  while (!rooms->GetNpcHelpersNewRoomToUnlock().empty()) rooms->UnlockNewRoom();
  // The scene must end early and leave this count alone, yet still run its completion and give
  // back interaction and zoom.
  const int all = RoomManager::GetMaxRoomUnlockedStored();
  ASSERT_GT(play(&TaskActionManager::UnlockNewRoom), 0.f);
  EXPECT_TRUE(scenes()->lastEndedEarly());
  expectRestored(npcs()->allowUserInteraction);
  EXPECT_EQ(RoomManager::GetMaxRoomUnlockedStored(), all);
}

TEST_F(TaskScenes, NearTheTaskAreaTheStagingRunsAtOnceWithoutTheCurtain) {
  FakeCharacters& f = fake();
  f.near = true;
  const int before = RoomManager::GetMaxRoomUnlockedStored();
  completions = 0;
  // Started directly instead of through play(), which would run frames first; the next checks look
  // at the state before any frame has passed.
  scenes()->UnlockNewRoom([this] { ++completions; });
  // Staged and unlocked in the same frame, no curtain shown.
  EXPECT_EQ(RoomManager::GetMaxRoomUnlockedStored(), before + 1);
  EXPECT_FALSE(home->shown("NewDay"));
  // The completion is not expected in the same call, only within a few frames.
  home->game.runSeconds(0.1f);
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(f.interaction);
}

// The name becomes part of the test's name, so it may hold only letters, digits and underscores
// and must be unique. The fixture and the fake are passed to arrange because the cases are listed
// before either exists.
struct EarlyCase {
  const char* name;
  Starter starter;
  std::function<void(TaskScenes&, FakeCharacters&)> arrange;
};

class TaskScenesEnd : public TaskScenes, public ::testing::WithParamInterface<EarlyCase> {};

TEST_P(TaskScenesEnd, EndsEarlyWithInteractionAndZoomBack) {
  const EarlyCase& c = GetParam();
  FakeCharacters& f = fake();
  // Arranged after the fake is in place and before the scene starts, so the obstacle is there from
  // the first step. The fake's near stays false, so UnlockNewRoom needs the curtain.
  c.arrange(*this, f);
  ASSERT_GT(play(c.starter), 0.f) << "the scene never ended";
  EXPECT_TRUE(scenes()->lastEndedEarly());
  expectRestored(f.interaction);
  // A scene that stops halfway has to take back the tools it already handed out, not only those of
  // a full run.
  EXPECT_EQ(f.tools(), 0) << "no tool is left out";
  EXPECT_FALSE(home->shown("NewDay"));
}

// The id is captured by value, because the returned function runs long after this call has ended.
const auto kMissing = [](TaskNPC id) {
  return [id](TaskScenes&, FakeCharacters& f) { f.missing.insert(id); };
};
const auto kStuckCurtain = [](TaskScenes& t, FakeCharacters&) { t.stickCurtain(); };
// A refusal shows at once as false from SetTarget(), unlike a walk that is accepted but never
// arrives, which only the time-out ends.
const auto kRefused = [](TaskScenes&, FakeCharacters& f) { f.refuseWalks = true; };

INSTANTIATE_TEST_SUITE_P(
    Scenes, TaskScenesEnd,
    ::testing::Values(
        EarlyCase{"caress_without_main", &TaskActionManager::CaressPet, kMissing(TaskNPC::Redazerer)},
        EarlyCase{"feed_without_cat", &TaskActionManager::FeedPet, kMissing(TaskNPC::Ravav)},
        EarlyCase{"bath_without_cat", &TaskActionManager::BathPet, kMissing(TaskNPC::Ravav)},
        EarlyCase{"bath_without_its_tool", &TaskActionManager::BathPet,
                  [](TaskScenes&, FakeCharacters& f) { f.missingTools.insert("Bath_props"); }},
        EarlyCase{"bath_curtain_times_out", &TaskActionManager::BathPet, kStuckCurtain},
        EarlyCase{"calm_without_cat", &TaskActionManager::CalmPet, kMissing(TaskNPC::Ravav)},
        EarlyCase{"calm_refused_run", &TaskActionManager::CalmPet, kRefused},
        EarlyCase{"calm_cat_never_arrives", &TaskActionManager::CalmPet,
                  [](TaskScenes&, FakeCharacters& f) { f.neverArrive = true; }},
        EarlyCase{"call_without_main", &TaskActionManager::CallNPC, kMissing(TaskNPC::Redazerer)},
        EarlyCase{"call_curtain_times_out", &TaskActionManager::CallNPC,
                  [](TaskScenes& t, FakeCharacters&) {
                    // The long form is chosen because it is the one that waits for the curtain;
                    // the short one ends at the chat and would never meet the stuck one.
                    t.scenes()->UpdateTargetID(0);
                    t.stickCurtain();
                  }},
        EarlyCase{"walk_without_cat", &TaskActionManager::WalkIntermediate, kMissing(TaskNPC::Ravav)},
        EarlyCase{"walk_refused", &TaskActionManager::WalkIntermediate, kRefused},
        EarlyCase{"walk_curtain_times_out", &TaskActionManager::WalkIntermediate, kStuckCurtain},
        EarlyCase{"game_table_without_table", &TaskActionManager::FadeOutPlayGame,
                  [](TaskScenes& t, FakeCharacters&) { t.scenes()->roomEditor.reset(nullptr); }},
        EarlyCase{"game_table_without_vozov", &TaskActionManager::FadeOutPlayGame, kMissing(TaskNPC::Vozov)},
        EarlyCase{"game_table_curtain_times_out", &TaskActionManager::FadeOutPlayGame, kStuckCurtain},
        EarlyCase{"unlock_curtain_times_out", &TaskActionManager::UnlockNewRoom, kStuckCurtain}),
    [](const ::testing::TestParamInfo<EarlyCase>& info) { return std::string(info.param.name); });

// An early end must not cost the player the room: the stored count still goes up by one, though
// nobody can be staged in it. Only when no room is left does the count stay as it was.
TEST_F(TaskScenes, ARoomPaidForOpensEvenWithoutTheMainCharacter) {
  fake().missing.insert(TaskNPC::Redazerer);
  const int before = RoomManager::GetMaxRoomUnlockedStored();
  ASSERT_GT(play(&TaskActionManager::UnlockNewRoom), 0.f);
  EXPECT_TRUE(scenes()->lastEndedEarly());
  expectRestored(fake().interaction);
  EXPECT_EQ(RoomManager::GetMaxRoomUnlockedStored(), before + 1);
}

}  // namespace
