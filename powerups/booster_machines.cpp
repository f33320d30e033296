/*
 * Drives the visuals of boosters through several components that work independently of each other.
 * A fire method activates the object, fetches the skeleton, places the machine and queues clips on
 * track 0; start callbacks on some clips switch the ghost, smoke and bridge, and coroutines do the
 * timed clean-up. The button glow polls the game control every frame, the shield pushes a tint to
 * its material until the clip ends, and the countdown ticks in a coroutine that stops once its run
 * number is out of date.
 */
#include "powerups/booster_machines.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/animator.h"
#include "engine/game_object.h"
#include "engine/render.h"
#include "engine/world.h"
#include "engine/transform.h"
#include "level/game_control.h"
#include "powerups/boosters.h"

namespace powerups {

// ---------------------------------------------------------------- the machines

const std::vector<std::string>& PowerUpSystemGO::animationNames() {
  // The fire methods pass these names as literals, so both places must agree letter for letter,
  // including the mixed "_out" and "_Out" endings.
  static const std::vector<std::string> names = {
      "Powerup_Taladro_In",     "Powerup_Taladro",        "Powerup_Taladro_out",   "Powerup_Bulldozer_In",
      "Powerup_Bulldozer_Idle", "Powerup_Bulldozer_Out",  "Powerup_Aspiradora_In", "Powerup_Aspiradora_vfx",
      "Powerup_Aspiradora_out", "Powerup_Blank",          "Powerup_Ball",          "Powerup_PaletaColor_Move"};
  return names;
}

void PowerUpSystemGO::show(const engine::Ref<engine::GameObject>& o, bool on) {
  if (engine::GameObject* g = o.get()) g->setActive(on);
}

engine::Transform* PowerUpSystemGO::machine() {
  engine::SkeletonAnimation* s = skeletonPowerUp.get();
  return s ? &s->transform() : nullptr;
}

// After a non-null result machine() is non-null as well, since both read skeletonPowerUp; the fire
// methods rely on this when they use machine() unchecked.
engine::SkeletonAnimation* PowerUpSystemGO::begin() {
  engine::SkeletonAnimation* s = skeletonPowerUp.get();
  if (s) s->gameObject().setActive(true);
  return s;
}

engine::Routine PowerUpSystemGO::later(float seconds, void (PowerUpSystemGO::*step)()) {
  co_await engine::waitSeconds(seconds);
  (this->*step)();
}

void PowerUpSystemGO::endGhostDelayed(float seconds) { startCoroutine(later(seconds, &PowerUpSystemGO::endGhost)); }

// This moves the machine as well as computing the point: a local position of (10, 8, 3) becomes
// (8, 7, 0). The result is in world space, so callers can restore it after changing the pivot's
// scale.
glm::vec3 PowerUpSystemGO::powPosition(const glm::vec3& at) {
  engine::Transform* m = machine();
  if (!m) return at;
  m->setPosition(at);
  const glm::vec3 local = m->localPosition();
  m->setLocalPosition({local.x * 0.8f, local.y * 0.875f, 0.f});
  return m->position();
}

// Tries one facing, then uses the sign of the resulting local x to decide whether to flip. For
// example, with the pivot at the origin, unscaled parents and at.x = 2, inverse first sets scale
// -1, which gives local x -2, so the scale returns to 1 and local x ends at 2. The position is set
// again after a flip because the new scale would otherwise carry the machine to the mirrored side.
void PowerUpSystemGO::mirrorSkeleton(const glm::vec3& at, bool inverse) {
  engine::Transform* m = machine();
  engine::GameObject* pivot = PowPivot.get();
  auto scaleX = [pivot](float x) {
    if (pivot) pivot->transform().setLocalScale({x, 1.f, 1.f});
  };
  scaleX(inverse ? -1.f : 1.f);
  if (!m) return;
  m->setPosition(at);
  // The machine faces the tower's middle from whichever side it stands on.
  if (inverse && m->localPosition().x < 0.f) {
    scaleX(1.f);
    m->setPosition(at);
  } else if (!inverse && m->localPosition().x > 0.f) {
    scaleX(-1.f);
    m->setPosition(at);
  }
}

void PowerUpSystemGO::fireDriller(const glm::vec3& at) {
  gameObject().setActive(true);
  engine::SkeletonAnimation* s = begin();
  if (!s) return;
  mirrorSkeleton(powPosition(at), true);
  startGhost();
  s->setAnimation(0, "Powerup_Taladro_In", false);
  // The ghost accompanies the entry and exit clips and is off during the looping one; the delayed
  // call below switches it off for good after the exit.
  if (auto* e = s->addAnimation(0, "Powerup_Taladro", true, 0.7f)) e->onStart = [this](engine::TrackEntry&) { endGhost(); };
  if (auto* e = s->addAnimation(0, "Powerup_Taladro_out", false, 1.5f))
    e->onStart = [this](engine::TrackEntry&) { startGhost(); };
  endGhostDelayed(3.f);
}

void PowerUpSystemGO::fireFlexometer(const glm::vec3& at) {
  gameObject().setActive(true);
  engine::SkeletonAnimation* s = begin();
  if (!s) return;
  const glm::vec3 p = powPosition(at);
  if (engine::GameObject* pivot = PowPivot.get()) pivot->transform().setLocalScale({1.f, 1.f, 1.f});
  engine::Transform* m = machine();
  // The world point was computed under the pivot's previous scale, so it is applied again before x
  // is centred; only y and z survive from it.
  m->setPosition(p);
  m->setLocalPosition({0.f, m->localPosition().y, m->localPosition().z});
  endGhost();
  bulldozerPartsOn();
  show(bulldozerMachineSmokeTrail, true);
  s->setAnimation(0, "Powerup_Bulldozer_In", false);
  if (auto* e = s->addAnimation(0, "Powerup_Bulldozer_Idle", true, 1.f))
    e->onStart = [this](engine::TrackEntry&) { showBridge(true); };
  if (auto* e = s->addAnimation(0, "Powerup_Bulldozer_Out", false, 2.5f))
    e->onStart = [this](engine::TrackEntry&) {
      // The smoke and parts go 1.5 s after this call, not at once, so they stay visible as the
      // exit clip begins.
      stopSmokeBull();
      endGhost();
      showBridge(false);
    };
  endGhostDelayed(3.f);
}

void PowerUpSystemGO::fireVacumMachine(const glm::vec3& at) {
  gameObject().setActive(true);
  engine::SkeletonAnimation* s = begin();
  if (!s) return;
  mirrorSkeleton(powPosition(at), false);
  engine::Transform* m = machine();
  m->setLocalPosition({m->localPosition().x, 0.f, m->localPosition().z});
  startGhost();
  s->setAnimation(0, "Powerup_Aspiradora_In", false);
  if (auto* e = s->addAnimation(0, "Powerup_Aspiradora_vfx", true, 1.f))
    e->onStart = [this](engine::TrackEntry&) {
      startSuction();
      endGhost();
    };
  if (auto* e = s->addAnimation(0, "Powerup_Aspiradora_out", false, 2.5f))
    e->onStart = [this](engine::TrackEntry&) {
      // This shared clean-up also hides the suction trail started by the previous clip.
      stopSmokeBull();
      startGhost();
    };
  endGhostDelayed(4.f);
}

void PowerUpSystemGO::fireWreckingBall(const glm::vec3& at) {
  gameObject().setActive(true);
  engine::SkeletonAnimation* s = begin();
  if (!s) return;
  mirrorSkeleton(powPosition(at), false);
  startGhost();
  s->setAnimation(0, "Powerup_Blank", true);
  s->addAnimation(0, "Powerup_Ball", false, 0.3f);
  endGhostDelayed(3.f);
}

void PowerUpSystemGO::firePaintingBoard() {
  gameObject().setActive(true);
  engine::SkeletonAnimation* s = begin();
  if (!s) return;
  machine()->setLocalPosition(glm::vec3(0.f));
  if (engine::GameObject* pivot = PowPivot.get()) pivot->transform().setLocalScale({1.f, 1.f, 1.f});
  enableColorTrail();
  s->setAnimation(0, "Powerup_PaletaColor_Move", false);
}

void PowerUpSystemGO::disableParticlesVacum() {
  // The object is passed as a parameter, not captured: a coroutine keeps its parameters in its own
  // frame, while captures would die with the temporary lambda before the wait is over.
  startCoroutine([](PowerUpSystemGO* self) -> engine::Routine {
    co_await engine::waitSeconds(1.5f);
    show(self->bulldozerMachineSmokeTrail, false);
    show(self->vacumeMachineSmokeTrail, false);
    self->bulldozerPartsOff();
  }(this));
}

void PowerUpSystemGO::enableColorTrail() {
  endGhost();
  show(rainbowTrail, true);
  startCoroutine([](PowerUpSystemGO* self) -> engine::Routine {
    co_await engine::waitSeconds(4.f);
    show(self->rainbowTrail, false);
    self->startGhost();
  }(this));
}

void PowerUpSystemGO::bulldozerPartsOn() {
  for (const auto& p : bulldozerParts) show(p, true);
}

void PowerUpSystemGO::bulldozerPartsOff() {
  for (const auto& p : bulldozerParts) show(p, false);
}

// ---------------------------------------------------------------- the button glow

bool PowerUpButton::glows(const GameControl& gc, PowerUpType type) {
  const BoosterRow& r = boosterRow(type);
  // Stock and arming matter only outside an unlimited period: stock 3 but unarmed stays dark,
  // while stock 0 and unlimited glows.
  return (gc.*r.unlimited)() || (gc.*r.stock > 0 && gc.*r.armed);
}

void PowerUpButton::UpdatePowerUpButton() {
  const GameControl* gc = GameControl::Instance();
  // The range check keeps the cast within the five PowerUpType values, 0 to 4; outside it the
  // particle keeps its present state.
  if (!gc || _PowerUpType < 0 || _PowerUpType > 4) return;
  ActivateParticle(glows(*gc, static_cast<PowerUpType>(_PowerUpType)));
}

void PowerUpButton::ActivateParticle(bool isActive) {
  engine::GameObject* g = _AvailableParticle.get();
  // Called every frame through update, so the object is touched only when its state really
  // changes.
  if (g && g->activeSelf() != isActive) g->setActive(isActive);
}

// ---------------------------------------------------------------- the shield

void ShieldBehaviour::setBrightness(float v) {
  brightness = v;
  if (effectMaterial) effectMaterial->setFloat("_ColorVal", brightness);
}

void ShieldBehaviour::setColor(const engine::Color& c) {
  color = c;
  if (effectMaterial) effectMaterial->setColor("_Color", color);
}

void ShieldBehaviour::push() {
  setBrightness(brightness);
  setColor(color);
}

void ShieldBehaviour::awake() { animator = gameObject().getComponent<engine::Animator>(); }

void ShieldBehaviour::onEnable() {
  elapsed_ = 0.f;
  if (engine::Animator* a = animator.get()) {
    a->setEnabled(true);
    a->setTrigger("play");
  }
}

void ShieldBehaviour::update() {
  if (!animator) {
    // The built-in clip: up to full strength at its middle and back down.
    elapsed_ += world().deltaTime();
    // With the default 1.2 s, 0.3 s elapsed gives t 0.25 and brightness 0.5, 0.6 s gives 1, and
    // 1.2 s gives 0. A zero or negative length yields t 1, which avoids the division and finishes
    // on the first update.
    const float t = clipSeconds > 0.f ? std::min(1.f, elapsed_ / clipSeconds) : 1.f;
    brightness = 1.f - std::abs(2.f * t - 1.f);
    color.a = brightness;
    push();
    if (t >= 1.f) FinishEffect();
    return;
  }
  // With an animator this only forwards the current fields; the effect then lasts until
  // FinishEffect is called.
  push();
}

void ShieldBehaviour::FinishEffect() {
  setEnabled(false);
  if (engine::Animator* a = animator.get()) a->setEnabled(false);
  // Disabling stops the per-frame push, so the zeroed values are sent to the material here. The
  // colour keeps its red, green and blue.
  setBrightness(0.f);
  color.a = 0.f;
  setColor(color);
}

// ---------------------------------------------------------------- the countdown

std::string TimerPowerUp::clock(int seconds) {
  if (seconds < 0) seconds = 0;
  char buf[8];
  // Both fields stay within 00 to 59, so the text fits the buffer; 3725 seconds shows as 02:05
  // because the hour is dropped.
  std::snprintf(buf, sizeof buf, "%02d:%02d", (seconds / 60) % 60, seconds % 60);
  return buf;
}

void TimerPowerUp::runTimer(int seconds) {
  counter = gameObject().getComponentInChildren<engine::Text>(true);
  // A new countdown: the previous one stops at its next tick, and the end of
  // an earlier one no longer holds.
  ++run_;
  exito = false;
  startCoroutine(countdown(seconds, run_));
}

engine::Routine TimerPowerUp::countdown(int seconds, unsigned run) {
  routineRunning = true;
  cont = seconds;
  // A replaced or stopped countdown leaves here after its wait, without hiding the label or
  // showing the buy button.
  while (run == run_ && !exito) {
    // The decrement precedes the display, so a run of 5 shows 00:04 at once and reaches 00:00
    // about four seconds later. A start of 0 gives -1, shown as 00:00, and ends immediately.
    --cont;
    contSegundos = cont;
    if (engine::Text* t = counter.get()) t->text = clock(cont);
    if (cont <= 0) {
      exito = true;
      routineRunning = false;
      gameObject().setActive(false);
      if (engine::GameObject* buy = BtnBuy.get()) buy->setActive(true);
      co_return;
    }
    co_await engine::waitSeconds(1.f);
  }
}

}  // namespace powerups
