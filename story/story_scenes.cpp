// The story actions' scenes: each checks what it needs before it starts and
// ends through `finish` (or `endEarly`), so the camera, the player's
// interaction and the line's completion always come back.
#include <algorithm>

#include "engine/audio.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/world.h"
#include "home/change_day.h"
#include "shell/ui_controller.h"
#include "story/action_manager.h"
#include "story/character_clips.h"
#include "story/dialogue_information.h"
#include "story/npc_cat.h"
#include "story/npc_manager.h"
#include "story/npc_person.h"

namespace {

glm::vec3 positionOf(const ThirdPersonCharacter& c) { return c.gameObject().transform().position(); }

// The clip is played at the world origin whatever character it belongs to. A name without a clip
// is skipped, so a missing sound does not stop a scene.
void playClip(engine::World& world, std::string_view name, float volume) {
  if (const engine::AudioClip* c = character_clips::clip(world, name))
    world.service<engine::Audio>().playClipAtPoint(c, glm::vec3(0.f), volume);
}

}  // namespace

// Expects the points in walking order and returns the last one before the first visible one: for
// hidden, hidden, visible it gives the second. If the first is already visible it is returned
// itself, and if none is visible the final point is.
glm::vec3 ActionManager::PointNearCameraBounds(const std::vector<glm::vec3>& points, const CharacterCamera& camera,
                                               const glm::vec3& fallback) {
  if (points.empty()) return fallback;
  glm::vec3 last = points.front();
  for (const glm::vec3& p : points) {
    if (camera.OnScreen(p, 0.f, 0.f, 0.f, 0.f)) break;
    last = p;
  }
  return last;
}

// Polls the flag every 0.05 seconds and sets `ok` to false once `limit` is reached; a limit of 2
// means about 40 waits. The flag is tested before the limit, so an arrival during the last wait
// still counts. `ok` is a reference to the caller's local, so the caller must await this routine
// and not start it on its own.
engine::Routine ActionManager::waitFor(Flag flag, float limit, bool& ok) {
  ok = true;
  for (float t = 0.f; !*flag; t += 0.05f) {
    if (t >= limit) {
      ok = false;
      co_return;
    }
    co_await engine::waitSeconds(0.05f);
  }
}

// Takes the result of a `SetTarget` call, where null means that no walk began. The callback holds
// its own share of the flag, so an arrival after the scene has timed out still writes to a live
// bool. True says that the callback is set, not that anyone has arrived.
bool ActionManager::walk(ThirdPersonCharacter* walker, const Flag& flag) {
  if (!walker) return false;
  walker->OnCompleteDestinationReached([flag] { *flag = true; });
  return true;
}

engine::Routine ActionManager::scene(Cue cue) {
  if (!npcManager.get()) {
    endEarly(cue.token, "no characters");
    co_return;
  }
  // `action` picks the scene, and `p1` or `p2` the variant. A number without a scene finishes at
  // once, so that bad story data does not hold up the line.
  switch (cue.action) {
    case 1: co_await poseOrJump(cue); break;
    case 2: co_await navigateProp(cue); break;
    case 3: co_await celebration(cue); break;
    case 4: co_await entrance(cue); break;
    case 5:
      // Persons already walking are not interrupted, and the line finishes without waiting for the
      // animation.
      for (NPCPerson* p : npcManager->AvailableNPCPersons(2))
        if (p && !p->IsCharacterWalking()) p->Animation_LookAtCamera();
      finish(cue.token);
      break;
    case 6: co_await departure(cue); break;
    case 7: co_await rest(cue); break;
    case 8:
      if (cue.p1 == 2) co_await soakedCat(cue);
      else if (cue.p1 == 1) co_await petting(cue);
      else finish(cue.token);
      break;
    case 9: co_await startPosition(cue); break;
    case 10:
      // The overlay stays until a call with 0 (or the waiting half of a 2) ends it.
      if (cue.p2 == 0 || !callShown_) {
        if (cue.p2 != 0) {
          callShown_ = true;
          if (UIController* ui = uiController.get()) ui->openCallView();
        }
        // Started on its own and not awaited, so the line finishes while the overlay still waits
        // for the button. With `p2` 1 the overlay opens and stays, with 2 it opens and this wait
        // will close it, and with 0 only the wait runs. A nonzero `p2` while the overlay is shown
        // does nothing more.
        if (cue.p2 == 0 || cue.p2 == 2) startCoroutine(call(false, cue.p2));
      }
      finish(cue.token);
      break;
    case 11:
      if (cue.p2 == 3) co_await shelf(cue);
      else if (cue.p2 == 48) co_await carpet(cue);
      else if (cue.p2 == 251) co_await sink(cue);
      else finish(cue.token);
      break;
    case 12: co_await walkToCharacter(cue); break;
    case 13:
      if (cue.p1 == 1) co_await zazorWithRavav(cue);
      else if (cue.p1 == 2) co_await soaked(cue);
      else finish(cue.token);
      break;
    case 14:
      camera().SaveVersion_X(13, 0);
      co_await startPosition(cue);
      break;
    default: finish(cue.token); break;
  }
}

// An invited person walks just to the entrance point, while any other walks to the stored prop.
// That is why a missing prop ends the scene only for someone who is not invited.
engine::Routine ActionManager::entrance(Cue cue) {
  co_await engine::waitSeconds(0.05f);
  NPCManager& m = *npcManager;
  CharacterCamera& cam = camera();
  const int propID = GetPropId();
  NPCPerson* person = m.GetNPCPerson(NPCManager::GetNPCType(cue.npc));
  const PropSpot* found = m.prop(propID);
  if (!person || (!person->IsInvited() && !found)) {
    endEarly(cue.token, person ? "no target prop" : "no character");
    co_return;
  }
  playClip(world(), "elevator", 0.7f);
  co_await engine::waitSeconds(0.2f);
  // A copy: the room may be replaced while the scene waits.
  const PropSpot prop = found ? *found : PropSpot{};
  person->PlaceAtExitOrEntrancePosition();
  Flag arrived = std::make_shared<bool>(false);
  bool ok = true;
  if (person->IsInvited()) {
    cam.CenterCamera(m.entrancePoint, 0.6f, {});
    co_await engine::waitSeconds(1.2f);
    ok = walk(person->SetTarget(m.entrancePoint, m.entrancePoint + glm::vec3(5.f, 0.f, 0.f)), arrived);
    m.SetNPCAtSecondPositionInArray(*person);
  } else {
    ok = walk(person->SetTarget(prop), arrived);
    if (ok && !cam.OnScreen(m.entrancePoint, 0.f, 0.f, 0.f, 0.f)) {
      // Shown just outside the view on its way, so that it walks in.
      engine::log().info("story action 4: {} comes in from out of view", npcName(person->npcID));
      person->GetAgent().Stop();
      // The first `SetTarget` was needed for its path: the corners are copied here, before the
      // teleport takes the person off it.
      const std::vector<glm::vec3> corners = person->GetAgent().corners();
      co_await engine::waitSeconds(0.1f);
      // The zoom comes before the corners are tested, because which of them lie out of view
      // depends on the camera.
      cam.ZoomCamera(cam.zoomMin() + 0.25f, 0.5f);
      co_await engine::waitSeconds(0.5f);
      NPCPerson* main = m.GetNPCPerson(NPC_ID::Redazerer);
      if (main && main != person) main->LookAtSmooth(m.entrancePoint);
      person->TeleportOut();
      person->TeleportIn(PointNearCameraBounds(corners, cam, positionOf(*person)));
      // The teleport moved the person off the first walk, so the walk to the same prop is ordered
      // again from the new place, with the same flag.
      ok = walk(person->SetTarget(prop), arrived);
    }
    m.SetNPCAtSecondPositionInArray(*person);
  }
  if (!ok) {
    endEarly(cue.token, "walk refused");
    co_return;
  }
  co_await waitFor(arrived, kSceneTimeout, ok);
  if (!ok) {
    endEarly(cue.token, "no arrival");
    co_return;
  }
  cam.RestartCameraSize();
  if (NPCPerson* main = m.GetNPCPerson(NPC_ID::Redazerer); main && main != person)
    main->LookAtSmooth(positionOf(*person));
  finish(cue.token);
}

engine::Routine ActionManager::zazorWithRavav(Cue cue) {
  NPCManager& m = *npcManager;
  CharacterCamera& cam = camera();
  playClip(world(), "elevator", 0.7f);
  co_await engine::waitSeconds(0.7f);
  cam.CenterCamera(m.exitPoint, 0.6f, {});
  co_await engine::waitSeconds(1.f);
  // Looked up only after the waits above, so these pointers are not held across them.
  NPCPerson* revera = m.GetNPCPerson(NPC_ID::Revera);
  NPCCat* cat = m.GetNPCCat(NPC_ID::Ravav);
  NPCPerson* zazor = m.GetNPCPerson(NPC_ID::Zazor);
  if (!revera || !cat || !zazor) {
    endEarly(cue.token, "no character");
    co_return;
  }
  cat->PlaceAtExitOrEntrancePosition();
  // The cat is sent off without a callback; only Zazor's arrival ends the scene. The two get
  // different offsets from Revera, so they do not head for the same spot.
  cat->SetTarget(revera->gameObject(), {0.f, 0.f, 0.35f}, {0.f, 0.f, -5.f}, nullptr);
  cat->Run();
  zazor->PlaceAtExitOrEntrancePosition();
  cam.FollowNPC(*zazor);
  Flag arrived = std::make_shared<bool>(false);
  bool ok = walk(zazor->SetTarget(revera->gameObject(), {-0.8f, 0.f, 0.8f}, {5.f, 0.f, 0.f}, nullptr), arrived);
  if (ok) co_await waitFor(arrived, kSceneTimeout, ok);
  if (!ok) {
    endEarly(cue.token, "no arrival");
    co_return;
  }
  finish(cue.token);
}

// Takes the leavers off the manager's list at once, but leaves their objects alive to walk out in
// `departureWalk`. The line finishes before that walk starts, so the story does not wait for the
// exit.
engine::Routine ActionManager::departure(Cue cue) {
  NPCManager& m = *npcManager;
  // Only one departure can be tracked at a time, so an earlier one is cut short before its
  // references are overwritten.
  DeleteCharactersLivingdDepartment();
  NPCPerson* first = m.GetNPCPerson(NPCManager::GetNPCType(cue.npc));
  NPCPerson* second = cue.p2 != 0 ? m.GetNPCPerson(NPCManager::GetNPCType(cue.p2)) : nullptr;
  if (second == first) second = nullptr;  // one person leaves once
  NPCsLivingDepartment = {engine::Ref<ThirdPersonCharacter>(first), engine::Ref<ThirdPersonCharacter>(second)};
  std::vector<engine::Ref<ThirdPersonCharacter>> leaving;
  for (const auto& r : NPCsLivingDepartment)
    if (ThirdPersonCharacter* c = r.get()) {
      leaving.push_back(r);
      std::erase_if(m.characters, [c](const engine::Ref<ThirdPersonCharacter>& e) { return e.get() == c; });
    }
  co_await engine::waitSeconds(0.05f);
  finish(cue.token);
  if (leaving.empty()) co_return;
  departing_ = true;
  salidaNPCCoroutineReference = startCoroutine(departureWalk(std::move(leaving)));
}

engine::Routine ActionManager::departureWalk(std::vector<engine::Ref<ThirdPersonCharacter>> leaving) {
  NPCManager* m = npcManager.get();
  const glm::vec3 exit = m ? m->exitPoint : glm::vec3(0.f);
  engine::Ref<ActionManager> self(this);
  for (std::size_t i = 0; i < leaving.size(); ++i) {
    if (i > 0) co_await engine::waitSeconds(1.2f);
    ThirdPersonCharacter* c = leaving[i].get();
    if (!c) continue;
    const bool last = i + 1 == leaving.size();
    // Runs on arrival, perhaps long after this routine has ended, so it holds references and tests
    // them instead of keeping raw pointers.
    auto gone = [self, who = leaving[i], last] {
      ActionManager* a = self.get();
      ThirdPersonCharacter* w = who.get();
      if (a && w) a->world().destroy(&w->gameObject());
      if (a && last) {
        a->NPCsLivingDepartment = {};
        a->departing_ = false;
      }
    };
    // If the walk is refused, `gone` runs at once: the character has already left the manager's
    // list and must not stay behind in the room.
    if (ThirdPersonCharacter* t = c->SetTarget(exit, glm::vec3(0.f)))
      t->OnCompleteDestinationReached(gone);
    else
      gone();
  }
}

void ActionManager::DeleteCharactersLivingdDepartment() {
  if (!departing_) return;
  // The routine is stopped first, so that it cannot send off another walker while the objects are
  // being destroyed. Characters that have already gone read as null and are skipped.
  stopCoroutine(salidaNPCCoroutineReference);
  for (auto& r : NPCsLivingDepartment)
    if (ThirdPersonCharacter* c = r.get()) world().destroy(&c->gameObject());
  departing_ = false;
  NPCsLivingDepartment = {};
}

engine::Routine ActionManager::rest(Cue cue) {
  ChangeDay* window = curtain.get();
  if (!window) {
    endEarly(cue.token, "no curtain");
    co_return;
  }
  engine::Ref<ActionManager> self(this);
  Flag faded = std::make_shared<bool>(false);
  window->ChangeWindowUse(ChangeDay::TypeWindowUse::AfterTime, "AfterTime");
  // The characters and the camera jump while the screen is black, so the move is not seen. Persons
  // still walking out are removed in the same moment. The callback goes through `self` because it
  // may run after this object is gone.
  window->OnCompleteBlackScreen([self] {
    ActionManager* a = self.get();
    NPCManager* m = a ? a->npcManager.get() : nullptr;
    if (!m) return;
    // With no prop in view the characters stay where they are.
    if (NPCPerson* main = m->GetNPCPerson(NPC_ID::Redazerer); main && m->GetRandomProp()) {
      main->TeleportOut();
      main->TeleportIn(*m->GetRandomProp());
      a->camera().SetCameraPosition(positionOf(*main));
    }
    // The cat is moved only if it is already in the room; the main character is asked for without
    // that test.
    if (m->CharacterExists(NPC_ID::Ravav))
      if (NPCCat* cat = m->GetNPCCat(NPC_ID::Ravav); cat && m->GetRandomProp()) {
        cat->TeleportOut();
        cat->TeleportIn(*m->GetRandomProp());
      }
    a->DeleteCharactersLivingdDepartment();
  });
  window->OnCompleteFade([faded] { *faded = true; });
  // Made active only after both callbacks are set, so that they are in place when the curtain
  // starts.
  window->gameObject().setActive(true);
  bool ok = true;
  co_await waitFor(faded, kSceneTimeout, ok);
  if (!ok) {
    endEarly(cue.token, "the curtain did not end");
    co_return;
  }
  finish(cue.token);
}

engine::Routine ActionManager::startPosition(Cue cue) {
  NPCManager& m = *npcManager;
  NPCPerson* main = m.GetNPCPerson(NPC_ID::Redazerer);
  if (!main) {
    endEarly(cue.token, "no character");
    co_return;
  }
  camera().SetCameraPosition(m.entrancePoint);
  main->TeleportOut();
  main->TeleportIn(m.entrancePoint);
  main->LookAtImmediately(m.entrancePoint + glm::vec3(10.f, 0.f, 0.f));
  if (cue.p1 != 0) {
    // The ids are gathered first because `RemoveNPC` may change `characters`, and removing inside
    // the loop could invalidate its iterators. The main character and the cat are kept.
    std::vector<NPC_ID> others;
    for (auto it = m.characters.rbegin(); it != m.characters.rend(); ++it)
      if (const ThirdPersonCharacter* c = it->get(); c && c->npcID != NPC_ID::Redazerer && c->npcID != NPC_ID::Ravav)
        others.push_back(c->npcID);
    for (NPC_ID id : others) m.RemoveNPC(id);
  }
  co_await engine::waitSeconds(2.f);
  finish(cue.token);
}

engine::Routine ActionManager::poseOrJump(Cue cue) {
  ThirdPersonCharacter* c = npcManager->GetNPC(NPCManager::GetNPCType(cue.npc));
  if (!c) {
    endEarly(cue.token, "no character");
    co_return;
  }
  // A state number from the story data outside the character's states is skipped.
  if (auto* cat = dynamic_cast<NPCCat*>(c)) {
    if (cue.p2 >= 0 && cue.p2 < kCatStates) {
      // Called before `SetState`, so that it is in force when the state changes.
      cat->DontPlayAudio();
      cat->SetState(static_cast<CatState>(cue.p2));
    }
  } else if (auto* person = dynamic_cast<NPCPerson*>(c)) {
    if (cue.p2 >= 0 && cue.p2 < kPersonStates) {
      person->DontPlayAudio();
      person->SetState(static_cast<PersonState>(cue.p2));
    }
  }
  // A skipped number is only logged: with `p2` = -1 the pose stays as it was, the dialog is hidden
  // and the line finishes normally.
  if (cue.p2 < 0 || cue.p2 >= (c->isCat() ? kCatStates : kPersonStates))
    engine::log().info("story action 1: no state {} for character {}", cue.p2, cue.npc);
  c->HideDialog();
  finish(cue.token);
}

// `p1` makes two choices: 3 and 4 take the character named by the cue, other values up to three
// available persons; 1 and 3 walk there, other values jump. So 1 is a group walk and 4 a single
// jump.
engine::Routine ActionManager::navigateProp(Cue cue) {
  NPCManager& m = *npcManager;
  // Stored before it is read back through `GetPropId`. `entrance`, `carpet` and `soakedCat` read
  // the id the same way but store none themselves.
  StorePropId(cue.p2);
  const PropSpot* found = m.prop(GetPropId());
  if (!found) {
    endEarly(cue.token, "no target prop");
    co_return;
  }
  const PropSpot prop = *found;
  std::vector<ThirdPersonCharacter*> who;
  if (cue.p1 == 3 || cue.p1 == 4)
    who.push_back(m.GetNPC(NPCManager::GetNPCType(cue.npc)));
  else
    for (NPCPerson* p : m.AvailableNPCPersons(3)) who.push_back(p);
  if (cue.p1 == 1 || cue.p1 == 3) {
    Flag arrived = std::make_shared<bool>(false);
    m.MoveNPCsToProp(who, prop, [arrived] { *arrived = true; });
    bool ok = true;
    co_await waitFor(arrived, kSceneTimeout, ok);
    if (!ok) {
      endEarly(cue.token, "no arrival");
      co_return;
    }
    finish(cue.token);
    co_return;
  }
  for (ThirdPersonCharacter* c : who)
    if (c) {
      c->TeleportOut();
      c->TeleportIn(prop);
    }
  camera().SetCameraPosition(prop.centre());
  if (!who.empty() && who.front() && who.front()->npcID == NPC_ID::Redazerer) camera().CachePropsIntoCameraView();
  finish(cue.token);
}

engine::Routine ActionManager::celebration(Cue cue) {
  NPCManager& m = *npcManager;
  CharacterCamera& cam = camera();
  // The camera glides only when the main character is outside the given screen margins; otherwise
  // the celebration starts without this delay.
  if (NPCPerson* main = m.GetNPCPerson(NPC_ID::Redazerer);
      main && !cam.OnScreen(positionOf(*main), 0.04f, 0.04f, 0.3f, 0.1f)) {
    co_await engine::waitSeconds(0.8f);
    Flag centred = std::make_shared<bool>(false);
    cam.CenterCamera(positionOf(*main), 0.6f, [centred] { *centred = true; });
    // Another glide may replace this one's callback: the wait is bounded.
    bool ok = true;
    // `ok` is not read afterwards: after about 2 seconds the celebration goes ahead whether or not
    // the glide reported its end.
    co_await waitFor(centred, 2.f, ok);
  }
  m.CelebrateAction();
  co_await engine::waitSeconds(1.f);
  finish(cue.token);
}

// Waits for the next button, then closes the overlay and puts the main character back to idle. The
// same clean-up runs when the button is pressed, the dialogue goes away or the time runs out. With
// `openOverlay` true it returns without doing anything.
engine::Routine ActionManager::call(bool openOverlay, int) {
  if (openOverlay) co_return;
  DialogueInformation* d = dialogue.get();
  // Cleared first; a press left over from an earlier line would end the wait at once.
  if (d) d->nextActionButtonPressed = false;
  for (float t = 0.f; t < kCallTimeout; t += 0.05f) {
    // Fetched again on every step, because the dialogue may go away during a wait.
    d = dialogue.get();
    if (!d || d->nextActionButtonPressed) break;
    co_await engine::waitSeconds(0.05f);
  }
  if ((d = dialogue.get())) d->HideNpc();
  callShown_ = false;
  if (UIController* ui = uiController.get()) ui->closeCallView();
  if (NPCManager* m = npcManager.get())
    if (NPCPerson* main = m->GetNPCPerson(NPC_ID::Redazerer)) main->SetState(PersonState::Idle);
}

engine::Routine ActionManager::walkToCharacter(Cue cue) {
  NPCManager& m = *npcManager;
  const NPC_ID id = NPCManager::GetNPCType(cue.npc);
  // Asked before `GetNPCPerson`, which can yield a character that was not in the room. The answer
  // decides whether the walker first comes in by the elevator.
  const bool inRoom = m.CharacterExists(id);
  NPCPerson* walker = m.GetNPCPerson(id);
  NPCPerson* target = m.GetNPCPerson(NPCManager::GetNPCType(cue.p2));
  if (!walker || !target || walker == target) {
    // Two null pointers are equal as well, so `walker` is tested too; otherwise a missing pair
    // would be reported as walking to itself.
    endEarly(cue.token, walker == target && walker ? "walks to itself" : "no character");
    co_return;
  }
  if (!inRoom) {
    playClip(world(), "elevator", 0.7f);
    walker->PlaceAtExitOrEntrancePosition();
  }
  // The patrol is ended before the new target is set, so that it does not compete with this walk.
  walker->CancelPatrol();
  camera().FollowNPC(*walker);
  Flag arrived = std::make_shared<bool>(false);
  bool ok = walk(walker->SetTarget(target->gameObject(), {0.f, 0.f, 0.5f}, {0.f, 0.f, -5.f}, nullptr), arrived);
  if (ok) co_await waitFor(arrived, kSceneTimeout, ok);
  if (!ok) {
    endEarly(cue.token, "no arrival");
    co_return;
  }
  walker->HideDialog();
  finish(cue.token);
}

engine::Routine ActionManager::shelf(Cue cue) {
  NPCManager& m = *npcManager;
  CharacterCamera& cam = camera();
  NPCCat* cat = m.GetNPCCat(NPC_ID::Ravav);
  const PropSpot* shelfProp = m.prop(3);
  const PropSpot* away = m.prop(6);
  if (!cat || !shelfProp || !away) {
    endEarly(cue.token, cat ? "no shelf" : "no cat");
    co_return;
  }
  // Copied because it is still used after the wait below. `away` is used only before it and needs
  // no copy.
  const PropSpot target = *shelfProp;
  cat->TeleportOut();
  cat->TeleportIn(target);
  cat->SetTarget(*away);
  cat->Run();
  playClip(world(), "propDemolition", 1.f);
  cam.ShakeCamera(1.f);
  cam.InstantiateParticle("smokePropDemolition", target.centre() + glm::vec3(0.f, 0.f, -0.3f), {-90.f, 0.f, 0.f});
  co_await engine::waitSeconds(1.f);
  cam.SaveVersion_D(3);
  // This walk is not awaited: the line finishes while the main character may still be on the way.
  if (NPCPerson* main = m.GetNPCPerson(NPC_ID::Redazerer)) main->SetTarget(target);
  cam.CenterCamera(target.centre(), 0.6f, {});
  finish(cue.token);
}

engine::Routine ActionManager::carpet(Cue cue) {
  NPCManager& m = *npcManager;
  ChangeDay* window = curtain.get();
  const PropSpot* found = m.prop(GetPropId());
  const PropSpot* beside = m.prop(124);
  // Everything is checked before the curtain falls. The stand points must not be empty, because
  // the black-screen callback takes `helpers.front()`, which is undefined on an empty list.
  if (!window || !found || !beside || found->helpers.empty() || !m.GetNPCPerson(NPC_ID::Redazerer) ||
      !m.GetNPCCat(NPC_ID::Ravav)) {
    endEarly(cue.token, "a prop, a stand point, a character or the curtain is missing");
    co_return;
  }
  const PropSpot target = *found;
  engine::Ref<ActionManager> self(this);
  window->ChangeWindowUse(ChangeDay::TypeWindowUse::AfterTime, "AfterTime");
  // Both spots are captured by value, so the callback does not depend on the room's list staying
  // the same until the screen is black.
  window->OnCompleteBlackScreen([self, target, side = *beside] {
    ActionManager* a = self.get();
    NPCManager* mm = a ? a->npcManager.get() : nullptr;
    if (!mm) return;
    if (NPCPerson* main = mm->GetNPCPerson(NPC_ID::Redazerer)) {
      main->TeleportOut();
      main->TeleportIn(side);
      a->camera().SetCameraPosition(positionOf(*main));
    }
    a->camera().SaveVersion_D(target.propID);
    if (NPCCat* cat = mm->GetNPCCat(NPC_ID::Ravav)) {
      // Beside the carpet's first stand point, in that point's own axes.
      const StandPoint& h = target.helpers.front();
      cat->TeleportOut();
      // With a right of (1,0,0) the cat stands at the point plus (1.5, -0.75, 0) and looks towards
      // the point minus (5,0,0), so it faces back across the stand point.
      cat->TeleportIn(h.position + h.right * 1.5f + glm::vec3(0.f, -0.75f, 0.f));
      cat->LookAtImmediately(h.position - h.right * 5.f);
      cat->SetState(CatState::Snuggle);
    }
  });
  Flag flag = std::make_shared<bool>(false);
  window->OnCompleteFade([flag] { *flag = true; });
  window->gameObject().setActive(true);
  bool ok = true;
  co_await waitFor(flag, kSceneTimeout, ok);
  if (!ok) {
    endEarly(cue.token, "the curtain did not end");
    co_return;
  }
  co_await engine::waitSeconds(0.2f);
  // Looked up again because the character may have changed while the curtain was down.
  NPCPerson* main = m.GetNPCPerson(NPC_ID::Redazerer);
  if (!main) {
    endEarly(cue.token, "no character");
    co_return;
  }
  camera().FollowNPC(*main);
  // A new flag is needed: the curtain's flag is already true, and reusing it would end the next
  // wait at once.
  flag = std::make_shared<bool>(false);
  ok = walk(main->SetTarget(target), flag);
  if (ok) co_await waitFor(flag, kSceneTimeout, ok);
  if (!ok) {
    endEarly(cue.token, "no arrival");
    co_return;
  }
  camera().StopFollowNPC();
  co_await engine::waitSeconds(0.4f);
  camera().CenterCamera(target.centre(), 0.6f, {});
  co_await engine::waitSeconds(0.3f);
  finish(cue.token);
}

// Runs on fixed waits, about 1.4 seconds in all, with nothing to time out. The prop is checked
// first, so that no sound or shake is played for a missing one.
engine::Routine ActionManager::sink(Cue cue) {
  if (!npcManager->prop(251)) {
    endEarly(cue.token, "no sink");
    co_return;
  }
  playClip(world(), "brokenPipeline", 1.f);
  co_await engine::waitSeconds(0.4f);
  camera().ShakeCamera(1.f);
  co_await engine::waitSeconds(0.5f);
  camera().SaveVersion_D(251);
  co_await engine::waitSeconds(0.5f);
  finish(cue.token);
}

engine::Routine ActionManager::soaked(Cue cue) {
  const PropSpot* shower = npcManager->prop(57);
  if (!shower || !npcManager->GetNPCPerson(NPC_ID::Dizaro)) {
    endEarly(cue.token, shower ? "no character" : "no shower");
    co_return;
  }
  // The offset is added in world axes: a centre of (2,1,3) puts the water at (2.51, 1.797, 2.434).
  // `shower` is not read after this line, so the waits cannot affect it.
  const glm::vec3 head = shower->centre() + glm::vec3(0.51f, 0.797f, -0.566f);
  co_await engine::waitSeconds(0.5f);
  camera().InstantiateParticle("showerHeadWater", head, {-270.f, -90.f, 90.f});
  co_await engine::waitSeconds(0.5f);
  // Fetched again because the character may have left during the two waits.
  if (NPCPerson* d = npcManager->GetNPCPerson(NPC_ID::Dizaro)) d->SetState(PersonState::Frustration);
  finish(cue.token);
}

engine::Routine ActionManager::soakedCat(Cue cue) {
  NPCManager& m = *npcManager;
  NPCCat* cat = m.GetNPCCat(NPC_ID::Ravav);
  const PropSpot* prop = m.prop(GetPropId());
  if (!cat || !prop) {
    endEarly(cue.token, cat ? "no target prop" : "no cat");
    co_return;
  }
  camera().FollowNPC(*cat);
  Flag arrived = std::make_shared<bool>(false);
  // `prop` is last used here, before the first wait of this scene, so the pointer needs no copy.
  bool ok = walk(cat->SetTarget(*prop), arrived);
  cat->Run();
  if (ok) co_await waitFor(arrived, kSceneTimeout, ok);
  if (!ok) {
    endEarly(cue.token, "no arrival");
    co_return;
  }
  camera().StopFollowNPC();
  // Made in the world, so it stays where the cat landed.
  camera().InstantiateParticle("splashWater", positionOf(*cat) + glm::vec3(0.f, -0.523f, 0.f), {90.f, -90.f, 0.f});
  finish(cue.token);
}

engine::Routine ActionManager::petting(Cue cue) {
  NPCManager& m = *npcManager;
  NPCCat* cat = m.GetNPCCat(NPC_ID::Ravav);
  NPCPerson* person = m.GetNPCPerson(NPCManager::GetNPCType(cue.npc));
  if (!cat || !person) {
    endEarly(cue.token, "no character");
    co_return;
  }
  cat->gameObject().setActive(true);
  cat->CancelPatrol();
  person->CancelPatrol();
  // The person only starts towards the cat: after 0.6 seconds the walk is stopped and the cat
  // covers the rest. No callback is set, since this walk is not meant to be completed.
  person->SetTarget(positionOf(*cat), glm::vec3(0.f));
  co_await engine::waitSeconds(0.6f);
  person->GetAgent().Stop();
  person->SetState(PersonState::Idle);
  camera().FollowNPC(*cat);
  Flag arrived = std::make_shared<bool>(false);
  // The scaled vectors come to an offset of (0.009, 0, 0.18) from the person and a look offset of
  // (-5, 0, -2), so the cat ends up close by.
  bool ok = walk(cat->SetTarget(person->gameObject(), glm::vec3(0.05f, 0.f, 1.f) * 0.18f,
                                glm::vec3(-1.f, 0.f, -0.4f) * 5.f, nullptr),
                 arrived);
  cat->Run();
  if (ok) co_await waitFor(arrived, kSceneTimeout, ok);
  if (!ok) {
    endEarly(cue.token, "no arrival");
    co_return;
  }
  camera().StopFollowNPC();
  cat->SetState(CatState::Affectionate_sit);
  person->CancelPatrol();
  // `Stop` above only halted the walk; this drops the path to the cat's old place, so that the
  // person does not take it up again.
  person->GetAgent().ResetPath();
  finish(cue.token);
  // Started after `finish`, so the line does not wait the six seconds before the cat gets up.
  startCoroutine(pettingTail(engine::Ref<ThirdPersonCharacter>(cat)));
}

// Takes a reference and not a pointer, because the cat may be gone after six seconds. A cat that
// is walking by then keeps its state, so that a later scene's walk is not broken off.
engine::Routine ActionManager::pettingTail(engine::Ref<ThirdPersonCharacter> cat) {
  co_await engine::waitSeconds(6.f);
  if (auto* c = dynamic_cast<NPCCat*>(cat.get()); c && !c->IsCharacterWalking()) c->SetState(CatState::Idle);
}
