#pragma once
// The mini shop of the pre-level booster selection: one or three boosters for
// the prices the selection sets (`cost1`, `cost2`); the purchase adds to the
// stock. One purchase per showing: a second press while the window hides buys
// nothing. `CloseMiniStore` closes a window by a button.
#include <string>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine
class WindowAnimation;

class BuyMiniStore : public engine::Component {
 public:
  int cost = 0;      ///< price of the pending purchase
  int sumPower = 1;  ///< 1 or 3
  int cost1 = 0, cost2 = 0;
  int power = 1;  ///< 1 arrows and bombs, 2 five moves, 3 shield
  engine::Ref<engine::Text> coins, numArrow, numBomb, numBox, numArrowEndless, numBoxEndless;

  void awake() override;     ///< takes its window animator
  void onEnable() override;  ///< a new showing may buy again
  /// 1: one booster at `cost1`; 2: three at `cost2`; any other keeps the last choice.
  void compra(int typeofBuy);
  bool bought() const { return bought_; }

 private:
  engine::Ref<WindowAnimation> animation_;
  bool bought_ = false;
};

class CloseMiniStore : public engine::Component {
 public:
  engine::Ref<engine::GameObject> wind;
  void clickClose();
  /// The variant that waits 0.3 s first.
  void clickCloseDelayed();

 private:
  engine::Routine closeLater();
};
