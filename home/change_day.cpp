#include "home/change_day.h"

#include "engine/audio.h"
#include "engine/game_object.h"
#include "engine/ui.h"
#include "home/home_clips.h"
#include "home/state_machine_game.h"
#include "home/task_actions.h"
#include "home/task_manager.h"
#include "level/game_control.h"
#include "level/level_data.h"
#include "shell/ui_controller.h"

void ChangeDay::ChangeWindowUse(TypeWindowUse use, const std::string& titleKey) {
  windowUse = use;
  UpdatetextView(titleKey);
}

void ChangeDay::UpdatetextView(const std::string& titleKey) {
  if (titleKey.empty()) {
    titleText.clear();
    return;
  }
  GameControl* gc = GameControl::Instance();
  const DataBase* t = gc ? gc->dataBase.get() : nullptr;
  const auto text = t ? t->getInGameText(titleKey) : std::nullopt;
  titleText = text ? std::string(*text) : std::string();
}

void ChangeDay::CallOnCompleteBlackScreenAction() {
  ActionIDCallback c = std::move(OnCompleteBlackScreenAction);
  OnCompleteBlackScreenAction = nullptr;
  if (c) c();
}

void ChangeDay::CallOnCompleteAction() {
  ActionIDCallback c = std::move(OnCompleteAction);
  OnCompleteAction = nullptr;
  if (c) c();
}

void ChangeDay::onEnable() {
  covered_ = finished_ = false;
  if (windowUse == TypeWindowUse::EndDay) UpdatetextView("NewDay");
  startCoroutine(show());
}

void ChangeDay::onDisable() {
  if (engine::Text* t = title.get()) t->text.clear();
  windowUse = TypeWindowUse::EndDay;
  delayBeforePrintText = 0.f;
  covered_ = false;
}

engine::Routine ChangeDay::show() {
  const bool lines = windowUse == TypeWindowUse::Teleport;
  const float coveredAt = lines ? kLinesCovered : kFadeCovered;
  const float completeAt = lines ? kLinesComplete : kFadeComplete;
  home_clips::play(world(), "fadeIn", 1.f);
  if (!lines) {
    // The title types out once the panels have closed (1.15 s).
    co_await engine::waitSeconds(1.15f + delayBeforePrintText);
    if (engine::Text* t = title.get()) t->text = titleText;
    home_clips::play(world(), "FadeInText", 1.f);
    co_await engine::waitSeconds(coveredAt - 1.15f);
  } else {
    co_await engine::waitSeconds(coveredAt);
    home_clips::play(world(), "FadeOut", 1.f);
  }
  BlackScreen();
  if (!lines) {
    // The way out starts when the frame has shrunk; the end of a day has its own clip.
    co_await engine::waitSeconds(kWayOut);
    if (windowUse != TypeWindowUse::EndDay) home_clips::play(world(), "FadeOut", 1.f);
    co_await engine::waitSeconds(completeAt - coveredAt - kWayOut);
  } else {
    co_await engine::waitSeconds(completeAt - coveredAt);
  }
  finished_ = true;
}

void ChangeDay::playStartDay() {
  // On an object of its own: the curtain goes before the clip ends, and the
  // music must come back even then.
  engine::GameObject& sound = world().createObject("startDay");
  StartDaySound& s = sound.addComponent<StartDaySound>();
  GameControl* gc = GameControl::Instance();
  s.music = gc ? gc->musicAudioSource : engine::Ref<engine::AudioSource>();
  s.begin();
}

void StartDaySound::begin() {
  if (engine::AudioSource* m = music.get()) {
    musicVolume = m->volume();
    m->setVolume(0.f);
  }
  home_clips::play(world(), "startDay", 1.f);
  startCoroutine(restoreLater());
}

engine::Routine StartDaySound::restoreLater() {
  co_await engine::waitSeconds(home_clips::length("startDay"));
  restore();
  world().destroy(&gameObject());
}

void StartDaySound::restore() {
  if (restored_) return;
  restored_ = true;
  if (engine::AudioSource* m = music.get()) m->setVolume(musicVolume);
}

void ChangeDay::BlackScreen() {
  covered_ = true;
  if (windowUse != TypeWindowUse::EndDay) {
    CallOnCompleteBlackScreenAction();
    return;
  }
  // The new day's data behind the curtain, then the home goes on.
  if (StateMachineGame* machine = stateMachine.get()) machine->getData();
  if (TaskManager* tasks = taskManager.get()) tasks->takeLists();
  if (TaskActions* list = taskActions.get()) list->cleanProgress();
  if (StateMachineGame* machine = stateMachine.get()) machine->GetNextState(Views::defaultView);
  playStartDay();
}

void ChangeDay::lateUpdate() {
  if (!finished_) return;
  finished_ = false;
  // Hidden outside its own routine.
  const bool endDay = windowUse == TypeWindowUse::EndDay;
  if (!endDay) CallOnCompleteAction();
  if (UIController* ui = uiController.get())
    ui->closeNewDay();
  else
    gameObject().setActive(false);
}
