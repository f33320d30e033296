/*
 * Shows and hides two home overlays with short tweens. Both start from their onEnable and end by
 * being put away, NotificationManager through its UIController when it has one, CallView by
 * deactivating its own object. In NotificationManager, closing_ lets the first of playView and
 * CloseView win until the next onEnable. The closing coroutines wait out their tweens before the
 * object goes.
 */
#include "shell/notification_manager.h"

#include "engine/ease.h"
#include "engine/game_object.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "level/game_control.h"
#include "level/level_data.h"
#include "shell/home_sounds.h"
#include "shell/ui_controller.h"
#include "shell/window_animation.h"
#include "shell/window_back.h"

namespace {

void setText(const engine::Ref<engine::Text>& t, std::string_view key) {
  engine::Text* label = t.get();
  if (!label) return;
  const GameControl* gc = GameControl::Instance();
  const DataBase* db = gc ? gc->dataBase.get() : nullptr;
  const auto s = db ? db->getInGameText(key) : std::nullopt;
  // A key without an entry is shown as it is, unlike in TextTranslate, which blanks the text.
  label->text = s ? std::string(*s) : std::string(key);
}

}  // namespace

void NotificationManager::onEnable() {
  closing_ = false;
  setText(titleText, "NoStars");
  setText(ButtonText, "PlayNow");
  setText(informationText, "EarnStars");
  engine::Tweens& tw = engine::tweens();
  if (engine::Image* p = panel.get()) tw.doFade(*p, 0.55f, 0.25f);
  shell::homeSounds(world()).PlayButtonSound();
  if (engine::GameObject* b = window.get()) {
    // The swell has to start from nothing, whatever scale the last closing left.
    b->transform().setLocalScale(glm::vec3(0.f));
    swellInWindow(b);
  }
  if (engine::GameObject* c = closeButton.get()) {
    c->transform().setLocalScale(glm::vec3(0.f));
    // The close button comes last: it starts at 0.3 s and is full size at 0.4 s.
    tw.doScale(c->transform(), 1.f, 0.1f).setDelay(0.3f).setEase(engine::Ease::OutCubic);
  }
}

void NotificationManager::update() {
  const UIController* ui = uiController.get();
  // Without a UIController the Back key is ignored here, whereas LevelInfoView still answers it.
  if (closing_ || !ui || ui->currentView != Views::noStars) return;
  if (shell::takeBackPress(world())) CloseView();
}

void NotificationManager::playView() {
  if (closing_) return;
  closing_ = true;
  UIController* ui = uiController.get();
  if (!ui) return;
  // The notice and the task list are both closed before the level-start road opens.
  ui->closeSimpleView(&gameObject(), Views::noStars);
  ui->closeSimpleView(ui->TaskView.get(), Views::taskView);
  ui->playViewOpen();
}

void NotificationManager::CloseView() {
  if (closing_) return;
  closing_ = true;
  startCoroutine(closeRoutine());
}

// The window swells to 1.15 for 0.1 s and shrinks for 0.15 s, together the 0.25 s the panel takes
// to fade.
engine::Routine NotificationManager::closeRoutine() {
  engine::Tweens& tw = engine::tweens();
  if (engine::Image* p = panel.get()) tw.doFade(*p, 0.f, 0.25f);
  if (engine::GameObject* b = window.get()) tw.doScale(b->transform(), 1.15f, 0.1f).setEase(engine::Ease::OutBack);
  co_await engine::waitSeconds(0.1f);
  // Looked up again, since the window may have gone during the wait.
  if (engine::GameObject* b = window.get()) tw.doScale(b->transform(), 0.f, 0.15f).setEase(engine::Ease::OutCubic);
  co_await engine::waitSeconds(0.15f);
  if (UIController* ui = uiController.get())
    ui->closeSimpleView(&gameObject(), Views::noStars);
  else
    gameObject().setActive(false);
}

// Character 3 gets a message background on the side opposite to isLeft and no tweens. The others
// get a line and a background on their own side, and 4 and 5 first change the sprite of both
// backgrounds.
void CallView::onEnable() {
  if (idNPC == 4 || idNPC == 5) {
    const char* sprite = idNPC == 4 ? "Back_Call" : "Back_Call2";
    for (engine::Image* i : {backgroundLeft.get(), backgoundRight.get()})
      if (i) i->sprite = sprite;
  }
  engine::Tweens& tw = engine::tweens();
  if (idNPC == 3) {
    if (engine::GameObject* m = (isLeft ? MessBackRight : MessBackLeft).get()) m->setActive(true);
    return;
  }
  if (engine::GameObject* line = (isLeft ? whiteLineL : whiteLineR).get()) {
    line->transform().setLocalScale(glm::vec3(0.f));
    tw.doScale(line->transform(), 1.f, 0.2f);
  }
  if (engine::Image* back = (isLeft ? backgroundLeft : backgoundRight).get()) {
    back->color.a = 0.f;
    // The fade starts at 0.15 s, just before the line is full at 0.2 s, and ends at 0.35 s.
    tw.doFade(*back, 1.f, 0.2f).setDelay(0.15f);
  }
}

void CallView::Hideview() { startCoroutine(hide()); }

// Chooses sides by the same rule as onEnable, so isLeft and idNPC must not change while the view
// is shown, or the wrong pieces are put away.
engine::Routine CallView::hide() {
  engine::Tweens& tw = engine::tweens();
  if (idNPC == 3) {
    if (engine::GameObject* m = (isLeft ? MessBackRight : MessBackLeft).get()) m->setActive(false);
    co_await engine::waitSeconds(0.15f);
    if (engine::GameObject* line = (isLeft ? whiteLineR : whiteLineL).get()) tw.doScale(line->transform(), 0.f, 0.1f);
  } else {
    if (engine::Image* back = (isLeft ? backgroundLeft : backgoundRight).get()) tw.doFade(*back, 0.f, 0.1f);
    co_await engine::waitSeconds(0.15f);
    if (engine::GameObject* line = (isLeft ? whiteLineL : whiteLineR).get()) tw.doScale(line->transform(), 0.f, 0.1f);
  }
  // Lets the line's 0.1 s shrink finish before the object is deactivated, 0.25 s after the call.
  co_await engine::waitSeconds(0.1f);
  gameObject().setActive(false);
}
