/*
 * Drives the small moving parts that sit on piece objects. The steady turners and scrollers add a
 * speed times the frame's delta time in `update`, while the shaking, rattling and ramping ones run
 * as coroutines that wait between steps. The firework box is pooled: `take` hands out a resting
 * box or makes one, `launch` places, colours and shows it, and its coroutine sets off nine bursts
 * before hiding it again. The pool is one list shared by every world, so lookups compare the world
 * too. A box is reusable only once it and its bursts have all gone inactive.
 */
#include "obstacles/piece_props.h"

#include <algorithm>
#include <vector>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/particles.h"
#include "engine/random.h"
#include "engine/transform.h"
#include "engine/tween.h"
#include "engine/world.h"
#include "level/block.h"
#include "level/game_control.h"

namespace {
constexpr const char* kMainTex = "_MainTex";

// The step is multiplied on the right, so it turns about the object's own axes, whatever way it
// already faces. At 50 degrees a second and a frame of 0.02 s the step is 1 degree.
void turnAbout(engine::Transform& t, const glm::vec3& axisDegrees) {
  t.setLocalRotation(t.localRotation() * engine::eulerToQuat(axisDegrees));
}
}  // namespace

// --- ShakeBomb ---------------------------------------------------------------------------

void ShakeBomb::shakeBomb() {
  // Nothing here clears the flag, so a second call cannot lay another endless loop of punches over
  // the first.
  if (startShake) return;
  startShake = true;
  startCoroutine(shakeLoop());
}

engine::Routine ShakeBomb::shakeLoop() {
  for (;;) {
    // The punch lasts as long as the wait below, so each one ends about when the next begins.
    engine::tweens(world()).doPunchRotation(transform(), {0.f, 30.f, 0.f}, 1.f, 5, 0.3f);
    co_await engine::waitSeconds(1.f);
  }
}

// --- turning props ------------------------------------------------------------------------

void CoinRotation::update() { turnAbout(transform(), {0.f, 50.f * world().deltaTime(), 0.f}); }

void CrystalRotation::start() {
  // Without a game control the level counts as 1, which keeps the crystal visible. Level 10 shows
  // it (10 % 5 is 0), level 7 hides it.
  const GameControl* gc = GameControl::Instance();
  const int level = gc ? gc->level : 1;
  if (level != 1 && level % 5 != 0) gameObject().setActive(false);
}

void CrystalRotation::update() { turnAbout(transform(), {0.f, 20.f * world().deltaTime(), 0.f}); }

// The angle is read once and then kept in the field. `update` writes it back whole, so a rotation
// set by other code after this is overwritten.
void Fan::start() { angle = transform().localEulerAngles(); }

void Fan::update() {
  // With `speedUp` at 300 the fan turns 400 degrees a second, or 8 degrees in a frame of 0.02 s.
  angle.y += world().deltaTime() * (speedUp + 100.f);
  transform().setLocalEulerAngles(angle);
}

void Fan::speedUPFan(float maxSpeed) {
  if (engine::GameObject* w = wind.get()) w->setActive(true);
  startCoroutine(ramp(maxSpeed));
}

engine::Routine Fan::ramp(float maxSpeed) {
  // Each step waits, then tests: the top and the bottom are each held one step.
  for (;;) {
    co_await engine::waitSeconds(0.1f);
    // The test comes before the step, so the top is rounded up to a whole hundred. For a
    // `maxSpeed` of 250 the speed reaches 300 after 0.3 s, starts down at 0.5 s, is 0 at 0.7 s,
    // and the wind hides at 0.8 s.
    if (speedUp >= maxSpeed) break;
    speedUp += 100.f;
  }
  for (;;) {
    co_await engine::waitSeconds(0.1f);
    if (speedUp <= 0.f) break;
    speedUp -= 100.f;
  }
  if (engine::GameObject* w = wind.get()) w->setActive(false);
}

// Compares this frame's world z with the last one. `isLeft` lets the scale flip only once per
// change of direction, since a second negation would undo the first; an unchanged z keeps the
// side.
void FlipOnTurn::update() {
  currentFrame = transform().position();
  auto flip = [this] {
    glm::vec3 s = transform().localScale();
    s.x = -s.x;
    transform().setLocalScale(s);
  };
  if (prevFrame.z > currentFrame.z && !isLeft) {
    engine::log().debug("left");
    flip();
    isLeft = true;
  } else if (prevFrame.z < currentFrame.z && isLeft) {
    engine::log().debug("right");
    flip();
    isLeft = false;
  }
  prevFrame = transform().position();
}

void BridgeOffset::start() { rend = gameObject().getComponent<engine::Renderer>(); }

void BridgeOffset::update() {
  offset += world().deltaTime() * scrollSpeed;
  if (engine::Renderer* r = rend.get()) r->material().setTextureOffset(kMainTex, {offset, 0.f});
}

// A bubble's way of turning is only its look: it draws from a stream of its
// own, so placing bubbles leaves the level's random sequence as it was.
void Bubble::start() {
  static engine::Random looks;
  rotationDirection = looks.range(0, 2) == 0 ? 10.f : -10.f;
}

void Bubble::update() { turnAbout(transform(), {0.f, 0.f, rotationDirection * world().deltaTime()}); }

// Both values are derived from the target's current angle instead of being summed up, so gear and
// texture cannot drift from it. A target at y 30 puts the gear at -30 and the texture offset at
// -0.3.
void gearRotation::update() {
  engine::GameObject* target = followTarget.get();
  if (!target) return;
  const glm::vec3 e = target->transform().localEulerAngles();
  transform().setLocalEulerAngles({e.x, -e.y, e.z});
  if (materialOffset) materialOffset->setTextureOffset(kMainTex, {-0.01f * e.y, 0.f});
}

// --- the firework box ----------------------------------------------------------------------

const std::array<engine::Color, 6> CajaFuegos::kTints = {
    engine::Color{0.976f, 0.847f, 0.243f, 1.f}, engine::Color{0.96f, 0.4f, 0.435f, 1.f},
    engine::Color{0.25f, 0.5f, 0.87f, 1.f},     engine::Color{0.4f, 0.06f, 1.f, 1.f},
    engine::Color{0.196f, 0.862f, 0.521f, 1.f}, engine::Color{0.968f, 0.623f, 0.258f, 1.f}};

namespace {
// Every firework box made, of every world; a box of a world that is gone reads null.
std::vector<engine::Ref<CajaFuegos>>& fireworkBoxes() {
  static std::vector<engine::Ref<CajaFuegos>> boxes;
  return boxes;
}
}  // namespace

// Prefers a resting box of this world over making one. Taking does not reserve it: a resting box
// stays idle until `launch`, so launch it before the next take or both callers get the same box.
CajaFuegos* CajaFuegos::take(engine::World& w, const engine::Template* box) {
  auto& boxes = fireworkBoxes();
  // Dead references go first, because the search below uses each one without a null check.
  std::erase_if(boxes, [](const engine::Ref<CajaFuegos>& b) { return !b; });
  for (const engine::Ref<CajaFuegos>& b : boxes)
    if (&b->gameObject().world() == &w && b->idle()) return b.get();
  if (!box) return nullptr;
  engine::GameObject* made = w.instantiate(*box, glm::vec3(0.f), glm::quat(1.f, 0.f, 0.f, 0.f));
  CajaFuegos* caja = made ? made->getComponent<CajaFuegos>() : nullptr;
  if (!caja) return nullptr;
  caja->join();  // a box made while the scene is built wakes only once shown
  caja->remember();
  return caja;
}

void CajaFuegos::prepare(engine::World& w, const engine::Template* box) {
  for (const engine::Ref<CajaFuegos>& b : fireworkBoxes())
    if (b && &b->gameObject().world() == &w && b->idle()) return;
  CajaFuegos* caja = take(w, box);
  if (!caja) return;
  // A fresh box is active; hiding it, and its bursts below, is what makes `idle` true for the next
  // `take`.
  caja->gameObject().setActive(false);
  for (std::size_t i = 0; i < kRockets; ++i)
    if (engine::GameObject* b = caja->burst(i)) {
      b->setActive(false);
      // Resting unwoken, a burst would make its particles' room as it first goes off.
      for (engine::ParticleSystem* ps : b->getComponentsInChildren<engine::ParticleSystem>(true)) ps->reserveParticles();
    }
  // The first tint adds a property to the rockets' material; made room for now and
  // set back, the material reads as made.
  caja->remember();
  if (caja->coheteColor && caja->untinted_) {
    caja->coheteColor->setColor("_Colortint", kTints[0]);
    *caja->coheteColor = *caja->untinted_;
  }
}

void CajaFuegos::awake() { join(); }

void CajaFuegos::join() {
  auto& boxes = fireworkBoxes();
  // `take` and `awake` may both enter the same box, so it is added only when not yet listed.
  if (std::none_of(boxes.begin(), boxes.end(), [this](const engine::Ref<CajaFuegos>& b) { return b.get() == this; }))
    boxes.emplace_back(this);
}

void CajaFuegos::remember() {
  // Only the first call copies the material. A later copy could already carry a tint, and
  // resetting to it would keep the old colour.
  if (coheteColor && !untinted_) untinted_.emplace(*coheteColor);
}

void CajaFuegos::launch(const glm::vec3& at, const glm::quat& facing, int colour) {
  // Untinted until its first frame, and kept so by a colour without a tint, as a new box is.
  if (coheteColor && untinted_) *coheteColor = *untinted_;
  remember();
  newColor = colour;
  transform().setPosition(at);
  transform().setRotation(facing);
  gameObject().setActive(true);
  running_ = true;
  // A new box would start on its first frame, the next one: so does this.
  startCoroutine(coRoutineCaja(true));
}

void CajaFuegos::start() {
  // For a launched box the volley is already under way; only a box that was placed without
  // `launch` starts its own here.
  if (running_) return;  // launched already
  remember();
  running_ = true;
  startCoroutine(coRoutineCaja(false));
}

void CajaFuegos::tint() {
  engine::log().debug("color in Cajafuegos is: {}", newColor);
  if (coheteColor && newColor >= 0 && newColor < static_cast<int>(kTints.size()))
    coheteColor->setColor("_Colortint", kTints[static_cast<std::size_t>(newColor)]);
}

// The box hides right after its last volley while the bursts may still be playing, so they are
// checked as well. Taking it earlier would cut them off.
bool CajaFuegos::idle() const {
  if (running_ || gameObject().activeSelf()) return false;
  for (const engine::Ref<engine::GameObject>& b : bursts_)
    if (b && b->activeSelf()) return false;
  return true;
}

engine::GameObject* CajaFuegos::burst(std::size_t rocket) {
  if (engine::GameObject* b = bursts_[rocket].get()) return b;
  if (!Explosion) return nullptr;
  engine::GameObject* made = world().instantiate(*Explosion, glm::vec3(0.f), glm::quat(1.f, 0.f, 0.f, 0.f));
  if (!made) return nullptr;
  // Ended, the burst waits for the box's next volley instead of going.
  if (auto* ps = made->getComponent<engine::ParticleSystem>()) ps->main.stopAction = engine::StopAction::Disable;
  bursts_[rocket] = made;
  return made;
}

void CajaFuegos::explodeAt(std::size_t rocket) {
  // The order must match the enum in `coRoutineCaja`, as one index picks both the rocket point and
  // its slot in `bursts_`.
  const engine::Ref<engine::GameObject>* points[kRockets] = {&CoheteR1, &CoheteR2, &CoheteR3, &CoheteM1, &CoheteM2,
                                                             &CoheteM3, &CoheteL1, &CoheteL2, &CoheteL3};
  engine::GameObject* p = points[rocket]->get();
  if (!p) return;
  // Read before `burst` fills the slot. A burst made just now is already active, so only one from
  // an earlier volley needs switching off and on to replay.
  const bool waiting = bursts_[rocket].get() != nullptr;
  engine::GameObject* b = burst(rocket);
  if (!b) return;
  b->transform().setPosition(p->transform().position());
  if (waiting) {
    b->setActive(false);  // a burst still playing starts again
    b->setActive(true);
  }
}

// Counted from the tint, the volleys come at 0.91, 1.04, 1.17 and 1.24 s with 1, 3, 1 and 4
// rockets; the box hides at 1.25 s.
engine::Routine CajaFuegos::coRoutineCaja(bool fromNextFrame) {
  if (fromNextFrame) co_await engine::nextFrame();
  tint();
  enum : std::size_t { R1, R2, R3, M1, M2, M3, L1, L2, L3 };
  co_await engine::waitSeconds(0.91f);
  explodeAt(M2);
  co_await engine::waitSeconds(0.13f);
  for (std::size_t r : {R2, M3, L3}) explodeAt(r);
  co_await engine::waitSeconds(0.13f);
  explodeAt(L2);
  co_await engine::waitSeconds(0.07f);
  for (std::size_t r : {R1, R3, M1, L1}) explodeAt(r);
  co_await engine::waitSeconds(0.01f);
  running_ = false;
  gameObject().setActive(false);
}

// --- self-timed props -------------------------------------------------------------------------

void BalloonBounce::start() {
  // One very long tween, 1000 s, carries the wobble, so no loop has to restart it.
  engine::tweens(world()).doShakeScale(transform(), 1000.f, {0.08f, 0.05f, 0.08f}, 1, 90.f, false).setDelay(1.5f);
}

void voodieJailBehaviour::start() {
  // Cutting the draw to a whole number gives 0 to 2 for three quarters of the range, so about
  // three jails in four begin with "jailMove". Both draws use the shared random stream, so adding
  // or reordering them shifts later draws.
  sound = static_cast<int>(engine::random().range(0.f, 4.f)) < 3;
  rand = static_cast<int>(engine::random().range(3.f, 20.f));
  startCoroutine(shakeLoop());
}

engine::Routine voodieJailBehaviour::shakeLoop() {
  co_await engine::waitSeconds(static_cast<float>(rand));
  for (;;) {
    engine::tweens(world()).doPunchRotation(transform(), {15.f, 0.f, 0.f}, 1.f, 5, 0.3f);
    if (CellPresentation* p = Block::presentation())
      p->playSound(SoundCue{sound ? "jailMove" : "jailMove2", 1.f, SoundRoute::Direct});
    sound = !sound;
    // With `rand` at 5 the rattles come at 5, 20 and 35 s.
    co_await engine::waitSeconds(static_cast<float>(rand) + 10.f);
  }
}
