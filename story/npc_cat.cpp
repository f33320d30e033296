/*
 * Turns a cat state into animator parameters, a stored animation length and a delayed sound, all
 * read from one table indexed by the state's number. Each state change first clears the parameters
 * of earlier states, then applies its own row. The walking speed is remembered on waking and put
 * back on arrival or reset, so a dash lasts for one trip. Trigger volumes named "Stairs" tilt the
 * model with tweens, and teleporting out undoes that tilt at once.
 */
#include "story/npc_cat.h"

#include <array>

#include <glm/geometric.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/animator.h"
#include "engine/game_object.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "engine/transform.h"
#include "engine/tween.h"
#include "engine/world.h"
#include "story/character_clips.h"

namespace {
using Row = NPCCat::StateRow;
constexpr float kKeep = -1.f;
// Rows stand in the order of CatState, since row() indexes by the enum's number. A parameter named
// here must also be in kBools or kTriggers, or ResetAnimatorValues would leave it set.
constexpr std::array<Row, kCatStates> kRows = {{
    {"", "Affectionate_idle", kKeep, "purr", 0.4f, 0.6f, false},
    {"", "Affectionate_sit", kKeep, "affectionate", 0.2f, 1.f, false},
    {"", "Eat", kKeep, "eat", 0.5f, 1.f, false},
    {"", "", 3.f, "meow0", 0.f, 0.7f, false},  // Idle
    {"LickLegs", "", 4.18f, "lickLegs", 0.6f, 0.5f, false},
    {"", "Run", kKeep, "run_cat", 0.f, 0.08f, true},
    {"", "Walk", kKeep, "walk_cat", 0.f, 0.08f, true},
    {"Scratch", "", kKeep, "", 0.f, 0.f, false},
    {"Shake", "", kKeep, "shake", 0.2f, 1.f, false},
    {"Sitting", "", 6.1f, "meow1", 1.1f, 0.7f, false},
    {"Snuggle", "", 6.1f, "snuggle", 0.1f, 0.6f, false},
    {"", "Fear", kKeep, "scared", 0.4f, 0.8f, false},
}};
constexpr std::array<std::string_view, 6> kBools = {"Affectionate_idle", "Affectionate_sit", "Eat", "Run", "Walk", "Fear"};
constexpr std::array<std::string_view, 5> kTriggers = {"LickLegs", "Scratch", "Shake", "Sitting", "Snuggle"};
}  // namespace

// A negative state becomes a huge unsigned index, so one comparison covers both ends; anything out
// of range gets row 3, Idle.
const NPCCat::StateRow& NPCCat::row(CatState state) {
  const auto i = static_cast<std::size_t>(state);
  return i < kRows.size() ? kRows[i] : kRows[3];
}

// Replaces the header's defaults: a speed of 1 gives a run speed of 2.3.
void NPCCat::awake() {
  ThirdPersonCharacter::awake();
  oldSpeed = speed;
  runSpeed = speed + 1.3f;
}

void NPCCat::ResetAnimatorValues() {
  ThirdPersonCharacter::ResetAnimatorValues();
  engine::Animator* a = myAnimator.get();
  if (!a) return;
  for (std::string_view b : kBools) a->setBool(b, false);
  for (std::string_view t : kTriggers) a->resetTrigger(t);
  toIdleUnlessLooping(*a);
}

void NPCCat::SetState(int state) {
  if (state < 0 || state >= kCatStates) {
    ResetAnimatorValues();
    return;
  }
  SetState(static_cast<CatState>(state));
}

// The reset must come first, or it would wipe the parameter just set. Idle names neither trigger
// nor boolean, so the reset alone leads to it.
void NPCCat::SetState(CatState state) {
  ResetAnimatorValues();
  const Row& r = row(state);
  if (engine::Animator* a = myAnimator.get()) {
    if (!r.trigger.empty()) a->setTrigger(r.trigger);
    if (!r.boolean.empty()) a->setBool(r.boolean, true);
  }
  if (r.length >= 0.f) animationTime = r.length;
  if (!r.clip.empty()) PlayClipDelayed(character_clips::clip(gameWorld(), r.clip), r.delay, r.volume, r.loop, 1.f);
}

void NPCCat::RandomState(std::initializer_list<CatState> states) {
  if (states.size() == 0) return;
  SetState(*(states.begin() + draws().range(0, static_cast<int>(states.size()))));
}

void NPCCat::Animation_RandomIdleActions() { RandomState({CatState::Sitting, CatState::LickLegs, CatState::Snuggle}); }

void NPCCat::MoveToProp(const PropSpot& prop) {
  automaticRoute = false;
  moveNPCNextTimePatrolFunctionIsCalled = false;
  SetTarget(prop);
}

// Speed is restored before the base class reacts, so a walk started from there picks Walk, not
// Run.
void NPCCat::DestinationReached() {
  speed = oldSpeed;
  SetState(CatState::Idle);
  ThirdPersonCharacter::DestinationReached();
}

void NPCCat::ResetValues() {
  ThirdPersonCharacter::ResetValues();
  speed = oldSpeed;
}

void NPCCat::TeleportOut() {
  ThirdPersonCharacter::TeleportOut();
  ResetRotationOnStairs();
}

glm::quat NPCCat::upOnto(const glm::vec3& from, const glm::vec3& to) {
  return glm::rotation(glm::normalize(from), glm::normalize(to));
}

// Starts from the model's present rotation, so a lean begun while another is half done still ends
// on `up`.
void NPCCat::lean(float modelY, const glm::vec3& up) {
  engine::GameObject* model = avatarTransform.get();
  if (!model) return;
  engine::Tweens& tw = engine::tweens(gameWorld());
  tw.doLocalMoveY(model->transform(), modelY, 0.4f);
  // The model's up axis turned onto `up`; its yaw follows the body.
  const glm::quat target = upOnto(model->transform().localRotation() * glm::vec3(0.f, 1.f, 0.f), up) *
                           model->transform().localRotation();
  tw.doLocalRotate(model->transform(), engine::quatToEuler(target), 0.7f);
}

void NPCCat::onTriggerEnter(engine::Collider& other) {
  ThirdPersonCharacter::onTriggerEnter(other);
  if (other.gameObject().name() == "Stairs") lean(-0.43f, kStairsUp);
}

void NPCCat::onTriggerExit(engine::Collider& other) {
  ThirdPersonCharacter::onTriggerExit(other);
  if (other.gameObject().name() == "Stairs") lean(-0.5f, kNormalUp);
}

// Running tweens are killed first, since a lean still under way would overwrite the height and
// rotation set here.
void NPCCat::ResetRotationOnStairs() {
  engine::GameObject* model = avatarTransform.get();
  if (!model) return;
  engine::tweens(gameWorld()).killTweensOn(*model);
  engine::Transform& t = model->transform();
  glm::vec3 p = t.localPosition();
  p.y = -0.5f;
  t.setLocalPosition(p);
  t.setLocalRotation(upOnto(glm::vec3(0.f, 1.f, 0.f), kNormalUp));
}
