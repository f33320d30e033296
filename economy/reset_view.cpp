/*
 * Runs the test actions of the developer panel. A typical handler checks that the build allows it,
 * reads a whole number from its field, passes it to a callback or game system and refreshes the
 * header. The callbacks may be unset, in which case that step is left out. The confirmed reset and
 * the day change end by reloading the active scene, so the home is built again from the new state.
 */
#include "economy/reset_view.h"

#include <charconv>
#include <utility>
#include <vector>

#include "economy/lives_system.h"
#include "economy/video_ad_manager.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "level/game_control.h"
#include "shell/default_window_manager.h"
#include "shell/home_sounds.h"
#include "shell/settings_view.h"
#include "shell/ui_controller.h"

namespace {

// Fixed when the program is built; outside a development build the test actions return without
// touching any balance or progress.
constexpr bool kEnabled = shell::kDevelopmentBuild;

// Calling an empty std::function throws, so an unset callback is skipped here.
void call(const std::function<void()>& f) {
  if (f) f();
}

}  // namespace

// The whole text must be one number that fits an int. "12" and "-5" pass; "12a", " 12", "+5" and a
// value too large for int give none, and the handlers then do nothing.
std::optional<int> ResetView::number(const engine::Ref<engine::InputField>& field) {
  const engine::InputField* f = field.get();
  if (!f || f->text().empty()) return std::nullopt;
  const std::string& s = f->text();
  int value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

void ResetView::start() {
  // Filled in advance so that EnableInfiniteLives works without typing anything.
  if (engine::InputField* t = timeInput.get()) t->setText("1800");
  showMarks();
  if (engine::GameObject* c = confirmReset.get()) c->setActive(false);
}

void ResetView::onEnable() { openView(); }

void ResetView::openView() { shell::homeSounds(world()).PlayButtonSound(); }

void ResetView::closeView() {
  // Hidden first, so the panel closes even when a link on the way to the header is missing.
  gameObject().setActive(false);
  const GameControl* gc = GameControl::Instance();
  const engine::GameObject* ui = gc ? gc->uiController.get() : nullptr;
  const UIController* c = ui ? ui->getComponent<UIController>() : nullptr;
  engine::GameObject* header = c ? c->defaultWindow.get() : nullptr;
  if (auto* h = header ? header->getComponent<DefaultWindowManager>() : nullptr) {
    h->ShowHeader();
    h->ShowTask_Play();
  }
}

// The marks mean "off": each shows when its preference is 1. Called again after every toggle,
// since the marks do not follow the preferences by themselves.
void ResetView::showMarks() {
  const engine::PreferenceStore& p = engine::prefs();
  if (engine::GameObject* m = notMusic.get()) m->setActive(p.getInt("MusicOff") == 1);
  if (engine::GameObject* s = notSounds.get()) s->setActive(p.getInt("SoundOff") == 1);
}

void ResetView::reloadScene() {
  const std::string scene = world().scenes().activeSceneName();
  // With no active scene name there is nothing to load, and the call does nothing.
  if (!scene.empty()) world().scenes().loadScene(scene);
}

// Deletes nothing itself. Without a confirmation panel it only logs, so the wipe is not started
// unasked.
void ResetView::ResetGame() {
  if (!kEnabled) return;
  if (engine::GameObject* c = confirmReset.get())
    c->setActive(true);
  else
    engine::log().warn("developer panel: the reset has no confirmation panel and does nothing");
}

void ResetView::CancelResetGame() {
  if (engine::GameObject* c = confirmReset.get()) c->setActive(false);
}

void ResetView::ConfirmResetGame() {
  if (!kEnabled) return;
  if (engine::GameObject* c = confirmReset.get()) c->setActive(false);
  engine::PreferenceStore& p = engine::prefs();
  // The values must be read before deleteAll. Only keys that exist are kept, because writing back
  // a missing one would turn "not answered" into a stored value.
  std::vector<std::pair<const char*, int>> kept;
  for (const char* key : kKeptKeys)
    if (p.hasKey(key)) kept.emplace_back(key, p.getInt(key));
  {
    // The wipe and the kept values share one batch, so the answers are written back together with
    // the deletion.
    auto batch = p.beginBatch();
    p.deleteAll();
    for (const auto& [key, value] : kept) p.setInt(key, value);
    batch.commit();
  }
  engine::log().info("developer panel: progress reset, consent kept");
  // Runs after the wipe, so what it stores is not deleted with the rest, and before the reload, so
  // the new scene finds it.
  call(resetStory);
  reloadScene();
}

void ResetView::AddStars() {
  if (!kEnabled) return;
  const auto n = number(starsInput);
  if (!n) return;
  // A number was read, so the field exists and needs no check of its own. Clearing it means a
  // second press adds nothing.
  starsInput->setText("");
  if (addStars) addStars(*n);
  call(refreshHeader);
}

void ResetView::DeleleteStars() {
  if (!kEnabled) return;
  call(deleteStars);
  call(refreshHeader);
}

void ResetView::AddCoins() {
  if (!kEnabled) return;
  const auto n = number(coinsInput);
  if (!n) return;
  // The field keeps its text, unlike the stars one, so each further press adds the same amount
  // again.
  if (addCoins) addCoins(*n);
  call(refreshHeader);
}

void ResetView::AddLevel() {
  if (!kEnabled) return;
  const auto n = number(levelsInput);
  GameControl* gc = GameControl::Instance();
  // Needs both a valid number and a running game controller.
  if (!n || !gc) return;
  gc->forceLevel(*n);
}

void ResetView::UpdateDay() {
  if (!kEnabled) return;
  const auto n = number(dayInput);
  if (!n) return;
  // Cleared before the callback and the reload, so the same day is not applied again by a second
  // press.
  dayInput->setText("");
  if (updateDay) updateDay(*n);
  reloadScene();
}

void ResetView::ShowIDDialogue() {
  if (kEnabled) call(showID);
}

void ResetView::UnlockProps() {
  if (kEnabled) call(unlockProps);
}

void ResetView::UnlockRoom() {
  if (!kEnabled || !unlockRoom) return;
  const engine::Dropdown* d = roomVersionsDropdown.get();
  // Without a dropdown the room is unlocked with version 0.
  unlockRoom(d ? d->value() : 0);
}

void ResetView::EnableDisableMusic() {
  GameControl* gc = GameControl::Instance();
  if (!kEnabled || !gc) return;
  // The stored preference decides the direction: 1 means off, so it is turned on. showMarks then
  // reads the preference again to redraw the marks.
  if (engine::prefs().getInt("MusicOff") == 1)
    gc->enableMusic();
  else
    gc->disableMusic();
  showMarks();
}

void ResetView::EnableDisableSounds() {
  GameControl* gc = GameControl::Instance();
  if (!kEnabled || !gc) return;
  if (engine::prefs().getInt("SoundOff") == 1)
    gc->enableSound();
  else
    gc->disableSound();
  showMarks();
}

void ResetView::AddOneLife() {
  if (!kEnabled) return;
  LivesSystem::AddLives(1);
  call(refreshHeader);
}

void ResetView::SpendOneLife() {
  if (!kEnabled) return;
  LivesSystem::SpendLife();
  call(refreshHeader);
}

// The typed number goes straight to LivesSystem; with an empty or invalid field the current state
// stays.
void ResetView::EnableInfiniteLives() {
  if (!kEnabled) return;
  const auto n = number(timeInput);
  if (!n) return;
  LivesSystem::SetInfiniteLives(*n);
  call(refreshHeader);
}

void ResetView::StopInfiniteLives() {
  if (!kEnabled) return;
  LivesSystem::DeleteInfiniteLivesKey();
  call(refreshHeader);
}

void ResetView::TakePhoto() {
  if (!kEnabled) return;
  // Hidden before the photo moment begins. closeView is not used, so the header is not brought
  // back over it.
  gameObject().setActive(false);
  call(takePhoto);
}

void ResetView::ShowVideoAd() {
  if (!kEnabled) return;
  // No summoner is needed: the reward for this placement goes through the lives window and not
  // through the caller.
  if (auto* ads = world().findObjectOfType<VideoAdManager>()) ads->ShowVideoAd(VideoAdManager::videoPlacement::lifes, nullptr);
}
