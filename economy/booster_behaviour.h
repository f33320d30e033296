#pragma once
// BoosterBehaviour: one pre-level booster slot of the level-start window. The
// slot's toggle only chooses: nothing is stored until Play, when a chosen slot
// arms its booster and pays for it once (`PreLevelBoosters::arm`). A slot with
// no stock cannot be chosen; pressing it opens the booster shop for its type.
#include "engine/component.h"
#include "engine/object.h"
#include "engine/tween.h"
#include "shell/booster_slot.h"

namespace engine {
class GameObject;
class Image;
class Text;
class Toggle;
class Transform;
}  // namespace engine

class BoosterBehaviour : public engine::Component, public BoosterSlot {
 public:
  int typeBooster = 1;  ///< 1 arrows and bombs, 2 five moves, 3 helmet; others act as 1
  engine::Ref<engine::Text> numberBooster;
  engine::Ref<engine::Image> BuyBosster;
  engine::Ref<engine::GameObject> lockBoost, addBooster;
  engine::Ref<engine::Toggle> ButtonBooster;
  engine::Ref<engine::GameObject> bgBooster;
  engine::Ref<engine::Image> IconBooster;
  int NumberBoosters = 0;
  engine::Ref<engine::GameObject> checkBtn;
  engine::Ref<engine::Image> colorCheck;
  float gradientIntensity = 0.f;  ///< of the check's colour gradient, 0..1
  engine::Ref<engine::GameObject> vfxShine;
  engine::Ref<engine::GameObject> boosterIndicator;  ///< the availability mark; none when absent
  bool isLock = false;

  void onEnable() override;   ///< UpdateInformation
  void onDisable() override;  ///< DeleteBoosterAvailable

  void UpdateInformation();
  void UpdateDataBooster(int count, bool islock) override;
  void typeBoosterInfo();
  void lockBoosters();
  void UnlockBoost();
  /// The toggle changed.
  void EnableDisableBooster(bool on);
  void forceGradeint(float intensity);
  void SpawnBoosterAvailable();
  void DeleteBoosterAvailable();
  void ShowBoosterSelected();
  void HideBoosterSelected();
  void activeBooster(bool status);
  void Spendbooster() override;
  /// After a purchase in the shop: the new stock, chosen.
  void UpdateBuyBooster();
  /// The slot was pressed: with no stock, opens the shop for this type.
  void selectedButton();
  void animationComponents() override;
  void hideComponets() override;
  void unselectButton();

 private:
  bool toggleOn() const;
  engine::TweenHandle gradientTween_;
};
