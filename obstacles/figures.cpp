/*
 * Animates a figure with one state routine beside an independent blink loop. The piece's fall
 * events switch the state to Falling and then Landing, after which the shakes resume. ChangeState
 * stops the running routine before starting another, so two state routines never drive the figure
 * together. On release, the figure either moves under a holder that is destroyed after the escape,
 * or is tweened to a point and destroyed there.
 */
#include "obstacles/figures.h"

#include "engine/animator.h"
#include "engine/game_object.h"
#include "engine/random.h"
#include "engine/transform.h"
#include "engine/tween.h"
#include "engine/world.h"
#include "level/block.h"
#include "obstacles/win_condition.h"

namespace {
constexpr float kShakeEvery = 10.f;    // seconds between two shakes
constexpr float kEscapeSeconds = 2.5f;
constexpr float kPuffSeconds = 0.75f;
constexpr float kPuffScale = 0.15f;
constexpr const char* kHolderName = "ReleasedFigure";
}  // namespace

void JumpAndPuff::awake() {
  animator = gameObject().getComponent<engine::Animator>();
  winCondition = gameObject().getComponentInParent<WinCondition>();
  if (escapes) {
    // Made now, so an escape in play makes no object; it waits hidden on the
    // figure and goes with it if never used.
    engine::GameObject& holder = world().createObject(kHolderName, &gameObject());
    holder.setActive(false);
    holder.reserveChildren(1);
    holder_ = &holder;
  }
}

void JumpAndPuff::start() {
  // Tries again in case no piece was found above the figure in awake.
  if (!winCondition) winCondition = gameObject().getComponentInParent<WinCondition>();
  if (WinCondition* w = winCondition.get()) {
    startId_ = w->OnStartFalling.subscribe([this] { OnStartFall(); });
    endId_ = w->OnEndFalling.subscribe([this] { OnEndFall(); });
    subscribed_ = true;
  }
  originalLocalPos = transform().localPosition();
  // Only x is kept, and LocalReset puts it on all three axes, so the figure is expected to have a
  // uniform scale.
  originalScale = transform().localScale().x;
  startCoroutine(blinkLoop());
  ChangeState(State::FirstShake);
}

void JumpAndPuff::onDestroy() {
  if (!subscribed_) return;
  subscribed_ = false;
  if (WinCondition* w = winCondition.get()) {
    w->OnStartFalling.unsubscribe(startId_);
    w->OnEndFalling.unsubscribe(endId_);
  }
}

void JumpAndPuff::ChangeState(State next) {
  if (current_) stopCoroutine(current_);
  current_ = {};
  state_ = next;
  if (next != State::None) current_ = startCoroutine(stateRoutine(next));
}

void JumpAndPuff::LocalReset() {
  // A punch still running would keep turning the figure after the pose is restored.
  engine::tweens(world()).killTweensOn(gameObject());
  ChangeState(State::None);
  transform().setLocalPosition(originalLocalPos);
  transform().setLocalEulerAngles({90.f, 0.f, 0.f});
  transform().setLocalScale(glm::vec3(originalScale));
}

void JumpAndPuff::InstantiateReleaseParent(const engine::Transform& parent) {
  engine::GameObject* holder = holder_.get();
  holder_ = nullptr;
  // The prepared holder is used only if it still exists, is not being destroyed and still hangs on
  // this figure. It is detached first, as the figure cannot become a child of its own child.
  if (holder && !holder->isDestroying() && holder->parent() == &gameObject()) {
    holder->setParent(nullptr, false);
    holder->setActive(true);
  } else {
    holder = &world().createObject(kHolderName);
  }
  holder->transform().setPosition(parent.position());
  holder->transform().setRotation(parent.rotation());
  gameObject().setParent(holder, true);
}

void JumpAndPuff::jumpAndPuff() {
  if (engine::Animator* a = animator.get()) {
    a->setTrigger("Escape");
    a->setEnabled(true);
  }
  // Destroys the parent and the figure with it, so InstantiateReleaseParent has to run first;
  // otherwise this would be whatever the figure hung on before.
  if (engine::GameObject* p = gameObject().parent()) world().destroy(p, kEscapeSeconds);
}

void JumpAndPuff::jumpAndPuff(const glm::vec3& positionToPuff) {
  auto& tw = engine::tweens(world());
  tw.doMove(transform(), positionToPuff, kPuffSeconds).setEase(engine::Ease::OutQuad);
  // Both tweens last equally long, so the end of the scaling also marks the arrival.
  tw.doScale(transform(), kPuffScale, kPuffSeconds).setEase(engine::Ease::OutQuad).onComplete([this] {
    destroyObject();
  });
}

void JumpAndPuff::destroyObject() {
  // A second call must not play the effect again.
  if (destroying_) return;
  destroying_ = true;
  ChangeState(State::None);
  if (CellPresentation* p = Block::presentation())
    p->spawnEffect(EffectCue{"particleOnDestroyBlock", EffectAnchor::GivenPoint, EffectTurn::None, -1},
                   transform().position(), glm::vec3(-90.f, 0.f, 0.f), nullptr);
  world().destroy(&gameObject());
}

void JumpAndPuff::OnStartFall() {
  LocalReset();
  ChangeState(State::Falling);
}

// No reset here: the landing curves take over the scale directly.
void JumpAndPuff::OnEndFall() { ChangeState(State::Landing); }

// The curves add to the base scale: with a base of 1, a curve value of 0.2 and a multiplier of
// 0.5, the axis becomes 1.1. Depth stays at the base.
void JumpAndPuff::applyCurves(float t, bool landing) {
  const auto& cx = landing ? endFallScaleXCurve : fallScaleXCurve;
  const auto& cy = landing ? endFallScaleYCurve : fallScaleYCurve;
  const glm::vec3& m = landing ? endFallScaleMultiplier : fallScaleMultiplier;
  transform().setLocalScale(
      {originalScale + cx.evaluate(t) * m.x, originalScale + cy.evaluate(t) * m.y, originalScale});
}

engine::Routine JumpAndPuff::stateRoutine(State s) {
  while (s != State::None) {
    state_ = s;
    switch (s) {
      case State::FirstShake:
        // A whole number of seconds from 10 to 16 (16 only on an exact draw).
        co_await engine::waitSeconds(static_cast<float>(static_cast<int>(engine::random().range(10.f, 16.f))));
        s = State::ShakeX;
        break;
      case State::ShakeX:
      case State::ShakeY: {
        const glm::vec3 punch = s == State::ShakeX ? glm::vec3(30.f, 0.f, 0.f) : glm::vec3(0.f, 30.f, 0.f);
        engine::tweens(world()).doPunchRotation(transform(), punch, 1.f, 5, 0.3f);
        co_await engine::waitSeconds(kShakeEvery);
        s = s == State::ShakeX ? State::ShakeY : State::ShakeX;
        break;
      }
      case State::Falling:
      case State::Landing: {
        // The fall loops and its fraction is never wrapped: past 1 the
        // curves' own wrap modes decide. The landing ends into the shakes.
        const bool landing = s == State::Landing;
        const float duration = landing ? endFallDuration : fallDuration;
        float t = 0.f;
        for (;;) {
          co_await engine::nextFrame();
          // Tested before t grows, so the frame that reached 1 is still applied. At 0.02 s a frame
          // and a duration of 2 s, t grows by 0.01. Falling has no exit here; ChangeState stops
          // it.
          if (landing && t >= 1.f) break;
          t += duration > 0.f ? world().deltaTime() / duration : 1.f;
          applyCurves(t, landing);
        }
        s = State::ShakeX;
        break;
      }
      case State::None:
        break;
    }
  }
  state_ = State::None;
  current_ = {};
}

// Not held in current_, so state changes leave the blinking alone.
engine::Routine JumpAndPuff::blinkLoop() {
  for (;;) {
    co_await engine::waitSeconds(engine::random().range(3.f, 8.f));
    if (engine::Animator* a = animator.get()) a->setTrigger("Blink");
  }
}
