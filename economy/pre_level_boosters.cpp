/*
 * Keeps the state of the three pre-level boosters in the preferences, each under its own stock,
 * armed and paid keys. A booster is either armed and paid at once by arm(), or marked by choose()
 * and settled later by payArmed(); both go through pay(). disarm() reads the paid mark to decide
 * whether one goes back to the stock.
 */
#include "economy/pre_level_boosters.h"

#include "engine/log.h"
#include "engine/prefs.h"
#include "powerups/items_by_time.h"

namespace PreLevelBoosters {
namespace {

// Row order is fixed: keys() reads row type - 1.
constexpr Keys kBoosters[] = {
    {"NumberArrowPowers", "ArrowPowerActive", "NumberArrowPowersPaid", "r_bombsArrows", "c_bombsArrow"},
    {"NumberBombsPowers", "BombPowerActive", "NumberBombsPowersPaid", "r_moves", "c_moves"},
    {"NumberBoxesPowers", "BoxPowerActive", "NumberBoxesPowersPaid", "r_shield", "c_shield"},
};

enum Paid : int { None = 0, FromStock = 1, Free = 2 };

engine::PreferenceStore& store() { return engine::prefs(); }

/// Pays for an armed booster; false when it cannot be paid.
bool pay(const Keys& k, int type) {
  engine::PreferenceStore& p = store();
  // Any mark means this start is already settled, which lets arm and payArmed run again without
  // charging twice.
  if (p.getInt(k.paid) != None) return true;
  if (isFree(type)) {
    // Marked apart from FromStock so that disarm adds nothing to the stock for a booster that cost
    // nothing.
    p.setInt(k.paid, Free);
    return true;
  }
  const int left = p.getInt(k.stock);
  if (left < 1) return false;
  // Stock and mark change together: 3 in stock becomes 2 with paid at 1. A stock lowered without
  // its mark could not be given back.
  auto batch = p.beginBatch();
  p.setInt(k.stock, left - 1);
  p.setInt(k.paid, FromStock);
  batch.commit();
  return true;
}

}  // namespace

int normalType(int type) { return type == 2 || type == 3 ? type : 1; }
const Keys& keys(int type) { return kBoosters[normalType(type) - 1]; }
int stock(int type) { return store().getInt(keys(type).stock); }
bool armed(int type) { return store().getInt(keys(type).armed) == 1; }
bool paid(int type) { return store().getInt(keys(type).paid) != None; }
bool isFree(int type) { return ItemsByTime::isItemAvailable(keys(type).stock); }
int freeSeconds(int type) { return ItemsByTime::getRamainingTimeForItem(keys(type).stock); }

bool arm(int type) {
  const Keys& k = keys(type);
  engine::PreferenceStore& p = store();
  auto batch = p.beginBatch();
  // A flag the level has consumed leaves no payment behind it.
  if (p.getInt(k.armed) != 1) p.setInt(k.paid, None);
  if (!pay(k, type)) {
    p.setInt(k.armed, 0);
    batch.commit();
    engine::log().info("booster {} not armed: none in stock", k.stock);
    return false;
  }
  p.setInt(k.armed, 1);
  batch.commit();
  return true;
}

void choose(int type) {
  const Keys& k = keys(type);
  engine::PreferenceStore& p = store();
  // Choosing an armed booster again must not clear its paid mark, or payArmed would charge for it
  // a second time.
  if (p.getInt(k.armed) == 1) return;
  auto batch = p.beginBatch();
  p.setInt(k.paid, None);
  p.setInt(k.armed, 1);
  batch.commit();
}

void disarm(int type) {
  const Keys& k = keys(type);
  engine::PreferenceStore& p = store();
  if (p.getInt(k.armed) != 1) return;
  auto batch = p.beginBatch();
  // With 2 in stock, a booster paid from it goes back to 3; a free or unpaid one leaves 2.
  if (p.getInt(k.paid) == FromStock) p.setInt(k.stock, p.getInt(k.stock) + 1);
  p.setInt(k.paid, None);
  p.setInt(k.armed, 0);
  batch.commit();
}

// Outside a free period the added one is what the start then takes: 4 becomes 5 here, and payArmed
// brings it back to 4.
void grantArmed(int type) {
  const Keys& k = keys(type);
  engine::PreferenceStore& p = store();
  auto batch = p.beginBatch();
  p.setInt(k.stock, p.getInt(k.stock) + 1);
  p.setInt(k.paid, None);
  p.setInt(k.armed, 1);
  batch.commit();
}

void payArmed() {
  for (int type = 1; type <= 3; ++type) {
    const Keys& k = keys(type);
    if (!armed(type)) continue;
    if (!pay(k, type)) {
      // The flag is cleared so the level does not receive a booster nobody paid for.
      store().setInt(k.armed, 0);
      engine::log().info("booster {} unarmed at the level's start: none in stock", k.stock);
    }
  }
}

}  // namespace PreLevelBoosters
