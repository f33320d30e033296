/*
 * Plays the reward window's show as one timed coroutine and puts the widgets back when the window
 * goes. onEnable() hides the animated parts and starts present(), which opens the box, flies the
 * coin to the bar, has the header refresh its coins and closes the window 3.5 s (0.4 + 2.3 + 0.8)
 * after it began. awake() records the coin's place before the first flight, because onDisable()
 * restores it from there for the next showing.
 */
#include "economy/window_gift_video.h"

#include <optional>
#include <string>

#include "engine/ease.h"
#include "engine/game_object.h"
#include "engine/transform.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "level/game_control.h"
#include "level/level_data.h"
#include "shell/default_window_manager.h"
#include "shell/home_sounds.h"
#include "shell/ui_controller.h"

namespace {

void scale(const engine::Ref<engine::GameObject>& g, float to, float duration, float delay = 0.f) {
  if (engine::GameObject* o = g.get()) engine::tweens().doScale(o->transform(), to, duration).setDelay(delay);
}

}  // namespace

void WindowGiftVideo::awake() {
  if (engine::GameObject* icon = iconReward.get()) coinsInitPosition = icon->transform().localPosition();
}

void WindowGiftVideo::onEnable() {
  if (engine::Text* t = titleWindow.get()) {
    const GameControl* gc = GameControl::Instance();
    const DataBase* db = gc ? gc->dataBase.get() : nullptr;
    const auto text = db ? db->getInGameText("yourReward") : std::nullopt;
    t->text = text ? std::string(*text) : std::string("Your reward");
  }
  for (auto* g : {&titleObject, &shinesGift, &rewardImage, &iconReward})
    if (engine::GameObject* o = g->get()) o->transform().setLocalScale(glm::vec3(0.f));
  if (engine::GameObject* o = titleObject.get())
    engine::tweens().doScale(o->transform(), 1.f, 0.2f).setEase(engine::Ease::OutElastic);
  scale(shinesGift, 1.f, 0.2f);
  // Starts after 0.3 s and takes 0.1 s, so the box is full size when present() passes its first
  // 0.4 s wait.
  scale(rewardImage, 1.f, 0.1f, 0.3f);
  startCoroutine(present());
}

engine::Routine WindowGiftVideo::present() {
  co_await engine::waitSeconds(0.4f);
  shell::homeSounds(world()).OpenGift();
  if (engine::GameObject* box = rewardImage.get()) {
    engine::Ref<engine::GameObject> ref(box);
    // The box swells for 0.2 s, holds for 0.5 s and shrinks for 0.3 s. It may be gone when the
    // tween completes, so the callback holds a Ref and checks it again.
    engine::tweens().doScale(box->transform(), 1.2f, 0.2f).onComplete([ref] {
      if (engine::GameObject* g = ref.get()) engine::tweens().doScale(g->transform(), 0.f, 0.3f).setDelay(0.5f);
    });
  }
  if (engine::Image* shine = shineReward.get()) {
    shine->gameObject().setActive(true);
    engine::tweens().doFade(*shine, 0.5f, 0.5f).setDelay(0.8f);
  }
  // The coin starts to grow at 0.8 s, just after the box began to shrink at 0.7 s, so it seems to
  // come out of it.
  scale(iconReward, 1.f, 0.5f, 0.8f);
  co_await engine::waitSeconds(2.3f);
  if (engine::GameObject* o = titleObject.get()) o->transform().setLocalScale(glm::vec3(0.f));
  scale(shinesGift, 0.f, 0.1f);
  if (engine::Image* shine = shineReward.get()) shine->gameObject().setActive(false);
  if (engine::Image* p = panelView.get()) engine::tweens().doFade(*p, 0.f, 0.1f);
  if (engine::GameObject* c = coinAmount.get()) c->transform().setLocalScale(glm::vec3(0.f));
  engine::GameObject* icon = iconReward.get();
  if (icon && barPosition) engine::tweens().doMove(icon->transform(), barPosition->transform().position(), 0.4f).setEase(engine::Ease::InQuad);
  // The flight takes 0.4 s and the shrink 0.8 s, so the coin vanishes at the bar as the wait below
  // ends.
  if (icon) engine::tweens().doScale(icon->transform(), 0.f, 0.8f);
  shell::homeSounds(world()).GetCoins(0.25f);
  co_await engine::waitSeconds(0.8f);
  const GameControl* gc = GameControl::Instance();
  engine::GameObject* uiObject = gc ? gc->uiController.get() : nullptr;
  UIController* ui = uiObject ? uiObject->getComponent<UIController>() : nullptr;
  engine::GameObject* headerObject = ui ? ui->defaultWindow.get() : nullptr;
  if (auto* h = headerObject ? headerObject->getComponent<DefaultWindowManager>() : nullptr) h->updateCoinsAfterUpdateValue();
  if (ui)
    ui->CloseVideoReward();
  else
    gameObject().setActive(false);
}

// Undoes what present() left changed, also when the window is disabled midway. The scales that
// onEnable() sets to zero need no reset here.
void WindowGiftVideo::onDisable() {
  if (engine::Image* p = panelView.get()) p->color = p->color.withAlpha(0.5f);
  if (engine::GameObject* c = coinAmount.get()) c->transform().setLocalScale(glm::vec3(1.f));
  if (engine::GameObject* icon = iconReward.get()) icon->transform().setLocalPosition(coinsInitPosition);
  if (engine::Image* shine = shineReward.get()) shine->color = shine->color.withAlpha(1.f);
}
