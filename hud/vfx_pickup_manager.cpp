/*
 * Opens and closes the gift reveal by handing the work to the tweens, the home sounds and the
 * reward circle. ClaimGifts and PutAway are the two ends of one sequence and share fadeButtons
 * with opposite alphas. Panel, sound and button fades are optional, while a missing circle is
 * logged. Fades are only started here, so both methods return before they finish.
 */
#include "hud/vfx_pickup_manager.h"

#include "engine/ease.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "hud/unlimited_power_up_controller.h"
#include "shell/home_sounds.h"

namespace {

// Counted from zero, so the list needs at least two entries; showBetterRewards checks that before
// indexing.
constexpr std::size_t kBetterRewardsButton = 1;

}  // namespace

void VFXPickupManager::ClaimGifts(const std::vector<Gift>& gifts) {
  if (useButtons) fadeButtons(1.f, 0.4f, 0.4f);
  // Silent where no home sound control is installed.
  if (getPrizeAudio) shell::homeSounds(world()).InstantiatePlaySound(getPrizeAudio, 1.f);
  if (engine::GameObject* panel = BackGroundPanel.get()) panel->setActive(true);
  UnlimitedPowerUpController* circle = powerUpController.get();
  if (!circle) {
    engine::log().warn("gift reveal '{}' has no reward circle", name());
    return;
  }
  // Runs before PopulateCircle so that the coin picture is chosen when the gifts are laid out.
  // Coin gifts with indices 2 and then 5 end on 5.
  for (const Gift& g : gifts)
    if (g.type == GiftsManager::TypeOfPresent::Monedas) circle->ChangeCoin(g.CoinIndex);
  circle->PopulateCircle(gifts);
}

void VFXPickupManager::PutAway() {
  if (useButtons) fadeButtons(0.f, 0.3f, 0.2f);
  // The panel disappears at once, while the buttons are still fading.
  if (engine::GameObject* panel = BackGroundPanel.get()) panel->setActive(false);
  if (UnlimitedPowerUpController* circle = powerUpController.get())
    circle->PutAway();
  else
    engine::log().warn("gift reveal '{}' has no reward circle", name());
}

void VFXPickupManager::ActivateBetterRewards() { showBetterRewards(true); }
void VFXPickupManager::DeactivateBetterRewards() { showBetterRewards(false); }

void VFXPickupManager::showBetterRewards(bool on) {
  engine::Image* button = kBetterRewardsButton < buttons.size() ? buttons[kBetterRewardsButton].get() : nullptr;
  if (!button) {
    engine::log().warn("gift reveal '{}' has no better-rewards button", name());
    return;
  }
  button->gameObject().setActive(on);
}

std::vector<GiftsManager::TypeOfPresent> VFXPickupManager::ConvertListToEnum(const std::vector<Gift>& gifts) {
  std::vector<GiftsManager::TypeOfPresent> types;
  types.reserve(gifts.size());
  for (const Gift& g : gifts) types.push_back(g.type);
  return types;
}

void VFXPickupManager::fadeButtons(float alpha, float buttonSeconds, float partSeconds) const {
  engine::Tweens& tw = engine::tweens();
  for (const auto& ref : buttons) {
    engine::Image* button = ref.get();
    // A disabled button image is skipped together with its parts and caption, which keep their
    // current alpha.
    if (!button || !button->enabled()) continue;
    tw.doFade(*button, alpha, buttonSeconds).setEase(engine::Ease::OutCubic);
    for (engine::Image* part : button->gameObject().getComponentsInChildren<engine::Image>())
      tw.doFade(*part, alpha, partSeconds).setEase(engine::Ease::OutCubic);
    if (engine::Text* caption = button->gameObject().getComponentInChildren<engine::Text>())
      tw.doFade(*caption, alpha, partSeconds).setEase(engine::Ease::OutCubic);
  }
}
