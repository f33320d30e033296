/*
 * Carries requests from the home's task scenes to the character manager and its characters,
 * turning the home's ids and poses into the story's by plain casts. Calls that act on one
 * character mostly go through `loaded`, which gives null for a character that is not in the room,
 * so such a request is dropped or answered with false or an empty value. The person, cat and
 * prop-move calls ask the manager directly and first sort the cat's id from the others. Prop calls
 * look the spot up by id, and where the caller knows a newer lock or version they change a local
 * copy before passing it on. No state is kept here besides the reference to the manager, which is
 * tested on each use.
 */
#include "story/room_task_characters.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>

#include "engine/game_object.h"
#include "engine/transform.h"
#include "story/character_clips.h"
#include "story/npc_cat.h"
#include "story/npc_manager.h"
#include "story/npc_person.h"
#include "story/npc_tool.h"
#include "story/room_layout.h"

// The two id lists are one: the home names the characters by their numbers.
static_assert(static_cast<int>(TaskNPC::Redazerer) == static_cast<int>(NPC_ID::Redazerer));
static_assert(static_cast<int>(TaskNPC::Revera) == static_cast<int>(NPC_ID::Revera));
static_assert(static_cast<int>(TaskNPC::Zazor) == static_cast<int>(NPC_ID::Zazor));
static_assert(static_cast<int>(TaskNPC::Vozov) == static_cast<int>(NPC_ID::Vozov));
static_assert(static_cast<int>(TaskNPC::Ravav) == static_cast<int>(NPC_ID::Ravav));
static_assert(static_cast<int>(TaskNPC::Dizaro) == static_cast<int>(NPC_ID::Dizaro));
// `SetState` casts a pose straight to the character's own state type, so a pose added to either
// task list needs its assert here. Without one, a renumbered state would still compile and select
// a different pose.
static_assert(static_cast<int>(TaskPose::Chat) == static_cast<int>(PersonState::Chat));
static_assert(static_cast<int>(TaskPose::Handle_bottom) == static_cast<int>(PersonState::Handle_bottom));
static_assert(static_cast<int>(TaskPose::Pickup) == static_cast<int>(PersonState::Pickup));
static_assert(static_cast<int>(TaskPose::Tired) == static_cast<int>(PersonState::Tired));
static_assert(static_cast<int>(TaskCatPose::Eat) == static_cast<int>(CatState::Eat));
static_assert(static_cast<int>(TaskCatPose::Shake) == static_cast<int>(CatState::Shake));
static_assert(static_cast<int>(TaskCatPose::Fear) == static_cast<int>(CatState::Fear));

namespace {
NPC_ID npc(TaskNPC id) { return static_cast<NPC_ID>(id); }
}  // namespace

glm::quat RoomTaskCharacters::scenePointFrame() {
  // Columns: local right, up and forward in world axes (floor x and z, y up).
  const glm::mat3 axes(glm::vec3(0.f, 0.f, 1.f), glm::vec3(1.f, 0.f, 0.f), glm::vec3(0.f, 1.f, 0.f));
  // `quat_cast` expects a pure rotation. The columns are unit vectors, and right x up = (0,0,1) x
  // (1,0,0) = (0,1,0), which is the forward column. Swapping two columns would make a mirror image
  // that no quaternion can hold.
  return glm::quat_cast(axes);
}

// Null stands for a missing manager as well as an absent character, so callers need just one test.
// `CharacterExists` must stay ahead of `GetNPC`, so that a query here concerns only a character
// already present.
ThirdPersonCharacter* RoomTaskCharacters::loaded(TaskNPC id) const {
  NPCManager* m = manager.get();
  return m && m->CharacterExists(npc(id)) ? m->GetNPC(npc(id)) : nullptr;
}

void RoomTaskCharacters::AllowUserInteraction(bool allow) {
  if (NPCManager* m = manager.get()) m->AllowUserInteraction(allow);
}

bool RoomTaskCharacters::IsPrincipalNPCNearTaskArea(const glm::vec3& taskArea) const {
  const NPCManager* m = manager.get();
  return m && m->IsPrincipalNPCNearTaskArea(taskArea);
}

std::optional<TaskPlace> RoomTaskCharacters::scenePoint(ScenePoint which) const {
  const NPCManager* m = manager.get();
  if (!m) return std::nullopt;
  // Any value other than `actions` and `entrance` falls through to the exit point, so a new
  // `ScenePoint` needs its own branch here.
  const glm::vec3 at = which == ScenePoint::actions    ? m->actionsPoint
                       : which == ScenePoint::entrance ? m->entrancePoint
                                                       : m->exitPoint;
  return TaskPlace{at, scenePointFrame()};
}

// The cat's id is turned away before the manager is asked, and `GetNPCCat` accepts that id alone.
// Neither goes through `loaded`, so the manager decides what happens for a character not yet in
// the room.
engine::GameObject* RoomTaskCharacters::GetNPCPerson(TaskNPC id) {
  NPCManager* m = manager.get();
  NPCPerson* p = m && id != TaskNPC::Ravav ? m->GetNPCPerson(npc(id)) : nullptr;
  return p ? &p->gameObject() : nullptr;
}

engine::GameObject* RoomTaskCharacters::GetNPCCat(TaskNPC id) {
  NPCManager* m = manager.get();
  NPCCat* c = m && id == TaskNPC::Ravav ? m->GetNPCCat(npc(id)) : nullptr;
  return c ? &c->gameObject() : nullptr;
}

// The result has `limit` entries whatever the manager returns: with a limit of 3 and two persons
// found, the third stays empty. A null person leaves its place empty too, so positions match the
// manager's list. Zero or a negative limit gives an empty vector; casting a negative number to
// `size_t` unchecked would ask for a huge one.
std::vector<std::optional<TaskNPC>> RoomTaskCharacters::AvailableNPCPersons(int limit) const {
  std::vector<std::optional<TaskNPC>> out(limit > 0 ? static_cast<std::size_t>(limit) : 0);
  const NPCManager* m = manager.get();
  if (!m || out.empty()) return out;
  const std::vector<NPCPerson*> persons = m->AvailableNPCPersons(limit);
  for (std::size_t i = 0; i < out.size() && i < persons.size(); ++i)
    if (persons[i]) out[i] = static_cast<TaskNPC>(persons[i]->npcID);
  return out;
}

void RoomTaskCharacters::TeleportOut(TaskNPC id) {
  if (ThirdPersonCharacter* c = loaded(id)) c->TeleportOut();
}

void RoomTaskCharacters::TeleportIn(TaskNPC id, const glm::vec3& position, const glm::vec3& lookAt) {
  ThirdPersonCharacter* c = loaded(id);
  if (!c) return;
  // Placed first and turned second, because the direction to `lookAt` depends on where the
  // character stands.
  c->TeleportIn(position);
  c->LookAtImmediately(lookAt);
}

bool RoomTaskCharacters::TeleportInAtProp(TaskNPC id, int propID) {
  ThirdPersonCharacter* c = loaded(id);
  const NPCManager* m = manager.get();
  const PropSpot* spot = m ? m->prop(propID) : nullptr;
  if (!c) return false;
  // With an unknown prop the character is still made active where it is, yet the result is false,
  // so false does not mean that nothing changed.
  if (!spot) {
    c->gameObject().setActive(true);
    return false;
  }
  return c->TeleportIn(*spot);
}

std::vector<TaskPlace> RoomTaskCharacters::standPoints(int propID) const {
  std::vector<TaskPlace> out;
  const NPCManager* m = manager.get();
  const PropSpot* spot = m ? m->prop(propID) : nullptr;
  if (!spot) return out;
  // Example: a right of (0,0,-1) gives atan2(1, 0) = 90 degrees, and turning (1,0,0) by 90 degrees
  // about y gives (0,0,-1) again. The height part of the right vector is ignored.
  for (const StandPoint& p : spot->helpers)
    // The turn about the vertical that takes the local right onto the point's right.
    out.push_back({p.position, glm::angleAxis(std::atan2(-p.right.z, p.right.x), glm::vec3(0.f, 1.f, 0.f))});
  return out;
}

void RoomTaskCharacters::EnableOrDisableCharacters(bool enable, TaskNPC except) {
  const NPC_ID kept[] = {npc(except)};
  if (NPCManager* m = manager.get()) m->EnableOrDisableCharacters(enable, kept);
}

void RoomTaskCharacters::TeleportNPCsToProp(int propID, int unlock) {
  NPCManager* m = manager.get();
  const PropSpot* spot = m ? m->prop(propID) : nullptr;
  if (!spot) return;
  // The room's copy of the prop may predate its lock.
  PropSpot now = *spot;
  // Only the local copy takes the new value; the manager's own spot stays as it was.
  now.unlock = unlock;
  m->TeleportNPCsToProp(now);
}

// True means that `arrived` was handed to the walker. False means it was not and will not be
// called from here, so the caller must go on by itself. An inactive character is refused before
// any walk is tried.
bool RoomTaskCharacters::SetTarget(TaskNPC id, const glm::vec3& destination, const glm::vec3& lookAt,
                                   std::function<void()> arrived) {
  ThirdPersonCharacter* c = loaded(id);
  if (!c || !c->gameObject().activeInHierarchy()) return false;
  ThirdPersonCharacter* walker = c->SetTarget(destination, lookAt);
  // No way there: the character stands, and the scene hears of it now.
  if (!walker || !walker->IsCharacterWalking()) return false;
  walker->OnCompleteDestinationReached(std::move(arrived));
  return true;
}

void RoomTaskCharacters::PlaceAtExitOrEntrancePosition(TaskNPC id) {
  if (ThirdPersonCharacter* c = loaded(id)) c->PlaceAtExitOrEntrancePosition();
}

void RoomTaskCharacters::CancelPatrol(TaskNPC id) {
  if (ThirdPersonCharacter* c = loaded(id)) c->CancelPatrol();
}

void RoomTaskCharacters::Run(TaskNPC id) {
  if (auto* cat = dynamic_cast<NPCCat*>(loaded(id))) cat->Run();
}

// `dynamic_cast` of a null pointer gives null, so one test covers an absent character and one of
// the wrong kind. The cat overload below and `Run` rely on the same.
void RoomTaskCharacters::SetState(TaskNPC id, TaskPose pose) {
  if (auto* p = dynamic_cast<NPCPerson*>(loaded(id))) p->SetState(static_cast<PersonState>(pose));
}

void RoomTaskCharacters::SetState(TaskNPC id, TaskCatPose pose) {
  if (auto* cat = dynamic_cast<NPCCat*>(loaded(id))) cat->SetState(static_cast<CatState>(pose));
}

void RoomTaskCharacters::HideDialog(TaskNPC id) {
  if (ThirdPersonCharacter* c = loaded(id)) c->HideDialog();
}

void RoomTaskCharacters::LookAtSmooth(TaskNPC id, const glm::vec3& point) {
  if (ThirdPersonCharacter* c = loaded(id)) c->LookAtSmooth(point);
}

void RoomTaskCharacters::PlayClipDelayed(TaskNPC id, std::string_view clip, float delay, float volume, bool loop,
                                         float pitch) {
  ThirdPersonCharacter* c = loaded(id);
  if (!c) return;
  if (const engine::AudioClip* sound = character_clips::clip(world(), clip))
    c->PlayClipDelayed(sound, delay, volume, loop, pitch);
}

engine::GameObject* RoomTaskCharacters::LoadTaskProp(TaskNPC id, std::string_view name,
                                                     const glm::vec3& localPosition, const glm::vec3& localRotation,
                                                     bool useOnRightHand) {
  ThirdPersonCharacter* c = loaded(id);
  // The returned object is the one that `ShowFood` and `HideFood` take: they find the `NPCTool` on
  // it again.
  NPCTool* tool = c ? c->LoadTaskProp(name, localPosition, localRotation, useOnRightHand) : nullptr;
  return tool ? &tool->gameObject() : nullptr;
}

void RoomTaskCharacters::DestroyAllTaskProp(TaskNPC id) {
  if (ThirdPersonCharacter* c = loaded(id)) c->DestroyAllTaskProp();
}

// Reads the layout again under the same room id, so that later `prop` lookups see the changed
// room.
void RoomTaskCharacters::RoomsChanged() {
  if (NPCManager* m = manager.get()) m->setRoom(room_layout::layoutOf(m->room().roomID));
}

void RoomTaskCharacters::ShowFood(engine::GameObject& tool) {
  if (NPCTool* t = tool.getComponent<NPCTool>()) t->ShowFood();
}

void RoomTaskCharacters::HideFood(engine::GameObject& tool) {
  if (NPCTool* t = tool.getComponent<NPCTool>()) t->HideFood();
}

void RoomTaskCharacters::MoveToProp(TaskNPC id, int propID, int version) {
  NPCManager* m = manager.get();
  const PropSpot* spot = m ? m->prop(propID) : nullptr;
  // A non-null `spot` implies a non-null `m`, so `m` needs no test of its own here.
  NPCPerson* person = spot && id != TaskNPC::Ravav ? m->GetNPCPerson(npc(id)) : nullptr;
  if (!person) return;
  // The room's copy of the prop keeps the look it had when the room was read.
  PropSpot now = *spot;
  now.version = version;
  person->MoveToProp(now);
}

void RoomTaskCharacters::NPCsAnimationsWhileEditingProp(int unlock) {
  if (NPCManager* m = manager.get()) m->NPCsAnimationsWhileEditingProp(unlock);
}

void RoomTaskCharacters::TeleportToPropInView(TaskNPC id) {
  ThirdPersonCharacter* c = loaded(id);
  const NPCManager* m = manager.get();
  // The character and a prop must both be there before `TeleportOut`; otherwise the character
  // would be taken out with nowhere to come back in.
  const PropSpot* spot = c && m ? m->GetRandomProp() : nullptr;
  if (!spot) return;
  c->TeleportOut();
  c->TeleportIn(*spot);
}

std::optional<glm::vec3> RoomTaskCharacters::walkingTo(TaskNPC id) const {
  ThirdPersonCharacter* c = loaded(id);
  // A destination is given only while the character is walking and its agent holds a path;
  // otherwise the result is empty.
  if (!c || !c->IsCharacterWalking() || !c->GetAgent().hasPath()) return std::nullopt;
  return c->GetAgent().destination();
}
