/*
 * Drives two Back key handlers through the world's BackKey service: ExitView acts on the press,
 * ExitScript on the release. ExitView animates its opening and closing with tweens, and closing_
 * stays set until the closing animation reports back. ExitScript keeps a stack of window refs,
 * edited by addOpenWindow and removeOpenWindow, and its update works from the back of that stack.
 */
#include "shell/exit_script.h"

#include <algorithm>
#include <optional>
#include <string>

#include "engine/device.h"
#include "engine/ease.h"
#include "engine/game_object.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "level/game_control.h"
#include "level/level_data.h"
#include "shell/back_key.h"
#include "shell/home_sounds.h"
#include "shell/ui_controller.h"
#include "shell/window_animation.h"

namespace {

void setText(const engine::Ref<engine::Text>& t, std::string_view s) {
  if (engine::Text* w = t.get()) w->text = std::string(s);
}

// Null when GameControl, its controller object or the component is absent; CloseView then hides
// its own object instead.
UIController* viewController() {
  const GameControl* gc = GameControl::Instance();
  engine::GameObject* g = gc ? gc->uiController.get() : nullptr;
  return g ? g->getComponent<UIController>() : nullptr;
}

}  // namespace

// ---- ExitView ----

void ExitView::start() { Localization(); }

void ExitView::Localization() {
  setText(titleWindow, GameControl::inGameText("TE_TI_Exit"));
  setText(descriptionText, GameControl::inGameText("TE_DE_Exit"));
  setText(yesText, GameControl::inGameText("TE_Yes"));
  setText(noText, GameControl::inGameText("TE_No"));
}

void ExitView::onEnable() {
  world().service<BackKey>();  // counting presses from now on
  OpenView();
}

void ExitView::update() {
  // closing_ is tested first, so a press during the closing animation is not taken here.
  if (!closing_ && world().service<BackKey>().takePress()) CloseView();
}

void ExitView::OpenView() {
  // A view disabled in the middle of a close would otherwise come back with closing_ set and
  // ignore every attempt to close it.
  closing_ = false;
  engine::Tweens& tw = engine::tweens();
  if (engine::Image* p = panel.get()) tw.doFade(*p, 0.55f, 0.25f);
  shell::homeSounds(world()).openWindowSound();
  if (engine::GameObject* body = window.get()) {
    body->transform().setLocalScale(glm::vec3(0.f));
    swellInWindow(body);
  }
  if (engine::GameObject* b = closeButton.get()) {
    b->transform().setLocalScale(glm::vec3(0.f));
    engine::Ref<engine::GameObject> ref(b);
    // The button waits 0.3 s and grows for 0.1 s, so the punch starts about 0.4 s after opening.
    // The callback holds a Ref because the button may be gone by then.
    tw.doScale(b->transform(), 1.f, 0.1f).setDelay(0.3f).setEase(engine::Ease::OutCubic).onComplete([ref] {
      if (engine::GameObject* g = ref.get())
        engine::tweens().doPunchScale(g->transform(), glm::vec3(0.05f), 0.1f, 5, 1.f);
    });
  }
}

void ExitView::CloseView() {
  if (closing_) return;
  closing_ = true;
  engine::Tweens& tw = engine::tweens();
  if (engine::Image* p = panel.get()) tw.doFade(*p, 0.f, 0.25f);
  engine::Ref<ExitView> self(this);
  // Runs once the window has popped out, and looks the view up again because it may have been
  // destroyed meanwhile.
  const auto closed = [self] {
    ExitView* v = self.get();
    if (!v) return;
    v->closing_ = false;
    if (UIController* ui = viewController())
      ui->closeExitView();
    else
      v->gameObject().setActive(false);
  };
  popOutWindow(window.get(), closed);
}

void ExitView::exitGame() { engine::device().quit(); }

// ---- ExitScript ----

void ExitScript::awake() {
  world().service<BackKey>();
  openWindows.reserve(kOpenWindowsAtHand);
  if (!exitAnimations) exitAnimations.reset(gameObject().getComponent<WindowAnimation>());
  if (GameControl* gc = GameControl::Instance()) gc->setExitScript(this);
}

void ExitScript::onDestroy() {
  GameControl* gc = GameControl::Instance();
  // Clears the registration only while it still points here, so a handler that registered later
  // stays in place.
  if (gc && gc->ExitScript() == this) gc->setExitScript(nullptr);
}

void ExitScript::addOpenWindow(WindowAnimation& w) {
  // Removing first keeps each window listed once and moves it to the end: with A, B open, adding A
  // again gives B, A.
  removeOpenWindow(w);
  openWindows.emplace_back(&w);
}

void ExitScript::removeOpenWindow(WindowAnimation& w) {
  std::erase_if(openWindows, [&w](const engine::Ref<WindowAnimation>& r) { return !r || r.get() == &w; });
}

void ExitScript::update() {
  // Dropping dead refs first is what lets the code below use the last entry without a null check.
  std::erase_if(openWindows, [](const engine::Ref<WindowAnimation>& r) { return !r; });
  if (!world().service<BackKey>().takeRelease()) return;
  WindowAnimation* exitWindow = exitAnimations.get();
  if (!openWindows.empty()) {
    WindowAnimation* newest = openWindows.back().get();
    // A newest window that is already closed still uses up the release, so the exit window does
    // not react to it.
    if (!newest->IsClosed()) newest->HideWindow();
    return;
  }
  if (!exitWindow) return;
  // With nothing else open, Back toggles the exit window.
  if (exitWindow->IsClosed())
    exitWindow->ShowWindow();
  else
    exitWindow->HideWindow();
}

void ExitScript::click() {
  if (WindowAnimation* w = exitAnimations.get()) w->ShowWindow();
}

void ExitScript::NoExit() {
  if (WindowAnimation* w = exitAnimations.get()) w->HideWindow();
}

void ExitScript::YesExit() { engine::device().quit(); }
