#pragma once
// TaskActionManager, on the object "TaskActionManager": a paid task's action
// code becomes a staged scene in the room. A scene takes control from the
// player, places the characters, moves and zooms the camera, plays poses,
// tools, sounds and particles with fixed waits, may lower the curtain for a
// time skip while its result is applied, and at the end gives control back
// and tells the home state machine which view has closed.
//
// Every scene checks what it needs before it starts; a missing character,
// prop or helper point, a refused walk or a wait past its time-out ends it
// early with interaction and zoom restored and its completion run. One scene
// plays at a time: a dispatch while one plays waits for it to end.
//
// In a scene routine a callback is named before the co_await that takes it:
// the compiler destroys a closure made inside a co_await expression twice.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "home/rooms/prop_behaviour.h"
#include "home/task_characters.h"
#include "shell/home_services.h"
#include "shell/views.h"

namespace engine {
class World;
}
class CameraControl;
class ChangeDay;
class PropEditor;
class RoomEditor;
class RoomManager;
class RoomSoundControl;
class RoomVFXControl;
class StateMachineGame;
class UIController;

class TaskActionManager : public engine::Component, public HomeTaskActions {
 public:
  using ActionIDCallback = std::function<void()>;
  using Type_repair = ::Type_repair;
  /// Set by a camera, curtain or character callback; shared, since the
  /// callback may come after the scene has ended.
  using Flag = std::shared_ptr<bool>;

  /// Action codes run from 1 to this.
  static constexpr int kCodes = 26;
  /// The longest a scene waits on a flag before it ends where it stands (s);
  /// above the characters' own walk time-out, so a walk that ends late still arrives.
  static constexpr float kWaitTimeout = 30.f;
  /// How far above the floor the camera centres on a point (world units).
  static constexpr float kEyeHeight = 1.2f;
  /// The game table's prop id.
  static constexpr int kGameTableProp = 77;

  int idTarget = 0;
  ActionIDCallback OnCompleteAction;

  engine::Ref<StateMachineGame> stateMachine;
  engine::Ref<CameraControl> cameraControl;
  engine::Ref<ChangeDay> curtain;  ///< the curtain's component of the new-day view
  engine::Ref<RoomManager> roomManager;
  engine::Ref<RoomEditor> roomEditor;
  engine::Ref<PropEditor> propEditor;
  engine::Ref<UIController> uiController;
  engine::Ref<RoomSoundControl> sounds;
  engine::Ref<RoomVFXControl> vfx;
  /// The object whose component implements the room characters; none: the silent default.
  engine::Ref<engine::GameObject> charactersObject;

  /// One row of the dispatch: the starter of the code's scene and the view
  /// its completion reports (none: the scene reports through others).
  struct DispatchRow {
    void (TaskActionManager::*starter)(ActionIDCallback);
    std::optional<Views> completion;
  };
  /// The row of `code`; none for a code without a scene.
  static const DispatchRow* dispatchRow(int code);

  // HomeTaskActions
  /// Starts (or queues behind the scene playing) the scene of `actionType`;
  /// false for a code without a scene, which starts nothing.
  bool TaskActionVerification(int actionType) override;
  void UpdateTargetID(int id) override { idTarget = id; }

  /// Runs `OnCompleteAction` once and empties it.
  void CallOnCompleteAction();
  /// The shared transition before a scene: near the task area the staging
  /// runs at once; otherwise the camera centres on the main character and the
  /// curtain covers the staging. `ok` (when given) turns false when a wait
  /// ran past its time-out.
  engine::Routine FadeBeforeDoTask(glm::vec3 taskArea, ActionIDCallback completeBlackScreenEvent,
                                   bool* ok = nullptr);

  // Starters: each plays its scene with `onComplete`.
  void ChangeProp(ActionIDCallback onComplete);
  void SetProp(ActionIDCallback onComplete);
  void CaressPet(ActionIDCallback onComplete);
  void CallNPC(ActionIDCallback onComplete);
  void RemoveProp(ActionIDCallback onComplete);
  void RemovePropSetDVersion(ActionIDCallback onComplete);
  void FeedPet(ActionIDCallback onComplete);
  void BathPet(ActionIDCallback onComplete);
  void CalmPet(ActionIDCallback onComplete);
  void RepairProp(ActionIDCallback onComplete);
  void RepairPropSetCurrentVersion(ActionIDCallback onComplete);
  void RepairDeleteProp(ActionIDCallback onComplete);
  void CleanPropDeleteDecals(ActionIDCallback onComplete);
  void CleanPropDeleteProp(ActionIDCallback onComplete);
  void WalkIntermediate(ActionIDCallback onComplete);
  /// Opens the prop editor in build mode; its accept starts the build scene.
  void BuildProp(ActionIDCallback onComplete);
  void BuildPropAnimation(ActionIDCallback onComplete);
  void DonateProp(ActionIDCallback onComplete);
  void FadeOutPlayGame(ActionIDCallback onComplete);
  void ChangePropOneTime(ActionIDCallback onComplete);
  void UnlockNewRoom(ActionIDCallback onComplete);
  void TakePhoto() {}
  void FinishDay() {}
  void StartDay() {}

  // The scenes.
  engine::Routine ChangePropCoroutine(ActionIDCallback onComplete);
  engine::Routine CaressPetCoroutine(ActionIDCallback onComplete);
  engine::Routine CallNPCCoroutine(ActionIDCallback onComplete);
  engine::Routine RemovePropCoroutine(ActionIDCallback onComplete);
  engine::Routine RemovePropSetDVersionCoroutine(ActionIDCallback onComplete);
  engine::Routine FeedPetCoroutine(ActionIDCallback onComplete);
  engine::Routine BathPetCoroutine(ActionIDCallback onComplete);
  engine::Routine CalmPetCoroutine(ActionIDCallback onComplete);
  engine::Routine RepairPropCoroutine(ActionIDCallback onComplete, Type_repair type);
  engine::Routine CleanPropCoroutine(ActionIDCallback onComplete, bool deleteProp);
  engine::Routine WalkIntermediateCoroutine(ActionIDCallback onComplete);
  engine::Routine BuildPropAnimationCoroutine(ActionIDCallback onComplete);
  engine::Routine DonatePropCoroutine(ActionIDCallback onComplete);
  engine::Routine FadeOutPlayGameCoroutine(ActionIDCallback onComplete);
  engine::Routine ChangePropOneTimeCoroutine(ActionIDCallback onComplete);
  engine::Routine UnlockNewRoomCoroutine(ActionIDCallback onComplete);

  /// A callback that reports `view` to the home state machine.
  ActionIDCallback viewCompletion(Views view);
  /// A scene is playing, from its start to its last step.
  bool playing() const { return playing_; }
  /// Scenes waiting for the one playing to end.
  std::size_t queued() const { return queue_.size(); }
  /// Whether the last scene to end ended early.
  bool lastEndedEarly() const { return lastEndedEarly_; }
  /// Scenes played to their end, and those that ended early, for the scripted player's report.
  int scenesPlayed() const { return scenesPlayed_; }
  int scenesEndedEarly() const { return scenesEndedEarly_; }
  /// Scenes started, and the action code of the one playing (0 when none).
  int scenesStarted() const { return scenesStarted_; }
  int playingCode() const { return playingCode_; }

  /// The task scenes' clips and particles, registered with the world.
  static void registerAssets(engine::World& world);

 protected:
  // The frame every scene shares.
  TaskCharacters& characters() const;
  /// A handle on this component for callbacks that may come after the scene.
  engine::Ref<TaskActionManager> selfRef() { return engine::Ref<TaskActionManager>(this); }
  /// First step: keeps the completion and takes control from the player.
  void beginScene(ActionIDCallback onComplete);
  /// Last step: control back, the zoom back when `restoreZoom`, the completion.
  void endScene(bool restoreZoom = true);
  /// A scene that cannot go on: logs why, then ends as `endScene` does.
  void endEarly(std::string_view scene, std::string_view why);
  /// Waits until `flag` is set; `ok` false when `limit` seconds pass first.
  engine::Routine waitFlag(Flag flag, bool& ok, float limit = kWaitTimeout);
  /// Time later: the curtain titled "AfterTime", `atBlack` while it covers the
  /// room; `ok` false when it did not end in time. Without a curtain
  /// `atBlack` runs at once.
  engine::Routine timeLater(ActionIDCallback atBlack, bool& ok);
  /// The closest view the pinch zoom allows, plus `extra`, over 0.5 s; `done` when it settles.
  void zoomIn(float extra = 0.f, ActionIDCallback done = nullptr);
  /// Centres the camera on the point's x and y, `lift` above it (0.6 s); `done` when it settles.
  void centreOn(const glm::vec3& at, ActionIDCallback done = nullptr, float lift = kEyeHeight);
  /// Puts the camera on the point's x and y at once.
  void snapCameraTo(const glm::vec3& at);
  /// Where a character stands, with its frame; none when it is not loaded.
  std::optional<TaskPlace> placeOf(TaskNPC id);
  /// Takes the character out and puts it in at `position`, facing `lookAt`.
  void place(TaskNPC id, const glm::vec3& position, const glm::vec3& lookAt);
  /// A scene point; none without one.
  std::optional<TaskPlace> scenePoint(TaskCharacters::ScenePoint which) const;
  void playRoomSound(std::string_view clip, float volume);
  void playRoomSoundDelayed(std::string_view clip, float delay, float volume);
  /// Gives the character a tool (see `TaskCharacters::LoadTaskProp`); the
  /// scene's end takes away every tool it gave that is still out.
  engine::GameObject* giveTool(TaskNPC id, std::string_view name, const glm::vec3& localPosition,
                               const glm::vec3& localRotation, bool useOnRightHand);
  /// Takes away the tools the scene gave `id`.
  void takeTools(TaskNPC id);
  /// A particle under `parent` at a local position and rotation (Euler degrees).
  void particleUnder(engine::GameObject& parent, std::string_view name, const glm::vec3& localPosition,
                     const glm::vec3& localRotation);

 private:
  /// Starts the scene, or queues it behind the one playing.
  void play(engine::Routine scene);
  engine::Routine runScene(int code, engine::Routine scene);
  enum class PetScene { caress, feed, bath, calm };
  /// The pet scenes' staging: the main character on the action point, the
  /// cat (but when calming) and a bystander beside her, the camera on her.
  void stagePet(PetScene scene, const TaskPlace& actionsPoint);
  /// The pet scenes' first steps: the frame, the characters checked, the
  /// staging through the shared transition; false when the scene ended early.
  engine::Routine beginPetScene(PetScene scene, ActionIDCallback onComplete, bool& ok);
  engine::Routine endAtOnce(ActionIDCallback onComplete);
  /// The walk's persons: the first two of the list that are loaded, in order.
  std::vector<TaskNPC> walkers();
  /// The three friends at the game table's stand points; false when one is missing.
  bool seatPlayers();
  /// A prop scene whose task names no prop: it ends at once, not as a fault.
  void nothingToDo(std::string_view scene);
  /// The handyman's work at the task's prop: the build's (with smoke) or the repair of `type`.
  engine::Routine handymanScene(ActionIDCallback onComplete, bool build, Type_repair type);

  std::array<ActionIDCallback, kCodes + 1> completions_{};
  std::deque<std::pair<int, engine::Routine>> queue_;
  int dispatching_ = 0;  ///< the code whose starter runs now
  int playingCode_ = 0;
  int scenesStarted_ = 0;
  bool playing_ = false;
  bool lastEndedEarly_ = false;
  int scenesPlayed_ = 0, scenesEndedEarly_ = 0;
  std::uint32_t toolHolders_ = 0;  ///< bit per character id given a tool in this scene
};
