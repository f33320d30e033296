// The tower's operations for its pieces that are not placement
// (obstacles/placement.cpp) or the obstacles' turn (obstacles/turn.cpp): ring
// rows, the middle turn, the releases and the list removals as pieces go. Each
// does what it can with what the level holds today.
#include <algorithm>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/world.h"
#include "level/block.h"
#include "level/element_keys.h"
#include "level/game_control.h"
#include "level/level_data.h"
#include "level/small_pieces.h"
#include "level/tower.h"
#include "obstacles/win_condition.h"

namespace {

template <class List, class T>
bool eraseFrom(List& list, const T& value) {
  auto it = std::find(list.begin(), list.end(), value);
  if (it == list.end()) return false;
  list.erase(it);
  return true;
}

}  // namespace

void TowerControll::addBlockEater(int ro, int co, engine::GameObject* /*head*/, int /*previousDir*/) {
  engine::log().debug("tower: block eater at ({}, {}) is not placed: no piece kinds yet", ro, co);
}

void TowerControll::addRing(bool right, int row) {
  Block* cell = blockAt(row, 0);
  if (!cell || row >= ren - 1) {
    engine::log().warn("tower: ring row {} lies outside the playing rows", row);
    return;
  }
  TemplateRef t = right ? ringSwapperRightPrefab : ringSwapperLeftPrefab;
  if (!t) t = world().loadTemplate(right ? "Conditions/RingSwapMarkerRight" : "Conditions/RingSwapMarkerLeft");
  if (!t) return;
  engine::GameObject* marker = world().instantiate(*t, cell->transform().position(), cell->transform().rotation());
  if (!marker) return;
  RingSwapper* ring = marker->getComponent<RingSwapper>();
  if (!ring) ring = &marker->addComponent<RingSwapper>();
  ring->row = row;
  ring->right = right;
  ringSwapperList.emplace_back(marker);
}


void TowerControll::flyingVoodiesFly() {}
void TowerControll::blockEaterEat() {}

engine::Routine TowerControll::middleTurnProcess() {
  // Rings and automatic lasers turn with their pieces; a level without them
  // has no middle turn.
  co_return;
}

void TowerControll::releaseTrapBallons() {}
void TowerControll::fireManualLasers() {}

void TowerControll::destroyIce(Block* b) {
  if (eraseFrom(iceList, b)) allowIceExpansion = false;
}

void TowerControll::destroyJelly(Block* b) {
  if (eraseFrom(jellyList, b)) allowJellyExpansion = false;
}

void TowerControll::destroySecuencer(Block* b) {
  if (eraseFrom(secuencerList, b)) checkGreen();
}

void TowerControll::destroyRandomSecuencer(Block* b) {
  if (eraseFrom(randomSecuencerList, b)) checkGreenRandomSecuencer();
}

namespace {
bool lastHit(const Block* b) { return b->winConditionInstance && b->winConditionInstance->hits <= 1; }
}  // namespace

void TowerControll::destroyMole(Block* b) {
  if (b && lastHit(b) && b->winConditionInstance->isMole()) eraseFrom(moleList, b);
}

void TowerControll::destroyClam(Block* b) {
  if (b && lastHit(b) && b->winConditionInstance->isClam()) eraseFrom(clamList, b);
}

void TowerControll::destroyTarget(Block* b) {
  if (b && lastHit(b) && b->winConditionInstance->isTarget()) eraseFrom(targetList, b);
}

void TowerControll::releasereleaseBallonCascade(int row, int column) {
  Block* b = blockAt(downBlock(row), column);
  if (!b) return;
  b->col = column;
  b->releaseBallon(downBlock(row));
}

void TowerControll::releasereleaseVoodieBallonCascade(int row, int column) {
  Block* b = blockAt(downBlock(row), column);
  if (!b) return;
  b->col = column;
  b->releaseVoodieBallon(downBlock(row));
}

void TowerControll::releasereleasePrisonerCascade(int row, int column) {
  const int up = row >= ren - 2 ? row : row + 1;
  Block* b = blockAt(up, column);
  if (!b) return;
  b->col = column;
  b->releasePrisoner(up);
}

void TowerControll::releasereleasePool8Cascade(int row, int column) {
  const int up = row >= ren - 2 ? row : row + 1;
  Block* b = blockAt(up, column);
  if (!b) return;
  b->col = column;
  b->releasePool8(up);
}

void TowerControll::spawnRandObject(int row, int column, int contentCode) {
  engine::log().debug("tower: random box content {} at ({}, {}) is not placed: no piece kinds yet", contentCode, row,
                      column);
}

void TowerControll::blockGeneratorStartSpawning(int row, int column, int colour) {
  engine::log().debug("tower: block generator at ({}, {}) spawns no colour {} blocks yet", row, column, colour);
}
