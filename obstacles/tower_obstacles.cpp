// The tower's operations for its pieces that are not placement
// (obstacles/placement.cpp), the obstacles' turn (obstacles/turn.cpp) or the
// middle turn (obstacles/middle_turn.cpp, obstacles/generator.cpp): the
// releases and the list removals as pieces go.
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

// Removes the first match only; the result tells callers whether the value was listed, so a block
// not on the list triggers no follow-up.
template <class List, class T>
bool eraseFrom(List& list, const T& value) {
  auto it = std::find(list.begin(), list.end(), value);
  if (it == list.end()) return false;
  list.erase(it);
  return true;
}

}  // namespace

// Losing a listed ice block makes the next expandIce skip its spread; that call then sets the flag
// again, so the pause lasts one turn.
void TowerControll::destroyIce(Block* b) {
  if (eraseFrom(iceList, b)) allowIceExpansion = false;
}

void TowerControll::destroyJelly(Block* b) {
  if (eraseFrom(jellyList, b)) allowJellyExpansion = false;
}

// The check runs after the removal, so the light can pass to one of the remaining entries.
void TowerControll::destroySecuencer(Block* b) {
  if (eraseFrom(secuencerList, b)) checkGreen();
}

void TowerControll::destroyRandomSecuencer(Block* b) {
  if (eraseFrom(randomSecuencerList, b)) checkGreenRandomSecuencer();
}

namespace {
// True when one more hit would finish the piece: at 2 hits the block stays listed, at 1 it may
// leave. A block without a piece gives false.
bool lastHit(const Block* b) { return b->winConditionInstance && b->winConditionInstance->hits <= 1; }
}  // namespace

// The null test must come first, since lastHit dereferences the block.
void TowerControll::destroyMole(Block* b) {
  if (b && lastHit(b) && b->winConditionInstance->isMole()) eraseFrom(moleList, b);
}

void TowerControll::destroyClam(Block* b) {
  if (b && lastHit(b) && b->winConditionInstance->isClam()) eraseFrom(clamList, b);
}

void TowerControll::destroyTarget(Block* b) {
  if (b && lastHit(b) && b->winConditionInstance->isTarget()) eraseFrom(targetList, b);
}

// The column is written to the block before the release, and an empty lookup does nothing.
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
  // The row above, held at the upper limit: with ren 12, row 9 gives 10, while row 10 stays 10.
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
