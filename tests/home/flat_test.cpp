// The flat as the home scene ships it: every prop shows and stores each of
// its versions, the stored rows come first, the kitchen waits locked, and the
// player's long press opens the editor, whose accept acts once and whose
// cancel changes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>
#include <string>

#include "engine/animator.h"
#include "engine/camera.h"
#include "engine/input.h"
#include "engine/navigation.h"
#include "engine/particles.h"
#include "engine/render.h"
#include "engine/prefs.h"
#include "engine/resources.h"
#include "home/home_camera.h"
#include "level/csv_to_data.h"
#include "home/rooms/flat.h"
#include "home/rooms/prop_behaviour.h"
#include "home/rooms/prop_editor.h"
#include "home/rooms/room_manager.h"
#include "engine/ui.h"
#include "home_fixture.h"
#include "story/action_manager.h"
#include "level/game_control.h"
#include "level/level_data.h"
#include "story/character_dialog.h"
#include "story/npc_manager.h"
#include "story/npc_person.h"
#include "story/room_layout.h"

namespace {

// Drives a whole home world through touches or direct editor calls, then compares what a prop
// shows with what its stored row says. GoogleTest builds a new fixture for each test, so a version
// changed in one test is not carried over in the fixture's world to the next. Tests that touch the
// room call handOver first. Those that need screen points work them out from the live camera just
// before the touch.
class Flat : public ::testing::Test {
 protected:
  // One second of game time passes before the lookups, so the pointers are taken from a scene that
  // has already started.
  Flat() {
    home.game.runSeconds(1.f);
    rooms = home.find<RoomManager>();
    editor = home.find<RoomEditor>();
    propEditor = home.find<PropEditor>();
    camera = home.find<CameraControl>();
  }
  // The first prop with the id wins, and an unknown id gives null. Many tests dereference the
  // result directly, so they may only use ids the flat really has.
  PropBehaviour* prop(int id) {
    for (PropBehaviour* p : home.game.world().findObjectsOfType<PropBehaviour>(true))
      if (p->propId == id) return p;
    return nullptr;
  }
  // Reads the table again on every call, so a test sees what is stored now rather than an earlier
  // snapshot. The row is handed back as a copy, and a missing id gives an empty optional.
  std::optional<DataSqlite::PropRoom> row(int id) {
    for (const DataSqlite::PropRoom& r : home.data()->query->GetAllProp_Room())
      if (r.PropID == id) return r;
    return std::nullopt;
  }
  // Compares by identity with the manager's list of unlocked props, so it tells what the player
  // can get at, not what merely exists in the scene.
  bool reachable(const PropBehaviour* p) const {
    for (auto& r : rooms->propsUnlockedInScene)
      if (r.get() == p) return true;
    return false;
  }
  /// The room, free of the story's windows, in the player's hands.
  void handOver() {
    // Touches count only once the dialogue is closed and both the camera and the props accept the
    // user. The tick lets the world take this in before the first touch.
    home.ui()->CloseDialogueView();
    camera->AllowUserCameraInteraction(true);
    editor->AllowUserPropInteraction(true);
    home.game.tick();
  }
  // The point holds only for where the camera stands at the time of the call. Opening the editor
  // moves the camera, so a point worked out earlier can miss its prop afterwards.
  glm::vec2 screenOf(glm::vec3 world) {
    return glm::vec2(engine::Camera::main(home.game.world())->worldToScreenPoint(world));
  }

  // Owns the world that the raw pointers below point into. They are borrowed and must not outlive
  // it.
  home_test::HomeWorld home;
  RoomManager* rooms = nullptr;
  RoomEditor* editor = nullptr;
  PropEditor* propEditor = nullptr;
  CameraControl* camera = nullptr;
};

TEST_F(Flat, EveryPropHasAPictureOfEachVersionAndEachDesignsIcon) {
  for (const flat::PropPlace& place : flat::props()) {
    PropBehaviour* p = prop(place.id);
    ASSERT_NE(p, nullptr) << place.id;
    // Looks run from 0 to 4: 0 is the worn one, 1 to 3 are the designs and 4 is the damaged one.
    // Icons exist only for 1 to 3, the versions the editor offers.
    for (int v = 0; v <= 4; ++v) EXPECT_TRUE(engine::resources().loadSprite(p->lookPath(v))) << p->lookPath(v);
    for (int v = 1; v <= 3; ++v) EXPECT_TRUE(engine::resources().loadSprite(p->iconPath(v))) << p->iconPath(v);
    EXPECT_FALSE(p->helpers.empty());
  }
  // A room's floor is a prop too, found by its floor id. The loop ends at 3 because floors have no
  // damaged look.
  for (const flat::RoomPlace& room : flat::rooms())
    for (int v = 0; v <= 3; ++v) EXPECT_TRUE(engine::resources().loadSprite(prop(room.floorId)->lookPath(v)));
}

TEST_F(Flat, EveryPropAndFloorIsNamedForEachDesignInBothLanguages) {
  std::vector<int> ids;
  for (const flat::PropPlace& place : flat::props()) ids.push_back(place.id);
  for (const flat::RoomPlace& room : flat::rooms()) ids.push_back(room.floorId);
  const auto nouns = CSVtoData::GetNamesPropDialogue();
  ASSERT_TRUE(nouns);
  for (const char* table : {"CSV/PropsNamesENG", "CSV/PropsNamesESP"}) {
    // The table is loaded by path rather than through the language in use, so both languages are
    // checked whatever the game is set to.
    const std::optional<std::string> text = engine::resources().loadText(table);
    ASSERT_TRUE(text) << table;
    const auto parsed = CSVtoData::parseNamesProp(table, *text);
    ASSERT_TRUE(parsed) << table;
    const std::vector<DataSqlite::PropName>& names = *parsed;
    for (const int id : ids) {
      // A design without a name shows the editor's placeholder on its button.
      for (int design = 1; design <= 3; ++design) {
        EXPECT_TRUE(std::any_of(names.begin(), names.end(),
                                [&](const DataSqlite::PropName& n) { return n.PropID == id && n.Version == design; }))
            << table << ": prop " << id << " design " << design;
      }
      // The string_view makes this a comparison of characters; two plain pointers would compare
      // addresses. The noun list is the same in both passes, so checking it in one of them is
      // enough.
      if (table == std::string_view("CSV/PropsNamesENG")) {
        EXPECT_TRUE(std::any_of(nouns->begin(), nouns->end(), [&](const auto& n) { return n.PropID == id; }))
            << "CSV/PropRoomName: prop " << id;
      }
    }
  }
}

TEST_F(Flat, EveryPropAndFloorShowsAndStoresEveryVersion) {
  std::vector<int> ids;
  for (const flat::PropPlace& place : flat::props()) ids.push_back(place.id);
  for (const flat::RoomPlace& room : flat::rooms()) ids.push_back(room.floorId);
  for (const int id : ids) {
    ASSERT_TRUE(row(id)) << "prop " << id << " has no stored row: its changes would be lost";
    PropBehaviour& p = *prop(id);
    // Each value differs from the one before, so a save that did nothing would leave the old
    // number in the row and fail. This still holds for walls and floors, where 4 is skipped and 0
    // is followed by absent. The closing 1 shows that a removed prop can come back.
    for (int v : {1, 2, 3, 0, 4, PropBehaviour::kAbsent, 1}) {
      if (p.wallOrFloor && v == PropBehaviour::kDamaged) continue;  // walls and floors have no damaged look
      p.ChangeSprite(v);
      // An absent prop has no picture to compare, so for it only the stored row is checked.
      if (v != PropBehaviour::kAbsent) {
        EXPECT_EQ(p.lookRenderer()->sprite, p.lookPath(v));
      }
      p.SaveChanges();
      ASSERT_TRUE(row(id));
      EXPECT_EQ(row(id)->SpriteVersion, v) << id;
      // Saving a version must also carry the prop's lock state. It is compared with the prop's own
      // value because that differs between props: the sofa has 1, the window 0.
      EXPECT_EQ(row(id)->ReadytoSwap, p.unlock) << id;
    }
  }
}

TEST_F(Flat, TheStoredRowsComeFirstAndTheKitchenWaitsLocked) {
  // The rows give the living room its worn look; the sofa is the player's to change, the window is not.
  EXPECT_EQ(prop(1)->version, 0);
  EXPECT_EQ(prop(1)->unlock, 1);
  EXPECT_EQ(prop(6)->unlock, 0);
  // The X decals go with the worn look, so they are on while the version is 0.
  EXPECT_TRUE(prop(1)->decalsVersionX->activeSelf());
  PropBehaviour* fridge = prop(7);
  // A locked room shows in three places that must agree: the list of reachable props, the prop's
  // own answer and the darkened colour. Unlocking has to change the list and the colour together.
  EXPECT_FALSE(reachable(fridge));
  EXPECT_FALSE(fridge->IsUnlockedRoom());
  EXPECT_NEAR(fridge->lookRenderer()->color.r, RoomManager::kLockedShade, 1e-5f);
  rooms->UnlockNewRoom();
  EXPECT_TRUE(reachable(fridge));
  EXPECT_EQ(fridge->lookRenderer()->color, engine::Color::white);
  EXPECT_EQ(engine::prefs().getInt("IndexRoomUnlocked"), 3);
  // With the kitchen open, no helpers are left for a further room.
  EXPECT_TRUE(rooms->GetNpcHelpersNewRoomToUnlock().empty());
}

TEST_F(Flat, ALongPressOpensTheEditorAndItsAcceptActsOnce) {
  handOver();
  engine::Input& input = home.game.world().service<engine::Input>();
  PropBehaviour& sofa = *prop(1);
  // Aims 0.45 above the sofa's origin, so the press lands on its body.
  const glm::vec2 at = screenOf(sofa.transform().position() + glm::vec3(0.f, 0.45f, 0.f));
  input.touchDown(at);
  // The finger stays down through both waits. At 0.3 seconds the hold is still too short, and by
  // 0.8 the window must be open without the finger being lifted.
  home.game.runSeconds(0.3f);
  EXPECT_FALSE(home.shown("EditProp")) << "still a tap";
  home.game.runSeconds(0.5f);
  ASSERT_TRUE(home.shown("EditProp"));
  input.touchUp(at);
  home.game.runSeconds(1.f);
  // The window has slid in to where the scene put it.
  engine::GameObject* window = home.game.world().find("EditProp");
  // One second after the release the slide should be over. The same position one tick later proves
  // that the window rests there and was not just passing through.
  const glm::vec3 rest = window->transform().localPosition();
  home.game.tick();
  EXPECT_EQ(window->transform().localPosition(), rest);
  EXPECT_NEAR(camera->transform().position().x, sofa.transform().position().x, 1e-3f) << "centred on the sofa";
  ASSERT_EQ(editor->currentPropSelected.size(), 1u);
  EXPECT_EQ(editor->currentPropSelected[0].get(), &sofa);

  // Each design is named by its own row of the prop-name table; the first row names the worn look.
  std::vector<std::string> names;
  for (auto& b : propEditor->buttonPropVersions) names.push_back(b->nameProp);
  // The buttons stand for designs 1 to 3, so button index 0 goes with version 1. The worn look has
  // no button.
  EXPECT_EQ(names, (std::vector<std::string>{"Reupholstered sofa", "Velvet sofa", "Linen sofa"}));
  EXPECT_EQ(propEditor->buttonPropVersions[0]->propImage->sprite, sofa.iconPath(1));
  // Choosing a design only previews it on the prop. The row and the prop's version are checked
  // after the accept.
  ASSERT_TRUE(home.press("VersionButton2"));
  EXPECT_EQ(sofa.lookRenderer()->sprite, sofa.lookPath(2));
  EXPECT_TRUE(home.press("AcceptPropButton"));
  // Calling the method directly goes past the button, so the editor itself has to ignore the
  // repeat. The count stays at 1 although accept was asked twice.
  propEditor->AcceptProp();  // a second press of the same change
  EXPECT_EQ(propEditor->acceptsDone(), 1);
  EXPECT_EQ(row(1)->SpriteVersion, 2);
  EXPECT_EQ(sofa.version, 2);
  home.game.runSeconds(0.5f);
  EXPECT_FALSE(home.shown("EditProp"));
  // The block must be lifted once the window has closed, or no other prop could be selected.
  EXPECT_FALSE(editor->selectionBlocked);
}

TEST_F(Flat, CancelPutsTheLookBackAndStoresNothing) {
  handOver();
  PropBehaviour& lamp = *prop(2);
  // Loads the lamp by its id without a touch, so the test does not depend on hold times or on the
  // camera.
  editor->PropLoaded({2}, true);
  home.game.tick();
  ASSERT_TRUE(home.shown("EditProp"));
  ASSERT_TRUE(home.press("VersionButton3"));
  EXPECT_EQ(lamp.lookRenderer()->sprite, lamp.lookPath(3));
  ASSERT_TRUE(home.press("CancelPropButton"));
  // The lamp goes from 0 to a preview of 3 and back to 0 within a tick of the cancel, while the
  // window is still sliding out. The stored row reads 0 because a preview is not saved.
  home.game.tick();
  EXPECT_EQ(lamp.lookRenderer()->sprite, lamp.lookPath(0));
  EXPECT_EQ(row(2)->SpriteVersion, 0);
  EXPECT_TRUE(home.shown("EditProp")) << "sliding out";
  home.game.runSeconds(0.4f);
  EXPECT_FALSE(home.shown("EditProp"));
  EXPECT_EQ(propEditor->acceptsDone(), 0);
}

// A tap on a prop punches it and brings the main character over, who says a
// word about it when she gets there: a worn prop has its "before" lines.
TEST_F(Flat, ATapOnAPropSendsTheMainCharacterThereWhoCommentsOnIt) {
  handOver();
  NPCManager* npcs = home.find<NPCManager>();
  npcs->AllowUserInteraction(true);
  NPCPerson* her = npcs->GetNPCPerson(NPC_ID::Redazerer);
  ASSERT_NE(her, nullptr);
  // Her own patrol is stopped first, so the walk seen below can only come from the tap.
  her->CancelPatrol();
  const PropBehaviour& lamp = *prop(2);
  // The version matters because it decides which lines she may say; the ones collected below are
  // those for a worn prop.
  ASSERT_EQ(lamp.version, 0);
  const PropSpot* spot = npcs->prop(2);
  ASSERT_TRUE(spot && !spot->helpers.empty());
  const glm::vec3 standing = spot->helpers.front().position;
  engine::Input& input = home.game.world().service<engine::Input>();
  const glm::vec2 at = screenOf(lamp.transform().position());
  // Down, one tick, then up: far shorter than the hold that opens the editor.
  input.touchDown(at);
  home.game.tick();
  input.touchUp(at);
  home.game.tick();
  EXPECT_TRUE(her->IsCharacterWalking()) << "the tap sends her on her way";
  // Waits until she stops, for at most the route timeout. The result must be above zero before her
  // position is worth checking.
  ASSERT_GT(home.game.runUntil([&] { return !her->IsCharacterWalking(); }, ThirdPersonCharacter::kRouteTimeout), 0);
  const glm::vec3 there = her->transform().position();
  // Only x and z are compared, since height plays no part in where she stands on the floor.
  EXPECT_LT(glm::distance(glm::vec2(there.x, there.z), glm::vec2(standing.x, standing.z)), 0.4f);
  std::vector<std::string> lines;
  const DataBase* texts = GameControl::Instance()->dataBase.get();
  // She may say any of six lines, so all six are collected and any one is accepted. Each goes
  // through ConcatUserName first, because her last line is compared in that finished form.
  for (int n = 1; n <= 6; ++n)
    if (const auto t = texts->getTextForNPCDialog("TapOnObject_BR_" + std::to_string(n)))
      lines.push_back(NPCPerson::ConcatUserName(std::string(*t)));
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_NE(std::find(lines.begin(), lines.end(), her->lastLine), lines.end()) << her->lastLine;
  const CharacterDialog* bubble = her->characterDialog.get();
  ASSERT_NE(bubble, nullptr);
  EXPECT_TRUE(bubble->shown());
  ASSERT_TRUE(bubble->m_dialogMesh);
  EXPECT_EQ(bubble->m_dialogMesh->text, her->lastLine);
}

// The persons gathered at a locked prop (the window, before its task) react to
// each design chosen, silently; an unlocked prop calls nobody over.
TEST_F(Flat, PersonsAtALockedPropReactToEachDesignChosen) {
  handOver();
  NPCPerson* her = home.find<NPCManager>()->GetNPCPerson(NPC_ID::Redazerer);
  ASSERT_NE(her, nullptr);
  // A reaction may be any one of three animator states, so the test accepts whichever was picked.
  // No tick runs between choosing a design and asking, so the values are read as the choice left
  // them.
  const auto reacting = [&] {
    const engine::Animator* a = her->myAnimator.get();
    return a->getBool("Think") || a->isTriggerSet("HandsOnHips") || a->isTriggerSet("Tired");
  };
  const glm::vec3 before = her->transform().position();
  editor->PropLoaded({2}, false);  // the lamp, free to change
  home.game.tick();
  propEditor->SelectVersion(2);
  EXPECT_FALSE(reacting());
  EXPECT_EQ(her->transform().position(), before);
  // The lamp's editor is closed and given half a second to slide away before the window is loaded.
  propEditor->CancelProp();
  home.game.runSeconds(0.5f);

  ASSERT_EQ(prop(6)->unlock, 0);
  editor->PropLoaded({6}, false);
  home.game.tick();
  const PropSpot* window = home.find<NPCManager>()->prop(6);
  ASSERT_TRUE(window && !window->helpers.empty());
  const glm::vec3 at = her->transform().position(), stand = window->helpers.front().position;
  EXPECT_LT(glm::distance(glm::vec2(at.x, at.z), glm::vec2(stand.x, stand.z)), 0.6f) << "she stands by the window";
  for (int design : {1, 3}) {
    // Clears the reaction to the design before, so what design 1 left behind cannot pass for a
    // reaction to design 3.
    her->ResetAnimatorValues();
    propEditor->SelectVersion(design);
    EXPECT_TRUE(reacting()) << design;
    EXPECT_FALSE(her->characterDialog->shown()) << design;
  }
}

// The camera keeps the main character in its eye: out of view she is told to
// walk at her next patrol step, unless she is already walking into the view.
TEST_F(Flat, TheCameraCallsTheMainCharacterBackOnlyWhenSheIsOutOfViewAndNotComingIn) {
  handOver();
  NPCManager* npcs = home.find<NPCManager>();
  NPCPerson* her = npcs->GetNPCPerson(NPC_ID::Redazerer);
  ASSERT_NE(her, nullptr);
  ASSERT_EQ(camera->principalNPC.get(), &her->gameObject()) << "the camera knows her from its set-up";
  her->CancelPatrol();
  const glm::vec3 p = her->transform().position();
  // Placing the camera updates the flag at once: no tick runs between the move and the checks,
  // here or below.
  camera->SetCameraPosition({p.x, p.y + 1.2f});
  EXPECT_FALSE(camera->principalMustMove);
  EXPECT_FALSE(her->moveNPCNextTimePatrolFunctionIsCalled);
  camera->SetCameraPosition({p.x + 5.f, p.y + 1.2f});
  EXPECT_TRUE(camera->principalMustMove);
  EXPECT_TRUE(her->moveNPCNextTimePatrolFunctionIsCalled) << "the characters hear what the camera sees";
  ASSERT_FALSE(npcs->propsIntoCamera.empty());
  // Taken as a copy, so it stays valid when the list of props in view is built anew.
  const PropSpot inView = npcs->propsIntoCamera.front();
  ASSERT_TRUE(her->SetTarget(inView) && her->IsCharacterWalking());
  // The camera has not moved, so only her new target can clear the flag. She is still out of view
  // but is walking towards a prop inside it.
  camera->CachePropsIntoCameraView();
  EXPECT_FALSE(camera->principalMustMove) << "on her way to a prop in view";
  EXPECT_FALSE(her->moveNPCNextTimePatrolFunctionIsCalled);
  // The camera jumps from 5 units on one side of her to 5 on the other. Her target is unchanged
  // but now leads away from the view, so the flag must come back.
  camera->SetCameraPosition({p.x - 5.f, p.y + 1.2f});
  EXPECT_TRUE(camera->principalMustMove) << "on her way out of the view";
}

TEST_F(Flat, ALongPressOnALockedPropShowsTheAlert) {
  handOver();
  engine::Input& input = home.game.world().service<engine::Input>();
  const glm::vec2 at = screenOf(prop(6)->transform().position());  // the window
  input.touchDown(at);
  // The alert has to appear while the finger is still down, in place of the editor.
  home.game.runSeconds(0.4f);
  EXPECT_TRUE(home.shown("AlertNotificationsView"));
  EXPECT_FALSE(home.shown("EditProp"));
  input.touchUp(at);
  home.game.tick();
}

TEST_F(Flat, PressesThatAreNoLongPressLoadNothing) {
  handOver();
  engine::Input& input = home.game.world().service<engine::Input>();
  const glm::vec2 sofa = screenOf(prop(1)->transform().position() + glm::vec3(0.f, 0.45f, 0.f));
  struct Press {
    const char* name;
    glm::vec2 drift;  ///< pixels the finger moves right after the press
    float seconds;
  };
  // Each press fails for a different reason. The tap keeps still but lasts only 0.3 seconds; the
  // drift lasts a full second, long enough for a hold, so only its 21 pixels can rule it out.
  for (const Press& p : {Press{"a tap", {0, 0}, 0.3f}, Press{"a drift of 21 pixels", {21, 0}, 1.f}}) {
    input.touchDown(sofa);
    home.game.tick();
    input.touchMove(sofa + p.drift);
    home.game.runSeconds(p.seconds);
    input.touchUp(sofa + p.drift);
    // Waits a little after the release, so an editor that opens late is caught as well.
    home.game.runSeconds(0.2f);
    EXPECT_FALSE(home.shown("EditProp")) << p.name;
    EXPECT_FALSE(editor->selectionBlocked) << p.name;
  }
}

TEST_F(Flat, APressCutShortByTheGateLeavesNoStartForTheNext) {
  handOver();
  engine::Input& input = home.game.world().service<engine::Input>();
  const glm::vec2 sofa = screenOf(prop(1)->transform().position() + glm::vec3(0.f, 0.45f, 0.f));
  input.touchDown(sofa);
  home.game.runSeconds(0.1f);
  // The gate closes 0.1 seconds into the press and the finger lifts while it is still shut. If the
  // old start time survived, the next press would count as more than 1.3 seconds long after only
  // 0.25 and open the editor.
  editor->AllowUserPropInteraction(false);  // a story scene takes the room
  home.game.runSeconds(1.f);
  input.touchUp(sofa);
  home.game.tick();
  editor->AllowUserPropInteraction(true);
  input.touchDown(sofa);
  home.game.runSeconds(0.25f);
  EXPECT_FALSE(home.shown("EditProp")) << "a new press starts its own clock";
  input.touchUp(sofa);
  home.game.tick();
}

TEST_F(Flat, ATapWhileEditingSwitchesToAnotherPropOrCancelsOnALockedOne) {
  handOver();
  engine::Input& input = home.game.world().service<engine::Input>();
  editor->PropLoaded({1}, false);
  home.game.tick();
  // Puts a preview on the sofa, so that switching props has something to undo.
  ASSERT_TRUE(home.press("VersionButton3"));
  auto tap = [&](int id) {
    // Worked out anew for each tap, because the editor moves the camera to the prop it opens.
    const glm::vec2 at = screenOf(prop(id)->transform().position());
    input.touchDown(at);
    home.game.tick();
    input.touchUp(at);
    home.game.runSeconds(0.1f);
  };
  tap(2);  // the lamp
  ASSERT_EQ(editor->currentPropSelected.size(), 1u);
  EXPECT_EQ(editor->currentPropSelected[0].get(), prop(2));
  EXPECT_EQ(prop(1)->lookRenderer()->sprite, prop(1)->lookPath(0)) << "the sofa's preview is put back";
  EXPECT_TRUE(home.shown("EditProp"));
  tap(6);  // the window: locked
  // Leaves the window time to slide out; it still counts as shown while it does.
  home.game.runSeconds(0.4f);
  EXPECT_FALSE(home.shown("EditProp"));
  EXPECT_FALSE(editor->selectionBlocked);
}

TEST_F(Flat, TheOpenRoomsGiveTheCharactersTheirFloor) {
  NPCManager* npcs = home.find<NPCManager>();
  ASSERT_NE(npcs, nullptr);
  const engine::NavFloor& floor = npcs->floor();
  // A line in front of the furniture. The kitchen is tested on it as well, so a refusal there
  // comes from the locked room and not from a prop in the way.
  const float front = -0.8f;
  const float sofa = prop(1)->transform().position().x;
  EXPECT_TRUE(floor.walkable({sofa, front}, 0.f)) << "in front of the sofa";
  EXPECT_FALSE(floor.walkable({sofa, 0.5f}, 0.f)) << "the sofa itself";
  // The same depth of 0.5 that the sofa blocks is free here, so a carpet takes no floor away.
  EXPECT_TRUE(floor.walkable({prop(48)->transform().position().x, 0.5f}, 0.f)) << "the hall's carpet is walked over";
  EXPECT_FALSE(floor.walkable({prop(7)->transform().position().x, front}, 0.f)) << "the kitchen is locked";
  EXPECT_TRUE(floor.findPath({0.3f, front}, {prop(84)->transform().position().x, front}, 0.25f).has_value())
      << "from the living room to the hall";
  bool sofaListed = false;
  for (const PropSpot& spot : npcs->room().props)
    if (spot.propID == 1) {
      // Without this flag the test would pass even if the sofa were missing from the list, because
      // the loop would then check nothing.
      sofaListed = true;
      ASSERT_FALSE(spot.helpers.empty());
      EXPECT_TRUE(floor.walkable({spot.helpers[0].position.x, spot.helpers[0].position.z}, 0.25f)) << "its stand point";
    }
  EXPECT_TRUE(sofaListed);
  // The story's scenes name these props: hung ones and rugs too, each with a stand point on the floor.
  for (const int id : {3, 6, 48, 57, 124, 251}) {
    const PropSpot* spot = npcs->prop(id);
    ASSERT_NE(spot, nullptr) << id;
    ASSERT_FALSE(spot->helpers.empty()) << id;
    EXPECT_TRUE(floor.walkable({spot->helpers[0].position.x, spot->helpers[0].position.z}, 0.25f)) << id;
  }
  // Once the kitchen opens, the room the characters are given next takes it in.
  rooms->UnlockNewRoom();
  // The characters take the opened kitchen in when they are given a new layout. The floor is then
  // asked for again instead of being read through the reference taken at the start.
  npcs->setRoom(room_layout::layoutOf(1));
  EXPECT_TRUE(npcs->floor().walkable({prop(7)->transform().position().x, front}, 0.f));
}

struct PaidChange {
  const char* name;
  // Runs once the prop is loaded and the task is set, because the change has to know which task it
  // pays for.
  std::function<void(PropEditor&)> change;
  int version;  ///< stored afterwards
};

TEST_F(Flat, EveryPaidChangePaysItsTaskOnce) {
  const std::vector<PaidChange> changes = {
      {"clean and remove", [](PropEditor& e) { e.CleanObject(true); }, PropBehaviour::kAbsent},
      {"clean", [](PropEditor& e) { e.CleanObject(false); }, 1},
      {"remove", [](PropEditor& e) { e.DeleteObject(false); }, PropBehaviour::kAbsent},
      {"donate", [](PropEditor& e) { e.DonateObject(); }, PropBehaviour::kDamaged},
      {"change once", [](PropEditor& e) { e.ChangeObjectOneTime(); }, 1},
      {"repair", [](PropEditor& e) { e.RepairObject(Type_repair::SetVersionA); }, 1},
  };
  // Each case pays a task of its own, numbered 2 to 7 over the six cases, so an entry can be told
  // from the one before.
  int objective = 2;
  for (const PaidChange& c : changes) {
    // Stars and the list of tasks are reset for each case, so the expected results are exact: 5
    // stars become 4, and task 2 leaves just "2.1,". A second payment would take the stars to 3.
    engine::prefs().setInt("starsWon", 5);
    engine::prefs().setString("objectivesActives", "");
    editor->PropLoaded({5}, false);  // the rug, changed by the task's scene
    propEditor->updateInfObjective(objective, 1, 0, true);
    c.change(*propEditor);
    home.game.runSeconds(0.2f);
    EXPECT_EQ(engine::prefs().getInt("starsWon"), 4) << c.name;
    EXPECT_EQ(engine::prefs().getString("objectivesActives"), std::to_string(objective) + ".1,") << c.name;
    EXPECT_EQ(row(5)->SpriteVersion, c.version) << c.name;
    EXPECT_FALSE(editor->selectionBlocked) << c.name;
    ++objective;
  }
}

}  // namespace

namespace {

// The story's scenes reach the flat through the characters' camera bridge: a
// damaged prop turns damaged, the worn look is shown, and the view is asked.
TEST_F(Flat, TheStoryScenesDamageAPropAndAskTheViewThroughTheCharactersCamera) {
  NPCManager* npcs = home.find<NPCManager>();
  ASSERT_TRUE(npcs && npcs->camera);
  CharacterCamera& bridge = *npcs->camera;
  PropBehaviour* sofa = prop(1);
  ASSERT_NE(sofa, nullptr);
  bridge.SaveVersion_D(1);
  EXPECT_EQ(sofa->currentVersion, 4);
  bridge.SaveVersion_X(1, 0);
  EXPECT_EQ(sofa->currentVersion, 0);
  bridge.SaveVersion_D(9999);  // no such prop: nothing happens
  EXPECT_GT(bridge.zoomMin(), 0.f);
  // A point 1000 units to the side is far outside the view.
  EXPECT_FALSE(bridge.OnScreen(sofa->transform().position() + glm::vec3(1000.f, 0.f, 0.f), 0.f, 0.f, 0.f, 0.f));
}

}  // namespace

namespace {

// The story's particles are the home's own templates: each plays where the
// scene asks, faces the view however the scene turns it, and goes when done.
TEST_F(Flat, TheStoryScenesParticlesPlayAndTheCameraShakes) {
  CharacterCamera& bridge = *home.find<NPCManager>()->camera;
  engine::World& world = home.game.world();
  struct Asked {
    const char* name;
    glm::vec3 rotation;
  };
  for (const Asked a : {Asked{"smokePropDemolition", {-90.f, 0.f, 0.f}}, Asked{"showerHeadWater", {-270.f, -90.f, 90.f}},
                        Asked{"splashWater", {90.f, -90.f, 0.f}}}) {
    // Counted before the call, so a rise of exactly one shows that a single system was made.
    const std::size_t before = world.findObjectsOfType<engine::ParticleSystem>().size();
    bridge.InstantiateParticle(a.name, {3.f, 1.f, 0.f}, a.rotation);
    const auto systems = world.findObjectsOfType<engine::ParticleSystem>();
    ASSERT_EQ(systems.size(), before + 1) << a.name;
    // The new system is taken to be the last in the list, and the position check below would
    // expose a wrong pick.
    engine::ParticleSystem* made = systems.back();
    home.game.tick();
    EXPECT_TRUE(made->isPlaying()) << a.name;
    EXPECT_NEAR(made->transform().position().x, 3.f, 1e-5f) << a.name;
    const auto drawn = made->gameObject().getComponentsInChildren<engine::SpriteRenderer>();
    ASSERT_EQ(drawn.size(), 1u) << a.name;
    EXPECT_FALSE(drawn.front()->sprite.empty());
    const glm::quat facing = drawn.front()->transform().rotation();
    // An unturned sprite has a quaternion w of 1 or -1, as both signs mean the same rotation,
    // hence the absolute value. A sprite turned by 90 degrees would give about 0.707 and fail.
    EXPECT_NEAR(std::fabs(facing.w), 1.f, 1e-4f) << a.name << " is drawn facing the view";
    // The reference turns false when its object is destroyed, whereas the raw pointer would dangle
    // and must not be used after the wait.
    engine::Ref<engine::ParticleSystem> ref(made);
    home.game.runSeconds(2.f);
    EXPECT_FALSE(ref) << a.name << " is gone once played";
  }
  bridge.InstantiateParticle("noSuchParticle", {0.f, 0.f, 0.f}, {0.f, 0.f, 0.f});  // nothing happens

  bridge.ShakeCamera(1.f);
  EXPECT_TRUE(camera->shaking());
  home.game.runSeconds(1.1f);
  EXPECT_FALSE(camera->shaking());
}

TEST_F(Flat, OnlyTheChosenDesignsButtonShines) {
  handOver();
  editor->PropLoaded({2}, true);
  home.game.tick();
  ASSERT_TRUE(home.shown("EditProp"));
  // Designs count from 1 and the buttons from 0, so design 3 is read from index 2.
  auto fill = [&](int design) {
    return propEditor->buttonPropVersions[static_cast<std::size_t>(design - 1)]->selectedImage->fillAmount();
  };
  // The shine changes over time and a single reading could catch it full, so the lowest fill over
  // twelve ticks is kept. A button that does not shine stays at exactly 1.
  auto lowest = [&](int design) {
    float low = 1.f;
    for (int i = 0; i < 12; ++i) {
      home.game.tick();
      low = std::min(low, fill(design));
    }
    return low;
  };
  // The lamp shows its worn look: no design is chosen yet.
  EXPECT_FLOAT_EQ(lowest(1), 1.f);
  ASSERT_TRUE(home.press("VersionButton3"));
  EXPECT_LT(lowest(3), 0.5f);
  EXPECT_FLOAT_EQ(fill(1), 1.f);
  ASSERT_TRUE(home.press("VersionButton1"));
  EXPECT_LT(lowest(1), 0.5f);
  // Choosing another design must fill the old button again, not leave it at whatever point its
  // shine had reached.
  EXPECT_FLOAT_EQ(fill(3), 1.f) << "the shine left the other button full";
  EXPECT_TRUE(propEditor->buttonPropVersions[0]->selectedImage->gameObject().activeInHierarchy());
  EXPECT_FALSE(propEditor->buttonPropVersions[2]->selectedImage->gameObject().activeSelf());
  ASSERT_TRUE(home.press("CancelPropButton"));
  home.game.runSeconds(0.5f);
  EXPECT_FLOAT_EQ(fill(1), 1.f) << "the closed editor leaves every shine full";
}

}  // namespace

namespace {

// The story's own scenes, played in the shipped home, reach the flat's
// particles, camera shake and damaged looks.
TEST_F(Flat, TheStorysScenesPlayTheirParticlesAndShakesInTheFlat) {
  ActionManager* actions = home.find<ActionManager>();
  ASSERT_NE(actions, nullptr);
  engine::World& world = home.game.world();
  struct Scene {
    const char* name;
    int action, helper;
    const char* particle;  ///< none for a scene without one
    float shakeAt;         ///< seconds in when the camera shakes
    int damagedProp;
  };
  // Both scenes belong to action 11 and differ in their helper, which is also the id of the prop
  // they damage. The sink names no particle, so that check is skipped for it.
  for (const Scene s : {Scene{"the shelf", 11, 3, "smokePropDemolition", 0.1f, 3},
                        Scene{"the sink", 11, 251, nullptr, 0.5f, 251}}) {
    home.game.runSeconds(1.f);
    // The action's data must be in place before ActionVerification starts the scene from it.
    actions->updateDataAction(s.action, 1, s.helper);
    actions->ActionVerification(s.action);
    home.game.runSeconds(s.shakeAt);
    EXPECT_TRUE(camera->shaking()) << s.name;
    if (s.particle) {
      // The particle is found by its template's name with "(Clone)" added, the name its instance
      // carries in the world.
      engine::GameObject* made = world.find(std::string(s.particle) + "(Clone)");
      ASSERT_NE(made, nullptr) << s.name;
      EXPECT_TRUE(made->getComponent<engine::ParticleSystem>()->isPlaying()) << s.name;
    }
    // Gives the scene time to run to its end. The damage is then checked both on the prop and in
    // its row, since a change of look alone would not be stored.
    home.game.runSeconds(2.f);
    EXPECT_FALSE(actions->lastEndedEarly()) << s.name;
    EXPECT_EQ(prop(s.damagedProp)->version, PropBehaviour::kDamaged) << s.name;
    EXPECT_EQ(row(s.damagedProp)->SpriteVersion, PropBehaviour::kDamaged) << s.name << " is stored";
  }
}

}  // namespace
