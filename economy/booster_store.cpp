/*
 * Sells boosters for coins and hands the result back to the slot that asked. A slot calls
 * updateInfo first, which fixes the type and both prices, and then the window is opened. Both buy
 * buttons end in buy, which pays through UpdateCostBuy, raises the stock, has the slot reread it
 * and closes the window. The view controller's presence decides whether the home's windows or the
 * level HUD's are used.
 */
#include "economy/booster_store.h"

#include <string>

#include "economy/booster_behaviour.h"
#include "engine/ease.h"
#include "engine/game_object.h"
#include "engine/prefs.h"
#include "engine/tween.h"
#include "engine/world.h"
#include "hud/camera_controll.h"
#include "hud/game_huds.h"
#include "level/game_control.h"
#include "level/level_data.h"
#include "shell/global.h"
#include "shell/home_sounds.h"
#include "shell/play_game_view.h"
#include "shell/ui_controller.h"

namespace {

void setText(const engine::Ref<engine::Text>& t, std::string_view s) {
  if (engine::Text* w = t.get()) w->text = std::string(s);
}

struct BoosterInfo {
  const char* stockKey;
  const char* description;
  int priceOne;
  int priceThree;
};

// Rows are in type order, row 0 for type 1, and must stay so: stockKey and updateInfo index by
// type - 1. The wording of a stock key does not tell what is sold; the row for type 2 describes
// moves.
constexpr BoosterInfo kBoosters[] = {
    {"NumberArrowPowers", "c_bombsArrow", Global::COST_BOOSTER_01_X1, Global::COST_BOOSTER_01_X3},
    {"NumberBombsPowers", "c_moves", Global::COST_BOOSTER_02_X1, Global::COST_BOOSTER_02_X3},
    {"NumberBoxesPowers", "c_shield", Global::COST_BOOSTER_03_X1, Global::COST_BOOSTER_03_X3},
};

// Keeps the table index within 0 to 2: types 0 and 7 both become 1, which is row 0.
int normalType(int type) { return type == 2 || type == 3 ? type : 1; }

UIController* viewController() {
  const GameControl* gc = GameControl::Instance();
  engine::GameObject* g = gc ? gc->uiController.get() : nullptr;
  return g ? g->getComponent<UIController>() : nullptr;
}

/// The level-start window the shop was opened from: the home's, or the level's replay window.
PlayGameView* startWindow() {
  // Once a view controller is found the HUD is not tried, even if the home has no start window;
  // the caller then gets null.
  if (UIController* ui = viewController()) {
    engine::GameObject* view = ui->playView.get();
    return view ? view->getComponent<PlayGameView>() : nullptr;
  }
  GameHuds* huds = CameraControll::level() ? GameHuds::current() : nullptr;
  return huds ? huds->newReplayWindow.get() : nullptr;
}

}  // namespace

const char* BoosterStore::stockKey(int type) { return kBoosters[normalType(type) - 1].stockKey; }

// Has to run before a purchase, since buy uses the type and the prices stored here and the prices
// start at 0.
void BoosterStore::updateInfo(int typeBooster) {
  BoosterType = normalType(typeBooster);
  const BoosterInfo& info = kBoosters[BoosterType - 1];
  if (engine::Image* img = boosterImage.get()) img->sprite = imageBooster[static_cast<std::size_t>(BoosterType - 1)];
  setText(infoBooster, GameControl::inGameText(info.description));
  costBoosterx1 = info.priceOne;
  costBoosterx3 = info.priceThree;
  setText(costForOne, std::to_string(costBoosterx1));
  setText(costForthree, std::to_string(costBoosterx3));
}

void BoosterStore::start() {
  setText(TitleWindow, GameControl::inGameText("BoosterTitle"));
  setText(buyOneWord, GameControl::inGameText("BuyText") + " 1x ");
  setText(buyThreeWord, GameControl::inGameText("BuyText") + " 3x ");
  setText(tagText, GameControl::inGameText("BestTag"));
}

void BoosterStore::onEnable() {
  // The object is used again for later openings, so the mark left by the last purchase is cleared
  // here.
  buying_ = false;
  if (CameraControll::level())
    if (GameHuds* huds = GameHuds::current())
      huds->windowStackCloseFunctions.push_back(closeAction<BoosterStore, &BoosterStore::closeWindow>(*this));
  setText(coinText, std::to_string(engine::prefs().getInt("coins")));
  if (engine::GameObject* w = windowBooster.get()) {
    engine::Ref<engine::GameObject> ref(w);
    engine::Ref<engine::GameObject> bar(coinBar);
    // The window is at full size after 0.35 s (0.2 s delay, 0.15 s growth); the punch and the coin
    // bar follow only then.
    engine::tweens().doScale(w->transform(), 1.f, 0.15f).setDelay(0.2f).onComplete([ref, bar] {
      if (engine::GameObject* g = ref.get())
        engine::tweens().doPunchScale(g->transform(), glm::vec3(0.05f), 0.2f, 8, 1.f);
      if (engine::GameObject* b = bar.get()) engine::tweens().doScale(b->transform(), 1.f, 0.05f);
    });
  }
  if (engine::GameObject* m = behindMask.get()) m->setActive(false);
  shell::playWindowSound(world(), true);
}

// The exact price is enough: a balance of 100 pays a price of 100 and leaves 0, while 99 is
// refused with nothing changed.
bool BoosterStore::UpdateCostBuy(int spendConins) {
  const int balance = engine::prefs().getInt("coins");
  if (balance < spendConins) return false;
  const GameControl* gc = GameControl::Instance();
  // With level data present the spending goes through it; the preference is written directly only
  // when there is none.
  if (DataBase* db = gc ? gc->dataBase.get() : nullptr)
    db->SpendCoins(spendConins);
  else
    engine::prefs().setInt("coins", balance - spendConins);
  if (engine::Text* t = coinText.get()) engine::tweens().doCounter(*t, balance, balance - spendConins, 0.2f, true);
  return true;
}

void BoosterStore::buy(int count, int price) {
  // One purchase per opening: a second press while the shop closes buys nothing.
  if (buying_) return;
  engine::PreferenceStore& p = engine::prefs();
  {
    // Payment and stock increase share one batch, so they are committed together. A refused
    // payment leaves before either is written.
    auto batch = p.beginBatch();
    if (!UpdateCostBuy(price)) return;
    p.setInt(stockKey(BoosterType), p.getInt(stockKey(BoosterType)) + count);
    batch.commit();
  }
  // Set only after a completed purchase, so a press refused for lack of coins can be tried again.
  buying_ = true;
  // The slot of that type re-reads its stock and is chosen.
  if (PlayGameView* window = startWindow()) {
    // Comes after the commit because the slot reads its stock from the store again.
    engine::GameObject* slotObject = window->boosters[static_cast<std::size_t>(BoosterType - 1)].get();
    if (auto* slot = slotObject ? slotObject->getComponent<BoosterBehaviour>() : nullptr) slot->UpdateBuyBooster();
  }
  closeWindow();
}

void BoosterStore::buyOneBooster() { buy(1, costBoosterx1); }
void BoosterStore::buyBooster() { buy(3, costBoosterx3); }

void BoosterStore::closeWindow() {
  // Takes off the close action that onEnable pushed; it is built from the same method and object
  // so that the two correspond.
  if (CameraControll::level())
    if (GameHuds* huds = GameHuds::current())
      huds->clearLastWindowOnStack(closeAction<BoosterStore, &BoosterStore::closeWindow>(*this));
  if (engine::GameObject* b = coinBar.get()) engine::tweens().doScale(b->transform(), 0.f, 0.05f);
  shell::playWindowSound(world(), false);
  engine::Ref<BoosterStore> self(this);
  // Runs once the window has shrunk. It restarts the beat that the slot stopped when it opened the
  // shop, then closes through the view controller, else the HUD, else by switching itself off.
  const auto closed = [self] {
    BoosterStore* store = self.get();
    if (!store) return;
    if (engine::GameObject* m = store->behindMask.get()) m->setActive(true);
    if (PlayGameView* window = startWindow()) window->enableBeat();
    if (UIController* ui = viewController())
      ui->closeBoosterStore();
    else if (GameHuds* huds = GameHuds::current())
      huds->closeBoosterStore();
    else
      store->gameObject().setActive(false);
  };
  engine::GameObject* w = windowBooster.get();
  // Without a window body there is no animation to wait for, so the closing steps run at once.
  if (!w) {
    closed();
    return;
  }
  engine::Ref<engine::GameObject> ref(w);
  engine::tweens().doScale(w->transform(), 1.1f, 0.15f).onComplete([ref, closed] {
    engine::GameObject* g = ref.get();
    if (!g) return;
    engine::tweens().doScale(g->transform(), 0.f, 0.15f).onComplete(closed);
  });
}
