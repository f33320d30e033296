// The tower's operations for its characters: spawning them, finding and hitting
// them by cell, the danger check and the path routines.
#include <algorithm>

#include "engine/log.h"
#include "engine/routine.h"
#include "level/block.h"
#include "level/game_control.h"
#include "level/tower.h"
#include "tower_characters/npc.h"

void TowerControll::spawnCharsFloor() {}

void TowerControll::killNPC(int row, int column) {
  NPC* npc = getAnyNPC(row, column);
  if (!npc) return;
  if (npc->hitPoints < 2)
    npc->killNPC();
  else
    npc->getHit(1);
}

void TowerControll::checkDangerousNPC() {
  if (NpcChars.empty() || endSecuence) return;
  danger = std::any_of(NpcChars.begin(), NpcChars.end(), [this](const engine::Ref<NPC>& ref) {
    const NPC* npc = ref.get();
    return npc && npc->ren >= ren - 4;
  });
}

engine::Routine TowerControll::npcPathCoroutine() {
  if (NpcChars.empty()) co_return;
  while (!touchCoolDown) co_await engine::waitSeconds(0.1f);
}

engine::Routine TowerControll::invaderPathCoroutine() {
  if (NpcChars.empty()) co_return;
  while (!touchCoolDown) co_await engine::waitSeconds(0.1f);
}

engine::Routine TowerControll::findNpcsNextMoveCoroutine() { co_return; }

void TowerControll::forceSpawnCharOnBlock(Block* b) {
  if (b) engine::log().debug("tower: no character spawns at ({}, {}): no character kinds yet", b->ren, b->col);
}

NPC* TowerControll::getAnyNPC(int row, int column) const {
  for (const auto& ref : NpcChars)
    if (NPC* npc = ref.get(); npc && npc->ren == row && npc->col == column) return npc;
  return nullptr;
}

bool TowerControll::isThereAnyNPC(int row, int column) const { return getAnyNPC(row, column) != nullptr; }

void TowerControll::recalculateNPCPaths() {
  GameControl* gc = gameControl();
  if (gc && gc->typeGameplay == GameControl::gamplayType::Conquer)
    startCoroutine(npcPathCoroutine());
  else
    startCoroutine(invaderPathCoroutine());
}

void TowerControll::clearLastBlinkingBlocks() {
  blinkingBlocks.clear();
}

void TowerControll::resetPath() {
  for (int r = 0; r < blockGrid.rows(); ++r)
    for (int c = 0; c < blockGrid.cols(); ++c)
      if (Block* b = blockGrid(r, c)) {
        b->pathValue = 0;
        b->visited = false;
      }
}
