/*
 * Turns an action code into a scene routine and plays the scenes one at a time. A dispatch looks
 * up the code's row, prepares the completion that reports a view and calls the starter, which
 * hands its routine to play; runScene awaits it and then starts the oldest one waiting. Scenes are
 * framed by beginScene, which stores the completion and blocks the player, and endScene, which
 * undoes both. The helpers between them wait on shared flags with a time limit, and where the
 * camera or curtain is missing they run the callback at once, so the scene still moves on.
 */
#include "home/task_action_manager.h"

#include <string>

#include "engine/audio.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "home/change_day.h"
#include "home/home_camera.h"
#include "home/rooms/room_sounds.h"
#include "home/state_machine_game.h"

namespace {

using Self = TaskActionManager;
constexpr std::optional<Views> kDefault = Views::defaultView;
constexpr std::optional<Views> kProps = Views::propsView;
// A row with kNone hands its starter an empty completion, so the end of that scene reports no view
// by itself.
constexpr std::optional<Views> kNone = std::nullopt;

// By code, 1 to 26; a row without a starter has no scene.
const Self::DispatchRow kDispatch[Self::kCodes + 1] = {
    {nullptr, kNone},                              // 0
    {&Self::ChangeProp, kNone},                    // 1 change: the editor reports at its accept
    {&Self::ChangeProp, kNone},                    // 2 put
    {nullptr, kNone},                              // 3 take
    {&Self::CaressPet, kDefault},                  // 4
    {nullptr, kNone},                              // 5 finish
    {&Self::CallNPC, kDefault},                    // 6
    {&Self::RemoveProp, kProps},                   // 7
    {&Self::FeedPet, kDefault},                    // 8
    {&Self::BathPet, kDefault},                    // 9
    {&Self::RepairProp, kProps},                   // 10
    {&Self::CleanPropDeleteDecals, kProps},        // 11
    {&Self::WalkIntermediate, kDefault},           // 12
    {&Self::CalmPet, kDefault},                    // 13
    {&Self::BuildProp, kNone},                     // 14 the editor's accept starts the build scene
    {&Self::DonateProp, kProps},                   // 15
    {nullptr, kNone},                              // 16 start
    {&Self::FadeOutPlayGame, kDefault},            // 17
    {&Self::RemoveProp, kProps},                   // 18
    {&Self::CleanPropDeleteProp, kProps},          // 19
    {&Self::RepairPropSetCurrentVersion, kProps},  // 20
    {&Self::RepairDeleteProp, kProps},             // 21
    {&Self::ChangePropOneTime, kProps},            // 22
    {&Self::UnlockNewRoom, kDefault},              // 23
    {&Self::RemovePropSetDVersion, kProps},        // 24
    {&Self::ChangePropOneTime, kProps},            // 25
    {&Self::ChangeProp, kNone},                    // 26 fill
};

// The scenes' own clips and particles: synthesised stand-ins of our own.
struct SceneClip {
  std::string_view name;
  float length;  ///< seconds
};
constexpr SceneClip kSceneClips[] = {{"calmCat", 1.4f}, {"letsGo", 0.8f}, {"playingAtGameTable", 2.5f}};
struct SceneParticle {
  std::string_view path;
  engine::Color color;
  float life;  ///< seconds
};
constexpr SceneParticle kSceneParticles[] = {
    {"VFX/showerCat_bubbles", {0.8f, 0.92f, 1.f, 0.85f}, 3.2f},
    {"VFX/catFoodLeftovers", {0.6f, 0.42f, 0.25f, 0.9f}, 4.5f},
};

// One shared fallback, so that characters() can return a reference even when no holder is set.
TaskCharacters& silentCharacters() {
  static TaskCharacters none;
  return none;
}

}  // namespace

const TaskActionManager::DispatchRow* TaskActionManager::dispatchRow(int code) {
  // The range test must come first because it guards the index: the table has entries 0 to 26, so
  // 27 would read past it. Code 3 is in range but has no starter, and gives null as well.
  if (code < 1 || code > kCodes || !kDispatch[code].starter) return nullptr;
  return &kDispatch[code];
}

void TaskActionManager::registerAssets(engine::World& world) {
  engine::Audio& audio = world.service<engine::Audio>();
  for (const SceneClip& c : kSceneClips) audio.registerClip("Sounds/" + std::string(c.name), c.length);
  for (const SceneParticle& p : kSceneParticles) {
    const SceneParticle particle = p;
    // A template already registered under this path is kept, so a second call does not replace it.
    if (world.hasTemplate(std::string(p.path))) continue;
    world.registerTemplate(std::string(p.path), [particle, &world](engine::GameObject& root) {
      engine::SpriteRenderer& r = root.addComponent<engine::SpriteRenderer>();
      r.sprite = "FX/Spark";
      r.color = particle.color;
      r.sortingOrder = 50;
      // The spawned particle carries its own end, so particleUnder has nothing to keep track of or
      // remove.
      world.destroy(&root, particle.life);
    });
  }
}

bool TaskActionManager::TaskActionVerification(int actionType) {
  // A scene playing keeps its own completion; a new one is queued behind it.
  if (!playing_) OnCompleteAction = nullptr;
  const DispatchRow* row = dispatchRow(actionType);
  if (!row) {
    engine::log().info("home: task action {} has no scene", actionType);
    return false;
  }
  ActionIDCallback completion;
  // The closure is built at the code's first dispatch and reused. It holds the stateMachine
  // reference of that moment, so the reference must be assigned before. The scene gets a copy,
  // which leaves the kept one intact when the copy is moved on.
  if (row->completion) {
    ActionIDCallback& kept = completions_[static_cast<std::size_t>(actionType)];
    if (!kept) kept = viewCompletion(*row->completion);
    completion = kept;
  }
  // play reads this while the starter runs, to learn which code the scene belongs to. It goes back
  // to 0 afterwards, which is how play recognises a scene started outside a dispatch.
  dispatching_ = actionType;
  (this->*(row->starter))(std::move(completion));
  dispatching_ = 0;
  return true;
}

// Captures the reference and not this component; the machine is looked up when the completion
// runs, and nothing happens if there is none.
TaskActionManager::ActionIDCallback TaskActionManager::viewCompletion(Views view) {
  engine::Ref<StateMachineGame> machine = stateMachine;
  return [machine, view] {
    if (StateMachineGame* m = machine.get()) m->GetNextState(view);
  };
}

void TaskActionManager::CallOnCompleteAction() {
  // The member is emptied before the call, so a completion that sets a new one does not lose it
  // and a nested call cannot run the same one twice. The explicit reset is needed because a
  // moved-from std::function has an unspecified value.
  ActionIDCallback done = std::move(OnCompleteAction);
  OnCompleteAction = nullptr;
  if (done) done();
}

void TaskActionManager::play(engine::Routine scene) {
  // The build's scene starts from the editor's accept, outside a dispatch.
  const int code = dispatching_ != 0 ? dispatching_ : 14;
  if (playing_) {
    engine::log().info("home: a task scene is playing; the next one waits for its end");
    // The code travels with the routine, since dispatching_ no longer holds it when the scene's
    // turn comes.
    queue_.emplace_back(code, std::move(scene));
    return;
  }
  startCoroutine(runScene(code, std::move(scene)));
}

engine::Routine TaskActionManager::runScene(int code, engine::Routine scene) {
  // Stays set through the whole co_await, including the completion that endScene runs. A dispatch
  // made from that completion therefore joins the queue and is started at the bottom of this
  // routine.
  playing_ = true;
  playingCode_ = code;
  ++scenesStarted_;
  co_await scene;
  playing_ = false;
  playingCode_ = 0;
  // A scene that went through endEarly is counted here too, besides scenesEndedEarly_.
  ++scenesPlayed_;
  if (OnCompleteAction) {
    // Every scene reports; one that did not must not leave the home waiting.
    engine::log().info("home: a task scene ended without its completion; it runs now");
    CallOnCompleteAction();
  }
  if (!queue_.empty()) {
    // Moved out before pop_front destroys the element that owns the routine.
    auto [next, routine] = std::move(queue_.front());
    queue_.pop_front();
    startCoroutine(runScene(next, std::move(routine)));
  }
}

// ---- The frame of a scene ----

TaskCharacters& TaskActionManager::characters() const {
  engine::GameObject* holder = charactersObject.get();
  TaskCharacters* c = holder ? holder->getComponent<TaskCharacters>() : nullptr;
  return c ? *c : silentCharacters();
}

// Resets what is kept per scene, so lastEndedEarly_ and the tool bits describe this scene alone
// from here on.
void TaskActionManager::beginScene(ActionIDCallback onComplete) {
  lastEndedEarly_ = false;
  toolHolders_ = 0;
  OnCompleteAction = std::move(onComplete);
  characters().AllowUserInteraction(false);
}

void TaskActionManager::endScene(bool restoreZoom) {
  // takeTools clears the character's bit, so the loop stops once nobody holds a tool. With tools
  // given to ids 1 and 3 the mask is 1010 in binary, becomes 1000 after id 1 and 0 after id 3, and
  // id 4 is not tried.
  for (int id = 0; toolHolders_ != 0 && id < 32; ++id)
    if (toolHolders_ & (1u << id)) takeTools(static_cast<TaskNPC>(id));
  characters().AllowUserInteraction(true);
  if (CameraControl* c = cameraControl.get()) {
    c->StopFollowNPC();
    if (restoreZoom) c->RestartCameraSize();
  }
  // Last, so the completion finds interaction restored and the camera no longer following a
  // character.
  CallOnCompleteAction();
}

// Runs only the closing steps; the scene routine that calls it must still return by itself, or it
// would go on staging after control was given back.
void TaskActionManager::endEarly(std::string_view scene, std::string_view why) {
  engine::log().info("home: the {} scene ends early: {}", scene, why);
  lastEndedEarly_ = true;
  ++scenesEndedEarly_;
  endScene(true);
}

// Polls once a frame and tests the flag before the limit, so a flag already set costs no frame.
// With a limit of 30 and frames of 0.5 s it gives up after 60 frames. `ok` is a reference, so the
// caller's variable must outlive the wait; the flag is shared, so a late callback still writes to
// live memory.
engine::Routine TaskActionManager::waitFlag(Flag flag, bool& ok, float limit) {
  ok = true;
  for (float waited = 0.f; !*flag; waited += world().deltaTime()) {
    if (waited >= limit) {
      ok = false;
      co_return;
    }
    co_await engine::nextFrame();
  }
}

engine::Routine TaskActionManager::FadeBeforeDoTask(glm::vec3 taskArea, ActionIDCallback completeBlackScreenEvent,
                                                    bool* ok) {
  if (ok) *ok = true;
  TaskCharacters& c = characters();
  if (c.IsPrincipalNPCNearTaskArea(taskArea)) {
    if (completeBlackScreenEvent) completeBlackScreenEvent();
    co_return;
  }
  bool waited = true;
  // Without a loaded main character the centring is skipped and the curtain comes directly.
  if (const std::optional<TaskPlace> main = placeOf(TaskNPC::Redazerer)) {
    Flag isAnimationCompleted = std::make_shared<bool>(false);
    centreOn(main->position, [isAnimationCompleted] { *isAnimationCompleted = true; });
    co_await waitFlag(isAnimationCompleted, waited);
  }
  ChangeDay* window = curtain.get();
  if (!waited || !window || window->gameObject().activeSelf()) {
    // No curtain to cover the staging (or it is busy): staged in view.
    if (completeBlackScreenEvent) completeBlackScreenEvent();
    // Reports only the camera's time-out: with a missing or busy curtain the staging has run in
    // view and `ok` stays true.
    if (ok) *ok = waited;
    co_return;
  }
  Flag isFadeCompleted = std::make_shared<bool>(false);
  window->ChangeWindowUse(ChangeDay::TypeWindowUse::Teleport, "");
  window->OnCompleteBlackScreen(std::move(completeBlackScreenEvent));
  window->OnCompleteFade([isFadeCompleted] { *isFadeCompleted = true; });
  // Activated last, when the window already has its use and both callbacks.
  window->gameObject().setActive(true);
  co_await waitFlag(isFadeCompleted, waited);
  if (ok) *ok = waited;
}

// Unlike FadeBeforeDoTask it neither checks the distance to a task area nor moves the camera
// first.
engine::Routine TaskActionManager::timeLater(ActionIDCallback atBlack, bool& ok) {
  ok = true;
  ChangeDay* window = curtain.get();
  // A curtain already active is left to its present use; `atBlack` still runs and `ok` stays true.
  if (!window || window->gameObject().activeSelf()) {
    if (atBlack) atBlack();
    co_return;
  }
  Flag faded = std::make_shared<bool>(false);
  window->ChangeWindowUse(ChangeDay::TypeWindowUse::AfterTime, "AfterTime");
  window->OnCompleteBlackScreen(std::move(atBlack));
  window->OnCompleteFade([faded] { *faded = true; });
  window->gameObject().setActive(true);
  co_await waitFlag(faded, ok);
}

void TaskActionManager::zoomIn(float extra, ActionIDCallback done) {
  CameraControl* c = cameraControl.get();
  if (!c) {
    // Run at once, or a scene waiting on a flag set by `done` would stand until its time-out.
    if (done) done();
    return;
  }
  const TouchCameraZoom* z = c->touchCameraZoom.get();
  // `extra` is added to the pinch limit: a zoomMin of 3 with 0.5 extra asks for 3.5. Without a
  // pinch component the limit counts as 0.
  c->ZoomCamera((z ? z->zoomMin : 0.f) + extra, 0.5f, std::move(done));
}

void TaskActionManager::centreOn(const glm::vec3& at, ActionIDCallback done, float lift) {
  CameraControl* c = cameraControl.get();
  if (!c) {
    if (done) done();
    return;
  }
  c->CenterCamera(glm::vec2(at.x, at.y + lift), std::move(done));
}

void TaskActionManager::snapCameraTo(const glm::vec3& at) {
  // Uses the height that centreOn has by default, so a snap and a glide to one point end on the
  // same view: a point at y 2 puts the camera at 3.2.
  if (CameraControl* c = cameraControl.get()) c->SetCameraPosition(glm::vec2(at.x, at.y + kEyeHeight));
}

std::optional<TaskPlace> TaskActionManager::placeOf(TaskNPC id) {
  TaskCharacters& c = characters();
  // Ravav is looked up through the cat accessor and the other ids through the person accessor.
  engine::GameObject* g = id == TaskNPC::Ravav ? c.GetNPCCat(id) : c.GetNPCPerson(id);
  if (!g) return std::nullopt;
  return TaskPlace{g->transform().position(), g->transform().rotation()};
}

void TaskActionManager::place(TaskNPC id, const glm::vec3& position, const glm::vec3& lookAt) {
  TaskCharacters& c = characters();
  c.TeleportOut(id);
  c.TeleportIn(id, position, lookAt);
}

std::optional<TaskPlace> TaskActionManager::scenePoint(TaskCharacters::ScenePoint which) const {
  return characters().scenePoint(which);
}

void TaskActionManager::playRoomSound(std::string_view clip, float volume) {
  if (RoomSoundControl* s = sounds.get()) s->InstantiatePlaySound(clip, volume);
}

void TaskActionManager::playRoomSoundDelayed(std::string_view clip, float delay, float volume) {
  if (RoomSoundControl* s = sounds.get()) s->PlayClipDelayed(clip, delay, volume);
}

engine::GameObject* TaskActionManager::giveTool(TaskNPC id, std::string_view name, const glm::vec3& localPosition,
                                                const glm::vec3& localRotation, bool useOnRightHand) {
  engine::GameObject* tool = characters().LoadTaskProp(id, name, localPosition, localRotation, useOnRightHand);
  // One bit per character, not per tool, and only when the tool was really loaded. The shift needs
  // ids below 32, the width of the mask that endScene walks.
  if (tool) toolHolders_ |= 1u << static_cast<unsigned>(id);
  return tool;
}

void TaskActionManager::takeTools(TaskNPC id) {
  // Clearing the bit keeps endScene from removing the tools of this character a second time.
  toolHolders_ &= ~(1u << static_cast<unsigned>(id));
  characters().DestroyAllTaskProp(id);
}

void TaskActionManager::particleUnder(engine::GameObject& parent, std::string_view name,
                                      const glm::vec3& localPosition, const glm::vec3& localRotation) {
  // Callers pass the name without its folder: "showerCat_bubbles" becomes "VFX/showerCat_bubbles",
  // the path registerAssets uses.
  if (RoomVFXControl* v = vfx.get()) v->InstantiateParticle("VFX/" + std::string(name), parent.transform(), localPosition, localRotation);
}

// Passes through both ends of the frame with nothing between, so the completion runs the usual
// way. The zoom is left alone because nothing here changed it.
engine::Routine TaskActionManager::endAtOnce(ActionIDCallback onComplete) {
  beginScene(std::move(onComplete));
  endScene(false);
  co_return;
}

// ---- Starters ----

void TaskActionManager::ChangeProp(ActionIDCallback onComplete) { play(ChangePropCoroutine(std::move(onComplete))); }
// Plays the same routine as ChangeProp, so a change to ChangePropCoroutine reaches both.
void TaskActionManager::SetProp(ActionIDCallback onComplete) { play(ChangePropCoroutine(std::move(onComplete))); }
void TaskActionManager::CaressPet(ActionIDCallback onComplete) { play(CaressPetCoroutine(std::move(onComplete))); }
void TaskActionManager::CallNPC(ActionIDCallback onComplete) { play(CallNPCCoroutine(std::move(onComplete))); }
// Serves codes 7 and 18 alike; only playingCode_ tells them apart during the scene.
void TaskActionManager::RemoveProp(ActionIDCallback onComplete) { play(RemovePropCoroutine(std::move(onComplete))); }
void TaskActionManager::RemovePropSetDVersion(ActionIDCallback onComplete) {
  play(RemovePropSetDVersionCoroutine(std::move(onComplete)));
}
void TaskActionManager::FeedPet(ActionIDCallback onComplete) { play(FeedPetCoroutine(std::move(onComplete))); }
void TaskActionManager::BathPet(ActionIDCallback onComplete) { play(BathPetCoroutine(std::move(onComplete))); }
void TaskActionManager::CalmPet(ActionIDCallback onComplete) { play(CalmPetCoroutine(std::move(onComplete))); }
// The three repair starters share one routine, and the type decides what becomes of the prop: code
// 10 passes SetVersionA, code 20 NoChanges and code 21 DeleteProp.
void TaskActionManager::RepairProp(ActionIDCallback onComplete) {
  play(RepairPropCoroutine(std::move(onComplete), Type_repair::SetVersionA));
}
void TaskActionManager::RepairPropSetCurrentVersion(ActionIDCallback onComplete) {
  play(RepairPropCoroutine(std::move(onComplete), Type_repair::NoChanges));
}
void TaskActionManager::RepairDeleteProp(ActionIDCallback onComplete) {
  play(RepairPropCoroutine(std::move(onComplete), Type_repair::DeleteProp));
}
// Code 11 cleans with deleteProp false and code 19 with true, through the same routine.
void TaskActionManager::CleanPropDeleteDecals(ActionIDCallback onComplete) {
  play(CleanPropCoroutine(std::move(onComplete), false));
}
void TaskActionManager::CleanPropDeleteProp(ActionIDCallback onComplete) {
  play(CleanPropCoroutine(std::move(onComplete), true));
}
void TaskActionManager::WalkIntermediate(ActionIDCallback onComplete) {
  play(WalkIntermediateCoroutine(std::move(onComplete)));
}
// No dispatch row names this starter; called outside a dispatch, its scene is booked by play under
// 14, the code of BuildProp.
void TaskActionManager::BuildPropAnimation(ActionIDCallback onComplete) {
  play(BuildPropAnimationCoroutine(std::move(onComplete)));
}
void TaskActionManager::DonateProp(ActionIDCallback onComplete) { play(DonatePropCoroutine(std::move(onComplete))); }
void TaskActionManager::FadeOutPlayGame(ActionIDCallback onComplete) {
  play(FadeOutPlayGameCoroutine(std::move(onComplete)));
}
// Codes 22 and 25 both lead here.
void TaskActionManager::ChangePropOneTime(ActionIDCallback onComplete) {
  play(ChangePropOneTimeCoroutine(std::move(onComplete)));
}
void TaskActionManager::UnlockNewRoom(ActionIDCallback onComplete) {
  play(UnlockNewRoomCoroutine(std::move(onComplete)));
}
