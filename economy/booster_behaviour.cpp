/*
 * Keeps one slot's visuals in step with NumberBoosters, a cached stock count that typeBoosterInfo
 * and UpdateBuyBooster reread from PreLevelBoosters and UpdateDataBooster takes from its caller. A
 * press goes to selectedButton, which opens the shop when the count is zero. A toggle change goes
 * to EnableDisableBooster, which swaps the availability mark for the selected shine. A purchase
 * ends in UpdateBuyBooster, which refreshes the count and then goes through both. Spendbooster
 * arms the slot if its toggle is still on.
 */
#include "economy/booster_behaviour.h"

#include <string>

#include "economy/booster_store.h"
#include "economy/pre_level_boosters.h"
#include "engine/ease.h"
#include "engine/game_object.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "hud/camera_controll.h"
#include "hud/game_huds.h"
#include "level/game_control.h"
#include "shell/play_game_view.h"
#include "shell/scene_layout.h"
#include "shell/ui_controller.h"

namespace {

void show(const engine::Ref<engine::GameObject>& g, bool on) {
  if (engine::GameObject* o = g.get()) o->setActive(on);
}

// Gives null when there is no game controller or no view controller on it; selectedButton takes
// null as the sign to use the level's HUD instead.
UIController* viewController() {
  const GameControl* gc = GameControl::Instance();
  engine::GameObject* g = gc ? gc->uiController.get() : nullptr;
  return g ? g->getComponent<UIController>() : nullptr;
}

void scaleTo(engine::GameObject* g, float to, float duration, float delay = 0.f) {
  if (g) engine::tweens().doScale(g->transform(), to, duration).setDelay(delay);
}

}  // namespace

bool BoosterBehaviour::toggleOn() const {
  const engine::Toggle* t = ButtonBooster.get();
  return t && t->isOn();
}

void BoosterBehaviour::onEnable() { UpdateInformation(); }
void BoosterBehaviour::onDisable() { DeleteBoosterAvailable(); }

void BoosterBehaviour::UpdateInformation() {
  if (NumberBoosters != 0) {
    if (engine::Text* t = numberBooster.get()) {
      t->text = std::to_string(NumberBoosters);
      t->gameObject().setActive(true);
    }
    show(addBooster, true);
    if (engine::Image* b = BuyBosster.get()) b->gameObject().setActive(false);
    // The availability mark stands for stock that is not chosen yet, so a slot already chosen
    // keeps its shine and gets no mark.
    if (!toggleOn()) {
      SpawnBoosterAvailable();
      HideBoosterSelected();
    }
  } else {
    show(addBooster, true);
    if (engine::Image* b = BuyBosster.get()) b->gameObject().setActive(true);
    if (engine::Text* t = numberBooster.get()) t->gameObject().setActive(false);
  }
}

// The count is stored even for a locked slot, but the lock returns before the number and the buy
// picture are touched.
void BoosterBehaviour::UpdateDataBooster(int count, bool islock) {
  NumberBoosters = count;
  if (islock) {
    lockBoosters();
    return;
  }
  engine::Image* buy = BuyBosster.get();
  engine::Text* number = numberBooster.get();
  if (count == 0) {
    show(addBooster, true);
    if (buy) buy->gameObject().setActive(true);
    if (number) number->gameObject().setActive(false);
  } else {
    if (buy) buy->gameObject().setActive(false);
    if (number) {
      number->text = std::to_string(count);
      number->gameObject().setActive(true);
    }
    show(addBooster, true);
  }
}

void BoosterBehaviour::typeBoosterInfo() {
  const GameControl* gc = GameControl::Instance();
  // Slots are locked while maxLevel is below 1; without a game controller the slot counts as
  // unlocked.
  UpdateDataBooster(PreLevelBoosters::stock(typeBooster), gc && gc->maxLevel < 1);
}

void BoosterBehaviour::lockBoosters() {
  isLock = true;
  show(lockBoost, true);
  show(addBooster, false);
}

void BoosterBehaviour::UnlockBoost() {
  isLock = false;
  show(lockBoost, false);
  show(addBooster, true);
}

void BoosterBehaviour::EnableDisableBooster(bool on) {
  engine::Toggle* toggle = ButtonBooster.get();
  if (NumberBoosters < 1) {
    // The toggle is put back without notifying, since a notification would lead into this handler
    // again.
    if (toggle) toggle->setIsOnWithoutNotify(false);
    return;
  }
  if (engine::GameObject* bg = bgBooster.get()) {
    engine::Ref<engine::GameObject> ref(bg);
    engine::Ref<engine::Toggle> t(toggle);
    // The press shrinks the background to 0.9 in 0.15 s and grows it back in another 0.15 s; only
    // then, 0.3 s in all, does the toggle take presses again after selectedButton shut it. The
    // references are checked at each stage because the slot may be gone by then.
    engine::tweens().doScale(bg->transform(), 0.9f, 0.15f).onComplete([ref, t] {
      if (engine::GameObject* g = ref.get())
        engine::tweens().doScale(g->transform(), 1.f, 0.15f).setEase(engine::Ease::OutCubic).onComplete([t] {
          if (engine::Toggle* w = t.get()) w->interactable = true;
        });
    });
  }
  show(checkBtn, on);
  forceGradeint(on ? 1.f : 0.f);
  typeBoosterInfo();
  if (on) {
    ShowBoosterSelected();
    DeleteBoosterAvailable();
  } else {
    HideBoosterSelected();
    SpawnBoosterAvailable();
  }
}

void BoosterBehaviour::forceGradeint(float intensity) {
  // The running fade is stopped first; otherwise two tweens going opposite ways would both write
  // gradientIntensity after quick toggling.
  gradientTween_.kill();
  engine::Ref<BoosterBehaviour> self(this);
  gradientTween_ = engine::tweens()
                       .to([self] { return self ? self->gradientIntensity : 0.f; },
                           [self](float v) {
                             if (BoosterBehaviour* b = self.get()) b->gradientIntensity = v;
                           },
                           intensity, 0.05f)
                       .setEase(engine::Ease::InCubic);
}

void BoosterBehaviour::SpawnBoosterAvailable() {
  // Both UpdateInformation and EnableDisableBooster may ask for the mark, so a second request
  // while one exists does nothing.
  if (boosterIndicator) return;
  engine::GameObject& mark = world().createObject("BoosterAvailable", &gameObject());
  mark.addComponent<engine::RectTransform>();
  shell::layout::place(mark, {{0.f, 0.8f}, {0.2f, 1.f}});
  shell::layout::panel(mark, engine::Color{1.f, 0.95f, 0.5f, 0.9f});
  boosterIndicator.reset(&mark);
}

void BoosterBehaviour::DeleteBoosterAvailable() {
  if (engine::GameObject* mark = boosterIndicator.get()) world().destroy(mark);
  // Clearing the reference lets the next SpawnBoosterAvailable build a new mark.
  boosterIndicator.reset(nullptr);
}

void BoosterBehaviour::ShowBoosterSelected() { show(vfxShine, true); }
void BoosterBehaviour::HideBoosterSelected() { show(vfxShine, false); }

void BoosterBehaviour::activeBooster(bool status) {
  if (status)
    PreLevelBoosters::arm(typeBooster);
  else
    PreLevelBoosters::disarm(typeBooster);
}

void BoosterBehaviour::Spendbooster() {
  if (toggleOn()) activeBooster(true);
}

void BoosterBehaviour::UpdateBuyBooster() {
  // The stock has to be reread before the toggle is set: with the old count of 0,
  // EnableDisableBooster would take the choice back. With the new count, selectedButton below
  // returns early instead of opening the shop again.
  NumberBoosters = PreLevelBoosters::stock(typeBooster);
  if (engine::Toggle* t = ButtonBooster.get()) t->setIsOn(true);
  selectedButton();
  if (PreLevelBoosters::normalType(typeBooster) == 3) typeBoosterInfo();
}

// Shuts the toggle first, so that a second press cannot come in while the first is handled. With
// stock in hand it is reopened by the background animation, or right here when the slot has no
// background; without stock it is reopened just before the shop is shown.
void BoosterBehaviour::selectedButton() {
  engine::Toggle* toggle = ButtonBooster.get();
  if (toggle) toggle->interactable = false;
  if (NumberBoosters != 0) {
    // The toggle's own press animation makes it usable again.
    if (toggle && !bgBooster) toggle->interactable = true;
    return;
  }
  if (toggle) toggle->setIsOnWithoutNotify(false);
  const int type = PreLevelBoosters::normalType(typeBooster);
  // At home the shop and the start window come from the view controller. The shop is given the
  // type before it opens, so it appears with the right picture and prices.
  if (UIController* ui = viewController()) {
    engine::GameObject* shopObject = ui->boosterStore.get();
    if (auto* shop = shopObject ? shopObject->getComponent<BoosterStore>() : nullptr) shop->updateInfo(type);
    engine::GameObject* view = ui->playView.get();
    if (auto* play = view ? view->getComponent<PlayGameView>() : nullptr) play->disableBeat();
    if (toggle) toggle->interactable = true;
    ui->openBoosterStore();
    return;
  }
  // In a level the same steps run on the HUD's shop and replay window; each of them may be missing
  // and is then skipped.
  GameHuds* huds = CameraControll::level() ? GameHuds::current() : nullptr;
  BoosterStore* shop = huds ? huds->newMoreBoostersWindow.get() : nullptr;
  if (shop) shop->updateInfo(type);
  if (PlayGameView* replay = huds ? huds->newReplayWindow.get() : nullptr) replay->disableBeat();
  if (toggle) toggle->interactable = true;
  if (shop) shop->gameObject().setActive(true);
}

// Brings the parts back in turn: the background grows from 0.4 s, the icon from 0.55 s and the add
// mark from 0.75 s. The toggle opens when the add mark is done, at 0.85 s, or at once if there is
// no add mark.
void BoosterBehaviour::animationComponents() {
  engine::Toggle* toggle = ButtonBooster.get();
  if (engine::GameObject* bg = bgBooster.get()) {
    engine::Ref<engine::GameObject> ref(bg);
    engine::tweens().doScale(bg->transform(), 1.f, 0.12f).setDelay(0.4f).onComplete([ref] {
      if (engine::GameObject* g = ref.get()) engine::tweens().doPunchScale(g->transform(), glm::vec3(0.1f), 0.2f, 8, 1.f);
    });
  }
  if (engine::Image* icon = IconBooster.get())
    engine::tweens().doScale(icon->gameObject().transform(), 1.f, 0.1f).setDelay(0.55f).setEase(engine::Ease::OutCubic);
  // A locked slot stops here, so a toggle shut by hideComponets stays shut.
  if (isLock) return;
  engine::Ref<engine::Toggle> t(toggle);
  if (engine::GameObject* add = addBooster.get()) {
    engine::tweens().doScale(add->transform(), 1.f, 0.1f).setDelay(0.75f).setEase(engine::Ease::OutCirc).onComplete([t] {
      if (engine::Toggle* w = t.get()) w->interactable = true;
    });
  } else if (toggle) {
    toggle->interactable = true;
  }
}

// Shrinks the parts to nothing and shuts the toggle, which is the state animationComponents starts
// from.
void BoosterBehaviour::hideComponets() {
  scaleTo(bgBooster.get(), 0.f, 0.05f);
  if (engine::Image* icon = IconBooster.get()) scaleTo(&icon->gameObject(), 0.f, 0.05f);
  scaleTo(addBooster.get(), 0.f, 0.05f);
  if (engine::Toggle* t = ButtonBooster.get()) t->interactable = false;
}

void BoosterBehaviour::unselectButton() {
  if (engine::Toggle* t = ButtonBooster.get()) t->setIsOnWithoutNotify(false);
  activeBooster(true);
  show(checkBtn, true);
  forceGradeint(1.f);
  typeBoosterInfo();
}
