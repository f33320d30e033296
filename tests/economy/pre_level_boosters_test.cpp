// The pre-level boosters' stock: taken once per level start, free while the
// booster's period runs, never created by arming or disarming.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/pre_level_boosters.h"
#include "engine/device.h"
#include "engine/prefs.h"
#include "powerups/items_by_time.h"

namespace {

// Steps a case can replay; LevelStart is the one that writes the armed flag itself instead of
// calling PreLevelBoosters.
enum class Op { Arm, Disarm, Choose, PayArmed, LevelStart, Grant };

// One sequence: `stock` and `free` set the starting state, `ops` run in order on a single booster
// type, and the last two fields are compared with the preferences afterwards.
struct StockCase {
  const char* name;
  int stock;
  bool free;
  std::vector<Op> ops;
  int stockAfter;
  int armedAfter;
};

// Gives each case its own empty store and a clock that moves when `ticks` is changed.
class PreLevelStock : public ::testing::TestWithParam<StockCase> {
 protected:
  PreLevelStock() {
    engine::setCurrentPrefs(&store);
    engine::device().setClock([this] { return ticks; });
  }
  ~PreLevelStock() override {
    engine::device().setClock({});
    engine::setCurrentPrefs(nullptr);
  }
  engine::PreferenceStore store;
  long long ticks = engine::Device::toTicks(2021, 12, 31, 23, 59);
};

TEST_P(PreLevelStock, IsTakenOnceAndNeverMinted) {
  const StockCase& c = GetParam();
  constexpr int kMoves = 2;
  // The names come from the class under test, so the test writes the very preferences that arming
  // and paying read.
  const auto& keys = PreLevelBoosters::keys(kMoves);
  store.setInt(keys.stock, c.stock);
  if (c.free) {
    // The free period is registered under the stock's own key; that shared name ties the period to
    // the booster.
    ItemsByTime::registerTimeForItem(keys.stock, 120);
    ticks += 2 * engine::Device::kTicksPerSecond;  // a period is not open in its first second
  }
  // arm() takes the stock at once, while choose() merely sets the flag and leaves the taking to
  // payArmed(). Mixing them in one sequence checks that neither pays for what the other has
  // already paid.
  for (Op op : c.ops) switch (op) {
      case Op::Arm: PreLevelBoosters::arm(kMoves); break;
      case Op::Disarm: PreLevelBoosters::disarm(kMoves); break;
      case Op::Choose: PreLevelBoosters::choose(kMoves); break;
      case Op::PayArmed: PreLevelBoosters::payArmed(); break;
      case Op::LevelStart: store.setInt(keys.armed, 0); break;  // the level takes the armed booster
      case Op::Grant: PreLevelBoosters::grantArmed(kMoves); break;
    }
  EXPECT_EQ(store.getInt(keys.stock), c.stockAfter);
  EXPECT_EQ(store.getInt(keys.armed), c.armedAfter);
  EXPECT_EQ(store.getInt("NumberArrowPowers") + store.getInt("NumberBoxesPowers"), 0) << "the others are untouched";
}

using O = Op;
// Two traces: granting with stock 1 makes it 2 and arms, and arming then takes one, leaving 1.
// Arming with stock 3 leaves 2, the level start clears the flag, and a new choice is paid again,
// leaving 1, so an earlier payment does not cover a later level.
INSTANTIATE_TEST_SUITE_P(
    Sequences, PreLevelStock,
    ::testing::Values(
        StockCase{"ArmTakesOne", 2, false, {O::Arm}, 1, 1},
        StockCase{"ArmTwiceTakesOne", 2, false, {O::Arm, O::Arm}, 1, 1},
        StockCase{"ArmedThenTheOlderButtonPaysNothingMore", 2, false, {O::Arm, O::PayArmed}, 1, 1},
        StockCase{"DisarmGivesBackWhatArmingTook", 2, false, {O::Arm, O::Disarm}, 2, 0},
        StockCase{"DisarmWithNothingArmedGivesNothing", 2, false, {O::Disarm, O::Disarm}, 2, 0},
        StockCase{"NoStockCannotBeArmed", 0, false, {O::Arm}, 0, 0},
        StockCase{"FreePeriodTakesNothing", 1, true, {O::Arm}, 1, 1},
        StockCase{"FreeArmDisarmedGivesNothingBack", 1, true, {O::Arm, O::Disarm}, 1, 0},
        StockCase{"FreeWithNoStockStillArms", 0, true, {O::Arm}, 0, 1},
        StockCase{"ChoosingTakesNothingTheLevelButtonPaysOnce", 2, false, {O::Choose, O::PayArmed, O::PayArmed}, 1, 1},
        StockCase{"ChosenWithoutStockIsUnarmedAtTheStart", 0, false, {O::Choose, O::PayArmed}, 0, 0},
        StockCase{"EachLevelStartPaysAgain", 3, false, {O::Arm, O::LevelStart, O::Arm, O::LevelStart}, 1, 0},
        StockCase{"AChoiceAfterALevelIsPaidAnew", 3, false, {O::Arm, O::LevelStart, O::Choose, O::PayArmed}, 1, 1},
        StockCase{"AVideoBoosterArmedWithItsSlotOnCostsTheSlotOne", 1, false, {O::Grant, O::Arm}, 1, 1},
        StockCase{"AVideoBoosterAloneLeavesTheStockOneHigher", 1, false, {O::Grant}, 2, 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
