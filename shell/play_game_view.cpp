#include "shell/play_game_view.h"

#include "engine/ease.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/tween.h"
#include "engine/world.h"
#include "hud/camera_controll.h"
#include "hud/game_huds.h"
#include "level/game_control.h"
#include "level/hint.h"
#include "level/level_data.h"
#include "shell/sound_control.h"

namespace {

DataBase* levelData() {
  const GameControl* gc = GameControl::Instance();
  return gc ? gc->dataBase.get() : nullptr;
}

std::string text(std::string_view key) {
  const DataBase* db = levelData();
  if (!db) return {};
  auto t = db->getInGameText(key);
  return t ? std::string(*t) : std::string();
}

void playWindowSound(bool open) {
  SoundControl* s = SoundControl::current();
  if (!s) return;
  const GameHuds* huds = GameHuds::current();
  s->playOneShot(open ? s->openWindow : s->closeWindow, huds ? huds->openCloseWindowVolumen : 0.5f);
}

}  // namespace

void PlayGameView::onEnable() {
  UpdatetextView();
  levelInformation();
}

void PlayGameView::onDisable() {
  if (engine::GameObject* b = closeButton.get()) b->transform().setLocalScale(glm::vec3(0.f));
}

void PlayGameView::UpdatetextView() {
  TitleView = text("Level");
  if (engine::Text* t = InfoView.get()) t->text = text("SelectBoosters");
  if (engine::Text* t = txtPlay.get()) t->text = text("PlayUI");
  if (engine::Text* t = txtPlayVideo.get()) t->text = text("PlayUI");
}

void PlayGameView::levelInformation() {
  const GameControl* gc = GameControl::Instance();
  DataBase* db = levelData();
  if (!gc || !db) return;
  GoalSlots slots{};
  if (db->readConditionsForLevel(gc->maxLevel, &slots))
    if (HintsManager* h = hints.get()) h->showGoals(slots);
  updateInformation();
}

void PlayGameView::updateInformation() {
  // The booster slots' refresh comes with the pre-level boosters.
  updateLevelText();
}

void PlayGameView::updateLevelText() {
  const GameControl* gc = GameControl::Instance();
  if (engine::Text* t = levelname.get()) t->text = TitleView + " " + std::to_string(gc ? gc->maxLevel : 1);
}

void PlayGameView::OpenView() {
  engine::Tweens& tw = engine::tweens();
  if (engine::Image* p = panel.get()) tw.doFade(*p, 0.55f, 0.25f);
  playWindowSound(true);
  if (engine::GameObject* body = window.get()) {
    engine::Ref<engine::GameObject> ref(body);
    tw.doScale(body->transform(), 1.01f, 0.25f).setDelay(0.2f).setEase(engine::Ease::OutBack).onComplete([ref] {
      if (engine::GameObject* g = ref.get())
        engine::tweens().doScale(g->transform(), 1.f, 0.1f).setEase(engine::Ease::OutCirc);
    });
  }
  if (engine::GameObject* b = closeButton.get()) {
    engine::Ref<engine::GameObject> ref(b);
    tw.doScale(b->transform(), 1.f, 0.1f).setDelay(0.5f).setEase(engine::Ease::OutCubic).onComplete([ref] {
      if (engine::GameObject* g = ref.get())
        engine::tweens().doPunchScale(g->transform(), glm::vec3(0.05f), 0.1f, 5, 1.f);
    });
  }
  if (engine::GameObject* m = behindMask.get()) m->setActive(false);
}

void PlayGameView::CloseView() {
  if (CameraControll::level())
    if (GameHuds* huds = GameHuds::current()) huds->clearLastWindowOnStack();
  playWindowSound(false);
  engine::Tweens& tw = engine::tweens();
  if (engine::Image* p = panel.get()) tw.doFade(*p, 0.f, 0.25f);
  engine::Ref<PlayGameView> self(this);
  const auto closed = [self] {
    PlayGameView* v = self.get();
    if (!v) return;
    if (engine::GameObject* m = v->behindMask.get()) {
      m->setActive(true);
    } else {
      engine::log().info("level-start window closed without a window behind it");
    }
    v->gameObject().setActive(false);
  };
  engine::GameObject* body = window.get();
  if (!body) {
    closed();
    return;
  }
  engine::Ref<engine::GameObject> ref(body);
  tw.doScale(body->transform(), 1.15f, 0.1f).setEase(engine::Ease::OutBack).onComplete([ref, closed] {
    engine::GameObject* g = ref.get();
    if (!g) return;
    engine::tweens().doScale(g->transform(), 0.f, 0.15f).setEase(engine::Ease::OutCubic).onComplete(closed);
  });
}

void PlayGameView::goToPlay() {
  // The booster slots arm their boosters as the level starts; they come with
  // the pre-level boosters. At home the view controller starts the level.
  if (CameraControll::level()) {
    if (GameHuds* huds = GameHuds::current()) huds->onRepeatLevel();
    return;
  }
  engine::log().warn("level-start window: no level to repeat and no home view controller to start one");
}
