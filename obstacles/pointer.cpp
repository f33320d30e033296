/*
 * Keeps an arrow and a portrait beside the nearer of two side pivots, level with the followed
 * object. Each update picks the side, places the component's own transform and turns the arrow,
 * while a coroutine begun in start pulses the scale independently. The chosen side stays in left,
 * which needleOn hands to the tutorial, so that call sees the result of the last update. Switching
 * the marker off hides its two objects but does not stop the update or the pulse.
 */
#include "obstacles/pointer.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/game_object.h"
#include "engine/render.h"
#include "engine/transform.h"
#include "engine/tween.h"
#include "engine/world.h"
#include "level/level_tutorial.h"

void Neddle::start() {
  if (engine::GameObject* p = portrait.get())
    if (auto* r = p->getComponent<engine::Renderer>(); r && portraitMaterial) r->setSharedMaterial(portraitMaterial);
  startCoroutine(pulse());
}

engine::Routine Neddle::pulse() {
  for (;;) {
    co_await engine::waitSeconds(kPauseSeconds);
    engine::tweens(world()).doPunchScale(transform(), {0.2f, 0.2f, 0.f}, kPulseSeconds);
    // Waiting out the punch keeps two from overlapping; a full cycle takes 1.5 seconds.
    co_await engine::waitSeconds(kPulseSeconds);
  }
}

void Neddle::update() {
  const engine::GameObject* target = targetToFollow.get();
  const engine::GameObject* l = leftPivot.get();
  const engine::GameObject* r = rightPivot.get();
  if (!target || !l || !r) return;
  const glm::vec3 at = target->transform().position();
  left = glm::distance(l->transform().position(), at) < glm::distance(r->transform().position(), at);
  const glm::vec3 pivot = (left ? l : r)->transform().localPosition();
  glm::vec3 local = transform().localPosition();
  // The inset points inward from either side: with extraX 0.5, a left pivot at -3 gives -2.5 and a
  // right one at 3 gives 2.5.
  local.x = left ? pivot.x + extraX : pivot.x - extraX;
  local.z = pivot.z;
  transform().setLocalPosition(local);
  // Read back only after the local x and z are set, so that replacing the world height keeps them.
  glm::vec3 world = transform().position();
  world.y = at.y;
  transform().setPosition(world);
  if (engine::GameObject* a = arrow.get()) {
    const float z = left ? 180.f : 0.f;
    const float now = glm::degrees(glm::eulerAngles(a->transform().localRotation()).z);
    // The remainder treats equal turns as equal: -180 against 180 differs by -360, which reduces
    // to 0, so the arrow is not rewritten.
    if (std::abs(std::remainder(now - z, 360.f)) > 0.01f) a->transform().setLocalEulerAngles({0.f, 0.f, z});
  }
}

void Neddle::needleOn() {
  // The tutorial decides whether it marks the portrait.
  if (LevelTutorial* t = levelTutorial())
    if (engine::GameObject* p = portrait.get()) t->tutorialMarkPortrait(*p, left);
  if (engine::GameObject* a = arrow.get()) a->setActive(true);
  if (engine::GameObject* p = portrait.get()) p->setActive(true);
  neddleIsOn = true;
}

void Neddle::needleOff() {
  if (engine::GameObject* a = arrow.get()) a->setActive(false);
  if (engine::GameObject* p = portrait.get()) p->setActive(false);
  neddleIsOn = false;
}
