/*
 * Keeps the flat's rooms and props in step with what is stored, and turns pointer input into prop
 * actions. RoomManager::Init must run first, because it fills propsUnlockedInScene, the list
 * through which RoomEditor looks up props by id. During a press SelectProp measures time and
 * movement; on release TapOnProp handles whatever did not end in a completed load. Both routes
 * meet in PropLoaded, which gathers the props and hands them to the editor. selectionBlocked and
 * isPropLoaderCancelled carry the state of a press between frames.
 */
#include "home/rooms/room_manager.h"

#include <algorithm>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/prefs.h"
#include "engine/resources.h"
#include "engine/transform.h"
#include "engine/ui_events.h"
#include "engine/world.h"
#include "home/data_manager.h"
#include "home/home_camera.h"
#include "home/rooms/prop_behaviour.h"
#include "home/rooms/prop_editor.h"
#include "home/task_characters.h"
#include "shell/ui_controller.h"

namespace {
constexpr const char* kIndexKey = "IndexRoomUnlocked";
}

// --- RoomManager -------------------------------------------------------------

std::vector<PropBehaviour*> RoomManager::propsOfRoom(int i) const {
  // A bad index or an empty room slot gives an empty list, so callers can loop over the result
  // unchecked.
  if (i < 0 || i >= static_cast<int>(rooms.size()) || !rooms[i].room) return {};
  return rooms[i].room->getComponentsInChildren<PropBehaviour>(true);
}

int RoomManager::GetMaxRoomUnlockedStored() { return engine::prefs().getInt(kIndexKey, 2); }
void RoomManager::SetMaxRoomUnlockedStored(int indexRoom) { engine::prefs().setInt(kIndexKey, indexRoom); }

void RoomManager::Init() {
  // Init can run again through WaitToDB; without this clear each open prop would be listed twice.
  propsUnlockedInScene.clear();
  // The stored rows first, so the lock sees the versions the player left.
  // The flat is one set of rooms: its rows are read whatever room they name.
  std::vector<DataSqlite::PropRoom> rows;
  if (DataManager* d = dataManager.get(); d && d->query) {
    try {
      rows = d->query->GetAllProp_Room();
    } catch (const std::exception& e) {
      // After a failed read rows stays empty, yet the loops below still run, so the locking does
      // not depend on the database.
      engine::log().error("rooms: the stored props cannot be read ({}); the scene's looks stay", e.what());
    }
  }
  for (int i = 0; i < static_cast<int>(rooms.size()); ++i)
    for (PropBehaviour* p : propsOfRoom(i)) {
      p->roomId = roomId;
      p->spritesPath = spritesPath;
      for (const DataSqlite::PropRoom& row : rows)
        if (row.PropID == p->propId) {
          // The first row with a matching PropID wins. A prop without a row keeps the version set
          // in the scene.
          p->SetInitialSprite(row.SpriteVersion, spritesPath, row.ReadytoSwap);
          break;
        }
      // Copied after the stored row is applied, so both fields start from the same design.
      p->currentVersion = p->version;
    }
  const int m = GetMaxRoomUnlockedStored();
  shownOpen_ = m;
  for (int i = 0; i < static_cast<int>(rooms.size()); ++i) {
    // With a stored index of 2 and five rooms, rooms 0 to 2 have their props listed and rooms 3
    // and 4 are locked.
    if (i > m)
      SetUnlockedRoom(i, false, false);
    else
      for (PropBehaviour* p : propsOfRoom(i)) propsUnlockedInScene.emplace_back(p);
  }
}

// Shades from the recorded base, not from the current colour. A base channel of 1.0 locked twice
// stays at 70/255, about 0.27, instead of dropping to about 0.08, and a shade of 1 restores it
// exactly. Alpha is left as it was.
void RoomManager::tint(engine::SpriteRenderer& r, float shade) {
  auto it = std::find_if(baseColours_.begin(), baseColours_.end(), [&r](const auto& e) { return e.first.get() == &r; });
  if (it == baseColours_.end()) {
    baseColours_.emplace_back(engine::Ref<engine::SpriteRenderer>(&r), r.color);
    it = baseColours_.end() - 1;
  }
  const engine::Color& base = it->second;
  r.color = engine::Color(base.r * shade, base.g * shade, base.b * shade, base.a);
}

void RoomManager::SetUnlockedRoom(int i, bool unlocked, bool testing) {
  if (i < 0 || i >= static_cast<int>(rooms.size())) return;
  const float shade = unlocked ? 1.f : kLockedShade;
  for (PropBehaviour* p : propsOfRoom(i)) {
    // Outside testing, a prop with a negative version keeps both its colours and its room status.
    if (!testing && p->version < 0) continue;
    if (engine::SpriteRenderer* r = p->lookRenderer()) tint(*r, shade);
    if (engine::GameObject* decals = p->decalsVersionX.get())
      for (engine::SpriteRenderer* r : decals->getComponentsInChildren<engine::SpriteRenderer>(true)) tint(*r, shade);
    p->SetUnlockRoomStatus(unlocked);
  }
  if (engine::GameObject* extra = rooms[i].extraItemsRoom.get())
    for (engine::SpriteRenderer* r : extra->getComponentsInChildren<engine::SpriteRenderer>(true)) tint(*r, shade);
  // A testing unlock changes looks and room status only: its props are not listed, so
  // FindSamePropsById does not find them.
  if (testing) return;
  if (unlocked)
    for (PropBehaviour* p : propsOfRoom(i)) {
      // Opening a room twice must not list a prop twice, or FindSamePropsById would select it
      // twice.
      const bool listed = std::any_of(propsUnlockedInScene.begin(), propsUnlockedInScene.end(),
                                      [p](const engine::Ref<PropBehaviour>& r) { return r.get() == p; });
      if (!listed) propsUnlockedInScene.emplace_back(p);
    }
}

std::optional<int> RoomManager::roomToUnlock() const {
  // Counts from what is shown, not what is stored. If room 2 is shown and a payment has already
  // stored 3, the answer is still 3, the room whose opening is yet to be seen.
  const int next = (shownOpen_ < 0 ? GetMaxRoomUnlockedStored() : shownOpen_) + 1;
  if (next < 0 || next >= static_cast<int>(rooms.size())) return std::nullopt;
  return next;
}

void RoomManager::UnlockNewRoom() {
  const std::optional<int> next = roomToUnlock();
  if (!next) {
    engine::log().info("rooms: every room is open already");
    return;
  }
  SetUnlockedRoom(*next, true, false);
  shownOpen_ = *next;
  // The stored index is only ever raised here, so an unlock stored ahead of its scene is kept.
  if (GetMaxRoomUnlockedStored() < *next) SetMaxRoomUnlockedStored(*next);
}

std::vector<engine::Ref<engine::GameObject>> RoomManager::GetNpcHelpersNewRoomToUnlock() const {
  const std::optional<int> next = roomToUnlock();
  return next ? rooms[static_cast<std::size_t>(*next)].NpcHelpers : std::vector<engine::Ref<engine::GameObject>>{};
}

void RoomManager::UnlockAllRoomsTesting() {
  if (roomsUnlocked) return;
  roomsUnlocked = true;
  for (int i = GetMaxRoomUnlockedStored() + 1; i < static_cast<int>(rooms.size()); ++i) SetUnlockedRoom(i, true, true);
}

engine::Routine RoomManager::WaitToDB() {
  co_await engine::waitSeconds(1.f);
  Init();
}

// --- RoomEditor --------------------------------------------------------------

void RoomEditor::UnlockAllProps() {
  RoomManager* rooms = roomManager.get();
  if (!rooms) return;
  for (auto& r : rooms->propsUnlockedInScene)
    if (PropBehaviour* p = r.get()) {
      p->ChangeSprite(1);
      p->SaveChanges();
    }
}

PropBehaviour* RoomEditor::propAt(const glm::vec2& screen) const {
  const engine::Camera* cam = engine::Camera::main(world());
  if (!cam) return nullptr;
  // The depth only has to lie in front of the near plane; the 2D query below drops z.
  const glm::vec3 w = cam->screenToWorldPoint(glm::vec3(screen, cam->nearClipPlane + 1.f));
  engine::Collider2D* hit = world().service<engine::Physics2D>().overlapPoint(glm::vec2(w));
  return hit ? hit->gameObject().getComponent<PropBehaviour>() : nullptr;
}

// Reads input that lasts a single frame, so it has to run every frame or a release can be missed.
void RoomEditor::CheckUserInteractionOnPropsInScene() {
  if (!allowUserInteraction) {
    // A press cut short by the closed gate does not carry its start into the next one.
    takeInitialValues = false;
    isPropLoaderCancelled = false;
    tempPropBehaviourSelected.reset(nullptr);
    return;
  }
  engine::Input& input = world().service<engine::Input>();
  const bool released = input.pointerUpThisFrame();
  // The second condition catches a press that begins and ends within one frame.
  if (input.touching() || (input.pointerDownThisFrame() && released)) {
    // The start of a press decides its owner: one begun on the interface stays there until
    // release, while one begun on the rooms may slide over the interface.
    if (world().service<engine::UiEvents>().isPointerOverGameObject() && !takeInitialValues) {
      isTapOnUI = true;
    } else if (!isTapOnUI) {
      if (!selectionBlocked) SelectProp();
    }
  }
  if (!released) return;
  takeInitialValues = false;
  UIController* ui = uiController.get();
  if (!isTapOnUI && ui) ui->ResetPropLoader();
  // Lifts the block that SelectProp set for this press alone. A completed load has cleared the
  // flag, so its block stays while the editor is in use. This must precede TapOnProp, which reads
  // selectionBlocked.
  if (isPropLoaderCancelled) selectionBlocked = false;
  if (!tempPropBehaviourSelected || isPropLoaderCancelled) TapOnProp();
  isPropLoaderCancelled = false;
  tempPropBehaviourSelected.reset(nullptr);
  // Cleared after TapOnProp, which checks it to ignore interface presses.
  isTapOnUI = false;
}

void RoomEditor::SelectProp() {
  engine::Input& input = world().service<engine::Input>();
  const glm::vec2 screen = input.pointerPosition();
  const float now = world().time();
  if (!takeInitialValues) {
    startMousePos = screen;
    firstTimeLoad = now;
    takeInitialValues = true;
  }
  PropBehaviour* hit = propAt(screen);
  if (!hit) return;
  UIController* ui = uiController.get();
  if (glm::distance(screen, startMousePos) > tapThresholdDistance) {
    if (ui) ui->ResetPropLoader();
    isPropLoaderCancelled = true;
    selectionBlocked = true;
    return;
  }
  // With the default times nothing happens up to 0.175 s, then the gauge fills for 0.5 s and the
  // load comes at about 0.675 s. At 0.425 s held, e is 0.25 and the gauge stands at half.
  if (now - firstTimeLoad <= timeToDetectTouch) return;
  // The first prop held is kept, so a small slip onto a neighbour does not switch the target.
  if (!tempPropBehaviourSelected) tempPropBehaviourSelected.reset(hit);
  PropBehaviour* p = tempPropBehaviourSelected.get();
  if (p->unlock != 0 && p->IsUnlockedRoom()) {
    const float e = now - firstTimeLoad - timeToDetectTouch;
    if (e < timeToLoad) {
      if (ui) ui->PropLoader(e / timeToLoad, p->transform().position());
      // Set while the gauge fills, so letting go early counts as a tap.
      isPropLoaderCancelled = true;
    } else {
      PropLoaded({p->propId}, true);
      isPropLoaderCancelled = false;
    }
    return;
  }
  if (ui) {
    ui->propBlock();
    ui->ResetPropLoader();
  }
  isPropLoaderCancelled = true;
  // Stops further SelectProp calls until release, so the blocked notice is raised once per press.
  selectionBlocked = true;
}

void RoomEditor::TapOnProp() {
  // A pan or zoom uses up one tap, and the flag is spent with it.
  if (panningOrZoomingUsed) {
    panningOrZoomingUsed = false;
    return;
  }
  if (isTapOnUI) return;
  PropBehaviour* p = propAt(world().service<engine::Input>().pointerPosition());
  if (!p || p->helpers.empty() || !p->IsUnlockedRoom()) return;
  if (selectionBlocked) {
    PropEditor* editor = propEditor.get();
    // With selection blocked, a tap on another unlocked prop first undoes the unsaved change on
    // the current ones, then loads the new one without moving the camera. A tap on a prop that is
    // not unlocked cancels an open editor instead.
    if (p->unlock == 1) {
      for (auto& s : currentPropSelected)
        if (PropBehaviour* q = s.get()) q->CancelChange();
      if (editor) editor->DeselectPropButton();
      PropLoaded({p->propId}, false);
    } else if (editor && editor->gameObject().activeInHierarchy()) {
      editor->CancelProp();
    }
    return;
  }
  if (p->wallOrFloor) return;
  p->PunchAnimation(true);
  // The main character comes to see what was tapped.
  if (TaskCharacters* c = TaskCharacters::ofHome()) c->MoveToProp(TaskNPC::Redazerer, p->propId, p->version);
}

void RoomEditor::PropLoaded(const std::vector<int>& ids, bool centerCamera) {
  selectionBlocked = true;
  FindSamePropsById(ids);
  // Nothing found releases the block again, otherwise the rooms would stop responding.
  if (currentPropSelected.empty() || !currentPropSelected.front()) {
    engine::log().info("rooms: no reachable prop for the ids asked");
    selectionBlocked = false;
    return;
  }
  SetPropsSelected();
  // The first prop speaks for the whole group: its position, version and unlock state drive the
  // camera and the editor.
  PropBehaviour& first = *currentPropSelected.front();
  if (centerCamera)
    if (CameraControl* cam = cameraControl.get()) cam->CenterCamera(glm::vec2(first.transform().position()), {});
  PropEditor* editor = propEditor.get();
  if (!editor) return;
  if (first.version == PropBehaviour::kAbsent) {
    editor->currentSelection = 0;
    editor->Init(false);
    return;
  }
  editor->currentSelection = first.version;
  editor->Init(first.wallOrFloor);
  if (first.unlock == 1)
    if (UIController* ui = uiController.get()) ui->OpenEditWindow();
}

void RoomEditor::FindSamePropsById(const std::vector<int>& ids) {
  currentPropSelected.clear();
  RoomManager* rooms = roomManager.get();
  if (!rooms) return;
  // Results follow the order of ids, so the front prop belongs to the first id that has a
  // reachable prop. Props sharing an id are all selected.
  for (int id : ids)
    for (auto& r : rooms->propsUnlockedInScene)
      if (PropBehaviour* p = r.get(); p && p->propId == id) currentPropSelected.emplace_back(p);
}

void RoomEditor::SetPropsSelected() {
  if (currentPropSelected.empty()) return;
  if (PropEditor* editor = propEditor.get()) editor->getPropsName(currentPropSelected.front()->propId);
  for (auto& r : currentPropSelected)
    if (PropBehaviour* p = r.get()) p->Init();
}

PropBehaviour* RoomEditor::GetPropBehaviour(int propID) const {
  if (RoomManager* rooms = roomManager.get())
    for (auto& r : rooms->propsUnlockedInScene)
      if (PropBehaviour* p = r.get(); p && p->propId == propID) return p;
  return nullptr;
}

std::string RoomEditor::GetPropSprite(const PropBehaviour& prop, int v, bool& isIcon) const {
  isIcon = true;
  const std::string icon = prop.iconPath(v);
  if (engine::resources().loadSprite(icon)) return icon;
  isIcon = false;
  const std::string look = prop.lookPath(v);
  // An empty string means neither picture could be loaded; isIcon is false then too.
  return engine::resources().loadSprite(look) ? look : std::string();
}
