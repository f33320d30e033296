/*
 * Makes characters on first request and keeps them in one ordered list of references that can go
 * empty, so loops either compact the list first or test each entry. The room has to be set before
 * characters are made, because a new one is placed at the room's action point. Opening the home
 * restores stored places, and the camera's arrival at the main character leads to the greeting.
 * Group walks share a single completion callback, reported by one chosen walker. Windows and prop
 * editing hide, show or gather characters through the same list.
 */
#include "story/npc_manager.h"

#include <algorithm>
#include <string>

#include <glm/geometric.hpp>

#include "engine/array_prefs.h"
#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "level/game_control.h"
#include "story/npc_cat.h"
#include "story/npc_person.h"

namespace {
// Dividing clock ticks by this gives a whole day number, so the day changes at midnight and not 24
// hours after the last visit.
constexpr long long kTicksPerDay = engine::Device::kTicksPerSecond * 86400LL;
int today() { return static_cast<int>(engine::device().ticks() / kTicksPerDay); }
}  // namespace

NPC_ID NPCManager::GetNPCType(int n) {
  switch (n) {
    case 2: return NPC_ID::Zazor;
    case 3: return NPC_ID::Revera;
    case 4: return NPC_ID::Dizaro;
    case 5: return NPC_ID::Vozov;
    case 6: return NPC_ID::Ravav;
    default: return NPC_ID::Redazerer;
  }
}

// The floor is refilled in place, so the address that prepare() gave to existing characters stays
// valid.
void NPCManager::setRoom(const RoomLayout& layout) {
  room_ = layout;
  room_layout::fillFloor(room_, floor_);
  exitPoint = room_.exitPoint;
  entrancePoint = room_.entrancePoint;
  actionsPoint = room_.actionsPoint;
}

// The result points into the current room's props and does not outlive the next setRoom.
const PropSpot* NPCManager::prop(int propID) const {
  for (const PropSpot& p : room_.props)
    if (p.propID == propID) return &p;
  return nullptr;
}

// After this, a loop may use the references without testing them, as long as nothing in between
// destroys a character.
void NPCManager::compact() {
  std::erase_if(characters, [](const engine::Ref<ThirdPersonCharacter>& c) { return !c.get(); });
}

void NPCManager::prepare(ThirdPersonCharacter& c) {
  c.manager.reset(this);
  c.setFloor(&floor_);
}

// Returns the held character or makes it, adds it at the end of the list and records it as
// unlocked. Null means there was no template, no object or no character component. Since the list
// may shrink or grow here, do not call this while iterating over it.
ThirdPersonCharacter* NPCManager::GetNPC(NPC_ID id) {
  compact();
  for (const engine::Ref<ThirdPersonCharacter>& c : characters)
    if (c->npcID == id) return c.get();
  engine::World& w = gameObject().world();
  const engine::Template* t = w.loadTemplate("Prefabs/Characters/" + std::string(npcName(id)));
  if (!t) return nullptr;
  engine::GameObject* g = w.instantiate(*t, &gameObject(), true);
  ThirdPersonCharacter* c = g ? g->getComponent<ThirdPersonCharacter>() : nullptr;
  if (!c) {
    if (g) w.destroy(g);
    engine::log().warn("characters: the template of {} has no character", npcName(id));
    return nullptr;
  }
  prepare(*c);
  // A new character stands where the room's scenes play, clear of its props.
  g->transform().setPosition(actionsPoint);
  // The navigation agent is moved along with the transform, so that both start from the same
  // point.
  c->GetAgent().warp(actionsPoint);
  characters.emplace_back(c);
  StoreNPCUnlocked(c->npcID);
  return c;
}

NPCPerson* NPCManager::GetNPCPerson(NPC_ID id) {
  // Asking for the cat as a person makes nothing.
  if (id == NPC_ID::Ravav) {
    engine::log().info("The character required is not a person type, please use the method GetNPCCat");
    return nullptr;
  }
  ThirdPersonCharacter* c = GetNPC(id);
  if (!c) return nullptr;
  auto* p = dynamic_cast<NPCPerson*>(c);
  if (!p) engine::log().info("The character required is not a person type, please use the method GetNPCCat");
  return p;
}

// The id is tested before GetNPC, because asking there for a wrong id would create that character.
NPCCat* NPCManager::GetNPCCat(NPC_ID id) {
  if (id != NPC_ID::Ravav) {
    engine::log().info("The character required is not a cat type, please use the method GetNPCPerson");
    return nullptr;
  }
  ThirdPersonCharacter* c = GetNPC(id);
  if (!c) return nullptr;
  auto* cat = dynamic_cast<NPCCat*>(c);
  if (!cat) engine::log().info("The character required is not a cat type, please use the method GetNPCPerson");
  return cat;
}

bool NPCManager::CharacterExists(NPC_ID id) const {
  return std::any_of(characters.begin(), characters.end(),
                     [id](const engine::Ref<ThirdPersonCharacter>& c) { return c.get() && c->npcID == id; });
}

void NPCManager::RemoveNPC(NPC_ID id) {
  compact();
  for (auto it = characters.begin(); it != characters.end(); ++it)
    if ((*it)->npcID == id) {
      // The object is taken before the erase, which invalidates the iterator; the return then ends
      // the loop before it could be advanced.
      engine::GameObject& g = (*it)->gameObject();
      characters.erase(it);
      gameObject().world().destroy(&g);
      return;
    }
}

void NPCManager::StoreNPCUnlocked(NPC_ID id) {
  std::vector<int> unlocked = engine::ArrayPrefs::getIntArray("NPCs_Unlocked");
  if (std::find(unlocked.begin(), unlocked.end(), static_cast<int>(id)) != unlocked.end()) return;
  unlocked.push_back(static_cast<int>(id));
  engine::ArrayPrefs::setIntArray("NPCs_Unlocked", unlocked);
}

// The cat fails the cast and takes no slot: with a limit of 3, a list of person, cat, person gives
// two persons and a null. Callers must test each entry.
std::vector<NPCPerson*> NPCManager::AvailableNPCPersons(int limit) const {
  std::vector<NPCPerson*> out(static_cast<std::size_t>(std::max(1, limit)), nullptr);
  std::size_t next = 0;
  for (const engine::Ref<ThirdPersonCharacter>& c : characters) {
    if (next == out.size()) break;
    if (auto* p = dynamic_cast<NPCPerson*>(c.get())) out[next++] = p;
  }
  return out;
}

// Only the main character is told of the new props, and she is made if she is not there yet.
void NPCManager::UpdatePropsIntoCamera(std::vector<PropSpot> props, bool forceMovement) {
  propsIntoCamera = std::move(props);
  if (ThirdPersonCharacter* main = GetNPC(NPC_ID::Redazerer)) main->MoveNextTimePatrolFunctionIsCalled(forceMovement);
}

// The pointer goes into propsIntoCamera, so the next UpdatePropsIntoCamera invalidates it.
const PropSpot* NPCManager::GetRandomProp() const {
  if (propsIntoCamera.empty()) return nullptr;
  return &propsIntoCamera[static_cast<std::size_t>(random.range(0, static_cast<int>(propsIntoCamera.size())))];
}

// Characters in `except` are left as they are. Shown ones reappear where they stand and patrol
// only while interaction is allowed; otherwise AllowUserInteraction(true) starts their patrol
// later.
void NPCManager::EnableOrDisableCharacters(bool enable, std::span<const NPC_ID> except) {
  compact();
  for (const engine::Ref<ThirdPersonCharacter>& ref : characters) {
    ThirdPersonCharacter* c = ref.get();
    if (std::find(except.begin(), except.end(), c->npcID) != except.end()) continue;
    if (!enable) {
      c->TeleportOut();
    } else {
      c->TeleportIn(c->gameObject().transform().position());
      if (allowUserInteraction) c->Patrol(false);
    }
  }
  if (!enable && endDepartures) endDepartures();
}

// The two arrays match by index, so they must be filled and stored together. List order is kept
// too, as loading makes absent characters in this order.
void NPCManager::StoreCharactersPositions() {
  compact();
  std::vector<int> ids;
  std::vector<glm::vec3> positions;
  for (const engine::Ref<ThirdPersonCharacter>& c : characters) {
    ids.push_back(static_cast<int>(c->npcID));
    positions.push_back(c->gameObject().transform().position());
  }
  engine::ArrayPrefs::setIntArray("NPC_IDs", ids);
  engine::ArrayPrefs::setVector3Array("NPC_Positions", positions);
}

// Pairs ids with places up to the shorter list: three ids and two places restore two characters.
// `focused` runs only when the main character is among those restored, so with nothing stored it
// is not called.
void NPCManager::LoadCharactersPositions(bool patrol, ActionIDCallback focused) {
  const std::vector<int> ids = engine::ArrayPrefs::getIntArray("NPC_IDs");
  const std::vector<glm::vec3> positions = engine::ArrayPrefs::getVector3Array("NPC_Positions");
  if (ids.size() != positions.size())
    engine::log().warn("characters: {} stored ids but {} places; the shorter list is used", ids.size(), positions.size());
  const std::size_t n = std::min(ids.size(), positions.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (ids[i] < 0 || ids[i] >= kNPCCount) {
      engine::log().warn("characters: stored id {} is no character; skipped", ids[i]);
      continue;
    }
    ThirdPersonCharacter* c = GetNPC(static_cast<NPC_ID>(ids[i]));
    if (!c) continue;
    // The place is set while the object is inactive, so whatever starts on activation already
    // finds the new position.
    c->gameObject().setActive(false);
    c->gameObject().transform().setPosition(positions[i]);
    c->gameObject().setActive(true);
    if (patrol) c->Patrol(false);
    if (c->npcID == NPC_ID::Redazerer) {
      // The lambda holds its own copy, because a gliding camera runs it after this method has
      // returned.
      auto done = focused;
      if (camera)
        camera->CenterCamera(positions[i], 0.6f, [done] {
          if (done) done();
        });
      else if (done)
        done();
    }
  }
  // The templates of absent characters are ready in the world's registry; no
  // warm-up instance is needed.
}

// The narrative flag is set first because Greeting reads it, and without a camera Greeting runs
// inside the loading call itself. The reference to the manager covers the other case, where the
// glide ends after the manager is gone.
void NPCManager::Init(bool narrative) {
  thereIsNarrative = narrative;
  if (camera) camera->Init();
  GetNPCPerson(NPC_ID::Redazerer);  // the camera's set-up asks for her first
  engine::Ref<NPCManager> self(this);
  LoadCharactersPositions(!narrative, [self] {
    if (NPCManager* m = self.get()) m->Greeting();
  });
  if (!narrative)
    if (NPCPerson* main = GetNPCPerson(NPC_ID::Redazerer)) main->Patrol(false);
}

// A number above 366 cannot be a day of the year, so it is already a full date. Otherwise, with
// today the 10th day and 364 stored, the sum gives today + 354, which lies ahead; taking off 365
// leaves today - 11.
int NPCManager::storedDay(int stored, int todayNumber) {
  if (stored > 366) return stored;
  // A day of the year: the latest such day not after today.
  const engine::LocalTime now = engine::Device::toLocalTime(static_cast<long long>(todayNumber) * kTicksPerDay);
  int day = todayNumber - (now.dayOfYear - stored);
  if (day > todayNumber) day -= 365;
  return day;
}

// A finished level goes before the new day: that branch returns without touching the stored day,
// so a new day is still greeted at a later opening. The main character is looked up in the list
// and not made here.
void NPCManager::Greeting() {
  if (thereIsNarrative) return;
  engine::PreferenceStore& p = engine::prefs();
  NPCPerson* main = nullptr;
  for (const engine::Ref<ThirdPersonCharacter>& c : characters)
    if (c.get() && c->npcID == NPC_ID::Redazerer) main = dynamic_cast<NPCPerson*>(c.get());
  if (p.hasKey("GOPlayOldMaxLevel")) {
    const int old = p.getInt("GOPlayOldMaxLevel");
    // The range's upper end is exclusive, as in GetRandomProp, so 5 of the 11 possible draws play
    // the animation. The key is deleted either way, so each finished level gets one chance.
    if (random.range(0, 11) <= 4 && main) {
      GameControl* gc = GameControl::Instance();
      main->Animation_LevelFinished(gc && gc->maxLevel > old);
    }
    p.deleteKey("GOPlayOldMaxLevel");
    return;
  }
  // Whole dates, so that a new year still greets.
  const int now = today();
  // On the first run today is stored, the difference is 0 and no greeting plays.
  if (!p.hasKey("OldDayNPCManager")) p.setInt("OldDayNPCManager", now);
  const int last = storedDay(p.getInt("OldDayNPCManager"), now);
  if (now - last >= 1) {
    if (main) main->Animation_StartNewDay();
    // Stored even when she was absent, so the day counts as greeted. A clock set back gives a
    // negative difference and leaves the stored day alone.
    p.setInt("OldDayNPCManager", now);
  }
}

void NPCManager::MoveNPCsToProp(const std::vector<ThirdPersonCharacter*>& npcs, const PropSpot& prop,
                                ActionIDCallback completeAction) {
  // A completion still pending from an earlier walk is replaced and will not run.
  OnCompleteAction = std::move(completeAction);
  // The first one that can walk reports; with none the completion runs at once.
  ThirdPersonCharacter* first = nullptr;
  for (ThirdPersonCharacter* c : npcs)
    if (c && c->gameObject().activeInHierarchy() && CharacterExists(c->npcID)) {
      first = c;
      break;
    }
  if (!first) {
    CallOnCompleteAction();
    return;
  }
  if (camera) camera->FollowNPC(*first);
  engine::Ref<NPCManager> self(this);
  const bool principal = first->npcID == NPC_ID::Redazerer;
  // Registered before the coroutine starts, so that a walker reporting at once already finds the
  // callback. Whether she is the main character is captured as a plain value, so the callback
  // needs no pointer to the walker.
  first->OnCompleteDestinationReached([self, principal] {
    NPCManager* m = self.get();
    if (!m) return;
    if (m->camera) {
      m->camera->StopFollowNPC();
      if (principal) m->camera->CachePropsIntoCameraView();
    }
    m->CallOnCompleteAction();
  });
  // The walk-offs are spread over seconds, during which a character may be destroyed; a reference
  // then reads as null where a raw pointer would dangle.
  std::vector<engine::Ref<ThirdPersonCharacter>> refs;
  for (ThirdPersonCharacter* c : npcs) refs.emplace_back(c);
  startCoroutine(SendNPCsToTarget(std::move(refs), prop));
}

// Parameters are taken by value because the coroutine goes on after its caller has returned. Each
// character is checked again at its turn; those sent off are spaced 1.2 seconds apart, so a third
// starts after 2.4, and skipped ones cost no wait.
engine::Routine NPCManager::SendNPCsToTarget(std::vector<engine::Ref<ThirdPersonCharacter>> npcs, PropSpot target) {
  for (engine::Ref<ThirdPersonCharacter>& ref : npcs) {
    ThirdPersonCharacter* c = ref.get();
    if (!c || !c->gameObject().activeInHierarchy() || !CharacterExists(c->npcID)) continue;
    // No stand point for it: it reports as if it had arrived.
    if (!c->SetTarget(target)) c->CallOnCompleteAction();
    co_await engine::waitSeconds(1.2f);
  }
}

// The member is emptied before the call, so the callback may start another walk and set a new
// completion without losing it, and a second report does nothing. The explicit null is needed
// because a moved-from std::function has no specified content.
void NPCManager::CallOnCompleteAction() {
  ActionIDCallback done = std::move(OnCompleteAction);
  OnCompleteAction = nullptr;
  if (done) done();
}

void NPCManager::TeleportNPCsToProp(const PropSpot& prop) {
  if (prop.unlock != 0) return;
  // The group exists from here on even if nobody joins it, and CelebrateAction chooses its branch
  // by that.
  dynamicPersons.emplace();
  for (NPCPerson* p : AvailableNPCPersons(3)) {
    if (!p) continue;
    p->TeleportOut();
    // Only persons who found a place at the prop join the group that reacts to the editing and
    // celebrates.
    if (p->TeleportIn(prop)) dynamicPersons->emplace_back(p);
  }
}

void NPCManager::NPCsAnimationsWhileEditingProp(int propUnlock) {
  if (propUnlock != 0 || !dynamicPersons) return;
  for (engine::Ref<NPCPerson>& p : *dynamicPersons)
    if (NPCPerson* person = p.get()) person->Animation_ChangeProp();
}

// Without a group, everyone is shown again. With one, only its members celebrate, and the group is
// then dropped, so the next call shows everyone.
void NPCManager::CelebrateAction() {
  if (!dynamicPersons) {
    EnableOrDisableCharacters(true, {});
    return;
  }
  for (engine::Ref<NPCPerson>& p : *dynamicPersons)
    if (NPCPerson* person = p.get()) person->CelebrateAction();
  dynamicPersons.reset();
}

void NPCManager::AllowUserInteraction(bool allow) {
  // Repeating the present value must do nothing, or every character would start its patrol anew.
  if (allow == allowUserInteraction) return;
  allowUserInteraction = allow;
  if (camera) {
    camera->AllowUserCameraInteraction(allow);
    camera->AllowUserPropInteraction(allow);
  }
  engine::log().info(allow ? "Regresar control" : "Quitar control");
  // Control back: the characters shown while it was away take up their patrol.
  if (allow)
    for (const engine::Ref<ThirdPersonCharacter>& c : characters)
      if (ThirdPersonCharacter* t = c.get()) t->Patrol(false);
}

// False as well when she is not in the list. The distance counts all three axes, and exactly 2
// units is still near.
bool NPCManager::IsPrincipalNPCNearTaskArea(const glm::vec3& taskArea) const {
  for (const engine::Ref<ThirdPersonCharacter>& c : characters)
    if (c.get() && c->npcID == NPC_ID::Redazerer)
      return glm::distance(c->gameObject().transform().position(), taskArea) <= 2.f;
  return false;
}

// The second place matters because AvailableNPCPersons fills its slots in list order, so an early
// person is picked for a prop before later ones.
void NPCManager::SetNPCAtSecondPositionInArray(NPCPerson& npc) {
  compact();
  if (characters.size() < 2) return;
  const auto it = std::find_if(characters.begin(), characters.end(),
                               [&npc](const engine::Ref<ThirdPersonCharacter>& c) { return c.get() == &npc; });
  if (it == characters.end() || it == characters.begin()) return;
  if (characters[1]->npcID == npc.npcID) return;
  // The newcomer takes the second place; the one there goes to the end.
  const engine::Ref<ThirdPersonCharacter> second = characters[1];
  // `npc` stands at index 2 or later here, so erasing it does not shift the second place. For
  // example, A, B, C, D with D moved becomes A, D, C, B.
  characters.erase(it);
  characters[1] = engine::Ref<ThirdPersonCharacter>(&npc);
  characters.push_back(second);
}
