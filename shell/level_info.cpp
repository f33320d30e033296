/*
 * Pops a level window in and out with scale tweens and fills it with the level it offers.
 * LevelInfoView leads: onEnable sets the button, number and goals and then calls openWindow,
 * update turns a Back press into CloseView, and CloseView hands over to CloseReqs1, which shrinks
 * its window and then deactivates the panels. The flag closing_ ties CloseView to onDisable and
 * also blocks further input while the window shrinks. Tween callbacks hold a Ref to their
 * component and test it when they run.
 */
#include "shell/level_info.h"

#include <optional>

#include "engine/ease.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "level/game_control.h"
#include "level/hint.h"
#include "level/level_data.h"
#include "shell/back_key.h"
#include "shell/home_sounds.h"
#include "shell/load_level.h"
#include "shell/ui_controller.h"

namespace {

/// The ease settings these windows pass with every ease (amplitude 1, period -1).
constexpr float kAmplitude = 1.f;
constexpr float kPeriod = -1.f;

void scaleTo(const engine::Ref<engine::GameObject>& g, float to, float duration, engine::Ease ease, float delay = 0.f) {
  if (engine::GameObject* o = g.get())
    engine::tweens().doScale(o->transform(), to, duration).setEase(ease, kAmplitude, kPeriod).setDelay(delay);
}

// Without a controller the device counts as an ordinary one, so the panels keep their full target
// scale.
bool extraLarge() {
  const GameControl* gc = GameControl::Instance();
  return gc && gc->extraLargeDevice;
}

/// The punch and shrink that take a window piece away; `done` when it is gone.
void punchAndShrink(engine::GameObject& g, std::function<void()> done) {
  // The punch lasts 0.45 s and the shrink waits 0.4 s, so they overlap for 0.05 s and the piece
  // reaches scale 0 about 0.85 s after the call.
  engine::tweens().doPunchScale(g.transform(), glm::vec3(0.3f), 0.45f, 5, 0.f);
  engine::Tween& shrink =
      engine::tweens().doScale(g.transform(), 0.f, 0.45f).setDelay(0.4f).setEase(engine::Ease::InCirc, kAmplitude, kPeriod);
  // The callback runs long after the caller has returned, so it must own whatever it captures.
  if (done) shrink.onComplete(std::move(done));
}

}  // namespace

// windowPanel is not in the list: its tween in open() starts from whatever scale it has, which is
// 0 once hideWindowObject has run to its end.
void InSelectLevel::initializeWindow() {
  for (auto* g : {&windowPanel2, &tagLevel, &tagLevelDobleScale, &tagLevelTxt, &messageText, &messageText2, &xbuttonX})
    if (engine::GameObject* o = g->get()) o->transform().setLocalScale(glm::vec3(0.f));
}

void InSelectLevel::openWindow() {
  // Zeroing comes first, so the pieces of the second wave stay invisible while open() waits.
  initializeWindow();
  startCoroutine(open());
}

engine::Routine InSelectLevel::open() {
  // An override of 1.2 on an extra-large device gives 1.2 * 0.85 = 1.02; with no override the same
  // device gets 0.85. Zero and negative overrides both mean 1.
  float target = overrideTargetScale > 0.f ? overrideTargetScale : 1.f;
  if (extraLarge()) target *= 0.85f;
  scaleTo(windowPanel2, target, 0.58f, engine::Ease::OutBack, 0.1f);
  scaleTo(windowPanel, target, 0.58f, engine::Ease::OutBack, 0.1f);
  scaleTo(tagLevel, 1.f, 0.4f, engine::Ease::OutBack);
  // With the default 0.25 s the second wave starts while the panels are still growing (they end at
  // 0.1 + 0.58 = 0.68 s), and tagLevelTxt follows at 0.25 + 0.25 = 0.5 s.
  co_await engine::waitSeconds(timeFirst);
  scaleTo(tagLevelTxt, 1.f, 0.83f, engine::Ease::OutBack, 0.25f);
  scaleTo(tagLevelDobleScale, 2.f, 0.4f, engine::Ease::OutBack);
  scaleTo(xbuttonX, 1.f, 0.1f, engine::Ease::OutBack);
  scaleTo(messageText, 1.f, 0.7f, engine::Ease::OutElastic);
  scaleTo(messageText2, 1.f, 0.7f, engine::Ease::OutBack);
}

void InSelectLevel::closeWindow() {
  // The test covers the parents too, so a window already hidden by an inactive parent starts no
  // tweens.
  if (engine::GameObject* p = windowPanel.get(); p && p->activeInHierarchy()) hideWindowObject();
}

void InSelectLevel::hideWindowObject() {
  if (engine::GameObject* c = centralImage.get()) punchAndShrink(*c, nullptr);
  if (engine::GameObject* p = windowPanel.get()) {
    // The component may be gone when the tween ends, so the callback looks it up again instead of
    // capturing a bare this.
    engine::Ref<InSelectLevel> self(this);
    punchAndShrink(*p, [self] {
      if (InSelectLevel* s = self.get()) s->disableWindow();
    });
  }
}

void InSelectLevel::hideWindowObject2() {
  if (engine::GameObject* p = windowPanel2.get()) {
    engine::Ref<InSelectLevel> self(this);
    punchAndShrink(*p, [self] {
      if (InSelectLevel* s = self.get()) s->disableWindow2();
    });
  }
}

void InSelectLevel::disableWindow() {
  // The shrink left centralImage at 0, and neither initializeWindow nor open() touches it, so
  // without this it would be missing at the next opening. windowPanel stays active at scale 0.
  if (engine::GameObject* c = centralImage.get()) c->transform().setLocalScale(glm::vec3(1.f));
}

void InSelectLevel::disableWindow2() {
  if (engine::GameObject* p = windowPanel2.get()) p->setActive(false);
}

void InSelectLevel::activarVentana() {
  if (engine::GameObject* v = ventana.get()) v->setActive(true);
}

void CloseReqs1::close() {
  engine::GameObject* w = lvlWin.get();
  if (!w) {
    // With no window to shrink there is no tween end to wait for, so the panels go at once.
    disableWindow();
    return;
  }
  engine::Ref<CloseReqs1> self(this);
  engine::tweens().doScale(w->transform(), 0.f, 0.45f).setEase(engine::Ease::InCirc, kAmplitude, kPeriod).onComplete([self] {
    if (CloseReqs1* s = self.get()) s->disableWindow();
  });
}

void CloseReqs1::disableWindow() {
  if (engine::GameObject* p = panelAll.get()) p->setActive(false);
  engine::GameObject* w = lvlWin.get();
  // Index 2 is the third child. It is put away when its name contains "Scroll"; a window with
  // another piece in that place keeps it.
  engine::GameObject* third = w ? w->child(2) : nullptr;
  if (third && third->name().find("Scroll") != std::string::npos) third->setActive(false);
}

void TextTranslate::start() {
  const GameControl* gc = GameControl::Instance();
  // Before the controller's re-binding, its own level data beside it.
  const DataBase* db = gc ? (gc->dataBase ? gc->dataBase.get() : gc->gameObject().getComponent<DataBase>()) : nullptr;
  for (const TranslatableText& t : translatableObjects) {
    engine::Text* text = t.textObject.get();
    if (!text) continue;
    const auto value = db ? db->getInGameText(t.dbkey) : std::nullopt;
    // A key without an entry, or a missing level data object, blanks the text instead of leaving
    // what the scene had in it.
    text->text = value ? std::string(*value) : std::string();
  }
}

void TextTranslate::ChangeKeyAt(std::size_t index, std::string key) {
  // The index is unsigned, so a negative number passed in becomes a huge one and is refused here
  // as well.
  if (index >= translatableObjects.size()) {
    engine::log().warn("text list: no entry {} to change (it has {})", index, translatableObjects.size());
    return;
  }
  translatableObjects[index].dbkey = std::move(key);
}

// ---- the home's level-information window ----

void LevelInfoView::onEnable() {
  // A flag still set from an earlier closing would make CloseView and Play return at once.
  closing_ = false;
  world().service<BackKey>();  // presses counted from now on
  const GameControl* gc = GameControl::Instance();
  const int level = gc ? gc->maxLevel : 1;
  if (LoadLevel* button = play.get()) button->numberLvl = level;
  if (engine::Text* t = levelNumber.get()) t->text = std::to_string(level);
  // CloseReqs1::disableWindow may have deactivated this list at the last closing, so it is turned
  // on again before the goals are shown.
  if (engine::GameObject* list = goalsList.get()) list->setActive(true);
  DataBase* db = gc ? gc->dataBase.get() : nullptr;
  if (HintsManager* g = goals.get(); g && db) {
    GoalSlots slots{};
    // When the level's conditions cannot be read, showGoals is skipped and the list keeps its
    // earlier content.
    if (db->readConditionsForLevel(level, &slots)) g->showGoals(slots);
  }
  shell::homeSounds(world()).openWindowSound();
  if (InSelectLevel* w = pieces.get()) w->openWindow();
}

void LevelInfoView::onDisable() {
  // Put away by its closing: the view it covered is current again.
  if (!closing_) return;
  closing_ = false;
  if (UIController* ui = uiController.get()) ui->saveLastView(Views::levelInfoView);
}

void LevelInfoView::update() {
  const UIController* ui = uiController.get();
  // These tests come before takePress, so a press made during the closing or under another view is
  // not taken here. Without a UIController the window counts as the current view.
  if (closing_ || (ui && ui->currentView != Views::levelInfoView)) return;
  if (world().service<BackKey>().takePress()) CloseView();
}

void LevelInfoView::CloseView() {
  if (closing_) return;
  // Set before anything is deactivated: both the branch without a closer and a closer with an
  // empty lvlWin can disable this object within this call, and onDisable must already see the
  // flag.
  closing_ = true;
  shell::homeSounds(world()).closeWindowSound();
  if (CloseReqs1* c = closer.get())
    c->close();
  else
    gameObject().setActive(false);
}

void LevelInfoView::Play() {
  if (closing_) return;
  // The result is dropped, so a refused level leaves the window open.
  if (LoadLevel* button = play.get()) button->click();
}
