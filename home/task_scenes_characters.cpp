// The character scenes: the call, the household's walk, the game table and
// a new room. They pay nothing; only the new room stores anything.
#include <memory>
#include <vector>

#include "engine/game_object.h"
#include "engine/transform.h"
#include "home/rooms/room_manager.h"
#include "home/task_action_manager.h"

namespace {
constexpr glm::vec3 kRight{1.f, 0.f, 0.f};
constexpr glm::vec3 kDown{0.f, -1.f, 0.f};
constexpr glm::vec3 kLeft{-1.f, 0.f, 0.f};
/// Between two persons of the walk, along the point's up axis (world units).
constexpr float kWalkSpacing = 0.8f;
constexpr TaskNPC kPlayers[] = {TaskNPC::Redazerer, TaskNPC::Revera, TaskNPC::Vozov};
}  // namespace

// A slot of the list may be empty or name someone with no object in the scene. Both are dropped,
// so the result can be empty and the walk then goes on with the cat alone.
std::vector<TaskNPC> TaskActionManager::walkers() {
  // The first two persons of the list; an absent one leaves no gap.
  std::vector<TaskNPC> out;
  for (const std::optional<TaskNPC>& p : characters().AvailableNPCPersons(2))
    if (p && characters().GetNPCPerson(*p)) out.push_back(*p);
  return out;
}

// Checks the three players before moving the first, so that a missing one leaves the others where
// they were.
bool TaskActionManager::seatPlayers() {
  for (const TaskNPC p : kPlayers)
    if (!characters().GetNPCPerson(p)) return false;
  // Each at its own stand point; one the table lacks is only shown again.
  for (const TaskNPC p : kPlayers) {
    characters().TeleportOut(p);
    characters().TeleportInAtProp(p, kGameTableProp);
  }
  return true;
}

// `idTarget` picks the form: 0 plays the long one with zoom, three seconds of talk and a curtain,
// while another value ends the scene as soon as the talk starts. Each path after beginScene closes
// with endScene or endEarly, and a newly added exit must do the same.
engine::Routine TaskActionManager::CallNPCCoroutine(ActionIDCallback onComplete) {
  beginScene(std::move(onComplete));
  const bool longForm = idTarget == 0;
  const std::optional<TaskPlace> main = characters().GetNPCPerson(TaskNPC::Redazerer) ? placeOf(TaskNPC::Redazerer) : std::nullopt;
  if (!main) {
    endEarly("call", "no main character");
    co_return;
  }
  // She turns towards the entrance's side where she stands.
  const std::optional<TaskPlace> entrance = scenePoint(TaskCharacters::ScenePoint::entrance);
  // The look point lies 100 units out, so standing one unit off that axis turns her by less than a
  // degree. Without an entrance point her own right axis serves instead.
  const glm::vec3 lookAt = entrance ? entrance->at(kRight * 100.f) : main->at(kRight * 100.f);
  place(TaskNPC::Redazerer, main->position, lookAt);
  centreOn(main->position);
  co_await engine::waitSeconds(0.6f);
  if (longForm) {
    zoomIn();
    co_await engine::waitSeconds(0.9f);
  }
  characters().SetState(TaskNPC::Redazerer, TaskPose::Chat);
  if (!longForm) {
    // The short form gives control back while she goes on talking.
    endScene();
    co_return;
  }
  co_await engine::waitSeconds(3.f);
  // A local of a coroutine lives in its frame, so this flag stays valid while the scene is
  // suspended in timeLater.
  bool ok = true;
  // Named first: a closure made inside the co_await would be destroyed twice.
  ActionIDCallback atBlack = [self = selfRef()] {
    if (TaskActionManager* m = self.get()) m->characters().SetState(TaskNPC::Redazerer, TaskPose::Idle);
  };
  co_await timeLater(std::move(atBlack), ok);
  if (!ok) {
    endEarly("call", "the curtain did not end");
    co_return;
  }
  co_await engine::waitSeconds(2.f);
  endScene();
}

// Runs in four stages: line the group up during a fade, walk to the exit, move everyone to the
// door behind a second curtain, and walk back. A refused SetTarget stops the loop at once and ends
// the scene early, so those further down the list are not sent off.
engine::Routine TaskActionManager::WalkIntermediateCoroutine(ActionIDCallback onComplete) {
  beginScene(std::move(onComplete));
  const std::optional<TaskPlace> actions = scenePoint(TaskCharacters::ScenePoint::actions);
  const std::optional<TaskPlace> exit = scenePoint(TaskCharacters::ScenePoint::exit);
  const std::optional<TaskPlace> entrance = scenePoint(TaskCharacters::ScenePoint::entrance);
  if (!actions || !exit || !entrance) {
    endEarly("walk", "no scene points");
    co_return;
  }
  if (!characters().GetNPCCat(TaskNPC::Ravav)) {
    endEarly("walk", "no cat");
    co_return;
  }
  const std::vector<TaskNPC> persons = walkers();
  // The flag is shared by the copies of the closure: one goes to FadeBeforeDoTask, the other is
  // called directly afterwards. Whichever runs first does the staging and the other finds it done.
  auto staged = std::make_shared<bool>(false);
  ActionIDCallback staging = [self = selfRef(), staged, persons, a = *actions, e = *entrance] {
    TaskActionManager* m = self.get();
    if (*staged || !m) return;
    *staged = true;
    m->place(TaskNPC::Ravav, a.at(kDown * kWalkSpacing), a.at(kLeft * 10.f));
    // The distance runs negative along the down axis, which means up. The first person stands on
    // the point, the second 0.8 up from it and the cat 0.8 down, so neighbours are evenly spaced.
    float xDistance = 0.f;
    for (const TaskNPC p : persons) {
      m->place(p, a.at(kDown * xDistance), a.at(kLeft * 10.f));
      xDistance -= kWalkSpacing;
    }
    m->snapCameraTo(e.position);
  };
  bool ok = true;
  co_await FadeBeforeDoTask(actions->position, staging, &ok);
  // Covers a fade that ended without running the closure. It stands before the test of `ok`, so
  // the group is in place even when the scene then ends early.
  staging();
  if (!ok) {
    endEarly("walk", "the curtain did not end");
    co_return;
  }
  co_await engine::waitSeconds(0.2f);

  // Out of the door: the cat, and each person 0.8 s after the one before.
  bool walking = characters().SetTarget(TaskNPC::Ravav, exit->position, glm::vec3(0.f), nullptr);
  for (std::size_t i = 0; walking && i < persons.size(); ++i) {
    walking = characters().SetTarget(persons[i], exit->position, glm::vec3(0.f), nullptr);
    if (walking) co_await engine::waitSeconds(0.8f);
  }
  if (!walking) {
    endEarly("walk", "a walk to the exit was refused");
    co_return;
  }
  // SetTarget got no arrival callback, so this fixed wait stands in for one. Anybody still on the
  // way afterwards is moved by `atBlack` all the same.
  co_await engine::waitSeconds(2.5f);

  // Named first: a closure made inside the co_await would be destroyed twice.
  ActionIDCallback atBlack = [self = selfRef(), persons] {
    TaskActionManager* m = self.get();
    if (!m) return;
    m->characters().PlaceAtExitOrEntrancePosition(TaskNPC::Ravav);
    for (const TaskNPC p : persons) m->characters().PlaceAtExitOrEntrancePosition(p);
  };
  co_await timeLater(std::move(atBlack), ok);
  if (!ok) {
    endEarly("walk", "the curtain did not end");
    co_return;
  }

  // And back to the action point, in the same order.
  walking = characters().SetTarget(TaskNPC::Ravav, actions->at(kDown * kWalkSpacing), actions->at(kRight * 10.f), nullptr);
  // The same spots as in the staging, but now the group faces right instead of left.
  float xDistance = 0.f;
  for (std::size_t i = 0; walking && i < persons.size(); ++i) {
    walking = characters().SetTarget(persons[i], actions->at(kDown * xDistance), actions->at(kRight * 10.f), nullptr);
    xDistance -= kWalkSpacing;
    if (walking) co_await engine::waitSeconds(0.8f);
  }
  if (!walking) {
    endEarly("walk", "a walk back was refused");
    co_return;
  }
  co_await engine::waitSeconds(2.f);
  endScene();
}

engine::Routine TaskActionManager::FadeOutPlayGameCoroutine(ActionIDCallback onComplete) {
  beginScene(std::move(onComplete));
  RoomEditor* editor = roomEditor.get();
  PropBehaviour* table = editor ? editor->GetPropBehaviour(kGameTableProp) : nullptr;
  // Tested before seatPlayers, so that without a table nobody is teleported.
  if (!table) {
    endEarly("game table", "no game table in the open rooms");
    co_return;
  }
  if (!seatPlayers()) {
    endEarly("game table", "a player is missing");
    co_return;
  }
  // Held by shared pointer because the camera's callback may come after this coroutine has given
  // up waiting; the callback then still writes to live memory.
  Flag isAnimationCompleted = std::make_shared<bool>(false);
  bool ok = true;
  centreOn(table->transform().position(), [isAnimationCompleted] { *isAnimationCompleted = true; }, 0.f);
  co_await waitFlag(isAnimationCompleted, ok);
  if (ok) {
    // The zoom needs a flag of its own: the first one is already true, and waiting on it again
    // would not wait for the zoom.
    isAnimationCompleted = std::make_shared<bool>(false);
    zoomIn(0.f, [isAnimationCompleted] { *isAnimationCompleted = true; });
    co_await waitFlag(isAnimationCompleted, ok);
  }
  if (!ok) {
    endEarly("game table", "the camera did not settle");
    co_return;
  }
  co_await engine::waitSeconds(0.4f);
  characters().SetState(TaskNPC::Redazerer, TaskPose::Point);
  playRoomSoundDelayed("letsGo", 0.f, 0.3f);
  co_await engine::waitSeconds(0.8f);
  characters().SetState(TaskNPC::Revera, TaskPose::Handle_bottom);
  characters().SetState(TaskNPC::Vozov, TaskPose::Handle_bottom);
  playRoomSoundDelayed("playingAtGameTable", 0.3f, 1.f);
  co_await engine::waitSeconds(0.9f);
  // Together with the wait above this makes 3.9 s of play before the curtain.
  co_await engine::waitSeconds(3.f);
  // Named first: a closure made inside the co_await would be destroyed twice.
  ActionIDCallback atBlack = [self = selfRef()] {
    if (TaskActionManager* m = self.get())
      for (const TaskNPC p : kPlayers) m->characters().SetState(p, TaskPose::Idle);
  };
  co_await timeLater(std::move(atBlack), ok);
  if (!ok) {
    endEarly("game table", "the curtain did not end");
    co_return;
  }
  characters().SetState(TaskNPC::Redazerer, TaskPose::Clap);
  co_await engine::waitSeconds(0.8f);
  characters().SetState(TaskNPC::Vozov, TaskPose::Tired);
  co_await engine::waitSeconds(0.8f);
  characters().SetState(TaskNPC::Revera, TaskPose::Diva);
  co_await engine::waitSeconds(1.2f);
  endScene();
}

engine::Routine TaskActionManager::UnlockNewRoomCoroutine(ActionIDCallback onComplete) {
  beginScene(std::move(onComplete));
  RoomManager* rooms = roomManager.get();
  std::vector<engine::Ref<engine::GameObject>> helpers = rooms ? rooms->GetNpcHelpersNewRoomToUnlock()
                                                               : std::vector<engine::Ref<engine::GameObject>>{};
  // Every room open already: nothing to unlock.
  if (helpers.empty() || !helpers.front()) {
    endEarly("room unlock", "no locked room left");
    co_return;
  }
  engine::Ref<RoomManager> roomsRef(rooms);
  // Rooms change first and the characters are told second, so RoomsChanged runs with the new room
  // already open. Both objects are held by reference and tested when the closure runs, which can
  // be well after this point.
  ActionIDCallback unlock = [self = selfRef(), roomsRef] {
    if (RoomManager* r = roomsRef.get()) r->UnlockNewRoom();
    if (TaskActionManager* m = self.get()) m->characters().RoomsChanged();
  };
  if (!characters().GetNPCPerson(TaskNPC::Redazerer)) {
    // The task was paid for: the room opens even with no one to show it.
    unlock();
    endEarly("room unlock", "no main character");
    co_return;
  }
  const std::vector<std::optional<TaskNPC>> persons = characters().AvailableNPCPersons(2);
  std::optional<TaskNPC> companion = persons.size() > 1 ? persons[1] : std::nullopt;
  // The companion is the second entry of the list. An invited guest is dropped, and so is the main
  // character, who already takes the first helper point; the scene then goes on without a
  // companion.
  if (companion && (characters().IsInvited(*companion) || *companion == TaskNPC::Redazerer)) companion.reset();

  auto staged = std::make_shared<bool>(false);
  ActionIDCallback staging = [self = selfRef(), staged, helpers, companion, unlock] {
    TaskActionManager* m = self.get();
    if (*staged || !m) return;
    *staged = true;
    const auto frameOf = [](const engine::GameObject& g) {
      return TaskPlace{g.transform().position(), g.transform().rotation()};
    };
    if (const engine::GameObject* first = helpers[0].get()) {
      const TaskPlace at = frameOf(*first);
      m->place(TaskNPC::Redazerer, at.position, at.at(kRight * 10.f));
    }
    // A second helper point beyond the list: the companion stays where they are.
    if (companion && helpers.size() > 1 && helpers[1]) {
      const TaskPlace at = frameOf(*helpers[1]);
      m->place(*companion, at.position, at.at(kRight * 10.f));
    }
    if (const std::optional<TaskPlace> main = m->placeOf(TaskNPC::Redazerer)) m->snapCameraTo(main->position);
    // Sits behind the `staged` test, so the room is unlocked once although the closure can be
    // called twice.
    unlock();
  };
  bool ok = true;
  co_await FadeBeforeDoTask(helpers.front()->transform().position(), staging, &ok);
  // Comes before the test of `ok`: if the fade fails before staging has run, this call still opens
  // the room that was paid for.
  staging();
  if (!ok) {
    endEarly("room unlock", "the curtain did not end");
    co_return;
  }
  characters().SetState(TaskNPC::Redazerer, TaskPose::Idle);
  endScene();
}
