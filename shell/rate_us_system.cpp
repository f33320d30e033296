/*
 * Decides when to ask for a rating and stores the answer. ShowRateWindow checks the highest level
 * and the two stored marks, then openDialog waits, fills the labels and shows the dialog; Rate and
 * Later each set their mark and hide it.
 */
#include "shell/rate_us_system.h"

#include <algorithm>
#include <array>

#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/prefs.h"
#include "engine/ui.h"
#include "level/game_control.h"
#include "level/level_data.h"
#include "shell/back_key.h"
#include "shell/services/share_controller.h"

namespace {

// Leaves `s` alone when the table or the key is missing, so the default texts from the class
// remain.
void lookUp(std::string& s, std::string_view key) {
  const GameControl* gc = GameControl::Instance();
  const DataBase* db = gc ? gc->dataBase.get() : nullptr;
  if (const auto t = db ? db->getInGameText(key) : std::nullopt) s = std::string(*t);
}

void show(const engine::Ref<engine::Text>& t, const std::string& s) {
  if (engine::Text* label = t.get()) label->text = s;
}

}  // namespace

bool RateUsSystem::milestone(int level) {
  constexpr std::array kLevels = {6, 20, 35, 50, 75, 100, 125, 150, 175, 200, 225, 250, 275, 300};
  return std::find(kLevels.begin(), kLevels.end(), level) != kLevels.end();
}

void RateUsSystem::start() {
  lookUp(title, "TitleRateUsWindow");
  lookUp(message, "DescriptionRateUsWindow");
  lookUp(rateButtonTitle, "Rate");
  lookUp(postponeButtonTilte, "Later");
}

void RateUsSystem::update() {
  const engine::GameObject* d = dialog.get();
  // takePress is tested last, so Back is taken only while the dialog shows.
  if (d && d->activeInHierarchy() && world().service<BackKey>().takePress()) Later();
}

void RateUsSystem::ShowRateWindow() {
  engine::PreferenceStore& p = engine::prefs();
  const GameControl* gc = GameControl::Instance();
  if (!milestone(gc ? gc->maxLevel : 1)) {
    // Later at level 20 holds while the level stays 20; a call at 21 drops the mark, so the dialog
    // can open again at 35.
    p.deleteKey(kPostponedKey);
    return;
  }
  if (p.getInt(kRatedKey) == 1 || p.getInt(kPostponedKey) == 1) return;
  startCoroutine(openDialog());
}

engine::Routine RateUsSystem::openDialog() {
  co_await engine::waitSeconds(delay);
  // The labels are filled before the dialog is switched on, so it appears with its final texts.
  show(titleText, title);
  show(messageText, message);
  show(rateText, rateButtonTitle);
  show(laterText, postponeButtonTilte);
  if (engine::GameObject* d = dialog.get()) d->setActive(true);
}

void RateUsSystem::Rate() {
  engine::prefs().setInt(kRatedKey, 1);
  const std::string url = shell::ShareController::GetURLStore();
  if (!url.empty()) engine::device().openURL(url);
  if (engine::GameObject* d = dialog.get()) d->setActive(false);
}

void RateUsSystem::Later() {
  engine::prefs().setInt(kPostponedKey, 1);
  if (engine::GameObject* d = dialog.get()) d->setActive(false);
}
