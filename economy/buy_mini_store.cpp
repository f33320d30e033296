/*
 * Sells one or three boosters for coins, with balance and stock both kept in the preference store.
 * A press reads them, picks price and amount, stores both new values in one batch, then updates
 * the labels, reports the purchase and hides the window. The flag that blocks a second purchase is
 * set after the commit and cleared when the component is enabled.
 */
#include "economy/buy_mini_store.h"

#include <string>

#include "engine/game_object.h"
#include "engine/prefs.h"
#include "engine/ui.h"
#include "level/game_control.h"
#include "shell/window_animation.h"

namespace {

void show(const engine::Ref<engine::Text>& t, int value) {
  if (engine::Text* label = t.get()) label->text = std::to_string(value);
}

}  // namespace

void BuyMiniStore::awake() { animation_.reset(gameObject().getComponent<WindowAnimation>()); }

void BuyMiniStore::onEnable() { bought_ = false; }

void BuyMiniStore::compra(int typeofBuy) {
  if (bought_) return;
  if (typeofBuy == 1) {
    cost = cost1;
    sumPower = 1;
  } else if (typeofBuy == 2) {
    cost = cost2;
    sumPower = 3;
  }
  engine::PreferenceStore& p = engine::prefs();
  const int balance = p.getInt("coins");
  // A refusal leaves bought_ clear, so a cheaper choice can still be made in the same showing.
  if (balance < cost) return;
  struct Kind {
    const char* key;
    const char* name;
  };
  const Kind kind = power == 3   ? Kind{"NumberBoxesPowers", "HELMET_X"}
                    : power == 2 ? Kind{"NumberBombsPowers", "FIVE_MOVES_X"}
                                 : Kind{"NumberArrowPowers", "ARROW_BOMB_X"};
  const int stock = p.getInt(kind.key) + sumPower;
  {
    // With 500 coins, a cost of 300 and a stock of 2, choice 2 stores 200 coins and a stock of 5.
    auto batch = p.beginBatch();
    p.setInt("coins", balance - cost);
    p.setInt(kind.key, stock);
    batch.commit();
  }
  bought_ = true;
  show(coins, balance - cost);
  if (power == 3) {
    show(numBox, stock);
    show(numBoxEndless, stock);
  } else if (power == 2) {
    show(numBomb, stock);
  } else {
    show(numArrow, stock);
    show(numArrowEndless, stock);
  }
  if (GameControl* gc = GameControl::Instance()) gc->GA_extraBooster(cost, std::string(kind.name) + std::to_string(sumPower));
  if (WindowAnimation* w = animation_.get()) w->HideWindow();
  else gameObject().setActive(false);
}

void CloseMiniStore::clickClose() {
  if (engine::GameObject* w = wind.get()) w->setActive(false);
}

void CloseMiniStore::clickCloseDelayed() { startCoroutine(closeLater()); }

engine::Routine CloseMiniStore::closeLater() {
  co_await engine::waitSeconds(0.3f);
  clickClose();
}
