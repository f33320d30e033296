/*
 * Shows a task card that slides in, rests and slides out on delayed tweens, with a chime at either
 * end. setData should come before the object is enabled, since onEnable starts the animation and
 * that picks its chime from typeTarget. When the time is up the routine only raises done_, and
 * lateUpdate hides the notice.
 */
#include "home/notification_task_behaviour.h"

#include "engine/game_object.h"
#include "engine/transform.h"
#include "engine/tween.h"
#include "home/home_clips.h"
#include "home/task_icon.h"
#include "engine/ui.h"
#include "level/game_control.h"
#include "level/level_data.h"

void NotificationTaskBehaviour::UpdatetextView() {
  GameControl* gc = GameControl::Instance();
  const DataBase* t = gc ? gc->dataBase.get() : nullptr;
  const auto text = t ? t->getInGameText("New_Task") : std::nullopt;
  if (engine::Text* title = titleTexts.get()) title->text = text ? std::string(*text) : std::string();
}

void NotificationTaskBehaviour::setData(int propID, const std::string& name, int type) {
  UpdatetextView();
  if (engine::Text* t = nameTask.get()) t->text = name;
  typeTarget = type;
  // The icon is chosen by typeTarget, so the type must be stored first.
  setIconTask(propID);
}

void NotificationTaskBehaviour::setIconTask(int propId) {
  // The card itself comes back upright too.
  card()->setLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
  if (engine::Image* image = imageTask.get()) task_icon::show(*image, task_icon::of(typeTarget, propId, task_icon::homeRooms()));
}

// Types other than 2 and 3 share the last chime.
std::pair<const char*, float> NotificationTaskBehaviour::chime(int type) {
  if (type == 2) return {"task_show_propType", 0.3f};
  if (type == 3) return {"task_show_endDayType", 0.25f};
  return {"task_show_npcType", 1.f};
}

engine::Transform* NotificationTaskBehaviour::card() const {
  engine::GameObject* g = panelTask.get();
  return g ? &g->transform() : &transform();
}

void NotificationTaskBehaviour::onEnable() {
  // A flag left from an earlier showing would make lateUpdate hide the new one at once.
  done_ = false;
  startCoroutine(animationStart());
}

void NotificationTaskBehaviour::onDisable() {
  // A notice hidden early leaves its card at rest for the next one.
  engine::Transform* t = card();
  engine::tweens(world()).killTweensOf(t);
  if (haveRest_) {
    glm::vec3 p = t->localPosition();
    p.x = restX_;
    t->setLocalPosition(p);
  }
}

engine::Routine NotificationTaskBehaviour::animationStart() {
  const auto [clip, volume] = chime(typeTarget);
  home_clips::play(world(), clip, volume);
  engine::Transform& t = *card();
  // Read only once, because later the card could be caught away from its rest.
  if (!haveRest_) {
    restX_ = t.localPosition().x;
    haveRest_ = true;
  }
  // In from the side past the resting place and back; out the other way
  // after a still moment, each step starting where the last one ended.
  engine::Tweens& tw = engine::tweens(world());
  // The card reaches -250 at 0.3 s, rests from 0.5 to 1.8 s, swings to -200 by 2.0 s and is out at
  // +300 by 2.25 s, which is kOnScreen.
  tw.doLocalMoveX(t, restX_ - 250.f, 0.3f);
  tw.doLocalMoveX(t, restX_, 0.2f).setDelay(0.3f);
  tw.doLocalMoveX(t, restX_ - 200.f, 0.2f).setDelay(kHideChime);
  tw.doLocalMoveX(t, restX_ + 300.f, 0.25f).setDelay(kHideChime + 0.2f);
  co_await engine::waitSeconds(kHideChime);
  home_clips::play(world(), "task_hide", 0.35f);
  co_await engine::waitSeconds(kOnScreen - kHideChime);
  done_ = true;
}

void NotificationTaskBehaviour::lateUpdate() {
  if (!done_) return;
  // Cleared before hiding, so one showing is hidden once.
  done_ = false;
  if (engine::GameObject* root = viewTask.get())
    root->setActive(false);
  else
    gameObject().setActive(false);
}
