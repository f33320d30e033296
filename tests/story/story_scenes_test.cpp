// The story actions' scenes in the shipped home, in a fixture room that holds
// the props the scenes name: each plays to its end state, and a missing prop,
// a refused walk or a time-out ends it early with the player's interaction
// and the camera given back and the line's completion run.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/prefs.h"
#include "home/change_day.h"
#include "home/home_fixture.h"
#include "home/state_machine_game.h"
#include "shell/ui_controller.h"
#include "story/action_manager.h"
#include "story/dialogue_information.h"
#include "story/npc_cat.h"
#include "story/npc_manager.h"
#include "story/npc_person.h"

namespace {

/// Records what the scenes ask of the camera and the room editor.
class RecordingCamera : public CharacterCamera {
 public:
  bool onScreen = true;
  int restarts = 0, following = 0;
  std::vector<int> damaged;
  std::vector<std::pair<int, int>> versions;
  std::vector<std::string> particles;
  bool OnScreen(const glm::vec3&, float, float, float, float) const override { return onScreen; }
  void FollowNPC(ThirdPersonCharacter&) override { ++following; }
  void StopFollowNPC() override { following = 0; }
  void RestartCameraSize() override { ++restarts; }
  void SaveVersion_D(int propID) override { damaged.push_back(propID); }
  void SaveVersion_X(int propID, int version) override { versions.emplace_back(propID, version); }
  void InstantiateParticle(std::string_view name, const glm::vec3&, const glm::vec3&) override {
    particles.emplace_back(name);
  }
};

PropSpot spot(int id, glm::vec2 min, glm::vec2 max, int standPoints = 3) {
  PropSpot p;
  p.propID = id;
  p.min = min;
  p.max = max;
  for (int i = 0; i < standPoints; ++i)
    p.helpers.push_back({{min.x + (max.x - min.x) * (0.2f + 0.3f * static_cast<float>(i)), 0.f, min.y - 0.6f}, {1.f, 0.f, 0.f}});
  return p;
}

/// The fixture room: the scenes' fixed props, `change` edits it.
RoomLayout fixtureRoom(const std::function<void(RoomLayout&)>& change) {
  RoomLayout l = room_layout::builtIn(1);
  l.props = {spot(3, {-5.f, -1.f}, {-2.5f, 0.5f}), spot(6, {-1.f, -0.5f}, {1.f, 0.5f}),
             spot(48, {2.5f, -1.f}, {4.5f, 0.5f}), spot(57, {-3.f, -4.f}, {-1.5f, -3.f}),
             spot(124, {1.5f, -4.f}, {3.f, -3.f}), spot(251, {-5.f, -3.f}, {-4.f, -2.2f})};
  if (change) change(l);
  return l;
}

class StoryScenes : public ::testing::Test {
 public:
  void build(const std::function<void(RoomLayout&)>& change = {}) {
    home = std::make_unique<home_test::HomeWorld>();
    // The fixture room in place of the flat's, for the characters and later reads.
    room_layout::setSource([change](int) { return std::optional<RoomLayout>(fixtureRoom(change)); });
    npcs()->setRoom(fixtureRoom(change));
    for (const auto& c : npcs()->characters)
      if (c) c->TeleportIn(npcs()->entrancePoint);
    npcs()->camera = &camera;
    // Whatever the opening line started plays out first.
    home->game.runSeconds(3.f);
    ASSERT_GT(home->game.runUntil([&] { return actions()->playing() == 0; }, 2 * ActionManager::kSceneTimeout), 0);
  }
  void TearDown() override {
    if (home) npcs()->camera = nullptr;
    home.reset();
    room_layout::setSource({});
  }
  ActionManager* actions() { return home->find<ActionManager>(); }
  NPCManager* npcs() { return home->find<NPCManager>(); }
  glm::vec3 at(NPC_ID id) { return npcs()->GetNPC(id)->gameObject().transform().position(); }

  /// Dispatches the action as a line would and plays it out; false when it never ended.
  bool play(int action, int npc, int helper) {
    actions()->updateDataAction(action, npc, helper);
    actions()->ActionVerification(action);
    const ActionManager::SceneToken token = actions()->lastScene();
    return home->game.runUntil([&] { return !actions()->pending(token) && actions()->playing() == 0; },
                               3 * ActionManager::kSceneTimeout) > 0;
  }
  /// The home view with nothing over it: the player's.
  bool homeViewShown() {
    const UIController* ui = home->ui();
    return !home->shown("DialogueWindow") && home->shown("DefaultWindow") && ui->currentView == Views::defaultView;
  }
  /// The camera is back and the gate follows what the home shows.
  void expectRestored() {
    EXPECT_EQ(npcs()->allowUserInteraction, homeViewShown());
    EXPECT_EQ(camera.following, 0);
  }

  RecordingCamera camera;
  std::unique_ptr<home_test::HomeWorld> home;
};

TEST_F(StoryScenes, EachActionPlaysToItsEndState) {
  build();
  const auto near = [](glm::vec3 a, glm::vec3 b, float d) { return glm::distance(a, b) < d; };
  struct Case {
    int action, npc, helper;
    std::function<bool(StoryScenes&)> endState;
  };
  const std::vector<Case> cases = {
      {1, 1, 7, [](StoryScenes&) { return true; }},
      {2, 1, 3006, [&](StoryScenes& t) { return near(t.at(NPC_ID::Redazerer), t.npcs()->prop(6)->helpers[0].position, 0.6f); }},
      {3, 1, 0, [](StoryScenes&) { return true; }},
      {12, 3, 1, [&](StoryScenes& t) { return near(t.at(NPC_ID::Revera), t.at(NPC_ID::Redazerer), 1.2f); }},
      {5, 1, 0, [](StoryScenes&) { return true; }},
      {4, 5, 0, [&](StoryScenes& t) { return near(t.at(NPC_ID::Vozov), t.npcs()->entrancePoint, 0.6f); }},
      {8, 1, 1005, [&](StoryScenes& t) { return near(t.at(NPC_ID::Ravav), t.at(NPC_ID::Vozov), 1.2f); }},
      {8, 1, 2124, [&](StoryScenes& t) { return t.camera.particles.back() == "splashWater"; }},
      {11, 1, 3, [](StoryScenes& t) { return t.camera.damaged.back() == 3; }},
      {11, 1, 48, [](StoryScenes& t) { return t.camera.damaged.back() == 48; }},
      {11, 1, 251, [](StoryScenes& t) { return t.camera.damaged.back() == 251; }},
      {13, 1, 2001, [](StoryScenes& t) { return t.camera.particles.back() == "showerHeadWater"; }},
      {13, 1, 1001, [&](StoryScenes& t) { return near(t.at(NPC_ID::Zazor), t.at(NPC_ID::Revera), 1.5f); }},
      {6, 5, 2, [](StoryScenes& t) { return !t.npcs()->CharacterExists(NPC_ID::Vozov) && !t.npcs()->CharacterExists(NPC_ID::Zazor); }},
      {7, 1, 0, [](StoryScenes& t) { return !t.home->shown("NewDay"); }},
      {14, 1, 1000,
       [](StoryScenes& t) {
         for (const auto& c : t.npcs()->characters)
           if (c && c->npcID != NPC_ID::Redazerer && c->npcID != NPC_ID::Ravav) return false;
         return t.camera.versions.back() == std::pair(13, 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "action " << c.action << " helper " << c.helper);
    ASSERT_TRUE(play(c.action, c.npc, c.helper));
    EXPECT_FALSE(actions()->lastEndedEarly());
    expectRestored();
    EXPECT_TRUE(c.endState(*this));
  }
}

// The home's control follows what the home shows, never a value kept from a
// scene's start: a walk that outlasts its line leaves the home the player's,
// and a scene that ends under its line keeps the line's hold.
TEST_F(StoryScenes, TheGateFollowsWhatTheHomeShows) {
  build();
  StateMachineGame* machine = home->machine();
  UIController* ui = home->ui();
  // A walk across the room starts under a line that holds the story.
  ui->OpenDialogueView();
  ASSERT_FALSE(npcs()->allowUserInteraction);
  actions()->updateDataAction(2, 1, 3048);
  actions()->ActionVerification(2);
  const ActionManager::SceneToken walk = actions()->lastScene();
  machine->UpdateObjective(3, true, 0);
  machine->GetNextState(Views::dialogueView);
  ASSERT_TRUE(homeViewShown());
  EXPECT_TRUE(npcs()->allowUserInteraction);
  ASSERT_TRUE(actions()->pending(walk) || actions()->playing() == walk);
  ASSERT_GT(home->game.runUntil([&] { return actions()->playing() == 0; }, 2 * ActionManager::kSceneTimeout), 0);
  EXPECT_TRUE(npcs()->allowUserInteraction);
  // A scene before its line's text, dispatched from the home view as a line opens.
  ui->OpenDialogueView();
  npcs()->AllowUserInteraction(true);
  actions()->updateDataAction(3, 1, 0);
  actions()->ActionVerification(3);
  npcs()->AllowUserInteraction(false);
  ASSERT_GT(home->game.runUntil([&] { return actions()->playing() == 0; }, 2 * ActionManager::kSceneTimeout), 0);
  EXPECT_TRUE(home->shown("DialogueWindow"));
  EXPECT_FALSE(npcs()->allowUserInteraction);
}

TEST_F(StoryScenes, TheCallOpensAndEndsAtNext) {
  build();
  ASSERT_TRUE(play(10, 1, 1));
  EXPECT_TRUE(actions()->callShown());
  ASSERT_TRUE(home->ui()->callView);
  EXPECT_TRUE(home->ui()->callView->activeInHierarchy());
  ASSERT_TRUE(play(10, 1, 2));  // shown already: nothing, the call stays
  home->find<DialogueInformation>()->nextActionButtonPressed = true;
  home->game.runSeconds(0.5f);
  EXPECT_TRUE(actions()->callShown());
  ASSERT_TRUE(play(10, 1, 0));
  home->game.runSeconds(0.5f);
  EXPECT_TRUE(actions()->callShown());
  home->find<DialogueInformation>()->nextActionButtonPressed = true;
  home->game.runSeconds(0.5f);
  EXPECT_FALSE(actions()->callShown());
}

TEST_F(StoryScenes, ASecondDispatchWaitsForThePlayingScene) {
  build();
  actions()->updateDataAction(9, 1, 0);
  actions()->ActionVerification(9);
  const ActionManager::SceneToken first = actions()->lastScene();
  actions()->updateDataAction(3, 1, 0);
  actions()->ActionVerification(3);
  const ActionManager::SceneToken second = actions()->lastScene();
  home->game.runSeconds(1.f);
  EXPECT_EQ(actions()->playing(), first);
  EXPECT_TRUE(actions()->pending(second));
  ASSERT_GT(home->game.runUntil([&] { return !actions()->pending(first); }, 5.f), 0);
  EXPECT_EQ(actions()->playing(), second);
  ASSERT_GT(home->game.runUntil([&] { return !actions()->pending(second); }, 5.f), 0);
}

struct EarlyCase {
  const char* name;
  std::function<void(RoomLayout&)> room;
  int action, npc, helper;
  bool cutCurtain;  ///< a curtain that never fades: the scene times out
};

class StoryScenesEnd : public StoryScenes, public ::testing::WithParamInterface<EarlyCase> {};

TEST_P(StoryScenesEnd, EndsEarlyWithInteractionBack) {
  const EarlyCase& c = GetParam();
  build(c.room);
  engine::prefs().setInt("StoredPropID", 6);
  if (c.cutCurtain) {
    engine::GameObject& parent = home->game.world().createObject("Shelved");
    engine::GameObject& child = home->game.world().createObject("StuckCurtain");
    child.setParent(&parent);
    ChangeDay& stuck = child.addComponent<ChangeDay>();
    parent.setActive(false);
    actions()->curtain.reset(&stuck);
  }
  const int restarts = camera.restarts;
  ASSERT_TRUE(play(c.action, c.npc, c.helper));
  EXPECT_TRUE(actions()->lastEndedEarly());
  EXPECT_GT(camera.restarts, restarts);
  expectRestored();
}

const EarlyCase kEarly[] = {
    {"CarpetMissing", [](RoomLayout& l) { std::erase_if(l.props, [](const PropSpot& p) { return p.propID == 48; }); },
     11, 1, 48, false},
    {"ShelfMissing", [](RoomLayout& l) { std::erase_if(l.props, [](const PropSpot& p) { return p.propID == 3; }); },
     11, 1, 3, false},
    {"EntranceRefused", [](RoomLayout& l) { l.props[1].helpers.clear(); }, 4, 3, 0, false},
    {"CatWalkRefused", [](RoomLayout& l) { l.props[1].helpers.clear(); }, 8, 1, 2006, false},
    {"RestTimesOut", {}, 7, 1, 0, true},
    {"CarpetTimesOut", {}, 11, 1, 48, true},
};

INSTANTIATE_TEST_SUITE_P(Faults, StoryScenesEnd, ::testing::ValuesIn(kEarly),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
