#include "tutorial/attention.h"

#include <algorithm>

#include "engine/animator.h"
#include "engine/game_object.h"
#include "engine/render.h"
#include "engine/tween.h"
#include "engine/world.h"

namespace {
float chosen(float value, float override) { return override != 0.f ? override : value; }
}  // namespace

// ================================ ButtonBeats ================================

void ButtonBeats::onEnable() {
  punchScale = chosen(punchScale, punchScaleOverride);
  duration = chosen(duration, durationOverride);
  delay = chosen(delay, delayOverride);
  start_ = startCoroutine(startRoutine());
}

engine::Routine ButtonBeats::startRoutine() {
  co_await engine::waitSeconds(delay);
  if (beatOn) co_return;
  beatOn = true;
  beat();
}

void ButtonBeats::beat() {
  engine::Ref<ButtonBeats> self(this);
  engine::tweens()
      .doPunchScale(transform(), glm::vec3(punchScale, punchScale, 0.f), duration, 6, 1.f)
      .setDelay(1.f)
      .onComplete([self] {
        if (ButtonBeats* b = self.get()) b->nextBeat();
      });
}

void ButtonBeats::nextBeat() {
  if (beatOn) beat();
}

void ButtonBeats::onDisable() {
  beatOn = false;
  if (start_) stopCoroutine(start_);
  // Completing puts a running pulse at its rest scale; its completion finds the beat off.
  engine::tweens().killTweensOn(gameObject(), true);
}

// ================================ PointerBeat ================================

void PointerBeat::onEnable() {
  move = chosen(move, moveOverride);
  duration = chosen(duration, durationOverride);
  delay = chosen(delay, delayOverride);
  origin_ = transform().localPosition();
  start_ = startCoroutine(startRoutine());
}

engine::Routine PointerBeat::startRoutine() {
  co_await engine::waitSeconds(delay);
  if (beatOn) co_return;
  beatOn = true;
  beat();
}

void PointerBeat::beat() {
  engine::Ref<PointerBeat> self(this);
  engine::Transform& t = transform();
  const bool vertical = moveOrientation == Orientation::vertical;
  const glm::vec3 from = t.localPosition();
  const float out = (vertical ? from.y : from.x) - move;
  const auto back = [self, vertical] {
    PointerBeat* p = self.get();
    if (!p) return;
    engine::Transform& tr = p->transform();
    const float to = (vertical ? tr.localPosition().y : tr.localPosition().x) + p->move;
    engine::Tween& tw = vertical ? engine::tweens().doLocalMoveY(tr, to, p->duration)
                                 : engine::tweens().doLocalMoveX(tr, to, p->duration);
    tw.onComplete([self] {
      if (PointerBeat* q = self.get()) q->nextBeat();
    });
  };
  engine::Tween& tw = vertical ? engine::tweens().doLocalMoveY(t, out, duration) : engine::tweens().doLocalMoveX(t, out, duration);
  tw.setDelay(0.3f).onComplete(back);
}

void PointerBeat::nextBeat() {
  if (beatOn) beat();
}

void PointerBeat::onDisable() {
  beatOn = false;
  if (start_) stopCoroutine(start_);
  engine::tweens().killTweensOn(gameObject(), false);
  // A bounce cut short would leave the pointer off its place for the next show.
  transform().setLocalPosition(origin_);
}

// ================================ HintBehaviour ================================

namespace {
// Depth first, as the engine's own search, without a list of its own.
template <class Visit>
void forEachPaw(const engine::GameObject& g, const Visit& visit) {
  for (const auto& c : g.components())
    if (auto* s = dynamic_cast<engine::SpriteRenderer*>(c.get()); s && !s->destroyed()) visit(*s);
  for (const engine::GameObject* child : g.children()) forEachPaw(*child, visit);
}
}  // namespace

void HintBehaviour::awake() {
  pawsSpriteRenderers.clear();
  forEachPaw(gameObject(), [this](engine::SpriteRenderer& s) { pawsSpriteRenderers.emplace_back(&s); });
}

void HintBehaviour::reservePaws() {
  std::size_t paws = 0;
  forEachPaw(gameObject(), [&paws](engine::SpriteRenderer&) { ++paws; });
  pawsSpriteRenderers.reserve(paws);
}

void HintBehaviour::rewind(std::span<const engine::Color> firstColours) {
  for (std::size_t i = 0; i < pawsSpriteRenderers.size() && i < firstColours.size(); ++i)
    if (engine::SpriteRenderer* paw = pawsSpriteRenderers[i].get()) paw->color = firstColours[i];
  if (!started_) return;  // its start lays the trail
  // The running trail and its paws' fades end here, as they would with a destroyed copy.
  stopAllCoroutines();
  currentSequence = {};
  delayBetweenPaws = delayBetweenPawsRange.x;
  relaunch_ = true;
  startCoroutine(restartNextFrame());
}

// A new copy starts its trail in the frame after it was made, or after it is
// shown if it was hidden before that.
engine::Routine HintBehaviour::restartNextFrame() {
  co_await engine::nextFrame();
  relaunch_ = false;
  restartTrail();
}

void HintBehaviour::start() {
  started_ = true;
  restartTrail();
}

void HintBehaviour::onEnable() {
  if (!started_) return;
  if (relaunch_)
    startCoroutine(restartNextFrame());
  else
    restartTrail();
}

void HintBehaviour::restartTrail() {
  delayBetweenPaws = delayBetweenPawsRange.x;
  const float paws = static_cast<float>(std::max<std::size_t>(1, pawsSpriteRenderers.size()));
  betweenSteps = (delayBetweenPawsRange.y - delayBetweenPawsRange.x) / paws;
  StartSequence();
}

void HintBehaviour::StartSequence() {
  if (currentSequence) stopCoroutine(currentSequence);
  currentSequence = startCoroutine(StepedSequence());
}

engine::Routine HintBehaviour::StepedSequence() {
  for (int i = 0; i < static_cast<int>(pawsSpriteRenderers.size()); ++i) {
    co_await engine::waitSeconds(delayBetweenPaws);
    startCoroutine(AlphaByCurve(i, delayBetweenPaws));
    delayBetweenPaws += betweenSteps;
  }
  co_await engine::waitSeconds(loopDuration);
  // The next trail starts from a new routine, so this one can end.
  delayBetweenPaws = delayBetweenPawsRange.x;
  currentSequence = {};
  restartTrail();
}

engine::Routine HintBehaviour::AlphaByCurve(int index, float currentDelay) {
  engine::SpriteRenderer* paw = pawsSpriteRenderers[static_cast<std::size_t>(index)].get();
  if (!paw) co_return;
  engine::Animator* animator = paw->gameObject().getComponent<engine::Animator>();
  if (animator) animator->setEnabled(true);
  const float span = delayBetweenPawsRange.y - delayBetweenPawsRange.x;
  const float place = span != 0.f ? std::clamp((currentDelay - delayBetweenPawsRange.x) / span, 0.f, 1.f) : 0.f;
  const float intensity = alphaIntensity.evaluate(place);
  float t = 0.f;
  while (t < 1.f) {
    t += pawDuration > 0.f ? world().deltaTime() / pawDuration : 1.f;
    if ((paw = pawsSpriteRenderers[static_cast<std::size_t>(index)].get()))
      paw->color.a = alphaOverTime.evaluate(std::min(t, 1.f)) * intensity;
    co_await engine::nextFrame();
  }
  if (animator) {
    animator->setTrigger("Restart");
    animator->setEnabled(false);
  }
}

// ================================ HintController ================================

void HintController::start() {
  started_ = true;
  spawning_ = startCoroutine(spawnRoutine());
}

void HintController::onEnable() {
  if (!started_) return;
  stopCoroutine(spawning_);
  spawning_ = startCoroutine(spawnRoutine());
}

engine::Routine HintController::spawnRoutine() {
  co_await engine::waitSeconds(_SecondsToFirstSpawn);
  for (;;) {
    InstantiateHint();
    co_await engine::waitSeconds(std::max(_SecondsToRespawn, 0.1f));
  }
}

int HintController::liveHints() const {
  return static_cast<int>(std::count_if(hints_.begin(), hints_.end(), [](const auto& r) { return r.get() != nullptr; }));
}

namespace {

// Only a trail of paw pictures can be laid again as a new copy would be: anything
// else on it (an animator, a behaviour of its own) may hold state a reset would miss.
bool plainTrail(engine::GameObject& g) {
  for (const auto& c : g.components()) {
    if (dynamic_cast<engine::Transform*>(c.get()) || dynamic_cast<engine::SpriteRenderer*>(c.get())) continue;
    const auto* trail = dynamic_cast<HintBehaviour*>(c.get());
    // A first wait of zero would see its first paw a frame later when restarted.
    if (!trail || trail->delayBetweenPawsRange.x <= 0.f) return false;
  }
  for (engine::GameObject* child : g.children())
    if (!plainTrail(*child)) return false;
  return true;
}

}  // namespace

engine::GameObject* HintController::reuseOldest() {
  engine::GameObject* old = hints_.front().get();
  if (!old || world().destroyPending(old) || !gameObject().activeInHierarchy() || !old->activeSelf() ||
      old->parent() != &gameObject() || !plainTrail(*old))
    return nullptr;
  HintBehaviour* trail = old->getComponent<HintBehaviour>();
  if (!trail || !lookTaken_ || trail->pawsSpriteRenderers.size() != paws_) return nullptr;
  hints_.erase(hints_.begin());
  old->setSiblingIndex(gameObject().children().size());
  old->transform().setLocalScale(firstScale_);
  trail->rewind(std::span<const engine::Color>(firstColours_.data(), paws_));
  return old;
}

void HintController::prepare() {
  if (!_HintPrefab || gameObject().activeInHierarchy()) return;  // a shown copy would wake at once
  while (static_cast<int>(ready_.size()) < maxHints) {
    engine::GameObject* copy = world().instantiate(*_HintPrefab, &gameObject(), false);
    if (!copy) return;
    copy->setActive(false);
    if (HintBehaviour* trail = copy->getComponent<HintBehaviour>()) trail->reservePaws();
    ready_.emplace_back(copy);
  }
}

// A copy made hidden and never shown wakes as a new one does when shown;
// one that was touched since is left alone.
engine::GameObject* HintController::takeReady() {
  while (!ready_.empty()) {
    engine::GameObject* copy = ready_.front().get();
    ready_.erase(ready_.begin());
    if (!copy || world().destroyPending(copy)) continue;
    if (copy->activeSelf() || copy->parent() != &gameObject()) continue;
    copy->setSiblingIndex(gameObject().children().size());
    copy->setActive(true);
    return copy;
  }
  return nullptr;
}

void HintController::InstantiateHint() {
  if (!_HintPrefab) return;
  std::erase_if(hints_, [](const auto& r) { return r.get() == nullptr; });
  engine::GameObject* copy = nullptr;
  if (maxHints > 0 && static_cast<int>(hints_.size()) == maxHints) copy = reuseOldest();
  if (!copy) {
    // Bounded: the oldest copy makes room for the new one.
    while (maxHints > 0 && static_cast<int>(hints_.size()) >= maxHints) {
      if (engine::GameObject* old = hints_.front().get()) world().destroy(old);
      hints_.erase(hints_.begin());
    }
    copy = takeReady();
    if (!copy) copy = world().instantiate(*_HintPrefab, &gameObject(), false);
    if (!copy) return;
    const HintBehaviour* trail = copy->getComponent<HintBehaviour>();
    // Its paws are known once it woke (under a hidden hand it wakes later).
    if (!lookTaken_ && trail && copy->activeInHierarchy() && trail->pawsSpriteRenderers.size() <= kMaxPaws) {
      lookTaken_ = true;
      firstScale_ = copy->transform().localScale();
      paws_ = 0;
      for (const auto& paw : trail->pawsSpriteRenderers)
        firstColours_[paws_++] = paw ? paw->color : engine::Color{};
    }
  }
  copy->transform().setLocalRotation(glm::quat(glm::radians(glm::vec3(90.f, 0.f, 0.f))));
  copy->transform().setLocalPosition({0.f, -0.15f, -0.1f});
  hints_.emplace_back(copy);
}
