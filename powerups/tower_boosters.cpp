// The in-level boosters' operations on the tower.
#include "level/block.h"
#include "level/level_data.h"
#include "level/tower.h"

void TowerControll::executePowerUP(Block* /*b*/) {
  if (DataBase* db = dataBase()) db->updateLooseCondition("moves", -1);
}

void TowerControll::swapMaterial(int color) {
  for (int r = 0; r < blockGrid.rows(); ++r)
    for (int c = 0; c < blockGrid.cols(); ++c)
      if (Block* b = blockGrid(r, c); b && b->color != -1 && b->originalColor == color) b->swapMaterial();
}
