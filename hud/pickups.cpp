/*
 * Flies coin, heart and star pickups to a target object, makes the target swell when they arrive,
 * then switches the pickup off or removes it. Enabling a pickup that has a target reserves a pulse
 * controller there; later the flight moves the pickup, and the arrival hands its curve and timing
 * to the oldest controller still in use. Controllers stay on the target after their pulse and are
 * handed out again, so the retired flag, retirement frame and hand-out number decide which one is
 * taken. The last class sends an object along a smooth path through marker objects.
 */
#include "hud/pickups.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/particles.h"
#include "engine/render.h"
#include "engine/transform.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "hud/small_behaviours.h"
#include "shell/sound_control.h"

namespace {

constexpr float kPulseGrowth = 0.5f;  ///< the pulse's peak is 1.5 times the rest scale
constexpr float kDestroyDelay = 1.f;  ///< seconds between the arrival's end and the removal
const glm::vec2 kRaisedTitle{0.f, -15.f};

}  // namespace

// =============================== VFXDestinationController ===============================

namespace {

// Hand-out order; only compared between the controllers of one target.
std::uint64_t g_handedOut = 0;
const engine::AnimationCurve kNoCurve;
// Never a frame's number: put away before any pulse.
constexpr std::uint64_t kNoFrame = ~std::uint64_t{0};

}  // namespace

// A controller that retired in the current frame is passed over, because a late arrival may still
// find it through pulseOf. A reused controller gets its new number in wake and a fresh one gets it
// here, so both queue behind those already in use.
VFXDestinationController& VFXDestinationController::attachTo(engine::GameObject& target) {
  for (const auto& c : target.components())
    if (auto* d = dynamic_cast<VFXDestinationController*>(c.get()); d && !d->destroyed() && d->putAway()) {
      d->wake();
      return *d;
    }
  VFXDestinationController& made = target.addComponent<VFXDestinationController>();
  made.order_ = ++g_handedOut;
  return made;
}

// Pickups do not remember which controller they reserved; an arrival takes the lowest number in
// use. With 4, 6 and 7 in use it gets 4 until that one is put away, then 6. Null means none is in
// use, and the arrival then goes on without a pulse.
VFXDestinationController* VFXDestinationController::pulseOf(const engine::GameObject& target) {
  VFXDestinationController* oldest = nullptr;
  for (const auto& c : target.components())
    if (auto* d = dynamic_cast<VFXDestinationController*>(c.get());
        d && !d->destroyed() && !d->putAway() && (!oldest || d->order_ < oldest->order_))
      oldest = d;
  return oldest;
}

// Stocks the target with controllers that are already retired, so that attachTo can hand them out
// later without adding components. The kNoFrame mark makes them count as put away even in the
// frame that creates them.
void VFXDestinationController::prepare(engine::GameObject& target, int count, const engine::AnimationCurve& shape) {
  for (int i = 0; i < count; ++i) {
    VFXDestinationController& c = target.addComponent<VFXDestinationController>();
    c.scaleCurve = shape;
    c.scaleCurve = kNoCurve;  // a copy into a kept room: emptied, the room stays
    c.retired_ = true;
    c.retiredFrame_ = kNoFrame;
    if (i == 0) {
      // Made and dropped unstarted, so a pulse's frame waits in the routine pool.
      engine::Routine ready = c.pulse(false);
    }
  }
}

// Outside a frame this is false, so a retired controller then counts as put away at once.
bool VFXDestinationController::endingThisFrame() const {
  return retired_ && world().inFrame() && world().frameCount() == retiredFrame_;
}

bool VFXDestinationController::putAway() const { return retired_ && !endingThisFrame(); }

void VFXDestinationController::wake() {
  if (currentState) stopCoroutine(currentState);  // a late pulse's tail
  currentState = {};
  scaleCurve = kNoCurve;
  timeScale = 1.f;
  duration = kDuration;
  currentScale = 1.f;
  // The next start or ScalePickup, whichever runs first, measures the rest scale again, so a
  // change made while the controller lay idle is picked up.
  scaleTaken_ = false;
  retired_ = false;
  order_ = ++g_handedOut;
  world().restart(*this);
}

void VFXDestinationController::retire() {
  retired_ = true;
  retiredFrame_ = world().frameCount();
}

void VFXDestinationController::start() {
  if (retired_) return;  // waits for a pickup
  if (!scaleTaken_) currentScale = transform().localScale().x;
  scaleTaken_ = true;
  if (ChangeImage* swap = gameObject().getComponent<ChangeImage>()) swap->setEnabled(true);
}

void VFXDestinationController::ScalePickup(float newTimeScale, float newDuration,
                                           const engine::AnimationCurve& newScaleCurve) {
  timeScale = newTimeScale;
  duration = newDuration;
  scaleCurve = newScaleCurve;
  // The rest scale is read once per hand-out. Reading it during a running pulse would take the
  // swollen value as the base: from 1 the peak is 1.5, and a second pulse based on that would
  // reach 2.25.
  if (!scaleTaken_) {
    currentScale = transform().localScale().x;
    scaleTaken_ = true;
  }
  // A controller that retired earlier in this same frame can still be chosen; its pulse is then a
  // late one, and retired_ stays set.
  ChangeState(pulse(endingThisFrame()));
}

void VFXDestinationController::ChangeState(engine::Routine next) {
  if (currentState) stopCoroutine(currentState);
  currentState = startCoroutine(std::move(next));
}

// A normal pulse runs until t reaches 1 and then retires the controller. A late one writes a
// single scale step and ends at the next frame without retiring again, so the controller becomes
// free as soon as the frame number moves on.
engine::Routine VFXDestinationController::pulse(bool late) {
  float t = 0.f;
  while (t < 1.f) {
    // A frame of 0.05 s at time scale 2 and duration 0.5 advances t by 0.2. A zero or negative
    // duration gives a full step, so the loop runs once instead of dividing by zero.
    const float step = duration > 0.f ? world().deltaTime() * timeScale / duration : 1.f;
    t += step;
    const float k = std::clamp(scaleCurve.evaluate(t), 0.f, 1.f);
    transform().setLocalScale(glm::vec3(currentScale * (1.f + kPulseGrowth * k)));
    co_await engine::nextFrame();
    if (late) co_return;
  }
  // Reached one frame after the last scale was written, so that value is on the target for a frame
  // before the controller can be handed out again.
  retire();
}

// =================================== CurveAnimation ===================================

void CurveAnimation::awake() { animator = gameObject().getComponent<engine::Animator>(); }

// With overrideScale the authored scale and world position are recorded once here and restored on
// disable. Without it the scale base is 1 and the start position is read at each enable instead.
void CurveAnimation::start() {
  if (!overrideScale) {
    startScale = 1.f;
    return;
  }
  startScale = transform().localScale().x;
  startPos = transform().position();
}

void CurveAnimation::onEnable() {
  if (!overrideScale) startPos = transform().position();
  // One controller is reserved per enable, so pickups in flight to the same target hold separate
  // ones.
  if (engine::GameObject* target = finalPosGO.get()) VFXDestinationController::attachTo(*target);
}

// Puts the pickup back at its starting pose so that a disabled one can be used again: the recorded
// world position with overrideScale, otherwise the parent's origin at scale 1.
void CurveAnimation::onDisable() {
  engine::Transform& t = transform();
  if (overrideScale) {
    t.setPosition(startPos);
    t.setLocalScale(glm::vec3(startScale));
  } else {
    t.setLocalPosition(glm::vec3(0.f));
    t.setLocalScale(glm::vec3(1.f));
  }
  t.setLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
}

bool CurveAnimation::onAnimationEvent(const std::string& method) {
  if (method == "TravelToTarget") {
    TravelToTarget();
    return true;
  }
  if (method == "PlaySFX") {
    PlaySFX();
    return true;
  }
  return false;
}

void CurveAnimation::TriggerTravel() {
  animator = gameObject().getComponent<engine::Animator>();
  if (engine::Animator* a = animator.get())
    a->setTrigger("Travel");
  else
    engine::log().warn("pickup '{}' has no animator to start its flight", name());
}

void CurveAnimation::TravelToTarget() {
  engine::GameObject* target = finalPosGO.get();
  if (!target) {
    engine::log().warn("pickup '{}' has no target to fly to", name());
    return;
  }
  // The target's position is read once, so a target that moves during the flight is not followed.
  finalPos = target->transform().position();
  // A repeated event replaces the flight in progress; two flights would both write the position
  // and scale each frame.
  if (flight_) stopCoroutine(flight_);
  flight_ = startCoroutine(flight());
}

engine::Routine CurveAnimation::flight() {
  if (engine::GameObject* title = titleGO.get())
    if (auto* a = title->getComponent<engine::Animator>()) {
      a->speed = 3.f;
      a->setTrigger("Travel");
    }
  float t = 0.f;
  while (t < 1.f) {
    // timeScale is read every frame, so a skip during the flight speeds up what remains of it. A
    // travelDuration of zero or less finishes in one step.
    t += travelDuration > 0.f ? world().deltaTime() * timeScale / travelDuration : 1.f;
    speed = timeCurve.evaluate(t);
    scaleSpeed = scaleCurve.evaluate(t);
    // The position factor is clamped, so a curve that overshoots cannot carry the pickup past
    // either end. The scale factor on the next line is not clamped and may exceed the start scale.
    transform().setPosition(glm::mix(startPos, finalPos, std::clamp(speed, 0.f, 1.f)));
    transform().setLocalScale(glm::vec3(scaleSpeed * startScale));
    co_await engine::nextFrame();
  }
  if (engine::Animator* a = animator.get()) a->setTrigger("Finish");
}

// Runs the arrival: sound, particles under the target, the pulse, a wait and then optional
// removal. The position is taken by value because the routine outlives the call that starts it.
// Without a target only the sound, the wait and the removal remain.
engine::Routine CurveAnimation::GetAnimationCoRoutine(glm::vec3 targetPos, bool destroySystem) {
  PlaySFX();
  if (engine::GameObject* target = finalPosGO.get()) {
    engine::Transform& at = target->transform();
    // Placed at the point unrotated in the world, whatever the target's pose.
    const glm::vec3 local = at.inverseTransformPoint(targetPos);
    const glm::quat unrotated = glm::inverse(at.rotation());
    for (TemplateRef t : particlePrefabs)
      if (t) world().instantiate(*t, target, local, unrotated);
    if (VFXDestinationController* pulse = VFXDestinationController::pulseOf(*target))
      pulse->ScalePickup(timeScale, finalDestinationScaleDuration, finalDestinationScalecurve);
  }
  // The pulse advances by timeScale over the same duration, so this wait matches its length: 0.4 s
  // at time scale 2 takes 0.2 s for both.
  co_await engine::waitSeconds(finalDestinationScaleDuration / timeScale);
  if (destroySystem) DestroySystem();
}

void CurveAnimation::startArrival() {
  engine::GameObject* target = finalPosGO.get();
  if (!target) {
    engine::log().warn("pickup '{}' arrived without a target", name());
    return;
  }
  startCoroutine(GetAnimationCoRoutine(target->transform().position(), true));
}

// Doubles the speed of the flight, the arrival and the animator together, so that they stay in
// step. The animator is looked up here if it has not been found yet.
void CurveAnimation::IsSkipped(bool skipped) {
  isSkipped = skipped;
  timeScale = skipped ? 2.f : 1.f;
  if (!animator) animator = gameObject().getComponent<engine::Animator>();
  if (engine::Animator* a = animator.get()) a->speed = timeScale;
}

void CurveAnimation::AddText(std::string_view desText) {
  engine::GameObject* title = titleGO.get();
  if (!title) return;
  if (auto* world = title->getComponentInChildren<engine::TextMesh>(true)) world->text = std::string(desText);
  if (auto* ui = title->getComponentInChildren<engine::Text>(true)) ui->text = std::string(desText);
}

// Moves the title's parent, not the title itself, and does nothing if that parent has no
// RectTransform.
void CurveAnimation::RaiseText() {
  engine::GameObject* title = titleGO.get();
  engine::GameObject* holder = title ? title->parent() : nullptr;
  if (auto* rect = holder ? holder->getComponent<engine::RectTransform>() : nullptr)
    rect->setAnchoredPosition(kRaisedTitle);
}

// A pickup meant for reuse is only switched off, which runs the reset in onDisable; the others are
// removed after a short delay.
void CurveAnimation::DestroySystem() {
  if (disableInstead)
    gameObject().setActive(false);
  else
    world().destroy(&gameObject(), kDestroyDelay);
}

void CurveAnimation::stopParticleSystems() {
  for (engine::ParticleSystem* p : gameObject().getComponentsInChildren<engine::ParticleSystem>(true)) p->stop(false);
}

// The result tells the caller whether a sound controller was there to take the sound. Coins and
// stars play their own clip when it is false.
bool CurveAnimation::playStarSound() {
  SoundControl* s = SoundControl::current();
  if (!s) return false;
  s->playOneShot(SoundControl::at(s->starSounds, 0), 1.f);
  return true;
}

void CurveAnimation::playAtCamera(const engine::AudioClip* clip) {
  if (!clip) return;
  // Without a main camera the clip plays at the world origin.
  const engine::Camera* cam = engine::Camera::main();
  engine::audioPlayClipAtPoint(clip, cam ? cam->transform().position() : glm::vec3(0.f), 1.f);
}

void CurveAnimation::show(const engine::Ref<engine::GameObject>& g, bool on) {
  if (engine::GameObject* o = g.get()) o->setActive(on);
}

void CurveAnimation::triggerOn(const engine::Ref<engine::GameObject>& owner, std::string_view trigger) {
  if (engine::GameObject* o = owner.get())
    if (auto* a = o->getComponent<engine::Animator>()) a->setTrigger(trigger);
}

// ================================= PickupCoinAnimation =================================

void PickupCoinAnimation::onDisable() {
  CurveAnimation::onDisable();
  show(shards, false);
  show(trail, true);
}

bool PickupCoinAnimation::onAnimationEvent(const std::string& method) {
  // The base handler is asked only when arrivalEvent has not taken the name, so one event does not
  // run two handlers.
  return arrivalEvent(*this, method) || CurveAnimation::onAnimationEvent(method);
}

void PickupCoinAnimation::TravelToTarget() {
  // Only the leading coin starts the stream. Followers run this same method, so without the check
  // each of them would spawn a stream of its own.
  if (!isFollower) {
    triggerOn(powerUpFXGO, "close");
    show(trail, true);
    show(shards, true);
    startCoroutine(TravelFollowerCoinsCoroutine(kStreamCoins));
  }
  CurveAnimation::TravelToTarget();
}

void PickupCoinAnimation::PlaySFX() {
  if (!playStarSound()) playAtCamera(soundFX);
}

void PickupCoinAnimation::ChangeSprite(int index) {
  // The negative test comes first because the cast would turn a negative index into a huge one.
  if (index < 0 || static_cast<std::size_t>(index) >= sprites.size()) {
    engine::log().warn("coin '{}' has no picture {}", name(), index);
    return;
  }
  if (engine::SpriteRenderer* r = spriteRenderer.get()) r->sprite = sprites[static_cast<std::size_t>(index)];
}

// Makes a follower at the leader's recorded start, not where the leader is by now, and sends it
// off to the same target. Returns null if there is no template or if the template carries no coin
// component; in the second case the object just made is removed again.
PickupCoinAnimation* PickupCoinAnimation::SpawnCoin() {
  if (!coinFollower) {
    engine::log().warn("coin '{}' has no follower template", name());
    return nullptr;
  }
  engine::GameObject* parent = gameObject().parent();
  // The start is a world position, so it is converted into the parent's space; without a parent it
  // is used as it stands.
  const glm::vec3 local = parent ? parent->transform().inverseTransformPoint(startPos) : startPos;
  engine::GameObject* made = world().instantiate(*coinFollower, parent, local, glm::quat(1.f, 0.f, 0.f, 0.f));
  auto* coin = made ? made->getComponent<PickupCoinAnimation>() : nullptr;
  if (!coin) {
    engine::log().warn("follower template of coin '{}' makes no coin", name());
    if (made) world().destroy(made);
    return nullptr;
  }
  made->setActive(true);
  coin->finalPosGO = finalPosGO;
  coin->TriggerTravel();
  coin->Destroy(kFollowerLifetime);
  return coin;
}

void PickupCoinAnimation::Destroy(float delay) { world().destroy(&gameObject(), delay); }

engine::Routine PickupCoinAnimation::TravelFollowerCoinsCoroutine(int numberOfCoins) {
  // The leader counts as one of the n coins, so n - 1 followers are made, and a count of one or
  // less makes none.
  const int n = std::min(numberOfCoins, coinClamp);
  coins.clear();
  // The lower bound keeps a negative count from becoming an enormous unsigned size.
  coins.reserve(static_cast<std::size_t>(std::max(n - 1, 0)));
  // The gap depends on the clamp, not on the number of coins: a clamp of 10 gives 0.05 s between
  // coins, so even a full stream is released within half a second.
  const float spacing = coinClamp > 0 ? 0.5f / static_cast<float>(coinClamp) : 0.f;
  for (int i = 0; i < n - 1; ++i) {
    co_await engine::waitSeconds(spacing);
    PickupCoinAnimation* follower = SpawnCoin();
    coins.emplace_back(follower);
    // Index n - 2 is the last follower; for n = 5 the indices run from 0 to 3. It alone gets its
    // trail and shards switched on here.
    if (follower && i == n - 2) {
      show(follower->trail, true);
      show(follower->shards, true);
    }
  }
}

// ================================= PickupHeartAnimation =================================

void PickupHeartAnimation::start() {
  CurveAnimation::start();
  goAnimator = gameObject().getComponent<engine::Animator>();
}

void PickupHeartAnimation::onDisable() {
  CurveAnimation::onDisable();
  show(shards, false);
  show(trail, true);
}

bool PickupHeartAnimation::onAnimationEvent(const std::string& method) {
  return arrivalEvent(*this, method) || CurveAnimation::onAnimationEvent(method);
}

engine::Routine PickupHeartAnimation::GetAnimationCoRoutine(glm::vec3 targetPos, bool destroySystem) {
  co_await CurveAnimation::GetAnimationCoRoutine(targetPos, destroySystem);
}

void PickupHeartAnimation::TravelToTarget() {
  triggerOn(powerUpFXGO, "close");
  show(trail, true);
  show(shards, true);
  CurveAnimation::TravelToTarget();
}

// Unlike coins and stars, a heart has no clip of its own to fall back on and stays silent without
// a sound controller.
void PickupHeartAnimation::PlaySFX() { playStarSound(); }

void PickupHeartAnimation::PutAway() {
  show(BackgroundPanel, false);
  startCoroutine(putAwayRoutine());
}

// The title and subtitle leave first and the heart follows a second later; without text the heart
// leaves at once.
engine::Routine PickupHeartAnimation::putAwayRoutine() {
  if (hasText) {
    if (engine::Animator* a = titleAnimator.get()) a->setTrigger("Travel");
    if (engine::Animator* a = subtitleAnimator.get()) a->setTrigger("Travel");
    co_await engine::waitSeconds(1.f);
  }
  // The animator is looked up directly when start has not filled goAnimator yet.
  engine::Animator* own = goAnimator ? goAnimator.get() : gameObject().getComponent<engine::Animator>();
  if (own)
    own->setTrigger("Travel");
  else
    engine::log().warn("heart '{}' has no animator to leave with", name());
}

void PickupHeartAnimation::PutAway(float beforeDelay, float afterDelay) {
  startCoroutine(putAwayDelayed(beforeDelay, afterDelay));
}

engine::Routine PickupHeartAnimation::putAwayDelayed(float beforeDelay, float afterDelay) {
  co_await engine::waitSeconds(beforeDelay);
  PutAway();
  // PutAway only starts its routine and returns, so this delay includes the second given to the
  // text. With text and an afterDelay of 3, the heart leaves at 1 s and the object goes off at 3
  // s.
  co_await engine::waitSeconds(afterDelay);
  gameObject().setActive(false);
}

// ================================= PickupStarAnimation =================================

void PickupStarAnimation::start() {
  CurveAnimation::start();
  if (engine::Animator* a = animator.get()) a->setEnabled(true);
}

void PickupStarAnimation::onEnable() {
  CurveAnimation::onEnable();
  // Fits the animation to the flight time: a travelDuration of 0.6 plays it at normal speed, 1.2
  // at half speed. A zero or negative duration keeps normal speed.
  if (engine::Animator* a = animator.get()) a->speed = travelDuration > 0.f ? 0.6f / travelDuration : 1.f;
}

// Replaces the base reset instead of extending it: the star returns to its start position at scale
// 1 whatever overrideScale says, and its rotation is left alone.
void PickupStarAnimation::onDisable() { ResetPosition(); }

void PickupStarAnimation::ResetPosition() {
  transform().setPosition(startPos);
  transform().setLocalScale(glm::vec3(1.f));
}

bool PickupStarAnimation::onAnimationEvent(const std::string& method) {
  if (method == "GetStarAnimation") {
    GetStarAnimation();
    return true;
  }
  return CurveAnimation::onAnimationEvent(method);
}

void PickupStarAnimation::PlaySFX() {
  if (!playStarSound()) playAtCamera(getStarAudio);
}

// The slot's image takes the activated material before the arrival begins, so the slot already
// looks earned while it pulses.
void PickupStarAnimation::GetStarAnimation() {
  isPlaying = false;
  if (engine::GameObject* target = finalPosGO.get())
    if (auto* slot = target->getComponent<engine::Image>()) slot->material = activatedStarMaterial;
  startArrival();
}

// ===================================== CurveTravel =====================================

void CurveTravel::start() {
  // Marker positions are read once, in list order, and missing markers are skipped, so the path
  // runs through those that remain. With none left there is no path to follow and the object stays
  // where it is.
  curvePoints.clear();
  curvePoints.reserve(curvePointsGO.size());
  for (const auto& marker : curvePointsGO)
    if (const engine::GameObject* m = marker.get()) curvePoints.push_back(m->transform().position());
  if (curvePoints.empty()) {
    engine::log().warn("path travel '{}' has no markers", name());
    return;
  }
  engine::tweens()
      .doPath(transform(), curvePoints, duration, engine::PathType::CatmullRom, engine::PathMode::TopDown2D, 2)
      .setEase(acceleration);
}
