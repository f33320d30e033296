/*
 * Scores a candidate group by the pieces touching it: each cell of the group looks at its
 * neighbours above, below, left and right, and the worth of lasers and generators found there adds
 * up.
 */
#include "app/autoplay_middle.h"

#include <algorithm>
#include <string>
#include <vector>

#include "level/block.h"
#include "level/level_data.h"
#include "level/tower.h"
#include "obstacles/win_condition.h"

namespace app {
namespace {

bool goalOpen(const DataBase& db, std::string_view key) {
  const auto it = db.winConditions.find(key);
  return it != db.winConditions.end() && it->second > 0;
}

}  // namespace

bool holdsColumnBelow(const WinCondition* piece) {
  return piece && (piece->gravityOff || piece->isBallon() || piece->isVoodieBallon());
}

int middleScore(const TowerControll& t, const DataBase& db, const Group& group) {
  int score = 0;
  std::vector<const Block*> counted;
  auto beside = [&](int r, int c) {
    const Block* b = t.blockAt(r, c);
    const WinCondition* w = b ? b->winConditionInstance.get() : nullptr;
    // A piece bordering several cells of the group is met several times; remembering its block
    // makes it score once.
    if (!w || std::find(counted.begin(), counted.end(), b) != counted.end()) return;
    counted.push_back(b);
    // With a limit of 5, a laser whose counter stands at 4 scores, one at 3 does not.
    if (w->isLaserManual() && goalOpen(db, "laserManuals") && w->timerCounter + 1 >= t.laserManualTimeLimit)
      score += 15;
    if (w->isBlockGenerator()) {
      // A colorGenerator of 3 gives colour 2, and so the goal key "color3".
      const int colour = w->colorGenerator > 0 ? w->colorGenerator - 1 : b->generatorColor;
      if (goalOpen(db, "color" + std::to_string(colour + 1))) score += 6;
    }
  };
  for (const Cell& m : group) {
    beside(std::min(m.row + 1, t.ren - 2), m.col);
    beside(std::max(m.row - 1, 0), m.col);
    beside(m.row, t.leftBlock(m.col));
    beside(m.row, t.rightBlock(m.col));
  }
  return score;
}

}  // namespace app
