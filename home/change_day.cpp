/*
 * Runs the curtain that hides the home while a day ends or the scene behind it changes. Enabling
 * the object resets the panels, starts one of two tween sets according to `windowUse`, and starts
 * `show()`, a coroutine that keeps time with those tweens by fixed waits rather than by their
 * callbacks. At full cover it either loads the new day or runs the caller's callback, and at the
 * end it raises a flag that `lateUpdate()` turns into closing. The use, title and callbacks
 * therefore have to be set before enabling, and disabling puts the use back to the end of a day.
 */
#include "home/change_day.h"

#include "engine/audio.h"
#include "engine/game_object.h"
#include "engine/transform.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "home/home_clips.h"
#include "home/task_characters.h"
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

// Only stores the text; `fadeOut()` types it on screen later. An empty key, no game control, no
// table or an unknown key all give an empty title.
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
  // Moved out and cleared before the call, so it runs at most once per assignment and the callback
  // may store a new one without it being wiped afterwards.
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
  // The end of a day overrides any title set earlier; other uses keep the one from
  // `ChangeWindowUse()`.
  if (windowUse == TypeWindowUse::EndDay) UpdatetextView("NewDay");
  resetPanels();
  if (windowUse == TypeWindowUse::Teleport)
    lineAnimation();
  else
    fadeIn();
  startCoroutine(show());
}

void ChangeDay::onDisable() {
  if (engine::Text* t = title.get()) t->text.clear();
  windowUse = TypeWindowUse::EndDay;
  // The extra delay holds for one showing only and must be set again for the next.
  delayBeforePrintText = 0.f;
  covered_ = false;
  resetPanels();
}

namespace {
void scaleX(engine::GameObject* g, float x) {
  if (!g) return;
  const glm::vec3 s = g->transform().localScale();
  g->transform().setLocalScale({x, s.y, s.z});
}
void scaleY(engine::GameObject* g, float y) {
  if (!g) return;
  const glm::vec3 s = g->transform().localScale();
  g->transform().setLocalScale({s.x, y, s.z});
}
void alpha(engine::Image* i, float a) {
  if (i) i->color = i->color.withAlpha(a);
}
}  // namespace

// Puts every panel in its closed state. Running tweens are killed before the values are written,
// since a leftover one would go on overwriting them.
void ChangeDay::resetPanels() {
  engine::Tweens& tw = engine::tweens(world());
  const auto still = [&tw](engine::GameObject* g) {
    if (g) tw.killTweensOf(&g->transform());
    return g;
  };
  for (engine::GameObject* g : {topFade.get(), tapizFade.get(), LineTopFade.get(), LineBottomFade.get()}) scaleX(still(g), 0.f);
  if (engine::GameObject* f = still(frameColors.get())) f->transform().setLocalScale(glm::vec3(0.f));
  for (engine::Image* i : {frameColorsImage.get(), background.get()})
    if (i) {
      tw.killTweensOf(i);
      alpha(i, 0.f);
    }
  for (engine::GameObject* g : {frameTop.get(), frameBottom.get()}) scaleY(still(g), 0.f);
  for (auto& line : Lines) scaleY(still(line.get()), 0.f);
  if (engine::Text* t = title.get()) {
    tw.killTweensOf(&t->transform());
    tw.killTweensOf(t);
    // Full size, unlike the panels: `fadeOut()` shrinks the title to nothing, and the next showing
    // would type into an invisible text.
    t->transform().setLocalScale(glm::vec3(1.f));
  }
}

void ChangeDay::fadeIn() {
  engine::Tweens& tw = engine::tweens(world());
  if (engine::GameObject* g = topFade.get()) tw.doScaleX(g->transform(), 1.f, 0.2f).setDelay(0.15f);
  if (engine::GameObject* g = tapizFade.get()) {
    engine::Tween& wipe = tw.doScaleX(g->transform(), 1.f, 0.2f).setDelay(0.15f);
    // Behind the closed hanging of a day's end the cat moves to a prop in view.
    if (windowUse == TypeWindowUse::EndDay)
      wipe.onComplete([] {
        // Looked up when the wipe ends, 0.35 s in, so no pointer is held across the delay.
        if (TaskCharacters* c = TaskCharacters::ofHome()) c->TeleportToPropInView(TaskNPC::Ravav);
      });
  }
  if (engine::GameObject* g = LineTopFade.get()) tw.doScaleX(g->transform(), 1.f, 0.2f).setDelay(0.4f);
  if (engine::GameObject* g = LineBottomFade.get()) tw.doScaleX(g->transform(), 1.f, 0.2f).setDelay(0.5f);
  if (engine::GameObject* f = frameColors.get()) tw.doScale(f->transform(), 1.f, 0.2f).setDelay(0.7f);
  // The last step in: 0.9 + 0.25 gives the 1.15 s that `show()` waits before the title, so a
  // longer delay here needs the same change there.
  if (engine::Image* i = frameColorsImage.get()) tw.doFade(*i, 1.f, 0.25f).setDelay(0.9f);
}

void ChangeDay::fadeOut() {
  // Times from the title's step.
  engine::Tweens& tw = engine::tweens(world());
  if (engine::Text* t = title.get()) tw.doText(*t, titleText, 0.3f);
  if (engine::Image* i = frameColorsImage.get()) tw.doFade(*i, 0.f, 0.2f).setDelay(0.35f);
  if (engine::GameObject* f = frameColors.get()) tw.doScale(f->transform(), 0.f, 0.2f).setDelay(0.55f);
  // The frame's shrink starts at 0.55 s and takes 0.2 s. From here the lines close by 0.85 s, the
  // title starts shrinking at 0.93 s and the wide panels at 1.0 s.
  constexpr float kOut = 0.75f;  ///< the frame has shrunk: the way out
  for (engine::GameObject* g : {LineTopFade.get(), LineBottomFade.get()})
    if (g) tw.doScaleX(g->transform(), 0.f, 0.1f).setDelay(kOut);
  if (engine::Text* t = title.get()) tw.doScale(t->transform(), 0.f, 0.5f).setDelay(kOut + 0.1f + 0.08f);
  for (engine::GameObject* g : {topFade.get(), tapizFade.get()})
    if (g) tw.doScaleX(g->transform(), 0.f, 0.3f).setDelay(kOut + 0.1f + 0.15f);
}

void ChangeDay::lineAnimation() {
  engine::Tweens& tw = engine::tweens(world());
  if (engine::Image* b = background.get()) {
    tw.doFade(*b, 1.f, 0.5f);
    tw.doFade(*b, 0.f, 0.5f).setDelay(kLinesCovered);
  }
  const std::size_t n = Lines.size();
  for (std::size_t i = 0; i < n; ++i)
    if (engine::GameObject* g = Lines[i].get()) {
      // Lines come in 0.1 s apart from 0.2 s on and leave 0.05 s apart. With ten lines, the last
      // leaves at 2.05 s and the first at 2.5 s, so more lines lengthen both ways.
      tw.doScaleY(g->transform(), 1.f, 0.1f).setDelay(0.1f * static_cast<float>(i + 2));
      // Out from the last line to the first.
      tw.doScaleY(g->transform(), 0.f, 0.1f).setDelay(2.f + 0.05f * static_cast<float>(n - i));
    }
  for (engine::GameObject* g : {frameTop.get(), frameBottom.get()})
    if (g) {
      tw.doScaleY(g->transform(), 1.f, 0.3f);
      tw.doScaleY(g->transform(), 0.f, 0.3f).setDelay(kLinesCovered);
    }
}

engine::Routine ChangeDay::show() {
  // Read once, so a callback run at full cover that changes `windowUse` cannot switch the
  // remaining waits to the other timing.
  const bool lines = windowUse == TypeWindowUse::Teleport;
  const float coveredAt = lines ? kLinesCovered : kFadeCovered;
  const float completeAt = lines ? kLinesComplete : kFadeComplete;
  home_clips::play(world(), "fadeIn", 1.f);
  if (!lines) {
    // The title types out once the panels have closed (1.15 s).
    co_await engine::waitSeconds(1.15f + delayBeforePrintText);
    fadeOut();
    home_clips::play(world(), "FadeInText", 1.f);
    // `coveredAt` counts from the start, so the 1.15 s already waited is taken off.
    // `delayBeforePrintText` is not, and pushes back everything after it.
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
    // Saved before muting; a second `begin()` while muted would save 0 and leave the music silent.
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
  // Only the first call writes the volume, so a later one cannot undo a change made since.
  if (restored_) return;
  restored_ = true;
  if (engine::AudioSource* m = music.get()) m->setVolume(musicVolume);
}

void ChangeDay::BlackScreen() {
  covered_ = true;
  // Uses other than the end of a day leave the work behind the curtain to the caller's callback;
  // the end of a day never calls it.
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
  // Cleared first so that one finished run closes the curtain once.
  finished_ = false;
  // Hidden outside its own routine.
  const bool endDay = windowUse == TypeWindowUse::EndDay;
  // Called before closing, while `onDisable()` has not yet reset the state. At the end of a day
  // the callback is not run and stays stored.
  if (!endDay) CallOnCompleteAction();
  if (UIController* ui = uiController.get())
    ui->closeNewDay();
  else
    gameObject().setActive(false);
}
