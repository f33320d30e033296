#include "home/rooms/version_shine.h"

#include "engine/game_object.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "home/rooms/prop_editor.h"

namespace version_shine {

void AnimationShine(ButtonPropVersion& button, bool isOn) {
  engine::Image* shine = button.selectedImage.get();
  if (!shine) return;
  engine::Tweens& tweens = button.world().service<engine::Tweens>();
  tweens.killTweensOf(shine);
  shine->setFillAmount(1.f);
  if (isOn) tweens.doFillAmount(*shine, 0.f, 0.2f).setLoops(-1, engine::LoopType::Yoyo);
}

}  // namespace version_shine

bool ChosenDesignShine::chosen() const {
  const ButtonPropVersion* b = button.get();
  const PropEditor* e = editor.get();
  if (!b || !e) return false;
  const engine::GameObject* focus = e->focusSelection.get();
  return focus && focus->activeSelf() && e->currentSelection == b->buttonVersion;
}

void ChosenDesignShine::update() {
  const bool now = chosen();
  if (now == on_) return;
  on_ = now;
  if (ButtonPropVersion* b = button.get()) version_shine::AnimationShine(*b, on_);
}

void ChosenDesignShine::onDisable() {
  if (!on_) return;
  on_ = false;
  if (ButtonPropVersion* b = button.get()) version_shine::AnimationShine(*b, false);
}
