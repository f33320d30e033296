#pragma once
// One pre-level booster slot of the level-start window, as the window uses it;
// the economy's slot component implements it.
class BoosterSlot {
 public:
  virtual ~BoosterSlot() = default;
  /// The stock to show, and whether the slot is locked.
  virtual void UpdateDataBooster(int count, bool islock) = 0;
  /// Play was pressed: a chosen slot arms its booster for the level.
  virtual void Spendbooster() = 0;
  virtual void animationComponents() = 0;
  virtual void hideComponets() = 0;
};
