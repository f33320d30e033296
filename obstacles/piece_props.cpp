#include "obstacles/piece_props.h"

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/transform.h"
#include "engine/tween.h"
#include "engine/world.h"
#include "level/block.h"
#include "level/game_control.h"

namespace {
constexpr const char* kMainTex = "_MainTex";

void turnAbout(engine::Transform& t, const glm::vec3& axisDegrees) {
  t.setLocalRotation(t.localRotation() * engine::eulerToQuat(axisDegrees));
}
}  // namespace

// --- ShakeBomb ---------------------------------------------------------------------------

void ShakeBomb::shakeBomb() {
  if (startShake) return;
  startShake = true;
  startCoroutine(shakeLoop());
}

engine::Routine ShakeBomb::shakeLoop() {
  for (;;) {
    engine::tweens(world()).doPunchRotation(transform(), {0.f, 30.f, 0.f}, 1.f, 5, 0.3f);
    co_await engine::waitSeconds(1.f);
  }
}

// --- turning props ------------------------------------------------------------------------

void CoinRotation::update() { turnAbout(transform(), {0.f, 50.f * world().deltaTime(), 0.f}); }

void CrystalRotation::start() {
  const GameControl* gc = GameControl::Instance();
  const int level = gc ? gc->level : 1;
  if (level != 1 && level % 5 != 0) gameObject().setActive(false);
}

void CrystalRotation::update() { turnAbout(transform(), {0.f, 20.f * world().deltaTime(), 0.f}); }

void Fan::start() { angle = transform().localEulerAngles(); }

void Fan::update() {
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

void CajaFuegos::start() {
  engine::log().debug("color in Cajafuegos is: {}", newColor);
  if (coheteColor && newColor >= 0 && newColor < static_cast<int>(kTints.size()))
    coheteColor->setColor("_Colortint", kTints[static_cast<std::size_t>(newColor)]);
  startCoroutine(coRoutineCaja());
}

void CajaFuegos::explodeAt(const engine::Ref<engine::GameObject>& point) {
  engine::GameObject* p = point.get();
  if (!Explosion || !p) return;
  world().instantiate(*Explosion, p->transform().position(), glm::quat(1.f, 0.f, 0.f, 0.f));
}

engine::Routine CajaFuegos::coRoutineCaja() {
  co_await engine::waitSeconds(0.91f);
  explodeAt(CoheteM2);
  co_await engine::waitSeconds(0.13f);
  for (const auto* p : {&CoheteR2, &CoheteM3, &CoheteL3}) explodeAt(*p);
  co_await engine::waitSeconds(0.13f);
  explodeAt(CoheteL2);
  co_await engine::waitSeconds(0.07f);
  for (const auto* p : {&CoheteR1, &CoheteR3, &CoheteM1, &CoheteL1}) explodeAt(*p);
  co_await engine::waitSeconds(0.01f);
  world().destroy(&gameObject());
}

// --- self-timed props -------------------------------------------------------------------------

void BalloonBounce::start() {
  engine::tweens(world()).doShakeScale(transform(), 1000.f, {0.08f, 0.05f, 0.08f}, 1, 90.f, false).setDelay(1.5f);
}

void airDrier::start() { world().destroy(&gameObject(), 2.33f); }

void voodieJailBehaviour::start() {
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
    co_await engine::waitSeconds(static_cast<float>(rand) + 10.f);
  }
}
