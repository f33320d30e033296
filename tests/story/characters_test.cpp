// The room characters in the shipped home: walking the room around its
// props, the state tables of the persons and the cat, patrol, the exit door,
// tools, and the character manager's lists, stores and greeting.
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "engine/animator.h"
#include "engine/array_prefs.h"
#include "engine/audio.h"
#include "engine/camera.h"
#include "engine/device.h"
#include "engine/prefs.h"
#include "engine/render.h"
#include "engine/random.h"
#include "engine/transform.h"
#include "home/home_fixture.h"
#include "level/game_control.h"
#include "level/level_data.h"
#include "story/character_dialog.h"
#include "story/npc_cat.h"
#include "story/action_manager.h"
#include "story/npc_manager.h"
#include "story/room_layout.h"
#include "story/npc_person.h"
#include "story/npc_tool.h"

namespace {

// Checks the two index rules without a home: which of a prop's helper points a character walks to,
// and which one it looks from. An empty optional means that the list is too short for this
// character.
TEST(StandPoints, EachCharacterHasItsPlaceAndAShortListGivesNone) {
  struct Case {
    NPC_ID npc;
    bool revera;
    std::size_t count;
    // walk is compared with standPointIndex and look with lookPointIndex. The revera flag enters
    // the first alone.
    std::optional<std::size_t> walk, look;
  };
  using N = NPC_ID;
  // Zazor shows the flag at work. With it and 3 points he walks to index 2, without it and 2
  // points to index 1. With it and 2 points he has no place to walk to, while his look point stays
  // 1.
  for (const Case& c : std::vector<Case>{{N::Redazerer, false, 1, 0, 0},
                                         {N::Ravav, false, 1, 0, std::nullopt},
                                         {N::Redazerer, false, 0, std::nullopt, std::nullopt},
                                         {N::Revera, false, 2, 1, 1},
                                         {N::Revera, false, 1, std::nullopt, std::nullopt},
                                         {N::Zazor, true, 3, 2, 1},
                                         {N::Zazor, false, 2, 1, 1},
                                         {N::Zazor, true, 2, std::nullopt, 1},
                                         {N::Dizaro, false, 3, 2, 2},
                                         {N::Vozov, false, 2, std::nullopt, std::nullopt}}) {
    EXPECT_EQ(ThirdPersonCharacter::standPointIndex(c.npc, c.revera, c.count), c.walk) << npcName(c.npc) << c.count;
    EXPECT_EQ(ThirdPersonCharacter::lookPointIndex(c.npc, c.count), c.look) << npcName(c.npc) << c.count;
  }
}

// Angles are in radians around the up axis and count from +z: +x is a quarter turn to the positive
// side, -x one to the negative side.
TEST(Turning, ASidewaysMoveTurnsAQuarterAndNoMoveNone) {
  EXPECT_FLOAT_EQ(ThirdPersonCharacter::turnFrom({1.f, 0.f, 0.f}), static_cast<float>(M_PI / 2));
  EXPECT_FLOAT_EQ(ThirdPersonCharacter::turnFrom({-1.f, 0.f, 0.f}), static_cast<float>(-M_PI / 2));
  // Straight back could be reported as plus or minus pi. The positive value is the one expected
  // here.
  EXPECT_FLOAT_EQ(ThirdPersonCharacter::turnFrom({0.f, 0.f, -1.f}), static_cast<float>(M_PI));
  // A zero move has no direction, and the result must be a plain 0, so that a character standing
  // still does not turn.
  EXPECT_FLOAT_EQ(ThirdPersonCharacter::turnFrom({0.f, 0.f, 0.f}), 0.f);
}

TEST(CatLean, TheUpAxisTurnsOntoTheGivenDirection) {
  for (const glm::vec3& to : {NPCCat::kNormalUp, NPCCat::kStairsUp}) {
    // The rotation is applied to the up axis it started from. The dot product of two unit vectors
    // reaches 1 only when they point the same way, hence the normalizing of the target below.
    const glm::vec3 up = NPCCat::upOnto({0.f, 1.f, 0.f}, to) * glm::vec3(0.f, 1.f, 0.f);
    EXPECT_NEAR(glm::dot(up, glm::normalize(to)), 1.f, 1e-5f);
  }
}

/// The shipped home with its characters; patrol is left to each test.
class Room : public ::testing::Test {
 protected:
  // Brings the home to a known state: random seed, opening scene finished, built-in room, player
  // in control. The order matters, since the scene must be over before the room is replaced.
  void SetUp() override {
    // The home is a member and already built here, so the seed fixes the draws from now on, not
    // those made while building it.
    engine::random().seed(7);
    manager = home.find<NPCManager>();
    ASSERT_NE(manager, nullptr);
    // The opening line's scene moves the camera, and with it the props in view: it ends first.
    if (ActionManager* a = home.find<ActionManager>())
      home.game.runUntil([a] { return a->playing() == 0; }, 2 * ActionManager::kSceneTimeout);
    // These tests walk the built-in room, whatever the shipped flat looks like.
    const RoomLayout room = room_layout::builtIn(1);
    manager->setRoom(room);
    // The exit and stairs objects are moved along with the room, or they would stay where the
    // shipped flat has them. One that is absent is skipped.
    for (const auto& [name, volume] : {std::pair{"Exit", room.exitVolume}, std::pair{"Stairs", room.stairsVolume}})
      if (engine::GameObject* g = home.game.world().find(name)) g->transform().setPosition(volume.centre);
    manager->AllowUserInteraction(true);
  }
  // Fetches a person, stops its own wandering and places it. Patrol is disabled and cancelled
  // before the teleport, so that the next walk is the one the test asks for.
  NPCPerson& person(NPC_ID id, glm::vec3 at) {
    NPCPerson* p = manager->GetNPCPerson(id);
    // EXPECT and not ASSERT, because ASSERT can only be used in functions that return void.
    EXPECT_NE(p, nullptr);
    p->patrolAbilityEnable = false;
    p->CancelPatrol();
    p->TeleportIn(at);
    return *p;
  }
  // The id must exist in the room set above. Tests that change a spot work on a copy, which leaves
  // the room as it is.
  const PropSpot& prop(int id) { return *manager->prop(id); }
  // Gives a name only while the source is really playing. No source, no clip and a stopped clip
  // all come back empty, so "" stands for silence.
  std::string clipOf(ThirdPersonCharacter& c) {
    const engine::AudioSource* s = c.myAudioSource.get();
    return s && s->clip && s->isPlaying() ? s->clip->name : std::string();
  }
  bool walking(ThirdPersonCharacter& c) { return c.IsCharacterWalking(); }

  home_test::HomeWorld home;
  // Found in the home, not owned; valid as long as the fixture's home.
  NPCManager* manager = nullptr;
};

TEST_F(Room, APersonWalksAroundThePropsToItsStandPointAndReportsOnce) {
  // From behind the armchair to the shelf, whose stand points lie across the room.
  NPCPerson& revera = person(NPC_ID::Revera, {-2.25f, 0.f, -5.5f});
  int arrived = 0;
  ASSERT_NE(revera.SetTarget(prop(2)), nullptr);
  revera.OnCompleteDestinationReached([&] { ++arrived; });
  bool sawWalk = false;
  // The condition doubles as an observer: it is evaluated while the game runs and remembers
  // whether the walk state was ever seen. The arrival must come within 20 s.
  ASSERT_GT(home.game.runUntil([&] {
    sawWalk = sawWalk || revera.myAnimator->isInState("Walk");
    return arrived > 0;
  }, 20.f), 0);
  // Revera's place is index 1, as in the StandPoints table.
  const glm::vec3 stand = prop(2).helpers[1].position;
  EXPECT_NEAR(glm::distance(revera.gameObject().transform().position(), stand), 0.f, 1e-3f);
  EXPECT_TRUE(sawWalk);
  // One more second gives a second report the chance to show up; the count must stay at 1.
  home.game.runSeconds(1.f);
  EXPECT_EQ(arrived, 1);
  EXPECT_FALSE(walking(revera));
  // The footsteps stop at the arrival's Idle.
  EXPECT_EQ(clipOf(revera), "");
}

// Three ways for a walk to fail: held on its path, it reports after the timeout; without a path,
// it reports almost at once; without a stand point, it is refused through a null result.
TEST_F(Room, AWalkThatCannotEndReportsAfterTheTimeOutAndNoWayReportsAtOnce) {
  NPCPerson& vozov = person(NPC_ID::Vozov, {0.f, 0.f, -5.f});
  int arrived = 0;
  ASSERT_NE(vozov.SetTarget(glm::vec3(5.f, 0.f, -5.f), {}), nullptr);
  vozov.OnCompleteDestinationReached([&] { ++arrived; });
  vozov.myAgent.Stop();  // held where it stands, its path kept
  // The check brackets the limit: nothing one second before the timeout, then exactly one report
  // by one second after it.
  home.game.runSeconds(ThirdPersonCharacter::kRouteTimeout - 1.f);
  EXPECT_EQ(arrived, 0);
  home.game.runSeconds(2.f);
  EXPECT_EQ(arrived, 1);
  // Inside a prop: no path, the arrival comes 0.1 s later where it stands.
  ASSERT_NE(vozov.SetTarget(prop(2).centre(), {}), nullptr);
  vozov.OnCompleteDestinationReached([&] { ++arrived; });
  // 0.3 s leaves room for the 0.1 s delay and is far below a timeout, so this report cannot be
  // taken for the one above.
  home.game.runSeconds(0.3f);
  EXPECT_EQ(arrived, 2);
  // A prop without its stand point: nothing walks, the caller is told.
  PropSpot bare = prop(2);
  // A copy with a single helper point. That is too few for Vozov, who has no place even in a list
  // of two.
  bare.helpers.resize(1);
  EXPECT_EQ(vozov.SetTarget(bare), nullptr);
}

// There is one callback slot. Setting it again overwrites the earlier one, and hiding the
// character empties it.
TEST_F(Room, ASecondCallbackReplacesTheFirstAndHidingDropsIt) {
  NPCPerson& revera = person(NPC_ID::Revera, {0.f, 0.f, -5.f});
  int first = 0, second = 0;
  revera.SetTarget(glm::vec3(-4.f, 0.f, -5.f), {});
  revera.OnCompleteDestinationReached([&] { ++first; });
  revera.OnCompleteDestinationReached([&] { ++second; });
  // Long enough for the 4 units of this walk. Only the later callback may have run.
  home.game.runSeconds(6.f);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  revera.SetTarget(glm::vec3(0.f, 0.f, -5.f), {});
  revera.OnCompleteDestinationReached([&] { ++second; });
  revera.TeleportOut();
  // Shown again on the same spot, so what follows tests the dropped callback and not a change of
  // place. Eight seconds later the count is still 1.
  revera.TeleportIn(revera.gameObject().transform().position());
  home.game.runSeconds(8.f);
  EXPECT_EQ(second, 1);
}

TEST_F(Room, PersonStatesSetTheirParameterLengthClipAndLine) {
  struct Case {
    PersonState state;
    NPC_ID who;
    const char* parameter;  ///< trigger or bool set
    // Expected animationTime after the state is set.
    float length;
    // An empty string means that the state has no sound, and the sound checks are skipped.
    const char* clip;
    // Seconds from setting the state to the start of the clip, then the volume it plays at.
    float delay, volume;
    std::string line;
  };
  using S = PersonState;
  // Tired appears twice because clip and volume depend on the person: Revera gets "tired0" at 0.5,
  // Vozov "tired1" at 0.6, with the same length and line.
  const std::vector<Case> cases = {
      {S::Angry, NPC_ID::Revera, "Angry", 3.f, "angry", 0.5f, 0.7f, "¡Aaah!"},
      {S::Chat, NPC_ID::Revera, "Chat", 6.4f, "chat", 0.4f, 0.6f, ""},
      {S::Happy, NPC_ID::Revera, "Happy", 1.667f, "happy", 0.3f, 0.4f, "¡Vamos!"},
      {S::Tired, NPC_ID::Revera, "Tired", 3.f, "tired0", 0.4f, 0.5f, "¡Ufff!"},
      {S::Tired, NPC_ID::Vozov, "Tired", 3.f, "tired1", 0.4f, 0.6f, "¡Ufff!"},
      {S::Tired_plus, NPC_ID::Vozov, "Tired_plus", 3.f, "tired_plus", 0.3f, 0.2f, "¡Ufffff!"},
      {S::Handle_up, NPC_ID::Revera, "Handle_up", 3.f, "", 0.f, 0.f, ""},
  };
  for (const Case& c : cases) {
    NPCPerson& p = person(c.who, {0.f, 0.f, -5.f});
    p.lastLine.clear();
    // 99 is none of the lengths in the table, so a match below proves that SetState wrote the
    // value.
    p.animationTime = 99.f;
    p.SetState(c.state);
    engine::Animator& a = *p.myAnimator;
    // A trigger may still be pending or already spent on entering the state of the same name, and
    // a bool stays set. Each of these counts as set.
    const bool set = a.getBool(c.parameter) || a.isTriggerSet(c.parameter) || a.isInState(c.parameter);
    EXPECT_TRUE(set) << c.parameter;
    EXPECT_FLOAT_EQ(p.animationTime, c.length) << c.parameter;
    EXPECT_EQ(p.lastLine, c.line) << c.parameter;
    if (*c.clip) {
      // Samples on both sides of the start. For Angry with its 0.5 s delay, silence is expected at
      // 0.45 s and the clip at 0.55 s. The first sample also shows that the clip of an earlier
      // case no longer plays.
      home.game.runSeconds(c.delay - 0.05f);
      EXPECT_EQ(clipOf(p), c.delay > 0.06f ? "" : c.clip) << c.parameter;
      home.game.runSeconds(0.1f);
      EXPECT_EQ(clipOf(p), c.clip) << c.parameter;
      EXPECT_FLOAT_EQ(p.myAudioSource->volume(), c.volume) << c.parameter;
    }
  }
}

TEST_F(Room, AnOverrideSpeaksForAStateWithoutALineAndOutOfRangeIsIdle) {
  NPCPerson& p = person(NPC_ID::Revera, {0.f, 0.f, -5.f});
  p.SetState(PersonState::Pickup, "Mine!");
  EXPECT_EQ(p.lastLine, "Mine!");
  // Chat is set first so that its bool is known to be on; finding it off after the unknown number
  // shows that the person left that state.
  p.SetState(PersonState::Chat);
  p.SetState(77);  // from story data
  EXPECT_FALSE(p.myAnimator->getBool("Chat"));
  // Editing a prop: silent and wordless.
  p.lastLine.clear();
  p.Animation_ChangeProp();
  // One second is longer than each clip delay in the table above, so a sound that was merely late
  // would be heard.
  home.game.runSeconds(1.f);
  EXPECT_EQ(clipOf(p), "");
  EXPECT_FALSE(p.characterDialog->shown());
}

// The comment is drawn from a family of numbered lines, so the test accepts each line of the right
// family instead of one fixed text.
TEST_F(Room, ATappedPropIsCommentedOnArrivalFromTheLineTable) {
  GameControl* game = GameControl::Instance();
  ASSERT_NE(game, nullptr);
  const DataBase* texts = game->dataBase.get();
  ASSERT_NE(texts, nullptr);
  engine::prefs().setString("UserName", "Ana");
  // Tries key1 to keyN, such as TapOnObject_BR_1 to TapOnObject_BR_6, skips keys without a text,
  // and puts the user's name in before comparing, since the spoken line already has it.
  auto family = [&](const std::string& line, const char* key, int count) {
    for (int n = 1; n <= count; ++n)
      if (const auto t = texts->getTextForNPCDialog(std::string(key) + std::to_string(n)))
        if (NPCPerson::ConcatUserName(std::string(*t)) == line) return true;
    return false;
  };
  NPCPerson& revera = person(NPC_ID::Revera, {0.f, 0.f, -5.f});
  // The prop's version picks the family: 0 and 4 draw from the six BR lines, 2 from the three AR
  // lines.
  for (const auto& [version, key, count] : {std::tuple{0, "TapOnObject_BR_", 6}, std::tuple{4, "TapOnObject_BR_", 6},
                                            std::tuple{2, "TapOnObject_AR_", 3}}) {
    PropSpot tapped = prop(version == 2 ? 5 : 4);
    tapped.version = version;
    // Emptied so that the wait below ends at the new line and not at the one left by the previous
    // round.
    revera.lastLine.clear();
    revera.MoveToProp(tapped);
    ASSERT_GT(home.game.runUntil([&] { return !revera.lastLine.empty(); }, 15.f), 0);
    EXPECT_TRUE(family(revera.lastLine, key, count)) << version << ": " << revera.lastLine;
    EXPECT_EQ(revera.lastLine.find("(user)"), std::string::npos);
    // The target is used up by the comment, so the same tap is not commented on twice.
    EXPECT_FALSE(revera.propTarget.has_value());
  }
  // Only the main character and the cat unlocked: nobody absent to talk about.
  const int unlocked[] = {0, 4};
  engine::ArrayPrefs::setIntArray("NPCs_Unlocked", unlocked);
  EXPECT_EQ(revera.GetDialogAboutNPCs(), "");
  const int more[] = {0, 4, 5};
  // One more id in the store is enough to give her somebody to talk about.
  engine::ArrayPrefs::setIntArray("NPCs_Unlocked", more);
  // Dizaro is not at home: a line about him, his name filled in.
  const std::string about = revera.GetDialogAboutNPCs();
  EXPECT_FALSE(about.empty());
  EXPECT_EQ(about.find("(npc)"), std::string::npos) << about;
}

TEST_F(Room, ACelebrationTurnsOnlyAPersonFacingFarFromTheCamerasSide) {
  NPCPerson& revera = person(NPC_ID::Revera, {0.f, 0.f, -5.f});
  // A point 4 units to the side of the camera, at the camera's height and depth.
  const glm::vec3 beside =
      engine::Camera::main(home.game.world())->transform().position() + glm::vec3(4.f, 0.f, 0.f);
  engine::Transform& t = revera.gameObject().transform();
  for (const float away : {90.f, 150.f}) {
    // Facing the point first and then turning by a known angle makes the starting offset exact: 90
    // degrees in the first round, 150 in the second.
    revera.LookAtImmediately(beside);
    t.rotate(glm::vec3(0.f, 1.f, 0.f), away);
    revera.CelebrateAction();
    // The angle still missing to the point, without its sign. It is read before any time runs, so
    // the turn has to happen inside the call: 150 must drop below 1, while 90 must stay about 90.
    const float after = std::fabs(ThirdPersonCharacter::yawTo(t.position(), t.rotation(), beside));
    if (away > 100.f)
      EXPECT_LT(after, 1.f);
    else
      EXPECT_NEAR(after, away, 1.f);
    home.game.runSeconds(0.6f);
    EXPECT_TRUE(revera.myAnimator->isInState("Clap") || revera.myAnimator->isTriggerSet("Clap"));
    // Leaves time for the clap before the next round starts.
    home.game.runSeconds(3.f);
  }
}

TEST_F(Room, CatStatesAndItsRunEndAtArrivalWithAMeow) {
  NPCCat* cat = manager->GetNPCCat(NPC_ID::Ravav);
  ASSERT_NE(cat, nullptr);
  // The typed lookups answer null for a character of the other kind, in both directions.
  EXPECT_EQ(manager->GetNPCPerson(NPC_ID::Ravav), nullptr);
  EXPECT_EQ(manager->GetNPCCat(NPC_ID::Revera), nullptr);
  // Done by hand because person() handles only NPCPerson.
  cat->patrolAbilityEnable = false;
  cat->CancelPatrol();
  cat->TeleportIn(glm::vec3(-4.f, 0.f, -5.f));
  cat->SetState(CatState::Sitting);
  EXPECT_FLOAT_EQ(cat->animationTime, 6.1f);
  cat->SetState(CatState::Scratch);  // stops the pending meow and plays none
  home.game.runSeconds(1.5f);
  EXPECT_EQ(clipOf(*cat), "");
  // Kept before Run() so that the return to the normal speed can be checked at the arrival.
  const float normal = cat->speed;
  cat->Run();
  cat->SetTarget(glm::vec3(4.f, 0.f, -5.f), {});
  int arrived = 0;
  cat->OnCompleteDestinationReached([&] { ++arrived; });
  home.game.runSeconds(0.5f);
  EXPECT_TRUE(cat->myAnimator->getBool("Run"));
  EXPECT_EQ(clipOf(*cat), "run_cat");
  ASSERT_GT(home.game.runUntil([&] { return arrived > 0; }, 10.f), 0);
  // Speed and meow are checked right at the arrival, with no more time run: both belong to the end
  // of the run.
  EXPECT_FLOAT_EQ(cat->speed, normal);
  EXPECT_EQ(clipOf(*cat), "meow0");
  cat->SetTarget(glm::vec3(-4.f, 0.f, -5.f), {});
  home.game.runSeconds(0.5f);
  // The run lasted for one way only; the next target is reached at a walk again.
  EXPECT_TRUE(cat->myAnimator->getBool("Walk"));
}

TEST_F(Room, PatrolWalksToAPropInViewAndFacesTheCamera) {
  NPCCat* cat = manager->GetNPCCat(NPC_ID::Ravav);
  cat->TeleportIn(glm::vec3(0.f, 0.f, -5.f));
  cat->patrolAbilityEnable = true;
  // With a single prop in view the choice of target is certain, whatever the random draw.
  manager->propsIntoCamera = {prop(3)};
  // Whatever patrol was under way is cancelled, so that the waiting time below counts from the new
  // call.
  cat->CancelPatrol();
  cat->Patrol(false);
  EXPECT_TRUE(cat->isPatroling);
  // The decision falls after patrolTime; the 0.2 s lets the walk begin.
  home.game.runSeconds(cat->patrolTime + 0.2f);
  EXPECT_TRUE(walking(*cat));  // the cat always walks
  ASSERT_GT(home.game.runUntil([&] { return !walking(*cat); }, 15.f), 0);
  // The cat's place is index 0, as in the StandPoints table.
  EXPECT_NEAR(glm::distance(cat->gameObject().transform().position(), prop(3).helpers[0].position), 0.f, 1e-3f);
  home.game.runSeconds(2.f);
  // The idle action follows at once; the turn ends toward the camera.
  const float lick = 4.18f, sit = 6.1f;
  // The idle action is drawn at random, so either length is right; 6.1 is the length of Sitting in
  // the cat test above.
  EXPECT_TRUE(cat->animationTime == lick || cat->animationTime == sit);
  const engine::Transform& t = cat->gameObject().transform();
  const glm::vec3 camera = engine::Camera::main(home.game.world())->transform().position();
  EXPECT_LT(std::fabs(ThirdPersonCharacter::yawTo(t.position(), t.rotation(), camera)), 5.f);
  // With no prop in view the decision falls back to an idle action.
  manager->propsIntoCamera.clear();
  cat->CancelPatrol();
  cat->Patrol(false);
  home.game.runSeconds(cat->patrolTime + 0.5f);
  EXPECT_FALSE(walking(*cat));
}

TEST_F(Room, AClosedGateStartsNoPatrolButEnablingShowsCharactersWhereTheyStand) {
  NPCPerson& revera = person(NPC_ID::Revera, {1.f, 0.f, -5.f});
  revera.patrolAbilityEnable = true;
  // The gate is closed before hiding and showing, as showing a character may otherwise start its
  // patrol, which is enabled here.
  manager->AllowUserInteraction(false);
  manager->EnableOrDisableCharacters(false);
  EXPECT_FALSE(revera.gameObject().activeSelf());
  manager->EnableOrDisableCharacters(true);
  EXPECT_TRUE(revera.gameObject().activeSelf());
  EXPECT_FALSE(revera.isPatroling);
  EXPECT_NEAR(revera.gameObject().transform().position().x, 1.f, 1e-5f);
  manager->AllowUserInteraction(true);
  // The same person with the same settings does patrol once the gate is open, so the gate alone
  // held it back.
  revera.Patrol(false);
  EXPECT_TRUE(revera.isPatroling);
}

// At the exit the visible model is taken off the character's object and follows a helper point
// with an offset. Walking away must make it a child of the character again.
TEST_F(Room, TheExitDoorDetachesTheModelAndLeavingPutsItBack) {
  NPCPerson& revera = person(NPC_ID::Revera, {3.f, 0.f, -2.f});
  revera.SetTarget(manager->exitPoint, {});
  ASSERT_GT(home.game.runUntil([&] { return revera.updateAvatarPosition; }, 10.f), 0);
  EXPECT_NE(revera.avatarTransform->parent(), &revera.gameObject());
  // The following happens as the game runs, so one frame has to pass before the model's place is
  // read.
  home.game.tick();
  // The model stands 14.8 behind the helper along z while it is detached.
  EXPECT_NEAR(revera.avatarTransform->transform().position().z,
              revera.helperAvatarPosition->transform().position().z + 14.8f, 1e-3f);
  revera.SetTarget(glm::vec3(3.f, 0.f, -2.f), {});
  ASSERT_GT(home.game.runUntil([&] { return !revera.updateAvatarPosition; }, 10.f), 0);
  EXPECT_EQ(revera.avatarTransform->parent(), &revera.gameObject());
}

TEST_F(Room, ToolsPopToTheirOwnSizeAndAreGoneAfterHiding) {
  NPCPerson& revera = person(NPC_ID::Revera, {0.f, 0.f, -5.f});
  NPCTool* hammer = revera.LoadTaskProp("Hammer", {0.f, 0.f, 0.1f}, {}, true);
  ASSERT_NE(hammer, nullptr);
  // An unknown tool name gives null and must not disturb the tools loaded before or after it.
  EXPECT_EQ(revera.LoadTaskProp("NoSuchTool", {}, {}, false), nullptr);
  home.game.runSeconds(0.2f);
  // The hammer is dropped while it is still growing, so its unfinished animation must not leave
  // traces in the tool loaded next.
  revera.DestroyAllTaskProp();  // hidden half grown
  NPCTool* again = revera.LoadTaskProp("Bowl", {}, {}, false);
  again->HideFood();
  home.game.runSeconds(0.5f);
  again->ShowFood();
  home.game.runSeconds(1.f);
  EXPECT_FLOAT_EQ(again->catFood->transform().localScale().x, 1.f);  // shrunk food comes back whole
  EXPECT_FLOAT_EQ(again->gameObject().transform().localScale().x, 1.f);
  EXPECT_EQ(home.find<NPCTool>() != nullptr, true);
  // Only the bowl is left in the list; the hammer's entry has gone with it.
  EXPECT_EQ(revera.taskProps().size(), 1u);
}

TEST_F(Room, TheFigureFadesToTheAskedTransparencyKeepingItsColour) {
  NPCPerson& revera = person(NPC_ID::Revera, {0.f, 0.f, -5.f});
  // A copy of the colour, taken before the fade changes the original.
  const engine::Color before = revera.picture->color;
  revera.ChangeAlpha(0.3f);
  home.game.runSeconds(0.3f);
  EXPECT_FLOAT_EQ(revera.picture->color.a, 0.3f);
  EXPECT_FLOAT_EQ(revera.picture->color.r, before.r);
}

// Asking for a character who is not there brings it into the list, and asking again returns the
// same one. The list keeps persons ahead of the cat.
TEST_F(Room, TheListKeepsOneOfEachAndPersonsInOrder) {
  EXPECT_NE(manager->GetNPC(NPC_ID::Redazerer), nullptr);
  manager->GetNPC(NPC_ID::Ravav);
  // The result always has the asked length and is filled up with nulls. The cat is present but is
  // no person, so the second slot stays empty.
  const std::vector<NPCPerson*> alone = manager->AvailableNPCPersons(3);
  ASSERT_EQ(alone.size(), 3u);
  EXPECT_EQ(alone[0]->npcID, NPC_ID::Redazerer);
  EXPECT_EQ(alone[1], nullptr);
  ThirdPersonCharacter* revera = manager->GetNPC(NPC_ID::Revera);
  EXPECT_EQ(manager->GetNPC(NPC_ID::Revera), revera);
  const std::vector<int> unlocked = engine::ArrayPrefs::getIntArray("NPCs_Unlocked");
  // Bringing Revera in and asking for her twice leaves her id in the unlocked store exactly once.
  EXPECT_EQ(std::count(unlocked.begin(), unlocked.end(), static_cast<int>(NPC_ID::Revera)), 1);
  // The newcomer takes the second place; a first or lone character stays.
  NPCPerson* vozov = manager->GetNPCPerson(NPC_ID::Vozov);
  manager->SetNPCAtSecondPositionInArray(*vozov);
  std::vector<NPC_ID> order;
  for (auto& c : manager->characters) order.push_back(c->npcID);
  // The cat came into the list before Revera and Vozov, yet stands last.
  EXPECT_EQ(order, (std::vector<NPC_ID>{NPC_ID::Redazerer, NPC_ID::Vozov, NPC_ID::Revera, NPC_ID::Ravav}));
  manager->SetNPCAtSecondPositionInArray(*manager->GetNPCPerson(NPC_ID::Redazerer));
  EXPECT_EQ(manager->characters[0]->npcID, NPC_ID::Redazerer);
  // Within 2.0 of the main character, the edge included.
  const glm::vec3 at = manager->GetNPC(NPC_ID::Redazerer)->gameObject().transform().position();
  EXPECT_TRUE(manager->IsPrincipalNPCNearTaskArea(at + glm::vec3(2.f, 0.f, 0.f)));
  EXPECT_FALSE(manager->IsPrincipalNPCNearTaskArea(at + glm::vec3(2.01f, 0.f, 0.f)));
}

TEST_F(Room, StoredPlacesComeBackAndUnequalListsUseTheShorter) {
  person(NPC_ID::Revera, {-3.f, 0.f, -5.f});
  manager->GetNPC(NPC_ID::Redazerer)->TeleportIn(glm::vec3(2.f, 0.f, -4.f));
  manager->StoreCharactersPositions();
  // Removed after the positions were stored, so loading has to bring her back as well as place
  // her.
  manager->RemoveNPC(NPC_ID::Revera);
  EXPECT_FALSE(manager->CharacterExists(NPC_ID::Revera));
  manager->LoadCharactersPositions(false, {});
  ASSERT_TRUE(manager->CharacterExists(NPC_ID::Revera));
  EXPECT_NEAR(manager->GetNPC(NPC_ID::Revera)->gameObject().transform().position().x, -3.f, 1e-4f);
  // A damaged store: three ids, one place.
  const int ids[] = {0, 5, 3};
  // Only the first id has a place. Loading must stop after that pair instead of reading past the
  // shorter list, so no Dizaro appears.
  engine::ArrayPrefs::setIntArray("NPC_IDs", ids);
  const glm::vec3 one[] = {glm::vec3(1.f, 0.f, -5.f)};
  engine::ArrayPrefs::setVector3Array("NPC_Positions", one);
  manager->LoadCharactersPositions(false, {});
  EXPECT_FALSE(manager->CharacterExists(NPC_ID::Dizaro));
}

TEST_F(Room, TheGreetingComesOnANewDayAlsoAcrossNewYear) {
  NPCPerson* main = manager->GetNPCPerson(NPC_ID::Redazerer);
  manager->thereIsNarrative = false;
  engine::PreferenceStore& p = engine::prefs();
  struct Case {
    int fromYear, fromMonth, fromDay, toYear, toMonth, toDay;
    bool greets;
  };
  // Same day, next day, and the turn of the year, where the day of the year falls from 365 to 1
  // and must still count as new.
  for (const Case& c : std::vector<Case>{{2026, 3, 4, 2026, 3, 4, false},
                                         {2026, 3, 4, 2026, 3, 5, true},
                                         {2026, 12, 31, 2027, 1, 1, true}}) {
    p.deleteKey("OldDayNPCManager");
    p.deleteKey("GOPlayOldMaxLevel");
    const long long from = engine::Device::toTicks(c.fromYear, c.fromMonth, c.fromDay, 10);
    // The clock is a function returning a fixed value, so time stands still until the next call
    // sets another.
    engine::device().setClock([from] { return from; });
    // This first greeting only leaves the earlier day in the store; its outcome is not looked at.
    manager->Greeting();
    const long long to = engine::Device::toTicks(c.toYear, c.toMonth, c.toDay, 10);
    engine::device().setClock([to] { return to; });
    main->lastLine.clear();
    // Set to zero so that a positive length afterwards can come only from the greeting.
    main->animationTime = 0.f;
    manager->Greeting();
    EXPECT_EQ(main->animationTime > 0.f, c.greets) << c.toMonth << "/" << c.toDay;
  }
  // A day of the year stored before dates were kept still counts as a date.
  const int today = static_cast<int>(engine::device().ticks() / (engine::Device::kTicksPerSecond * 86400LL));
  EXPECT_EQ(NPCManager::storedDay(1, today), today);
  // The clock still stands at 1 January 2027 from the last row. A stored 1 is therefore today, and
  // a stored 365 is 31 December 2026, the day before.
  EXPECT_EQ(NPCManager::storedDay(365, today), today - 1);
  // Back from a level: no day greeting, and the key goes whatever the draw.
  p.setInt("GOPlayOldMaxLevel", 1);
  // Five days old, so a day greeting would be due. The value must stay untouched, which shows that
  // the return from a level took precedence.
  p.setInt("OldDayNPCManager", today - 5);
  manager->Greeting();
  EXPECT_FALSE(p.hasKey("GOPlayOldMaxLevel"));
  EXPECT_EQ(p.getInt("OldDayNPCManager"), today - 5);
  // Takes the fixed clock away again, so that it does not stay in the shared device for later
  // tests.
  engine::device().setClock({});
}

TEST_F(Room, MovingAGroupCompletesAtTheFirstArrival) {
  NPCPerson& revera = person(NPC_ID::Revera, {-4.f, 0.f, -5.f});
  NPCPerson& vozov = person(NPC_ID::Vozov, {4.f, 0.f, -5.f});
  int done = 0;
  // Both persons share one completion, which must run once however many of them arrive.
  manager->MoveNPCsToProp({&revera, &vozov}, prop(4), [&] { ++done; });
  home.game.runSeconds(0.5f);
  EXPECT_TRUE(walking(revera));
  EXPECT_FALSE(walking(vozov));  // 1.2 s later
  ASSERT_GT(home.game.runUntil([&] { return done > 0; }, 15.f), 0);
  // Gives the second person time to arrive as well; the count must not reach 2.
  home.game.runSeconds(5.f);
  EXPECT_EQ(done, 1);
  // A hidden first entry cannot report: the completion runs at once.
  revera.TeleportOut();
  manager->MoveNPCsToProp({&revera}, prop(4), [&] { ++done; });
  // Checked with no time run in between, since a hidden person would never report and the caller
  // would wait for nothing.
  EXPECT_EQ(done, 2);
}

}  // namespace

namespace {

// Uses the shipped room as it is, without the Room fixture's changes. The seed comes before the
// home is built, so the draws made while building it are fixed too.
TEST(HomeRoom, WhenControlComesBackTheMainCharacterPatrolsTheShippedRoom) {
  engine::random().seed(3);
  home_test::HomeWorld home;
  NPCManager* m = home.find<NPCManager>();
  ASSERT_NE(m, nullptr);
  ThirdPersonCharacter* main = m->GetNPC(NPC_ID::Redazerer);
  ASSERT_NE(main, nullptr);
  // She starts clear of the props, so a walk can start from where she stands.
  EXPECT_TRUE(m->floor().walkable({main->gameObject().transform().position().x,
                                   main->gameObject().transform().position().z}, main->myAgent.radius));
  // The gate is closed before the patrol is cancelled, so the patrol seen after reopening must
  // come from the reopening itself.
  m->AllowUserInteraction(false);
  main->CancelPatrol();
  m->AllowUserInteraction(true);
  EXPECT_TRUE(main->isPatroling);
  const int before = main->walksStarted;
  home.game.runSeconds(20.f);
  // Being marked as patrolling is not enough: within 20 s at least one new walk must have started.
  EXPECT_GT(main->walksStarted, before);
}

}  // namespace
