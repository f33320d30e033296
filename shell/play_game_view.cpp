/*
 * Drives the window that shows a level's number, goals and boosters and that starts or repeats the
 * level. Enabling it fills in the texts and hides the home characters; OpenView runs the opening
 * animations, while CloseView and the home path of goToPlay hand popOutWindow a callback that
 * finishes the work. CameraControll::level() picks between the in-level path through GameHuds and
 * the home path through UIController. The flag playing_ blocks a second start until OpenView
 * clears it.
 */
#include "shell/play_game_view.h"

#include "economy/lives_system.h"
#include "engine/ease.h"
#include "engine/prefs.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/tween.h"
#include "engine/world.h"
#include "hud/camera_controll.h"
#include "hud/game_huds.h"
#include "level/game_control.h"
#include "level/hint.h"
#include "level/level_data.h"
#include "shell/back_key.h"
#include "shell/booster_slot.h"
#include "shell/button_beat.h"
#include "shell/default_window_manager.h"
#include "shell/home_sounds.h"
#include "shell/ui_controller.h"
#include "shell/window_animation.h"

namespace {

DataBase* levelData() {
  const GameControl* gc = GameControl::Instance();
  return gc ? gc->dataBase.get() : nullptr;
}

// Null without a game control, without its controller object or when that object lacks the
// component, so callers test the result before use.
UIController* viewController() {
  const GameControl* gc = GameControl::Instance();
  engine::GameObject* g = gc ? gc->uiController.get() : nullptr;
  return g ? g->getComponent<UIController>() : nullptr;
}

BoosterSlot* slotOf(const engine::Ref<engine::GameObject>& g) {
  engine::GameObject* o = g.get();
  return o ? o->getComponent<BoosterSlot>() : nullptr;
}

}  // namespace

void PlayGameView::onEnable() {
  world().service<BackKey>();
  // The texts come first: levelInformation ends in updateLevelText, which puts TitleView in front
  // of the level number.
  UpdatetextView();
  levelInformation();
  if (UIController* ui = viewController())
    if (HomeCharacters* c = ui->characters()) c->EnableOrDisableCharacters(false);
}

void PlayGameView::onDisable() {
  // Back to zero scale, so that the next OpenView can grow the button from nothing again.
  if (engine::GameObject* b = closeButton.get()) b->transform().setLocalScale(glm::vec3(0.f));
  if (UIController* ui = viewController())
    if (HomeCharacters* c = ui->characters()) c->EnableOrDisableCharacters(true);
}

void PlayGameView::update() {
  if (CameraControll::level() || playing_) return;
  UIController* ui = viewController();
  // takePress is tested last, so a Back press is not taken here while another view is the current
  // one.
  if (ui && ui->currentView == Views::playView && world().service<BackKey>().takePress()) CloseView();
}

void PlayGameView::UpdatetextView() {
  TitleView = GameControl::inGameText("Level");
  if (engine::Text* t = InfoView.get()) t->text = GameControl::inGameText("SelectBoosters");
  if (engine::Text* t = txtPlay.get()) t->text = GameControl::inGameText("PlayUI");
  if (engine::Text* t = txtPlayVideo.get()) t->text = GameControl::inGameText("PlayUI");
}

void PlayGameView::levelInformation() {
  const GameControl* gc = GameControl::Instance();
  DataBase* db = levelData();
  // Returning here also skips updateInformation, so the booster counts and the level text keep
  // their old values.
  if (!gc || !db) return;
  GoalSlots slots{};
  // The goals are replaced only when the level's conditions could be read; the boosters and the
  // level text are refreshed either way.
  if (db->readConditionsForLevel(gc->maxLevel, &slots))
    if (HintsManager* h = hints.get()) h->showGoals(slots);
  updateInformation();
}

void PlayGameView::updateInformation() {
  const GameControl* gc = GameControl::Instance();
  // A highest level of 0 locks the boosters, 1 or more unlocks them, and a missing game control
  // counts as unlocked.
  const bool locked = gc && gc->maxLevel < 1;
  // Keys pair with the boosters by index, so both arrays must keep the same order and length:
  // boosters[1] gets the count stored under "NumberBombsPowers".
  static constexpr const char* kStock[] = {"NumberArrowPowers", "NumberBombsPowers", "NumberBoxesPowers"};
  for (std::size_t i = 0; i < boosters.size(); ++i)
    if (BoosterSlot* slot = slotOf(boosters[i])) slot->UpdateDataBooster(engine::prefs().getInt(kStock[i]), locked);
  updateLevelText();
}

void PlayGameView::spendBooster() {
  for (const auto& b : boosters)
    if (BoosterSlot* slot = slotOf(b)) slot->Spendbooster();
}

void PlayGameView::boosterAnimations() {
  for (const auto& b : boosters)
    if (BoosterSlot* slot = slotOf(b)) slot->animationComponents();
}

void PlayGameView::hideboosters() {
  for (const auto& b : boosters)
    if (BoosterSlot* slot = slotOf(b)) slot->hideComponets();
}

void PlayGameView::enableBeat() {
  if (ButtonBeat* beat = playNow ? playNow->getComponent<ButtonBeat>() : nullptr) beat->enableBeat();
}

void PlayGameView::disableBeat() {
  if (ButtonBeat* beat = playNow ? playNow->getComponent<ButtonBeat>() : nullptr) beat->disableBeat();
}

void PlayGameView::updateLevelText() {
  const GameControl* gc = GameControl::Instance();
  // With TitleView "Level" and a highest level of 7 this gives "Level 7"; without a game control
  // the number is 1.
  if (engine::Text* t = levelname.get()) t->text = TitleView + " " + std::to_string(gc ? gc->maxLevel : 1);
}

void PlayGameView::OpenView() {
  playing_ = false;
  engine::Tweens& tw = engine::tweens();
  if (engine::Image* p = panel.get()) tw.doFade(*p, 0.55f, 0.25f);
  shell::playWindowSound(world(), true);
  if (engine::GameObject* body = window.get()) {
    swellInWindow(body);
  }
  if (engine::GameObject* b = closeButton.get()) {
    engine::Ref<engine::GameObject> ref(b);
    // The button waits 0.5 s, grows for 0.1 s and then gets a small punch. The callback asks its
    // Ref again because the button may be gone by then.
    tw.doScale(b->transform(), 1.f, 0.1f).setDelay(0.5f).setEase(engine::Ease::OutCubic).onComplete([ref] {
      if (engine::GameObject* g = ref.get())
        engine::tweens().doPunchScale(g->transform(), glm::vec3(0.05f), 0.1f, 5, 1.f);
    });
  }
  boosterAnimations();
  // The close callback in CloseView turns this mask on again.
  if (engine::GameObject* m = behindMask.get()) m->setActive(false);
}

void PlayGameView::CloseView() {
  // In a level the HUD's window stack holds this window's close action, so the window passes the
  // same action to have it cleared. At home there is no such entry.
  if (CameraControll::level())
    if (GameHuds* huds = GameHuds::current())
      huds->clearLastWindowOnStack(closeAction<PlayGameView, &PlayGameView::CloseView>(*this));
  shell::playWindowSound(world(), false);
  hideboosters();
  UIController* ui = viewController();
  if (ui && !CameraControll::level())
    if (engine::GameObject* header = ui->defaultWindow.get())
      if (auto* h = header->getComponent<DefaultWindowManager>()) h->ShowTask_Play();
  engine::Tweens& tw = engine::tweens();
  if (engine::Image* p = panel.get()) tw.doFade(*p, 0.f, 0.25f);
  engine::Ref<PlayGameView> self(this);
  // Finishes the close through one of three routes: with a mask, the mask comes back and the
  // window is switched off; without one, the home controller closes the view; with neither, the
  // window just switches itself off.
  const auto closed = [self] {
    PlayGameView* v = self.get();
    if (!v) return;
    if (engine::GameObject* m = v->behindMask.get()) {
      m->setActive(true);
      v->gameObject().setActive(false);
    } else if (UIController* c = viewController()) {
      c->closeSimpleView(&v->gameObject(), Views::playView);
    } else {
      v->gameObject().setActive(false);
    }
  };
  popOutWindow(window.get(), closed);
}

void PlayGameView::goToPlay() {
  // One press starts one level: the life and the boosters are taken once.
  if (playing_) return;
  // In a level the HUD does the repeat, and no life is taken in this branch.
  if (CameraControll::level()) {
    playing_ = true;
    spendBooster();
    if (GameHuds* huds = GameHuds::current()) huds->onRepeatLevel();
    return;
  }
  UIController* ui = viewController();
  if (!ui) {
    engine::log().warn("level-start window: no level to repeat and no home view controller to start one");
    return;
  }
  // Checked before anything is spent. Infinite lives pass whatever the count is; otherwise at
  // least one life is needed.
  if (!LivesSystem::IsInfiniteLivesAvailable() && LivesSystem::GetTotalLives() < 1) {
    // The lives ran out while the window was open: the lives window instead.
    CloseView();
    ui->openBuyLives();
    return;
  }
  // Set only after the checks above, so a refused press leaves Play usable.
  playing_ = true;
  LivesSystem::SpendLife();
  spendBooster();
  if (HomeCharacters* c = ui->characters()) c->StoreCharactersPositions();
  const GameControl* gc = GameControl::Instance();
  // Written before onPlay runs, so it holds the highest level as it was when Play was pressed.
  engine::prefs().setInt("GOPlayOldMaxLevel", gc ? gc->maxLevel : 1);
  engine::Ref<PlayGameView> self(this);
  // The window and the controller are both looked up again when the callback runs, since either
  // may have gone since the press. The level is started first, then the view is closed.
  const auto gone = [self] {
    PlayGameView* v = self.get();
    UIController* c = viewController();
    if (!v || !c) return;
    c->onPlay();
    c->closeSimpleView(&v->gameObject(), Views::playView);
  };
  popOutWindow(window.get(), gone);
}
