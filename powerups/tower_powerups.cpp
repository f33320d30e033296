// The tower's operations for its power-ups: the combo a selection makes, the
// pieces it leaves, their previews and firing, and the in-level boosters' taps.
#include "level/block.h"
#include "level/level_data.h"
#include "level/tower.h"
#include "powerups/block_power_up.h"

int TowerControll::calcPowerCombo(int /*re*/, int /*co*/) {
  // One piece fires its own type; combos of touching pieces come with the
  // power-ups' firing engine.
  for (const Block* b : selectedBlocks)
    if (b->powerUpInstance) return b->powerUpInstance->powerUpType;
  return 0;
}

void TowerControll::spawnPowerUp(Block* /*b*/, int /*size*/) {}
void TowerControll::selectDecals() {}
void TowerControll::showPowArea(int /*r*/, int /*c*/) {}

void TowerControll::executePowerUP(Block* /*b*/) {
  if (DataBase* db = dataBase()) db->updateLooseCondition("moves", -1);
}

void TowerControll::fireBlockPowerUp(int /*row*/, int /*column*/, int /*code*/, float /*delay*/) {}
void TowerControll::forceFirePowerUp(int /*r*/, int /*c*/, int /*code*/, int /*color*/) {}

void TowerControll::forceFirePowerUpStage2(int row, int column, int /*powerUpType*/) {
  if (Block* b = blockAt(row, column)) b->firePowerUpStage2();
}

void TowerControll::swapMaterial(int color) {
  for (int r = 0; r < blockGrid.rows(); ++r)
    for (int c = 0; c < blockGrid.cols(); ++c)
      if (Block* b = blockGrid(r, c); b && b->color != -1 && b->originalColor == color) b->swapMaterial();
}

void TowerControll::resetContiguousPowerUps(int ro, int co) {
  for (Block* b : selectedBlocks)
    if (b->ren != ro || b->col != co) b->resetPowerUp();
}
