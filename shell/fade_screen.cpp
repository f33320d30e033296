/*
 * Runs a scene change as darken, load, clear on one overlay held in a static ref. FadeIntoScene
 * loads the scene when its tween completes, and the scene-loaded handler registered in onEnable
 * then calls FadeOut. fadingIn_ covers only the darkening.
 */
#include "shell/fade_screen.h"

#include "engine/log.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "engine/world.h"

engine::Ref<FadeScreen> FadeScreen::instance;

FadeScreen* FadeScreen::Instance() { return instance.get(); }

void FadeScreen::awake() {
  if (instance && instance.get() != this) {
    world().destroy(&gameObject());
    return;
  }
  instance.reset(this);
  world().dontDestroyOnLoad(gameObject());
  _CanvasGroup.reset(gameObject().getComponent<engine::CanvasGroup>());
  _GraphicRaycast.reset(gameObject().getComponent<GraphicRaycaster>());
  if (!_CanvasGroup) engine::log().error("FadeScreen on '{}' has no canvas group; it cannot fade", name());
}

void FadeScreen::onEnable() {
  // Needs awake to have set instance first; a handler id of 0 means not registered, so enabling
  // again adds no second handler.
  if (instance.get() != this || sceneLoadedHandler_ != 0) return;
  engine::Ref<FadeScreen> self(this);
  sceneLoadedHandler_ = world().scenes().addSceneLoaded([self](engine::Scene&, engine::LoadSceneMode) {
    if (FadeScreen* f = self.get()) f->FadeOut();
  });
}

void FadeScreen::onDisable() {
  if (sceneLoadedHandler_ == 0) return;
  world().scenes().removeSceneLoaded(sceneLoadedHandler_);
  sceneLoadedHandler_ = 0;
}

void FadeScreen::FadeIntoScene(const std::string& sceneName) {
  if (fadingIn_) {
    engine::log().warn("FadeScreen: already darkening for another scene; '{}' ignored", sceneName);
    return;
  }
  engine::CanvasGroup* group = _CanvasGroup.get();
  if (!group) {
    engine::log().error("FadeScreen: no canvas group; '{}' loads without the fade", sceneName);
    world().scenes().loadScene(sceneName);
    return;
  }
  fadingIn_ = true;
  engine::Tweens& tw = engine::tweens(world());
  // A clearing tween left running would pull alpha back down and, on completing, switch the
  // raycaster off during the darkening.
  tw.killTweensOf(group);
  group->alpha = 0.f;
  if (GraphicRaycaster* r = _GraphicRaycast.get()) r->setEnabled(true);
  engine::Ref<FadeScreen> self(this);
  tw.doFade(*group, 1.f, _FadeInTime).onComplete([self, sceneName] {
    FadeScreen* f = self.get();
    if (!f) return;
    // Must be cleared before the load, because FadeOut returns at once while it is set and the
    // overlay would stay dark.
    f->fadingIn_ = false;
    f->world().scenes().loadScene(sceneName);
  });
}

void FadeScreen::FadeOut() {
  engine::CanvasGroup* group = _CanvasGroup.get();
  // A scene added while the overlay darkens for another one: that load clears it.
  if (!group || fadingIn_) return;
  engine::Tweens& tw = engine::tweens(world());
  tw.killTweensOf(group);
  group->alpha = 1.f;
  engine::Ref<FadeScreen> self(this);
  tw.doFade(*group, 0.f, _FadeOutTime).onComplete([self] {
    // Touches pass again only here, when alpha has reached 0.
    if (FadeScreen* f = self.get())
      if (GraphicRaycaster* r = f->_GraphicRaycast.get()) r->setEnabled(false);
  });
}

bool FadeScreen::blocksTouches() const {
  const GraphicRaycaster* r = _GraphicRaycast.get();
  return r && r->enabled();
}
