/*
 * Opens and closes a window through engine routines, fading the dimmed image behind it alongside.
 * `ShowWindow` zeroes the sections, records their timings in `openSteps_` and starts
 * `openSequence`, which launches one `scaleSection` per step; the first also opens the background.
 * An animated hide shrinks the window's own transform instead. Both directions keep their main
 * routine in `currentState`, so starting one stops the other's.
 */
#include "shell/window_animation.h"

#include <algorithm>

#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "level/game_control.h"
#include "shell/exit_script.h"

// --- BackgroundManager -----------------------------------------------------------

void BackgroundManager::awake() {
  if (backgroundsAlpha.size() < backgrounds.size()) backgroundsAlpha.resize(backgrounds.size(), 0.f);
}

bool BackgroundManager::validLevel(int level) const {
  return level >= 0 && static_cast<std::size_t>(level) < backgrounds.size();
}

// `level` must already have passed `validLevel`. Backgrounds added after `awake` get their entry
// here, starting at 0.
float& BackgroundManager::logicalAlpha(int level) {
  if (backgroundsAlpha.size() < backgrounds.size()) backgroundsAlpha.resize(backgrounds.size(), 0.f);
  return backgroundsAlpha[static_cast<std::size_t>(level)];
}

// The last step passes `to` itself, not a computed value, which is why callers can test the
// logical openness with `== 1.f`. A duration of zero or less takes just that step.
engine::Routine BackgroundManager::ramp(float from, float to, float duration,
                                        std::function<void(float, bool)> step) {
  if (duration <= 0.f) {
    step(to, true);
    co_return;
  }
  float t = 0.f;
  for (;;) {
    t += world().deltaTime() / duration;
    if (t >= 1.f) break;
    step(from + (to - from) * std::clamp(t, 0.f, 1.f), false);
    co_await engine::nextFrame();
  }
  step(to, true);
}

// Only a plain open records its progress; a stacked one changes the image alone. With the default
// `alphaMax`, v = 0.5 draws alpha 0.375, but 0.5 on the gradient level.
void BackgroundManager::applyOpen(int level, bool isStacking, float v) {
  engine::Image* img = backgrounds[static_cast<std::size_t>(level)].get();
  if (!isStacking) logicalAlpha(level) = v;
  if (!img) return;
  img->gameObject().setActive(true);
  img->color = img->color.withAlpha(level == gradientLevel ? v : v * alphaMax);
}

void BackgroundManager::applyClose(int level, bool isStacking, float v, bool finished) {
  engine::Image* img = backgrounds[static_cast<std::size_t>(level)].get();
  if (!isStacking) logicalAlpha(level) = v;
  if (!img) return;
  img->color = img->color.withAlpha(isStacking && level == gradientLevel ? 1.f : v);
  if (finished && v <= 0.f) img->gameObject().setActive(false);
}

void BackgroundManager::OpenBackground(int level, float duration, bool isStacking) {
  if (!validLevel(level)) {
    engine::log().warn("OpenBackground: no background for level {}", level);
    return;
  }
  // A stacked close leaves the logical openness at 1. With level 1 fully open, opening level 2
  // closes image 1 as stacked, and closing level 2 later finds level 1 again by that 1.
  for (int l = 0; l < level; ++l)
    if (logicalAlpha(l) == 1.f) CloseBackground(l, duration, true);
  startCoroutine(ramp(logicalAlpha(level), 1.f, duration,
                      [this, level, isStacking](float v, bool) { applyOpen(level, isStacking, v); }));
}

void BackgroundManager::CloseBackground(int level, float duration, bool isStacking) {
  if (!validLevel(level)) {
    engine::log().warn("CloseBackground: no background for level {}", level);
    return;
  }
  for (int l = isStacking ? level : level - 1; l >= 0; --l)
    if (logicalAlpha(l) == 1.f) {
      OpenBackground(l, duration, true);
      break;
    }
  startCoroutine(ramp(logicalAlpha(level), 0.f, duration, [this, level, isStacking](float v, bool finished) {
    applyClose(level, isStacking, v, finished);
  }));
}

// --- WindowAnimation -------------------------------------------------------------

bool WindowAnimation::extraLarge() const {
  if (GameControl* gc = GameControl::Instance()) return gc->extraLargeDevice;
  return false;
}

void WindowAnimation::start() {
  openSteps_.reserve(animatedSections.size());  // its shows in play then make no heap block
  if (extraLarge() && androidHeightOverride != 0.f)
    if (auto* rect = gameObject().getComponent<engine::RectTransform>())
      rect->sizeDelta.y = androidHeightOverride;
  gameObject().setActive(!deactivateAfterStart);
}

void WindowAnimation::ShowWindow() {
  // Sections go to zero before the object turns active, so none shows at full size ahead of its
  // turn.
  for (auto& s : animatedSections)
    if (s.section) s.section->setLocalScale(glm::vec3(0.f));
  gameObject().setActive(true);
  // The last opening stops before its steps are written again.
  world().routines().stop(currentState);
  openSteps_.clear();
  for (std::size_t i = 0; i < animatedSections.size(); ++i) {
    const AnimatedSection& s = animatedSections[i];
    // A delay or duration of 0 is a real override, while a target of 0 means unset. On an
    // extra-large device a first section with target 1.2 and the default multiplier 0.85 grows to
    // 1.02.
    float target = s.overrideTargetScale > 0.f ? s.overrideTargetScale : 1.f;
    if (i == 0 && extraLarge()) target *= eLDscaleMultiplier;
    openSteps_.push_back({s.overrideDelay >= 0.f ? s.overrideDelay : delay,
                          s.overrideDuration >= 0.f ? s.overrideDuration : fadeInDuration, target});
  }
  currentState = startCoroutine(openSequence());
  joinExitList();
}

void WindowAnimation::joinExitList() {
  const GameControl* gc = GameControl::Instance();
  auto* exit = gc ? dynamic_cast<ExitScript*>(gc->ExitScript()) : nullptr;
  if (!exit || exit->exitAnimations.get() == this) return;
  exit->addOpenWindow(*this);
  listedInExit_ = true;
}

void WindowAnimation::markClosed() {
  isClosed = true;
  // Leaving the list happens once per joining, however often the window is closed.
  if (!listedInExit_) return;
  listedInExit_ = false;
  const GameControl* gc = GameControl::Instance();
  if (auto* exit = gc ? dynamic_cast<ExitScript*>(gc->ExitScript()) : nullptr) exit->removeOpenWindow(*this);
}

// Waits add up: three sections with a delay of 0.1 start at about 0.1, 0.2 and 0.3 s. `isClosed`
// turns false once the last section is launched, not when it has finished growing.
engine::Routine WindowAnimation::openSequence() {
  for (std::size_t i = 0; i < openSteps_.size(); ++i) {
    const OpenStep step = openSteps_[i];
    if (step.wait > 0.f) co_await engine::waitSeconds(step.wait);
    startCoroutine(scaleSection(i, step.duration, step.target));
  }
  isClosed = false;
}

engine::Routine WindowAnimation::scaleSection(std::size_t index, float d, float target) {
  // This comes before the null check, so an empty first slot still dims the screen; a window with
  // no sections opens no background.
  if (index == 0 && backgroundManager) backgroundManager->OpenBackground(windowLevel, d, false);
  if (index >= animatedSections.size() || !animatedSections[index].section) co_return;
  engine::Transform* section = animatedSections[index].section;
  const glm::vec3 from = section->localScale();
  float t = 0.f;
  for (;;) {
    // A zero duration reaches 1 in the first pass without dividing by zero. `t` is not clamped, so
    // the curve can be asked for a value slightly past 1.
    t += d > 0.f ? world().deltaTime() / d : 1.f;
    const float w = curve.evaluate(t);
    section->setLocalScale(from + (glm::vec3(target) - from) * w);
    co_await engine::nextFrame();
    if (t >= 1.f) break;
  }
}

void WindowAnimation::HideWindow() {
  auto& tweens = world().service<engine::Tweens>();
  for (auto& s : animatedSections)
    if (s.scaleToCeroOnClose && s.section) tweens.doScale(*s.section, 0.f, 0.1f);
  const glm::vec3 to(outScaleOverride > 0.f ? outScaleOverride : 0.f);
  world().routines().stop(currentState);
  currentState = startCoroutine(scaleWindow(transform().localScale(), to));
  // The window counts as closed from the start of its shrink, not from the end.
  markClosed();
}

void WindowAnimation::HideWindow(bool instant) {
  if (!instant) {
    HideWindow();
    return;
  }
  if (backgroundManager) backgroundManager->CloseBackground(windowLevel, 0.f, false);
  transform().setLocalScale(glm::vec3(0.f));
  gameObject().setActive(stayActive);
  markClosed();
}

engine::Routine WindowAnimation::scaleWindow(glm::vec3 from, glm::vec3 to) {
  if (backgroundManager) backgroundManager->CloseBackground(windowLevel, fadeOutDuration, false);
  float t = 0.f;
  for (;;) {
    t += fadeOutDuration > 0.f ? world().deltaTime() / fadeOutDuration : 1.f;
    transform().setLocalScale(from + (to - from) * curve.evaluate(t));
    // Waiting before the exit test gives the final scale a frame before the object may turn
    // inactive.
    co_await engine::nextFrame();
    if (t >= 1.f) break;
  }
  gameObject().setActive(stayActive);
}

void swellInWindow(engine::GameObject* body) {
  if (!body) return;
  // The tween outlives this call, so its completion looks the body up again and skips the settling
  // if it is gone.
  engine::Ref<engine::GameObject> ref(body);
  engine::tweens().doScale(body->transform(), 1.01f, 0.25f).setDelay(0.2f).setEase(engine::Ease::OutBack).onComplete([ref] {
    if (engine::GameObject* g = ref.get()) engine::tweens().doScale(g->transform(), 1.f, 0.1f).setEase(engine::Ease::OutCirc);
  });
}

void popOutWindow(engine::GameObject* body, std::function<void()> closed) {
  if (!body) {
    if (closed) closed();
    return;
  }
  engine::Ref<engine::GameObject> ref(body);
  // Swell and shrink take 0.25 s together. `closed` hangs on the second tween, so it does not run
  // if the body is gone when the first ends.
  engine::tweens().doScale(body->transform(), 1.15f, 0.1f).setEase(engine::Ease::OutBack).onComplete([ref, closed] {
    engine::GameObject* g = ref.get();
    if (!g) return;
    engine::tweens().doScale(g->transform(), 0.f, 0.15f).setEase(engine::Ease::OutCubic).onComplete(closed);
  });
}
