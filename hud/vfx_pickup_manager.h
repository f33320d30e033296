#pragma once
// The gift reveal: the reward service shows its reward screen and hands the
// granted gifts to `ClaimGifts`, which fades the screen's buttons in, shows the
// dimming panel and lays the gifts out on the reward circle; when the player
// claims, `PutAway` fades the buttons out and puts the circle away. Fades are
// in seconds of game time.
#include <vector>

#include "economy/gifts_manager.h"
#include "engine/component.h"
#include "engine/object.h"

namespace engine {
class AudioClip;
class GameObject;
class Image;
}  // namespace engine

class UnlimitedPowerUpController;

class VFXPickupManager : public engine::Component {
 public:
  using Gift = GiftsManager::Gift;

  engine::Ref<engine::GameObject> BackGroundPanel;  ///< optional dimming panel
  engine::Ref<UnlimitedPowerUpController> powerUpController;
  const engine::AudioClip* getPrizeAudio = nullptr;  ///< the prize clip, played through the home sound control
  bool useButtons = false;  ///< fade the buttons in and out
  /// Button images; entry 1 is the better-rewards button.
  std::vector<engine::Ref<engine::Image>> buttons;

  /// Shows the reveal and fills the circle; the last coin gift picks the coin picture.
  void ClaimGifts(const std::vector<Gift>& gifts);
  /// Shows or hides the better-rewards button.
  void ActivateBetterRewards();
  void DeactivateBetterRewards();
  /// Hides the reveal and puts the circle away.
  void PutAway();
  /// The gifts' types, in order.
  static std::vector<GiftsManager::TypeOfPresent> ConvertListToEnum(const std::vector<Gift>& gifts);

 private:
  /// Each enabled button, every active image under it (itself included) and its first text.
  void fadeButtons(float alpha, float buttonSeconds, float partSeconds) const;
  void showBetterRewards(bool on);
};
