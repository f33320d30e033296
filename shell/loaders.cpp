/*
 * Runs the loading screens' small animations: the spinners turn by speed times frame time, so
 * their rate does not depend on the frame rate, and the gradient fades in a coroutine.
 */
#include "shell/loaders.h"

#include <glm/glm.hpp>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/transform.h"
#include "engine/tween.h"
#include "engine/world.h"

void Loader::update() { transform().rotate(glm::vec3(0.f, 0.f, degreesPerSecond * world().deltaTime())); }

void NewLoader::update() { transform().rotate(glm::vec3(0.f, 0.f, degreesPerSecond * world().deltaTime())); }

void IntroLogoAnimation::start() {
  engine::tweens(world()).doScale(transform(), 0.627f, 0.5f).setEase(engine::Ease::OutBack);
}

void FadeGradient::start() { startCoroutine(fade()); }

engine::Routine FadeGradient::fade() {
  engine::Ref<UIGradient> gradient(gameObject().getComponent<UIGradient>());
  if (!gradient) {
    engine::log().warn("FadeGradient on '{}' has no gradient to fade", name());
    co_return;
  }
  // From intensity 1 this takes about 100 steps, some 10 s. The Ref is tested again after every
  // wait.
  while (gradient && gradient->intensity > 0.f) {
    gradient->intensity -= 0.01f;
    co_await engine::waitSeconds(0.1f);
  }
}
