/*
 * Drives one room character by coroutines and a per-frame update. The SetTarget overloads choose a
 * point to stand on and a point to face, then share SetDestination, which cancels running routines
 * and starts CheckRoute; that routine polls the agent and hands over to DestinationReached for
 * patrol, turning and the one-shot callback. Meanwhile update ticks the agent, copies its position
 * to the transform and passes the direction to Move for turning and animation. Because stopping
 * all routines also ends blinking, the code that does so calls Blink again. Changes of place write
 * the transform first and then warp the agent to match.
 */
#include "story/third_person_character.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>

#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "engine/render.h"
#include "engine/transform.h"
#include "engine/tween.h"
#include "engine/world.h"
#include "story/character_dialog.h"
#include "story/npc_manager.h"
#include "story/npc_tool.h"

namespace {
constexpr float kRadToDeg = 57.29578f;
// Indexed by the numeric value of NPC_ID, so the order must follow the enum: Vozov is 3 and sits
// at index 3.
constexpr std::array<std::string_view, kNPCCount> kNames = {"Redazerer", "Revera", "Zazor", "Vozov", "Ravav", "Dizaro"};
}  // namespace

std::string_view npcName(NPC_ID id) {
  // A negative id turns into a huge unsigned value here, so the single upper bound check sends it
  // to the fallback name as well.
  const auto i = static_cast<std::size_t>(id);
  return i < kNames.size() ? kNames[i] : std::string_view("Redazerer");
}

// Revera and Zazor would compete for point 1, so Zazor moves to 2 when Revera is loaded. With
// Revera present and only two points, Zazor's index 2 is not below count 2 and the result is
// empty; callers must test it before indexing.
std::optional<std::size_t> ThirdPersonCharacter::standPointIndex(NPC_ID id, bool reveraLoaded, std::size_t count) {
  std::size_t index = 0;
  switch (id) {
    case NPC_ID::Revera: index = 1; break;
    case NPC_ID::Zazor: index = reveraLoaded ? 2 : 1; break;  // beside Revera
    case NPC_ID::Vozov: case NPC_ID::Dizaro: index = 2; break;
    default: index = 0; break;
  }
  if (index >= count) return std::nullopt;
  return index;
}

// Differs from standPointIndex in that Zazor faces point 1 whether or not Revera is loaded, and
// the cat gets no point at all, which makes LookAtSmooth leave its rotation alone.
std::optional<std::size_t> ThirdPersonCharacter::lookPointIndex(NPC_ID id, std::size_t count) {
  std::size_t index = 0;
  switch (id) {
    case NPC_ID::Ravav: return std::nullopt;
    case NPC_ID::Revera: case NPC_ID::Zazor: index = 1; break;
    case NPC_ID::Vozov: case NPC_ID::Dizaro: index = 2; break;
    default: index = 0; break;
  }
  if (index >= count) return std::nullopt;
  return index;
}

// Zero means straight along +z and positive means toward +x. A move of (1, 0, 0) gives about 1.57,
// one of (0, 0, -1) gives about 3.14, and height is ignored.
float ThirdPersonCharacter::turnFrom(const glm::vec3& m) {
  // atan2 keeps a sideways move (z = 0) defined.
  return m.x == 0.f && m.z == 0.f ? 0.f : std::atan2(m.x, m.z);
}

float ThirdPersonCharacter::yawTo(const glm::vec3& position, const glm::quat& rotation, const glm::vec3& target) {
  // The inverse rotation brings the offset into the character's own axes, so the angle is relative
  // to its present facing. With no rotation, a target one unit along +x gives 90; a target
  // straight above or below gives 0.
  const glm::vec3 local = glm::inverse(rotation) * (target - position);
  return turnFrom(local) * kRadToDeg;
}

bool ThirdPersonCharacter::currentLoops(const engine::Animator& a) {
  const engine::AnimatorController* c = a.controller();
  // An absent controller and a state the controller does not know both end as a negative index,
  // which counts as not looping.
  const int i = c ? c->stateIndex(a.currentStateName()) : -1;
  return i >= 0 && c->states()[static_cast<std::size_t>(i)].loop;
}

void ThirdPersonCharacter::toIdleUnlessLooping(engine::Animator& a) {
  if (!a.isInState("Idle") && !currentLoops(a)) a.setTrigger("Idle");
}

engine::Random& ThirdPersonCharacter::draws() const {
  NPCManager* m = manager.get();
  return m ? m->random : engine::random();
}

engine::World& ThirdPersonCharacter::gameWorld() const { return gameObject().world(); }

glm::vec3 ThirdPersonCharacter::cameraPosition() const {
  const engine::Camera* c = engine::Camera::main(gameWorld());
  // Without a main camera the world origin is used, so callers that face the camera then turn
  // toward (0, 0, 0).
  return c ? c->transform().position() : glm::vec3(0.f);
}

// The offset is expressed in the anchor's own axes: it turns with the anchor, while the anchor's
// scale plays no part.
glm::vec3 ThirdPersonCharacter::anchorPoint(const engine::GameObject& anchor, const glm::vec3& offset) {
  return anchor.transform().position() + anchor.transform().rotation() * offset;
}

// ---------------------------------------------------------------- life

void ThirdPersonCharacter::awake() {
  // References that are already set are kept; the component lookups only fill empty ones. The
  // animator is looked up on the model, not on this object.
  if (!myAudioSource) myAudioSource.reset(gameObject().getComponent<engine::AudioSource>());
  if (!myAnimator && avatarTransform) myAnimator.reset(avatarTransform->getComponent<engine::Animator>());
  myAgent.warp(gameObject().transform().position());
  LookAtImmediately(cameraPosition());
  if (!isCat()) animSpeedMultiplier = 1.2f;
}

void ThirdPersonCharacter::onEnable() {
  // The transform may have been moved while the object was inactive, so the agent is brought to it
  // before any walk can start.
  myAgent.warp(gameObject().transform().position());
  Blink();
}

void ThirdPersonCharacter::onDisable() { ResetValues(); }

void ThirdPersonCharacter::onDestroy() {
  // While passing the exit the model can be parented to the manager, so it would not go down with
  // this object's children and has to be destroyed explicitly.
  if (avatarTransform && avatarTransform->parent() != &gameObject()) gameWorld().destroy(avatarTransform.get());
  if (characterDialog) gameWorld().destroy(&characterDialog->gameObject());
}

void ThirdPersonCharacter::ResetValues() {
  // Hidden: the routines are gone already; the walk and its callback go too.
  isPatroling = automaticRoute = moveNPCNextTimePatrolFunctionIsCalled = isWaking = false;
  forwardAmount = 0.f;
  walking_ = false;
  myAgent.ResetPath();
  // A callback still waiting for an arrival is dropped without being called, so code that hides a
  // character in mid-walk gets no completion.
  OnCompleteAction = nullptr;
}

// ---------------------------------------------------------------- walking

ThirdPersonCharacter* ThirdPersonCharacter::SetTarget(const PropSpot& target) {
  const bool revera = manager && manager->CharacterExists(NPC_ID::Revera);
  const auto i = standPointIndex(npcID, revera, target.helpers.size());
  // Leaves before anything is changed: a missing stand point keeps the current walk, its look
  // point and its callback as they were.
  if (!i) return nullptr;
  const StandPoint& p = target.helpers[*i];
  // A patrol walk ends facing the camera, any other walk along the stand point's right axis. For a
  // point at (2, 0, 1) with right (1, 0, 0) the faced point is (12, 0, 1); the distance of 10 only
  // serves to give a clear direction.
  lookAtDirection = automaticRoute ? cameraPosition() : p.position + p.right * 10.f;
  return SetDestination(p.position);
}

ThirdPersonCharacter* ThirdPersonCharacter::SetTarget(const engine::GameObject& target,
                                                      const glm::vec3& targetOffsetPosition,
                                                      const glm::vec3& targetOffsetLookAtDirection,
                                                      const engine::GameObject* overrideLookAtDirectionTarget) {
  // The override changes only what is faced; the place to stand still comes from target.
  const engine::GameObject& look = overrideLookAtDirectionTarget ? *overrideLookAtDirectionTarget : target;
  lookAtDirection = anchorPoint(look, targetOffsetLookAtDirection);
  return SetDestination(anchorPoint(target, targetOffsetPosition));
}

ThirdPersonCharacter* ThirdPersonCharacter::SetTarget(const glm::vec3& target, const glm::vec3& lookAtDirectionTarget) {
  lookAtDirection = lookAtDirectionTarget;
  return SetDestination(target);
}

ThirdPersonCharacter* ThirdPersonCharacter::SetTarget(const std::vector<StandPoint>& helpers, const glm::vec3& lookAt) {
  const bool revera = manager && manager->CharacterExists(NPC_ID::Revera);
  const auto i = standPointIndex(npcID, revera, helpers.size());
  if (!i) return nullptr;
  lookAtDirection = lookAt;
  return SetDestination(helpers[*i].position);
}

ThirdPersonCharacter* ThirdPersonCharacter::SetDestination(const glm::vec3& destination) {
  // A zero move with zero time clears isWaking and forwardAmount without turning the character,
  // and the base damping leaves its smoothed values untouched.
  if (isCat()) Move(glm::vec3(0.f), 0.f);  // the next moving frame picks Run or Walk again
  HideDialog();
  // Ends the previous CheckRoute, so an interrupted walk does not report an arrival of its own. It
  // also ends patrol, smooth turns, delayed clips and blinking, which is why Blink follows and
  // isPatroling is cleared. OnCompleteAction is left in place and would fire for the new walk
  // unless replaced.
  stopAllCoroutines();
  Blink();
  isPatroling = false;
  myAgent.resume();
  if (!myAgent.SetDestination(destination)) {
    // No way there: the route check reports the arrival where it stands.
    walking_ = false;
  } else {
    walking_ = true;
    ++walksStarted;
  }
  // Started even when no route was found, so waiting code still gets its callback.
  route_ = startCoroutine(CheckRoute());
  return this;
}

engine::Routine ThirdPersonCharacter::CheckRoute() {
  // The report never comes inside SetDestination itself. A caller can therefore attach its
  // callback to the returned pointer after the walk has been requested.
  co_await engine::waitSeconds(0.1f);
  float waited = 0.1f;
  // The initial 0.1 s counts toward the limit, and frame times are added until the path ends or 20
  // s are reached. A path still present after the loop means the time ran out.
  while (myAgent.hasPath() && waited < kRouteTimeout) {
    co_await engine::nextFrame();
    waited += gameWorld().deltaTime();
  }
  if (myAgent.hasPath()) {
    engine::log().info("{}: the walk did not end in {} s; it ends here", npcName(npcID), kRouteTimeout);
    myAgent.ResetPath();
  }
  DestinationReached();
}

void ThirdPersonCharacter::DestinationReached() {
  // It stands: the patrol request below must not see the last step's speed.
  walking_ = false;
  forwardAmount = 0.f;
  Patrol(false);
  // The callback comes after the patrol and turn have been started, so a new walk requested in it
  // cancels both instead of being disturbed by them.
  SmoothRotation(lookAtDirection);
  CallOnCompleteAction();
}

void ThirdPersonCharacter::CallOnCompleteAction() {
  // The member is emptied before the call, so a callback may register the next one without having
  // it erased afterwards. The explicit nullptr is needed because a moved-from std::function has no
  // guaranteed content.
  ActionIDCallback done = std::move(OnCompleteAction);
  OnCompleteAction = nullptr;
  if (done) done();
}

// ---------------------------------------------------------------- frames

void ThirdPersonCharacter::update() {
  const float dt = gameWorld().deltaTime();
  glm::vec3 move(0.f);
  if (walking_ && !myAgent.isStopped && myAgent.remainingDistance() > myAgent.stoppingDistance) {
    const glm::vec3 desired = myAgent.desiredVelocity();
    const float length = glm::length(desired);
    // This vector steers turning and animation only; the position comes from the agent below. At
    // speed 1.3 its length is 0.65. The length test avoids dividing by zero when the agent wants
    // no movement.
    if (length > 0.f) move = desired / length * speed * 0.5f;
    myAgent.speed = speed;
    myAgent.tick(dt);
    gameObject().transform().setPosition(myAgent.position());
  }
  Move(move, dt);
  // While the flag is set the model is no longer carried by its parent, so each frame puts it at
  // the helper's place, shifted along world z by zPosition.
  if (updateAvatarPosition && avatarTransform && helperAvatarPosition) {
    glm::vec3 p = helperAvatarPosition->transform().position();
    p.z += zPosition;
    avatarTransform->transform().setPosition(p);
    avatarTransform->transform().setRotation(helperAvatarPosition->transform().rotation());
  }
  drawPicture();
}

void ThirdPersonCharacter::drawPicture() {
  engine::SpriteRenderer* s = picture.get();
  if (!s) return;
  engine::Transform& t = s->gameObject().transform();
  // The flat figure must not turn with the character, so its world rotation is reset every frame
  // and the heading shows only as a mirror flip when forward points toward negative x.
  t.setRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
  s->flipX = gameObject().transform().forward().x < 0.f;
  // Without a closed picture the open one stays up during a blink.
  const std::string& want = eyeWeights[0] > 50.f && !pictureClosed.empty() ? pictureClosed : pictureOpen;
  if (s->sprite != want) s->sprite = want;
}

void ThirdPersonCharacter::Move(glm::vec3 move, float dt) {
  // Shorter moves keep their length, because it feeds the forward amount and the turn rate. With
  // the factor 0.5 in update, speeds above 2 reach this cap.
  if (glm::length(move) > 1.f) move = glm::normalize(move);
  const bool moving = glm::length(move) > 0.f;
  engine::Transform& t = gameObject().transform();
  glm::vec3 local = glm::inverse(t.rotation()) * move;
  // The ground under the character, probed from just above its feet.
  groundNormal = glm::vec3(0.f, 1.f, 0.f);
  engine::RaycastHit hit;
  const engine::Ray down{t.position() + glm::vec3(0.f, 0.1f, 0.f), glm::vec3(0.f, -1.f, 0.f)};
  if (gameWorld().service<engine::Physics>().raycast(down, groundCheckDistance, hit, engine::kAllLayers,
                                                     engine::QueryTriggers::Ignore))
    groundNormal = hit.normal;
  // Removes the part of the move along the ground normal; on level ground, with normal (0, 1, 0),
  // just the vertical part goes.
  local -= groundNormal * glm::dot(local, groundNormal);
  turnAmount = turnFrom(local);
  forwardAmount = local.z;
  // The rate blends from standing to moving with the forward part: 0.65 gives 180 + 180 * 0.65 =
  // 297. It is multiplied by the turn angle in radians, so the turn slows as the heading gets
  // closer.
  const float turnSpeed =
      stationaryTurnSpeed + (movingTurnSpeed - stationaryTurnSpeed) * std::clamp(forwardAmount, 0.f, 1.f);
  if (turnAmount != 0.f) t.rotate(glm::vec3(0.f, 1.f, 0.f), turnAmount * turnSpeed * dt);
  UpdateBlendTreeAnimatorParameters(dt);
  // isWaking marks that the walk state was already entered, so EnterWalkState runs once per
  // stretch of forward motion. A move straight to the side has forward 0 and waits until the
  // character has turned toward it.
  if (forwardAmount > 0.1f) {
    if (!isWaking) {
      EnterWalkState();
      isWaking = true;
    }
  } else {
    isWaking = false;
  }
  // Depends on whether there is a move at all, not on its forward part, so a character still
  // turning toward its route already uses the multiplier.
  if (engine::Animator* a = myAnimator.get()) a->speed = moving ? animSpeedMultiplier : 1.f;
}

void ThirdPersonCharacter::UpdateBlendTreeAnimatorParameters(float dt) {
  engine::Animator* a = myAnimator.get();
  if (!a) return;
  // Damped toward the frame's values with a damping time of 0.1 s.
  const float k = dt > 0.f ? 1.f - std::exp(-dt / 0.1f) : 0.f;
  forwardDamped_ += (forwardAmount - forwardDamped_) * k;
  turnDamped_ += (turnAmount - turnDamped_) * k;
  a->setFloat("Forward", forwardDamped_);
  a->setFloat("Turn", turnDamped_);
}

// ---------------------------------------------------------------- turning

void ThirdPersonCharacter::LookAtImmediately(const glm::vec3& target) {
  engine::Transform& t = gameObject().transform();
  t.rotate(glm::vec3(0.f, 1.f, 0.f), yawTo(t.position(), t.rotation(), target));
}

void ThirdPersonCharacter::LookAtSmooth(const PropSpot& prop) {
  const auto i = lookPointIndex(npcID, prop.helpers.size());
  if (!i) return;
  const StandPoint& p = prop.helpers[*i];
  SmoothRotation(p.position + p.right * 10.f);
}

void ThirdPersonCharacter::LookAtSmooth(const glm::vec3& target) { SmoothRotation(target); }

void ThirdPersonCharacter::SmoothRotation(const glm::vec3& targetDirection) {
  // Routines are started only on an active object, so a hidden character ignores the request.
  if (gameObject().activeInHierarchy()) startCoroutine(SmoothRotationCoroutine(targetDirection));
}

// The target is taken by value because the routine outlives the call, and a reference could dangle
// after the first wait.
engine::Routine ThirdPersonCharacter::SmoothRotationCoroutine(glm::vec3 target) {
  for (;;) {
    engine::Transform& t = gameObject().transform();
    const float a = yawTo(t.position(), t.rotation(), target);
    // Each pass turns by a share of the remaining angle: 90 degrees at a frame time of 0.02 s
    // gives a step of 9. The cap of 1 keeps frames longer than 0.2 s from overshooting.
    const float s = a * std::min(1.f, 5.f * gameWorld().deltaTime());
    t.rotate(glm::vec3(0.f, 1.f, 0.f), s);
    co_await engine::waitSeconds(0.01f);
    // Ends on the size of the step, not on the remaining angle. At 0.02 s per frame a step of 0.2
    // means about 2 degrees were left before it.
    if (std::fabs(s) <= 0.2f) co_return;
  }
}

// ---------------------------------------------------------------- placing

bool ThirdPersonCharacter::TeleportIn(const PropSpot& prop) {
  const bool revera = manager && manager->CharacterExists(NPC_ID::Revera);
  const auto i = standPointIndex(npcID, revera, prop.helpers.size());
  if (!i) {
    // Even without a stand point the character is shown, at its old place; false tells the caller
    // that it was not moved.
    gameObject().setActive(true);
    return false;
  }
  const StandPoint& p = prop.helpers[*i];
  // Stands half a unit behind the point that a walk would reach. Position, agent and facing are
  // all set before activation, so the character does not appear at its old place first.
  gameObject().transform().setPosition(p.position + p.back() * 0.5f);
  myAgent.warp(gameObject().transform().position());
  LookAtImmediately(p.position + p.right * 10.f);
  gameObject().setActive(true);
  return true;
}

void ThirdPersonCharacter::TeleportIn(const engine::GameObject& target, const glm::vec3& targetOffsetPosition,
                                      const glm::vec3& targetOffsetLookAtDirection,
                                      const engine::GameObject* overrideLookAtDirectionTarget) {
  const engine::GameObject& look = overrideLookAtDirectionTarget ? *overrideLookAtDirectionTarget : target;
  gameObject().transform().setPosition(anchorPoint(target, targetOffsetPosition));
  myAgent.warp(gameObject().transform().position());
  LookAtImmediately(anchorPoint(look, targetOffsetLookAtDirection));
  gameObject().setActive(true);
}

void ThirdPersonCharacter::TeleportIn(const glm::vec3& target) {
  gameObject().transform().setPosition(target);
  myAgent.warp(target);
  // The character may have been hidden halfway through the exit with its model detached, so the
  // model is taken back before it is shown.
  reattachModel();
  gameObject().setActive(true);
}

void ThirdPersonCharacter::reattachModel() {
  if (avatarTransform && helperAvatarPosition) {
    // The parent must be set first, since the local position and rotation that follow are relative
    // to it.
    avatarTransform->setParent(&gameObject(), true);
    avatarTransform->transform().setLocalPosition(helperAvatarPosition->transform().localPosition());
    avatarTransform->transform().setLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
  }
  updateAvatarPosition = false;
}

void ThirdPersonCharacter::TeleportOut() {
  HideDialog();
  // The agent remains stopped after the character is shown again, until SetDestination resumes it.
  myAgent.Stop();
  gameObject().setActive(false);
}

void ThirdPersonCharacter::PlaceAtExitOrEntrancePosition() {
  // Switching off here and on again at the end runs the disable and enable steps, which clear the
  // old walk and patrol and restart blinking at the new place.
  TeleportOut();
  if (avatarTransform) avatarTransform->transform().setPosition({20.f, 0.f, 0.f});
  if (manager) gameObject().transform().setPosition(manager->exitPoint);
  myAgent.warp(gameObject().transform().position());
  gameObject().setActive(true);
}

void ThirdPersonCharacter::onTriggerEnter(engine::Collider& other) {
  if (other.gameObject().name() != "Exit" || !avatarTransform) return;
  // The world placement is kept on reparenting, so the model does not jump here; from the next
  // update on, it follows the helper with the z shift set below.
  if (manager) avatarTransform->setParent(&manager->gameObject(), true);
  updateAvatarPosition = true;
  zPosition = 14.8f;
}

void ThirdPersonCharacter::onTriggerExit(engine::Collider& other) {
  if (other.gameObject().name() != "Exit") return;
  reattachModel();
}

// ---------------------------------------------------------------- patrol

void ThirdPersonCharacter::Patrol(bool) {
  // A character without a manager counts as allowed to patrol.
  const bool gate = !manager || manager->allowUserInteraction;
  // isPatroling ensures a single patrol routine at a time, and the forward test refuses a
  // character still in motion.
  if (!patrolAbilityEnable || !gate || isPatroling || forwardAmount > 0.1f || !gameObject().activeInHierarchy()) return;
  isPatroling = true;
  startCoroutine(PatrolCoroutine());
}

engine::Routine ThirdPersonCharacter::PatrolCoroutine() {
  bool idleNow = false;
  // Still set after a walk that the patrol itself began: the character has just arrived, so it
  // goes straight to an idle action instead of waiting and choosing another walk.
  if (automaticRoute) {
    automaticRoute = false;
    idleNow = true;
  } else {
    co_await engine::waitSeconds(patrolTime);
  }
  for (;;) {
    if (!idleNow) {
      bool walk = true;
      // A forced move is used up by one decision and skips the draw.
      if (moveNPCNextTimePatrolFunctionIsCalled) {
        moveNPCNextTimePatrolFunctionIsCalled = false;
      } else if (!isCat()) {
        // Eight of the eleven equally likely values lead to a walk, about 73%; otherwise an idle
        // action plays. The cat skips the draw and walks whenever a prop is available.
        walk = draws().range(0, 11) <= 7;  // 0 to 10
      }
      if (walk) {
        const PropSpot* prop = manager ? manager->GetRandomProp() : nullptr;
        if (prop) {
          const PropSpot target = *prop;
          // Must be set before SetTarget, which reads it to choose the camera as the point to
          // face. It then stays set until the patrol started on arrival consumes it.
          automaticRoute = true;
          isPatroling = false;
          if (!SetTarget(target)) automaticRoute = false;  // the walk stops this routine
          co_return;
        }
      }
    }
    idleNow = false;
    Animation_RandomIdleActions();
    // Read after the idle action has started, so an override can set animationTime to the length
    // of what it plays.
    co_await engine::waitSeconds(animationTime);
    HideDialog();
    ResetAnimatorValues();
    if (automaticRoute) {
      automaticRoute = false;
      idleNow = true;
      continue;
    }
    co_await engine::waitSeconds(patrolTime);
  }
}

void ThirdPersonCharacter::CancelPatrol() {
  StopAllCoroutinesOverride();
  HideDialog();
}

void ThirdPersonCharacter::StopAllCoroutinesOverride() {
  stopAllCoroutines();
  // A walk survives only if the agent still has a path. Its route check starts afresh, so the
  // time-out counts from zero again.
  walking_ = walking_ && myAgent.hasPath();
  if (walking_) route_ = startCoroutine(CheckRoute());  // a walk under way still reports
  Blink();
  isPatroling = false;
}

// ---------------------------------------------------------------- looks and sound

void ThirdPersonCharacter::Blink() {
  // Does not stop a loop already running, so it belongs after stopAllCoroutines or on enabling;
  // two loops would both write the eye weights.
  if (hasEyes && gameObject().activeInHierarchy()) startCoroutine(BlinkCoroutine());
}

engine::Routine ThirdPersonCharacter::BlinkCoroutine() {
  for (;;) {
    eyeWeights[0] = eyeWeights[1] = 0.f;
    co_await engine::waitSeconds(static_cast<float>(draws().range(2, 4)));  // 2 or 3 s
    eyeWeights[0] = eyeWeights[1] = 100.f;
    co_await engine::waitSeconds(0.15f);
  }
}

void ThirdPersonCharacter::PlayClipDelayed(const engine::AudioClip* clipDelayed, float timeDelay, float volume,
                                           bool loop, float pitch) {
  // DontPlayAudio swallows exactly one request: the flag is restored here, and a clip already
  // waiting is left alone.
  if (!playAudio) {
    playAudio = true;
    return;
  }
  // Only one clip can wait at a time; a newer request replaces the older one even if its delay had
  // nearly passed.
  stopCoroutine(sfx_);
  if (gameObject().activeInHierarchy()) sfx_ = startCoroutine(DelayedClip(clipDelayed, timeDelay, volume, loop, pitch));
}

engine::Routine ThirdPersonCharacter::DelayedClip(const engine::AudioClip* clip, float delay, float volume, bool loop,
                                                  float pitch) {
  if (delay > 0.f) co_await engine::waitSeconds(delay);
  PlaySFX(clip, volume, loop, pitch);
}

void ThirdPersonCharacter::PlaySFX(const engine::AudioClip* sound, float volume, bool loop, float pitch) {
  engine::AudioSource* s = myAudioSource.get();
  // A null clip leaves whatever is playing untouched.
  if (!s || !sound) return;
  s->clip = sound;
  s->setVolume(volume);
  s->loop = loop;
  s->pitch = pitch;
  s->play();
}

void ThirdPersonCharacter::ResetAnimatorValues() {
  // A clip still waiting belongs to the state being left: it goes too.
  stopCoroutine(sfx_);
  if (engine::AudioSource* s = myAudioSource.get()) s->stop();
}

void ThirdPersonCharacter::ChangeAlpha(float alphaValue) {
  if (engine::SpriteRenderer* s = picture.get()) engine::tweens(gameWorld()).doFade(*s, alphaValue, 0.15f);
}

void ThirdPersonCharacter::HideDialog() {
  if (CharacterDialog* d = characterDialog.get()) d->HideDialog();
}

// ---------------------------------------------------------------- tools

engine::GameObject* ThirdPersonCharacter::InstantiateObjectFromResources(std::string_view namePrefab) {
  const std::string path = "Prefabs/Characters/Tools/" + std::string(namePrefab);
  const engine::Template* t = gameWorld().loadTemplate(path);
  return t ? gameWorld().instantiate(*t) : nullptr;
}

NPCTool* ThirdPersonCharacter::LoadTaskProp(std::string_view nameProp, const glm::vec3& localPosition,
                                            const glm::vec3& localRotation, bool useOnRightHand) {
  engine::GameObject* g = InstantiateObjectFromResources(nameProp);
  NPCTool* tool = g ? g->getComponent<NPCTool>() : nullptr;
  if (!tool) {
    // An instance that lacks the NPCTool component is destroyed again, so a failed load leaves no
    // stray object in the world.
    if (g) gameWorld().destroy(g);
    engine::log().warn("{}: no tool \"{}\"", npcName(npcID), nameProp);
    return nullptr;
  }
  // Without a right hand the tool is attached to the character itself, and the local position is
  // then measured from there.
  g->setParent(useOnRightHand && rightHand ? rightHand.get() : &gameObject(), false);
  g->transform().setLocalPosition(localPosition);
  // A zero rotation means no override: the tool keeps the rotation it already has.
  if (localRotation != glm::vec3(0.f)) g->transform().setLocalEulerAngles(localRotation);
  // Detached only after the local placement, so the position is worked out relative to the
  // character but no longer follows it.
  if (!useOnRightHand) g->setParent(nullptr, true);  // stays in the room where it was put
  tool->Show();
  taskProps_.emplace_back(tool);
  return tool;
}

void ThirdPersonCharacter::DestroyAllTaskProp() {
  for (engine::Ref<NPCTool>& t : taskProps_)
    if (NPCTool* tool = t.get()) tool->Hide();
  taskProps_.clear();
}
