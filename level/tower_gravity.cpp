// Column gravity and refill: which blocks of a column fall or rise, how far,
// and which pooled blocks drop in from above the spawning row.
#include <algorithm>

#include "engine/game_object.h"
#include "engine/log.h"
#include "level/block.h"
#include "level/tower.h"
#include "obstacles/win_condition.h"

namespace {

const WinCondition* pieceOf(const Block* b) {
  return b && b->winConditionInstance ? b->winConditionInstance.get() : nullptr;
}

}  // namespace

int TowerControll::getFirstEmptySpace(const std::vector<int>& codes, int row) const {
  int found = ren;
  for (int k = std::min(row, static_cast<int>(codes.size()) - 1); k >= 0; --k) {
    if (codes[k] == kColFixed) break;
    if (codes[k] == kColRising) return -1;
    if (codes[k] == kColEmpty) found = k;
  }
  return found;
}

int TowerControll::getLastEmptySpace(const std::vector<int>& codes, int row) const {
  int found = ren;
  for (int k = std::max(row, 0); k < static_cast<int>(codes.size()); ++k) {
    if (codes[k] == kColFixed) break;
    if (codes[k] == kColEmpty) found = k;
  }
  return found;
}

int TowerControll::getDisplacementForBlock(std::vector<int>& codes, int row) const {
  if (row < 0 || row >= static_cast<int>(codes.size()) || codes[row] != kColMovable) return 0;
  const int e = getFirstEmptySpace(codes, row);
  if (e < 0 || e >= ren || e >= static_cast<int>(codes.size())) return 0;
  codes[e] = kColMovable;
  codes[row] = kColEmpty;
  return row - e;
}

int TowerControll::getDisplacementUpForBlock(std::vector<int>& codes, int row) const {
  if (row < 0 || row >= static_cast<int>(codes.size()) || codes[row] != kColRising) return 0;
  const int a = getLastEmptySpace(codes, row);
  if (a >= ren - 1 || a >= static_cast<int>(codes.size())) return 0;  // never into the spawning row
  codes[a] = kColRising;
  codes[row] = kColEmpty;
  return row - a;
}

int TowerControll::getEmptyCount(const std::vector<int>& codes) const {
  int n = 0;
  for (int k = static_cast<int>(codes.size()) - 1; k >= 0; --k) {
    if (codes[k] == kColEmpty) {
      ++n;
    } else if (codes[k] != kColStatic) {
      break;
    }
  }
  return n;
}

void TowerControll::detachColumn(int /*row*/, int column, int /*extraDisplacement*/) {
  if (column < 0 || column >= blockGrid.cols()) {
    engine::log().warn("tower: column {} to settle is outside the grid", column);
    return;
  }
  const int rows = blockGrid.rows();
  std::vector<int>& codes = columnCodes_;
  codes.assign(static_cast<std::size_t>(rows), kColEmpty);

  int statics = 0;
  bool rising = false;
  for (int r = 0; r < rows; ++r) {
    Block* b = blockGrid(r, column);
    if (!b || b->isBussyFalling || b->isDetached) {
      if (b) b->isBussyFalling = true;
      codes[r] = kColEmpty;
    } else if (b->staticBlock) {
      codes[r] = kColStatic;
      ++statics;
    } else if (b->open && b->isDetachable) {
      // Opened and about to detach: moved now, it would leave with its cell
      // and nothing would settle the column after it. It holds what stands
      // on it; its own detach settles the column.
      codes[r] = kColFixed;
    } else if (const WinCondition* w = pieceOf(b); w && w->gravityOff) {
      codes[r] = kColFixed;
    } else if (w && (w->isBallon() || w->isVoodieBallon())) {
      codes[r] = kColRising;
      rising = true;
    } else {
      codes[r] = kColMovable;
    }
  }
  emptyBlocksCoolDownCounter = std::max(emptyBlocksCoolDownCounter, statics);

  // One pass upwards: the lowest empty cell above the last fixed one only
  // rises as blocks fill it, so each drop, the refills' too, is found without
  // scanning the column below again (the cells getDisplacementForBlock picks).
  // A column settled from inside a fall rewrites the scratch; from then on
  // each drop is searched afresh, as the scratch now says.
  const std::uint64_t pass = ++columnPasses_;
  int lowestEmpty = 0;
  bool risingBelow = false;
  const auto fallInto = [&](int k) {
    while (lowestEmpty < k && codes[lowestEmpty] != kColEmpty) ++lowestEmpty;
    if (lowestEmpty >= k || lowestEmpty >= ren) return 0;
    codes[lowestEmpty] = kColMovable;
    codes[k] = kColEmpty;
    return k - lowestEmpty;
  };
  for (int k = 0; k < rows; ++k) {
    int d = 0;
    if (pass != columnPasses_) {
      if (codes[k] != kColMovable) continue;
      d = getDisplacementForBlock(codes, k);
      if (d <= 0) continue;
    } else {
      if (codes[k] == kColFixed) {
        lowestEmpty = k + 1;
        risingBelow = false;
        continue;
      }
      if (codes[k] == kColRising) risingBelow = true;
      if (codes[k] != kColMovable || risingBelow) continue;
      d = fallInto(k);
      if (d <= 0) continue;
    }
    Block* b = blockGrid(k, column);
    if (k == rows - 1) b->gameObject().setActive(true);
    b->enableBlock();
    b->rowsToGetDown = d;
    b->getDown();
  }

  if (rising) {
    bool run = false;
    for (int k = 0; k <= rows - 2; ++k) {
      if (codes[k] == kColRising) {
        run = true;
      } else if (codes[k] == kColFixed) {
        run = false;
      } else if (codes[k] == kColMovable && run) {
        codes[k] = kColRising;
      }
    }
    for (int k = rows - 2; k >= 0; --k) {
      if (codes[k] != kColRising) continue;
      const int u = getDisplacementUpForBlock(codes, k);
      if (u >= 0) continue;
      Block* b = blockGrid(k, column);
      b->enableBlock();
      b->rowsToGetDown = u;
      b->getUp();
    }
    refillUnderRisingRuns(codes, column);
  }

  const int n = getEmptyCount(codes);
  const int top = rows - 1;
  for (int i = 1; i <= n; ++i) {
    if (i < n) {
      Block* b = spawnBlockForcePosition(top, column, top + i);
      if (!b) continue;
      ++totalBlocksDestroyed;
      spawnObstacleConditions(column, 1);
      codes[top] = kColMovable;
      const int d = !rising && pass == columnPasses_ ? fallInto(top) : getDisplacementForBlock(codes, top);
      if (i + d > 0) {
        b->gameObject().setActive(true);
        b->rowsToGetDown = i + d;
        b->forceGetDown();
      }
    } else {
      placeHidden_ = true;
      Block* b = spawnBlock(top, column);
      placeHidden_ = false;
      if (!b) continue;
      b->fixWinPoint();
    }
  }
}

void TowerControll::refillUnderRisingRuns(std::vector<int>& codes, int column) {
  // A run that rose leaves its old cells empty below it; neither the falls (a
  // block never falls past a rising one) nor the refill from the spawning row
  // (it stops at the run) reach them, so each takes a new block in place.
  const int top = static_cast<int>(codes.size()) - 2;
  bool underRun = false;
  for (int k = top; k >= 0; --k) {
    if (codes[static_cast<std::size_t>(k)] == kColRising) {
      underRun = true;
    } else if (codes[static_cast<std::size_t>(k)] == kColEmpty && underRun) {
      Block* b = spawnBlock(k, column);
      if (!b) continue;
      ++totalBlocksDestroyed;
      b->gameObject().setActive(true);
      b->fixWinPoint();
      codes[static_cast<std::size_t>(k)] = kColMovable;
    } else if (codes[static_cast<std::size_t>(k)] != kColStatic) {
      underRun = false;
    }
  }
}

Block* TowerControll::spawnBlockForcePosition(int row, int column, int virtualRow) {
  Block* b = spawnBlock(row, column);
  if (!b) return nullptr;
  glm::vec3 p = b->transform().localPosition();
  p.y = static_cast<float>(virtualRow) * colHeight;
  b->transform().setLocalPosition(p);
  b->ren = virtualRow;
  return b;
}

void TowerControll::updateBlockPosition(int row, int column, Block* block) {
  if (!blockGrid.inside(row, column)) return;
  Block* current = blockGrid(row, column);
  // The empty-cell marker is no occupant: it must stay in its pool slot.
  if (current && current != block && current != emptyMarker() && !current->isDetached)
    current->forceToPoolDelayed();
  blockGrid(row, column) = block;
}

void TowerControll::clearBlockPosition(int row, int column, Block* block) {
  if (!blockGrid.inside(row, column) || blockGrid(row, column) != block) return;
  Block* marker = emptyMarker();
  blockGrid(row, column) = marker;
  if (marker) marker->isBussyFalling = true;
}

bool TowerControll::isPlayOnThisColumn(int row, int column) const {
  for (int r = std::max(row, 0); r < blockGrid.rows(); ++r) {
    const Block* b = blockAt(r, column);
    if (b && (b->isDetached || b->open)) return true;
  }
  return false;
}

bool TowerControll::isDetachOnThisColumn(int column) const {
  for (int r = 0; r < blockGrid.rows(); ++r) {
    const Block* b = blockAt(r, column);
    if (b && b->isDetached) return true;
  }
  return false;
}

void TowerControll::disableColGravity(int column) {
  for (int r = 0; r <= ren - 2; ++r) {
    Block* b = blockAt(r, column);
    if (b && b->winConditionInstance) b->winConditionInstance->gravityOff = false;
  }
}
