#pragma once
// The five in-level boosters as one table: the armed flag, stock, preference
// and timed-item key, tutorial level, unlimited flag and analytics names of
// each, and the one place a use takes its stock.
#include <optional>
#include <string_view>

class GameControl;
class TowerControll;

namespace powerups {

enum class PowerUpType : int { Drill = 0, Bulldozer = 1, Vacuum = 2, WreckBall = 3, Paint = 4 };

struct BoosterRow {
  PowerUpType type;
  bool GameControl::*armed;
  int GameControl::*stock;
  std::string_view key;  ///< the stock's preference key, also the timed item's key
  int hudId;             ///< 1 to 5
  int (GameControl::*tutorialLevel)() const;
  bool (GameControl::*unlimited)() const;
  void (GameControl::*setUnlimited)(bool);
  std::string_view paidName, freeName;  ///< analytics
  float lockSeconds;                    ///< input lock after the tap; the paint's is in fall steps
};

const BoosterRow& boosterRow(PowerUpType type);
/// The first armed booster in the order drill, bulldozer, vacuum, wrecking ball, paint.
std::optional<PowerUpType> armedBooster(const GameControl& gc);
/// A use costs nothing on the booster's tutorial level (the highest level
/// reached equals it) or while its unlimited period runs.
bool useIsFree(const GameControl& gc, PowerUpType type);
/// Takes the use: a free one closes the timed item and clears the unlimited
/// flag, a paid one takes one from the stock (never below 0) and stores it.
/// Returns the analytics name of the use.
std::string_view spendBooster(GameControl& gc, PowerUpType type);

}  // namespace powerups
