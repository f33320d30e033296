/*
 * Plays the timed sequences of the tutorial overlays and of two screen transitions by chaining
 * tweens. Small helpers start each scale, move or fade and report completion at once when their
 * object is absent, so a chain can go on without it. The start overlay leads by itself into the
 * game overlay, which sendGame closes. LineAnimation and animationStart likewise run on into the
 * methods that undo them. Completion callbacks hold a Ref to their component and check it, because
 * the component may be gone when a tween ends.
 */
#include "tutorial/animations_view_tutorial.h"

#include <string>

#include "engine/game_object.h"
#include "engine/transform.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "home/task_actions.h"
#include "level/game_control.h"
#include "level/level_data.h"

namespace {

engine::Transform* tf(const engine::Ref<engine::GameObject>& g) {
  engine::GameObject* o = g.get();
  return o ? &o->transform() : nullptr;
}

void show(const engine::Ref<engine::GameObject>& g, bool on) {
  if (engine::GameObject* o = g.get()) o->setActive(on);
}

/// Scales `g` to `to` in `seconds` after `delay`; `done` when it ends (at
/// once, when `g` is absent, so a chain goes on).
void scale(engine::Tweens& tw, const engine::Ref<engine::GameObject>& g, float to, float seconds, float delay = 0.f,
           std::function<void()> done = {}) {
  engine::Transform* t = tf(g);
  if (!t) {
    if (done) done();
    return;
  }
  engine::Tween& tween = tw.doScale(*t, to, seconds).setDelay(delay);
  if (done) tween.onComplete(std::move(done));
}

// Follows the same rule as scale: without an object, done runs before the function returns.
void scaleX(engine::Tweens& tw, const engine::Ref<engine::GameObject>& g, float to, float seconds, float delay = 0.f,
            std::function<void()> done = {}) {
  engine::Transform* t = tf(g);
  if (!t) {
    if (done) done();
    return;
  }
  engine::Tween& tween = tw.doScaleX(*t, to, seconds).setDelay(delay);
  if (done) tween.onComplete(std::move(done));
}

/// Moves `g` in local height to the local height of `target`.
void moveToHeightOf(engine::Tweens& tw, const engine::Ref<engine::GameObject>& g,
                    const engine::Ref<engine::GameObject>& target, float seconds, float delay,
                    std::function<void()> done) {
  engine::Transform* t = tf(g);
  engine::Transform* to = tf(target);
  if (!t || !to) {
    if (done) done();
    return;
  }
  // The target's height is read now, not when the delay ends, so a target that moves in the
  // meantime is not followed. It is a local height, so the two objects line up only if their
  // parents do.
  engine::Tween& tween = tw.doLocalMoveY(*t, to->localPosition().y, seconds).setDelay(delay);
  if (done) tween.onComplete(std::move(done));
}

void fade(engine::Tweens& tw, const engine::Ref<engine::Image>& image, float alpha, float seconds, float delay = 0.f,
          std::function<void()> done = {}) {
  engine::Image* i = image.get();
  if (!i) {
    if (done) done();
    return;
  }
  engine::Tween& tween = tw.doFade(*i, alpha, seconds).setDelay(delay);
  if (done) tween.onComplete(std::move(done));
}

}  // namespace

// The button grows while the character slides in; the instructions and the pointer wait until the
// slide has finished.
void animationsViewTutorial::AnimationTaskTutorial() {
  // Looked up anew each time: a language change shows in the next overlay.
  if (engine::Text* t = txtTutorialOpenTaskManager.get()) t->text = GameControl::inGameTextOrKey("TutorialOpenTaskManager");
  engine::Tweens& tw = engine::tweens(world());
  scale(tw, taskButton, 1.f, 0.2f);
  engine::Ref<animationsViewTutorial> self(this);
  moveToHeightOf(tw, npcObject, npcPosition, 0.3f, 0.f, [self, &tw] {
    animationsViewTutorial* a = self.get();
    if (!a) return;
    scale(tw, a->Instructions, 1.f, 0.2f);
    show(a->pointerTask, true);
  });
}

void animationsViewTutorial::AnimationMakeTask() {
  if (engine::Text* t = txtTutorialSelectTask.get()) t->text = GameControl::inGameTextOrKey("TutorialSelectTask");
  engine::Tweens& tw = engine::tweens(world());
  engine::Ref<animationsViewTutorial> self(this);
  // The 0.8 s delay counts from this call. The task list enters its tutorial state only after the
  // panel has arrived, and a missing list does not hold back the dialogue.
  moveToHeightOf(tw, instrucionMakeTask, instructionMakePos, 0.3f, 0.8f, [self, &tw] {
    animationsViewTutorial* a = self.get();
    if (!a) return;
    if (TaskActions* list = a->taskActions.get()) list->ActiveTutorial();
    scale(tw, a->dialogueball, 1.f, 0.2f);
  });
}

void animationsViewTutorial::AnimationStartsTutorial() {
  show(startTutorial, true);
  engine::Tweens& tw = engine::tweens(world());
  engine::Ref<animationsViewTutorial> self(this);
  // A duration of 0 makes the object jump to full size, here after 0.2 s. The pointer follows, and
  // its completion starts animationGame.
  scale(tw, instructionsStart, 1.f, 0.f, 0.2f, [self, &tw] {
    animationsViewTutorial* a = self.get();
    if (!a) return;
    scale(tw, a->pointerStart, 1.f, 0.f, 0.f, [self] {
      if (animationsViewTutorial* b = self.get()) b->animationGame();
    });
  });
}

// Both overlays are active for the first second. The start texts then vanish and the game
// instruction appears at 1.2 s, which is about 1.4 s after AnimationStartsTutorial was called.
void animationsViewTutorial::animationGame() {
  show(gametutorial, true);
  engine::Tweens& tw = engine::tweens(world());
  engine::Ref<animationsViewTutorial> self(this);
  scale(tw, instructionsStart, 0.f, 0.f, 1.f);
  // The start overlay is switched off only when its pointer has shrunk, so it stays visible for
  // its full second.
  scale(tw, pointerStart, 0.f, 0.f, 1.f, [self] {
    if (animationsViewTutorial* a = self.get()) show(a->startTutorial, false);
  });
  scale(tw, instructionGame, 1.f, 0.f, 1.2f, [self, &tw] {
    if (animationsViewTutorial* a = self.get()) scaleX(tw, a->pointerGame, 1.f, 0.f);
  });
}

void animationsViewTutorial::sendGame() {
  engine::Tweens& tw = engine::tweens(world());
  engine::Ref<animationsViewTutorial> self(this);
  scale(tw, instructionGame, 0.f, 0.f);
  scale(tw, instructionsStart, 0.f, 0.f);
  scale(tw, pointerStart, 0.f, 0.f);
  // The overlay is switched off from the last of the four tweens, or at once if there is no
  // pointer.
  scale(tw, pointerGame, 0.f, 0.f, 0.f, [self] {
    if (animationsViewTutorial* a = self.get()) show(a->gametutorial, false);
  });
}

void TutorialDeafulView::onEnable() {
  const GameControl* gc = GameControl::Instance();
  if (engine::Text* t = levelGame.get()) t->text = std::to_string(gc ? gc->maxLevel : 1);
}

// The lines move from 1.0 to 1.3 s, and the background starts to fade in just as they arrive. At
// 1.4 s getoutLineAnimation takes over; its own 0.5 s delay keeps the picture closed until 1.9 s.
void animationPrueba::LineAnimation() {
  engine::Tweens& tw = engine::tweens(world());
  for (const engine::Ref<engine::GameObject>* line : {&LinesTop, &LinesBottom})
    if (engine::Transform* t = tf(*line)) tw.doLocalMoveY(*t, 0.f, 0.3f).setDelay(1.f);
  engine::Ref<animationPrueba> self(this);
  fade(tw, BackColor, 1.f, 0.1f, 1.3f, [self] {
    if (animationPrueba* a = self.get()) a->getoutLineAnimation();
  });
}

void animationPrueba::getoutLineAnimation() {
  engine::Tweens& tw = engine::tweens(world());
  fade(tw, BackColor, 0.f, 0.1f, 0.5f);
  // An empty callback is allowed, because the helper tests it before use.
  moveToHeightOf(tw, LinesTop, topPos, 0.3f, 0.5f, {});
  moveToHeightOf(tw, LinesBottom, botPos, 0.3f, 0.5f, {});
}

// The parts open one after another: the two fades by 0.35 s, the top line by 0.6 s and the bottom
// line by 0.7 s. The frame hangs on the bottom line because that one ends last; it then grows
// until 0.9 s and fades in until 1.15 s.
void animationPrueba::animationStart() {
  engine::Tweens& tw = engine::tweens(world());
  scaleX(tw, topFade, 1.f, 0.2f, 0.15f);
  scaleX(tw, tapizFade, 1.f, 0.2f, 0.15f);
  scaleX(tw, LineTopFade, 1.f, 0.2f, 0.4f);
  engine::Ref<animationPrueba> self(this);
  scaleX(tw, LineBottomFade, 1.f, 0.2f, 0.5f, [self, &tw] {
    animationPrueba* a = self.get();
    if (!a) return;
    scale(tw, a->frameColors, 1.f, 0.2f, 0.f, [self, &tw] {
      animationPrueba* b = self.get();
      engine::Image* image = b && b->frameColors ? b->frameColors->getComponent<engine::Image>() : nullptr;
      // Without an Image on the frame the chain ends here, and CompleteAnimationFadeT is not
      // called.
      if (!image) return;
      fade(tw, engine::Ref<engine::Image>(image), 1.f, 0.25f, 0.f, [self] {
        if (animationPrueba* c = self.get()) c->CompleteAnimationFadeT();
      });
    });
  });
}

// Closes in the reverse order of animationStart: frame, lines, then the two fades. The frame is
// transparent at 0.55 s, exactly when it starts to shrink, so the shrinking is not seen.
void animationPrueba::CompleteAnimationFadeT() {
  engine::Tweens& tw = engine::tweens(world());
  engine::Image* image = frameColors ? frameColors->getComponent<engine::Image>() : nullptr;
  if (image) fade(tw, engine::Ref<engine::Image>(image), 0.f, 0.2f, 0.35f);
  engine::Ref<animationPrueba> self(this);
  scale(tw, frameColors, 0.f, 0.2f, 0.55f, [self, &tw] {
    animationPrueba* a = self.get();
    if (!a) return;
    scaleX(tw, a->LineTopFade, 0.f, 0.1f);
    // Both lines take 0.1 s, so waiting for one is enough before the outer fades begin to close.
    scaleX(tw, a->LineBottomFade, 0.f, 0.1f, 0.f, [self, &tw] {
      animationPrueba* b = self.get();
      if (!b) return;
      scaleX(tw, b->topFade, 0.f, 0.3f, 0.15f);
      scaleX(tw, b->tapizFade, 0.f, 0.3f, 0.15f);
    });
  });
}
