/*
 * Plays the logo's pop-in and the intro sound side by side, then brings in the next scene on top.
 * The end of the logo's scale tween calls `loadGame`, or `start` does so directly when there is no
 * logo. The static functions serve later screens, which hold no pointer to the splash and reach it
 * by object name.
 */
#include "shell/zelvora_splash.h"

#include <string>

#include "engine/audio.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace {

ZelvoraSplash* findSplash(engine::World& world) {
  engine::GameObject* g = world.find("ZelvoraSplash");
  return g ? g->getComponent<ZelvoraSplash>() : nullptr;
}

void fadeBackground(ZelvoraSplash& splash, float alpha) {
  engine::GameObject* background = splash.ZelvoBackground.get();
  engine::Image* image = background ? background->getComponent<engine::Image>() : nullptr;
  if (image) engine::tweens(splash.world()).doFade(*image, alpha, 1.f);
}

}  // namespace

void ZelvoraSplash::start() {
  engine::Tweens& tw = engine::tweens(world());
  if (engine::GameObject* logo = ZelvoLogo.get()) {
    // The completion holds a `Ref`, so a splash that is gone by then loads nothing. Delay and
    // scaling take 1.5 s, while the fade below is done after 1 s.
    engine::Ref<ZelvoraSplash> self(this);
    tw.doScale(logo->transform(), 0.75f, 1.f)
        .setEase(engine::Ease::OutQuad)
        .setDelay(0.5f)
        .onComplete([self] {
          if (ZelvoraSplash* s = self.get()) s->loadGame();
        });
    if (auto* image = logo->getComponent<engine::Image>())
      tw.doFade(*image, 1.f, 0.5f).setEase(engine::Ease::OutQuad).setDelay(0.5f);
  } else {
    engine::log().error("ZelvoraSplash has no logo; the next screen loads at once");
    loadGame();
  }
  startCoroutine(introSound());
}

engine::Routine ZelvoraSplash::introSound() {
  co_await engine::waitSeconds(0.25f);
  if (auto* source = gameObject().getComponent<engine::AudioSource>()) source->play();
}

void ZelvoraSplash::loadGame() { startCoroutine(loadRoutine()); }

engine::Routine ZelvoraSplash::loadRoutine() {
  engine::PreferenceStore& store = engine::prefs();
  std::string target = "IntroGame";
  // Either value being 0 leads to the policy scene. `ComicShown` is set here but `PolicyShown` is
  // only read, so while that stays 0 each start goes to "Policy" again.
  if (store.getInt("ComicShown") == 0 || store.getInt("PolicyShown") == 0) {
    store.setInt("ComicShown", 1);
    target = "Policy";
  }
  auto op = world().scenes().loadSceneAsync(target, engine::LoadSceneMode::Additive);
  // Activation is held before the first wait, so the scene cannot take over early; with the logo's
  // 1.5 s it appears after about 3.5 s at the soonest.
  op->allowSceneActivation = false;
  co_await engine::waitSeconds(2.f);
  op->allowSceneActivation = true;
}

void ZelvoraSplash::hideUnderLaterScreen(engine::World& world) {
  ZelvoraSplash* splash = findSplash(world);
  if (!splash) return;
  // The logo vanishes at once; only the background fades.
  if (engine::GameObject* logo = splash->ZelvoLogo.get()) logo->setActive(false);
  fadeBackground(*splash, 0.f);
}

void ZelvoraSplash::showBackground(engine::World& world) {
  if (ZelvoraSplash* splash = findSplash(world)) fadeBackground(*splash, 1.f);
}
