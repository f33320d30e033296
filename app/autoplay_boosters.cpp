/*
 * Gets a stuck player a booster, by pressing the HUD's own booster handlers and reading the result
 * back from the game state. A booster counts as available when its stock is at least 1 or its
 * unlimited check holds. Arming finishes within one call, while buying is spread over several,
 * with progress kept in the caller's flag and the offer window's visibility.
 */
#include "app/autoplay_boosters.h"

#include "engine/game_object.h"
#include "engine/log.h"
#include "hud/game_huds.h"
#include "level/game_control.h"
#include "level/tower.h"
#include "powerups/boosters.h"

namespace app {
namespace {
// A switch, not a table of member pointers: the undefined-behaviour checker
// misreads an index into such a table.
void pressBoosterButton(GameHuds& huds, int booster) {
  switch (booster) {
    case 0: huds.onBlockPU(); break;
    case 1: huds.onRowPU(); break;
    case 2: huds.onColPU(); break;
    case 3: huds.onAreaPU(); break;
    case 4: huds.onColorPU(); break;
    default: break;
  }
}
}  // namespace

bool armBoosterWhenStuck(GameHuds& huds, const GameControl& gc) {
  const TowerControll* tower = gc.towerControll.get();
  if (!tower || tower->runningPowerUp >= 0 || powerups::armedBooster(gc)) return false;
  for (int i = 0; i < 5; ++i) {
    // The loop index also picks the button, so the switch cases must follow the order of
    // PowerUpType.
    const powerups::BoosterRow& row = powerups::boosterRow(static_cast<powerups::PowerUpType>(i));
    if (gc.*row.stock < 1 && !(gc.*row.unlimited)()) continue;
    pressBoosterButton(huds, i);
    // A press may leave the booster unarmed, so the flag decides; otherwise the next one is tried.
    if (gc.*row.armed) {
      engine::log().info("autoplay: level {}: stuck, booster {} armed", gc.level, row.key);
      return true;
    }
  }
  return false;
}

namespace {
bool anyInStock(const GameControl& gc) {
  for (int i = 0; i < 5; ++i) {
    const powerups::BoosterRow& row = powerups::boosterRow(static_cast<powerups::PowerUpType>(i));
    if (gc.*row.stock >= 1 || (gc.*row.unlimited)()) return true;
  }
  return false;
}
}  // namespace

ShopStep boosterShopStep(GameHuds& huds, const GameControl& gc, bool& tried) {
  if (anyInStock(gc)) return ShopStep::Stock;
  // Tested before `tried`, because the call that opened the offer has already set that flag.
  const engine::GameObject* offer = huds.morePUPWindow.get();
  if (offer && offer->activeInHierarchy()) {
    huds.addExtraPUPOne();
    if (anyInStock(gc)) {
      engine::log().info("autoplay: level {}: a booster bought for coins", gc.level);
      return ShopStep::Stock;
    }
    engine::log().info("autoplay: level {}: too few coins for a booster", gc.level);
    huds.cancelExtraPUP();
    return ShopStep::Closed;
  }
  if (tried) return ShopStep::Closed;
  tried = true;
  huds.onBlockPU();
  return ShopStep::Opened;
}

}  // namespace app
