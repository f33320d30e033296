/*
 * Animates a design button's shine while the editor has that button's version chosen.
 * ChosenDesignShine compares the choice with on_ each update and starts or ends the tween only
 * when they differ.
 */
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
  // The yoyo tween loops without end, so it must go before the fill is reset, or it would go on
  // changing it.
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

void ChosenDesignShine::show(bool on) {
  on_ = on;
  ButtonPropVersion* b = button.get();
  if (!b) return;
  // As a toggle's mark, the shine shows only while its button is on.
  if (engine::Image* shine = b->selectedImage.get()) shine->gameObject().setActive(on);
  version_shine::AnimationShine(*b, on);
}

void ChosenDesignShine::update() {
  if (const bool now = chosen(); now != on_) show(now);
}

// Ends the endless tween with the component; on_ becomes false, so a later update starts it again
// if the button is still chosen.
void ChosenDesignShine::onDisable() {
  if (on_) show(false);
}
