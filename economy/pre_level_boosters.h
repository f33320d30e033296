#pragma once
// The three boosters chosen before a level (1 arrows and bombs, 2 five moves,
// 3 helmet; any other type is 1): their stocks, armed flags and free periods.
//
// `pay` is the one place a pre-level booster's stock is taken, for a booster
// armed for the level about to start: nothing while its free period runs, else
// one from the stock. What was paid is stored beside the stock (in one batch
// with it), so a booster is never paid twice for one start and disarming gives
// back exactly what was taken; arming and disarming never create stock.
#include <string_view>

namespace PreLevelBoosters {

struct Keys {
  std::string_view stock;        ///< also the free period's item name
  std::string_view armed;        ///< 1 armed, 0 not
  std::string_view paid;         ///< 0 nothing, 1 one from the stock, 2 free
  std::string_view title, description;  ///< text keys
};

int normalType(int type);
const Keys& keys(int type);
int stock(int type);
bool armed(int type);
/// The armed booster was paid for (from the stock or by its free period).
bool paid(int type);
/// The booster's free period runs.
bool isFree(int type);
/// Seconds left of the free period.
int freeSeconds(int type);

/// Arms the booster and pays for it; false (and left unarmed) without stock
/// outside a free period. An armed booster is not paid again.
bool arm(int type);
/// Marks the booster chosen (armed flag) without paying; the level's start
/// pays for it (`payArmed`).
void choose(int type);
/// Unarms the booster, giving back what its arming took from the stock.
void disarm(int type);
/// A reward: one more in the stock and the booster armed, not yet paid for.
void grantArmed(int type);
/// At a level's start from the older panel: pays for every armed booster not
/// paid yet; one that cannot be paid is unarmed.
void payArmed();

}  // namespace PreLevelBoosters
