#pragma once
// ThirdPersonCharacter: what the room's persons and the cat share. It walks
// the character over the room's floor to a prop's stand point or a point and
// reports the arrival once (a walk that cannot end is ended after a time-out),
// turns it at once or smoothly, places it in or out of the room, runs the idle
// patrol, blinks, plays its own clips after a delay, gives it tools, and
// detaches its model while it passes the exit door.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/component.h"
#include "engine/navigation.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "story/room_layout.h"

namespace engine {
class Random;
class SpriteRenderer;
class Animator;
class AudioSource;
struct AudioClip;
class Collider;
}  // namespace engine
class CharacterDialog;
class NPCManager;
class NPCTool;

/// The room characters; the name is the character's template name.
enum class NPC_ID : std::int32_t { Redazerer = 0, Revera = 1, Zazor = 2, Vozov = 3, Ravav = 4, Dizaro = 5 };
inline constexpr int kNPCCount = 6;
std::string_view npcName(NPC_ID id);

class ThirdPersonCharacter : public engine::Component {
 public:
  using ActionIDCallback = std::function<void()>;
  /// A walk still under way after this long ends where the character stands,
  /// so that no scene waits on an arrival for ever (seconds).
  static constexpr float kRouteTimeout = 20.f;

  NPC_ID npcID = NPC_ID::Redazerer;
  engine::Ref<engine::GameObject> avatarTransform;       ///< the visible model, carries the animator
  engine::Ref<engine::GameObject> helperAvatarPosition;  ///< the model's normal place
  engine::Ref<engine::GameObject> rightHand;
  engine::Ref<engine::GameObject> dialogHelper;          ///< where the bubble shows, above the head
  engine::Ref<CharacterDialog> characterDialog;
  engine::Ref<NPCManager> manager;
  float speed = 1.3f;  ///< units per second
  bool patrolAbilityEnable = false;
  float patrolTime = 5.f;  ///< seconds before each patrol decision
  bool hasEyes = true;
  /// Eye-closing weights of the two blend shapes, 0 (open) or 100 (closed).
  float eyeWeights[2] = {0.f, 0.f};
  engine::NavAgent myAgent;
  /// The drawn figure: kept upright facing the room, eyes shut while blinking.
  engine::Ref<engine::SpriteRenderer> picture;
  std::string pictureOpen, pictureClosed;
  engine::Ref<engine::Animator> myAnimator;
  engine::Ref<engine::AudioSource> myAudioSource;
  glm::vec3 groundNormal{0.f, 1.f, 0.f};
  glm::vec3 lookAtDirection{0.f};  ///< a point, faced on arrival
  float stationaryTurnSpeed = 180.f;
  float movingTurnSpeed = 360.f;
  float animSpeedMultiplier = 1.f;
  float groundCheckDistance = 1.f;
  float turnAmount = 0.f;     ///< radians
  float forwardAmount = 0.f;  ///< forward part of this frame's move
  float animationTime = 3.f;  ///< length of the idle action or reaction playing (s)
  bool updateAvatarPosition = false;
  bool automaticRoute = false;
  bool moveNPCNextTimePatrolFunctionIsCalled = false;
  bool isWaking = false;
  bool playAudio = true;
  bool isPatroling = false;
  float zPosition = 0.f;
  /// Counts walks started, for the scripted player's report.
  int walksStarted = 0;

  /// The stand point a prop offers `id` for walking and teleporting; none
  /// when its list of `count` points is too short.
  static std::optional<std::size_t> standPointIndex(NPC_ID id, bool reveraLoaded, std::size_t count);
  /// The stand point faced by a smooth turn at a prop; none for the cat.
  static std::optional<std::size_t> lookPointIndex(NPC_ID id, std::size_t count);
  /// The turn toward a move in the character's own axes (radians, signed).
  static float turnFrom(const glm::vec3& localMove);
  /// The signed yaw (degrees) from a character at `position` facing `forward` to `target`.
  static float yawTo(const glm::vec3& position, const glm::quat& rotation, const glm::vec3& target);

  void setFloor(const engine::NavFloor* floor) { myAgent.setFloor(floor); }
  bool isCat() const { return npcID == NPC_ID::Ravav; }

  // Walking.
  ThirdPersonCharacter* SetTarget(const PropSpot& target);
  ThirdPersonCharacter* SetTarget(const engine::GameObject& target, const glm::vec3& targetOffsetPosition,
                                  const glm::vec3& targetOffsetLookAtDirection,
                                  const engine::GameObject* overrideLookAtDirectionTarget);
  ThirdPersonCharacter* SetTarget(const glm::vec3& target, const glm::vec3& lookAtDirectionTarget);
  /// Walks to this character's stand point among `helpers`; none (no walk) when missing.
  ThirdPersonCharacter* SetTarget(const std::vector<StandPoint>& helpers, const glm::vec3& lookAt);
  void OnCompleteDestinationReached(ActionIDCallback completeAction) { OnCompleteAction = std::move(completeAction); }
  void CallOnCompleteAction();
  engine::NavAgent& GetAgent() { return myAgent; }
  bool IsCharacterWalking() const { return walking_; }

  // Turning.
  void LookAtImmediately(const glm::vec3& target);
  void LookAtSmooth(const PropSpot& prop);
  void LookAtSmooth(const glm::vec3& target);
  void SmoothRotation(const glm::vec3& targetDirection);

  // Placing.
  bool TeleportIn(const PropSpot& prop);
  void TeleportIn(const engine::GameObject& target, const glm::vec3& targetOffsetPosition,
                  const glm::vec3& targetOffsetLookAtDirection, const engine::GameObject* overrideLookAtDirectionTarget);
  void TeleportIn(const glm::vec3& target);
  virtual void TeleportOut();
  void PlaceAtExitOrEntrancePosition();
  bool IsInvited() const { return npcID == NPC_ID::Vozov || npcID == NPC_ID::Dizaro; }

  // Patrol.
  void Patrol(bool forcePatrol);
  void CancelPatrol();
  void StopAllCoroutinesOverride();
  void MoveNextTimePatrolFunctionIsCalled(bool forceMovement) { moveNPCNextTimePatrolFunctionIsCalled = forceMovement; }

  // Sound, tools, bubble.
  void PlayClipDelayed(const engine::AudioClip* clipDelayed, float timeDelay, float volume, bool loop, float pitch);
  void PlaySFX(const engine::AudioClip* sound, float volume, bool loop, float pitch);
  void DontPlayAudio() { playAudio = false; }
  NPCTool* LoadTaskProp(std::string_view nameProp, const glm::vec3& localPosition, const glm::vec3& localRotation,
                        bool useOnRightHand);
  engine::GameObject* InstantiateObjectFromResources(std::string_view namePrefab);
  void DestroyAllTaskProp();
  const std::vector<engine::Ref<NPCTool>>& taskProps() const { return taskProps_; }
  void HideDialog();
  void Blink();
  /// Fades the figure's transparency to `alphaValue` in 0.15 s, keeping its colour.
  void ChangeAlpha(float alphaValue);

  virtual void Animation_RandomIdleActions() {}
  virtual void ResetAnimatorValues();
  /// The walk state entered on a walk's first moving frame.
  virtual void EnterWalkState() {}

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  void update() override;
  void onTriggerEnter(engine::Collider& other) override;
  void onTriggerExit(engine::Collider& other) override;

 protected:
  virtual void DestinationReached();
  virtual void ResetValues();
  virtual void UpdateBlendTreeAnimatorParameters(float dt);
  /// One frame of movement along `move` (world units, this frame's share).
  void Move(glm::vec3 move, float dt);
  glm::vec3 cameraPosition() const;
  /// Whether the animator's current state loops.
  static bool currentLoops(const engine::Animator& a);
  /// The reset's last step: back to "Idle" from a state that neither is it nor loops.
  static void toIdleUnlessLooping(engine::Animator& a);
  engine::World& gameWorld() const;
  /// The manager's draws, or the game's when the character has no manager.
  engine::Random& draws() const;

  ActionIDCallback OnCompleteAction;

 private:
  ThirdPersonCharacter* SetDestination(const glm::vec3& destination);
  engine::Routine CheckRoute();
  engine::Routine PatrolCoroutine();
  engine::Routine BlinkCoroutine();
  engine::Routine SmoothRotationCoroutine(glm::vec3 target);
  engine::Routine DelayedClip(const engine::AudioClip* clip, float delay, float volume, bool loop, float pitch);
  static glm::vec3 anchorPoint(const engine::GameObject& anchor, const glm::vec3& offset);
  void reattachModel();
  void drawPicture();

  engine::RoutineHandle route_, sfx_;
  std::vector<engine::Ref<NPCTool>> taskProps_;
  float forwardDamped_ = 0.f, turnDamped_ = 0.f;
  bool walking_ = false;
};
