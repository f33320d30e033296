/*
 * Turns a reward type and an amount into stored values, refreshes the labels that show them and
 * reports a code for the grant. GivePresent and GiveUnlimitedPower both refuse negative amounts,
 * then work through the key that stockKey finds or hand over to GiveCoins and GiveInfiniteLives.
 * The tables are indexed by the number of TypeOfPresent, so their order has to follow that enum.
 * One registered instance serves the callers; awake sets it and onDestroy clears it. GetCoins
 * works on the same stored coin balance and pays a starting amount into it once.
 */
#include "economy/gifts_manager.h"

#include <array>

#include "economy/amounts.h"
#include "economy/lives_system.h"
#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "level/game_control.h"
#include "powerups/items_by_time.h"
#include "shell/default_window_manager.h"
#include "shell/ui_controller.h"

namespace {

using Type = GiftsManager::TypeOfPresent;

engine::Ref<GiftsManager> instance;

int index(Type t) { return static_cast<int>(t); }

// Entry i belongs to the type with number i, so type 6 is stored under "NumberBombsPowers". Types
// from 8 up fall past the end and have no stock.
constexpr std::array<std::string_view, 8> kStockKeys = {"BlockPowerUp",      "RowPowerUp",        "ColPowerUp",
                                                        "AreaPowerUp",       "ColorPowerUp",      "NumberArrowPowers",
                                                        "NumberBombsPowers", "NumberBoxesPowers"};
constexpr std::array<int, 10> kPresentCodes = {6, 4, 5, 7, 8, 1, 2, 3, 9, 10};
// Each code is the one kPresentCodes holds for the same type plus 10: type 0 has 6 there and 16
// here.
constexpr std::array<int, 8> kUnlimitedCodes = {16, 14, 15, 17, 18, 11, 12, 13};

void report(int code) {
  if (GameControl* gc = GameControl::Instance()) gc->GA_reward(true, code);
}

void show(const engine::Ref<engine::Text>& label, int value) {
  if (engine::Text* t = label.get()) t->text = std::to_string(value);
}

/// The home's header, at home: it shows what a grant changed at once.
DefaultWindowManager* homeHeader() {
  // Each step of this chain may give null. The grant is already stored by then, so a missing
  // header only means that nothing is redrawn.
  const GameControl* gc = GameControl::Instance();
  engine::GameObject* ui = gc ? gc->uiController.get() : nullptr;
  UIController* c = ui ? ui->getComponent<UIController>() : nullptr;
  engine::GameObject* header = c ? c->defaultWindow.get() : nullptr;
  return header ? header->getComponent<DefaultWindowManager>() : nullptr;
}

}  // namespace

GiftsManager* GiftsManager::Instance() { return instance.get(); }

void GiftsManager::awake() {
  // A second copy removes itself only: the object it sits on may carry others.
  if (instance && instance.get() != this) {
    world().destroy(this);
    return;
  }
  instance.reset(this);
}

void GiftsManager::onDestroy() {
  // A duplicate turned away in awake ends up here too, and it must not clear the registered
  // instance.
  if (instance.get() == this) instance.reset(nullptr);
}

int GiftsManager::presentCode(Type type) {
  const int i = index(type);
  return i >= 0 && i < static_cast<int>(kPresentCodes.size()) ? kPresentCodes[std::size_t(i)] : 0;
}

// Types 8 and 9 give nullopt, which keeps them apart from types 10 and up, whose code is 0.
std::optional<int> GiftsManager::unlimitedCode(Type type) {
  const int i = index(type);
  if (i >= 0 && i < static_cast<int>(kUnlimitedCodes.size())) return kUnlimitedCodes[std::size_t(i)];
  if (type == Type::Monedas || type == Type::VidasInfinitas) return std::nullopt;
  return 0;
}

std::string_view GiftsManager::stockKey(Type type) {
  const int i = index(type);
  return i >= 0 && i < static_cast<int>(kStockKeys.size()) ? kStockKeys[std::size_t(i)] : std::string_view();
}

void GiftsManager::GivePresent(Type type, int quantity) {
  if (quantity < 0) {
    engine::log().error("reward {} of {}: a negative quantity is not granted", typeName(type), quantity);
    return;
  }
  // The sum that is stored is also the one shown, so label and store agree. Types from 10 up match
  // no branch: they store nothing and are still reported, with code 0.
  if (const std::string_view key = stockKey(type); !key.empty()) {
    engine::PreferenceStore& store = engine::prefs();
    const int stock = economy::addSaturated(store.getInt(key), quantity);
    store.setInt(key, stock);
    if (type == Type::FlechasBombas) show(ArrowCounter, stock);
    if (type == Type::CincoMovimientos) show(BombCounter, stock);
    if (type == Type::Escudo) show(BoxConter, stock);
  } else if (type == Type::Monedas) {
    GiveCoins(quantity);
  } else if (type == Type::VidasInfinitas) {
    GiveInfiniteLives(quantity);
  }
  report(presentCode(type));
}

void GiftsManager::GiveUnlimitedPower(Type type, int segundos) {
  // Refused before coins and lives too: a negative quantity would take coins
  // away or shorten a running infinite-lives period.
  if (segundos < 0) {
    engine::log().error("timed reward {} of {} s: a negative period is not granted", typeName(type), segundos);
    return;
  }
  if (type == Type::Monedas) return GiveCoins(segundos);
  if (type == Type::VidasInfinitas) return GiveInfiniteLives(segundos);
  // The stock's own key names the timed period, while the stock count is not raised here. Coins
  // and lives have returned above, so value_or only unwraps a code that is present.
  if (const std::string_view key = stockKey(type); !key.empty()) ItemsByTime::registerTimeForItem(key, segundos);
  report(unlimitedCode(type).value_or(0));
}

// The sign is not checked here; the two granting methods refuse negatives before they call, and a
// direct caller has to do the same.
void GiftsManager::GiveCoins(int NumberOfCoins) {
  engine::PreferenceStore& store = engine::prefs();
  const int coins = economy::addSaturated(store.getInt("coins"), NumberOfCoins);
  store.setInt("coins", coins);
  show(coinsText, coins);
  if (DefaultWindowManager* header = homeHeader()) header->updateCoinsAfterUpdateValue();
}

void GiftsManager::GiveInfiniteLives(int time) {
  LivesSystem::SetInfiniteLives(time);
  if (DefaultWindowManager* header = homeHeader()) header->UpdateLivesInformation();
}

void GiftsManager::ShowAd() {
  if (engine::device().networkReachable()) return;
  if (engine::GameObject* w = noConnectionWin.get()) w->setActive(true);
}

void GetCoins::start() {
  engine::PreferenceStore& store = engine::prefs();
  if (store.getInt("FirstCoins") == 0) {
    // The coins and the flag are committed as one batch, because coins stored without the flag
    // would be granted again at the next start. A balance of 10 becomes 35 once, and later starts
    // only show it.
    auto batch = store.beginBatch();
    store.setInt("coins", economy::addSaturated(store.getInt("coins"), kFirstCoins));
    store.setInt("FirstCoins", 1);
    batch.commit();
  }
  resetText();
}

void GetCoins::resetText() {
  if (engine::Text* t = coins.get()) t->text = std::to_string(engine::prefs().getInt("coins"));
}
