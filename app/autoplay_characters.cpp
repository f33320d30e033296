/*
 * Turns the tower's characters into swipes, scores and yes-or-no answers for choosing a move,
 * reading the tower through const references. Null references and dying characters are passed over
 * in the list walks, and climbers that have won are mostly left out too.
 */
#include "app/autoplay_characters.h"

#include <algorithm>
#include <array>

#include "engine/game_object.h"
#include "engine/waypoint_follower.h"
#include "level/block.h"
#include "level/tower.h"
#include "obstacles/flying_enemy.h"
#include "tower_characters/climber_paths.h"
#include "tower_characters/npc.h"

namespace app {

namespace {

// Columns wrap: with 16 columns, 0 and 15 differ by 15 and touch. The `t.col > 2` guard keeps a
// cell of a one-column tower from touching itself.
bool touching(const TowerControll& t, Cell a, Cell b) {
  if (a.row == b.row) {
    const int d = std::abs(a.col - b.col);
    return d == 1 || (t.col > 2 && d == t.col - 1);
  }
  return a.col == b.col && std::abs(a.row - b.row) == 1;
}

/// The three cells in an order a finger can swipe; empty when there is none.
Group swipeOrder(const TowerControll& t, std::array<Cell, 3> cells) {
  // next_permutation reaches all six orders only from the sorted one, under the same comparison.
  // On 16 columns, cells 0, 1 and 15 of one row fail as 0-1-15 and 0-15-1, then pass as 1-0-15.
  std::sort(cells.begin(), cells.end(), [](Cell a, Cell b) { return a.row != b.row ? a.row < b.row : a.col < b.col; });
  do {
    if (touching(t, cells[0], cells[1]) && touching(t, cells[1], cells[2])) return {cells.begin(), cells.end()};
  } while (std::next_permutation(cells.begin(), cells.end(), [](Cell a, Cell b) {
    return a.row != b.row ? a.row < b.row : a.col < b.col;
  }));
  return {};
}

}  // namespace

std::vector<Group> conquerChains(const TowerControll& tower) {
  std::vector<const NPC*> climbers;
  for (const auto& ref : tower.NpcChars)
    if (const NPC* n = ref.get(); n && !n->dying() && !n->winner && n->ren < tower.ren - 1) climbers.push_back(n);
  // Stable, so climbers on the same row keep their order in NpcChars.
  std::stable_sort(climbers.begin(), climbers.end(), [](const NPC* a, const NPC* b) { return a->ren > b->ren; });
  std::vector<Group> out;
  for (const NPC* n : climbers) {
    const tower_characters::BlockTriple g = tower_characters::minimunBlockCombination(tower, n->ren, n->col, n->typeNpc);
    if (!g) continue;
    std::array<Cell, 3> cells{};
    for (std::size_t i = 0; i < 3; ++i) cells[i] = Cell{(*g)[i]->ren, (*g)[i]->col};
    if (Group chain = swipeOrder(tower, cells); !chain.empty()) out.push_back(std::move(chain));
  }
  return out;
}

// Climbers tied for highest resolve to the first in the list. An empty `cells` also gives kFar.
int climberDistance(const TowerControll& tower, const Group& cells) {
  const NPC* top = nullptr;
  for (const auto& ref : tower.NpcChars)
    if (const NPC* n = ref.get(); n && !n->dying() && !n->winner && n->ren < tower.ren - 1 && (!top || n->ren > top->ren))
      top = n;
  constexpr int kFar = 1 << 20;
  if (!top) return kFar;
  int best = kFar;
  for (const Cell& c : cells) {
    const int d = std::abs(c.col - top->col);
    // Takes the shorter way round: columns 1 and 15 of 16 are 14 apart directly but 2 across the
    // seam.
    best = std::min(best, std::abs(c.row - top->ren) + std::min(d, tower.col - d));
  }
  return best;
}

int climbersHeight(const TowerControll& tower) {
  int sum = 0;
  // A winner adds tower.ren, one more than the top row's index, so finishing still raises the sum.
  for (const auto& ref : tower.NpcChars)
    if (const NPC* n = ref.get(); n && !n->dying()) sum += n->winner ? tower.ren : n->ren;
  return sum;
}

bool climbersResting(const TowerControll& tower) {
  for (const auto& ref : tower.NpcChars) {
    const NPC* n = ref.get();
    if (!n || n->dying() || n->winner) continue;
    if (n->isCaptured()) return false;
    const engine::GameObject* body = n->npcModel.get();
    // A climber without a model or follower counts as resting.
    const auto* f = body ? body->getComponent<engine::WaypointFollower>() : nullptr;
    if (f && f->running()) return false;
  }
  return true;
}

bool opensUnderClimber(const TowerControll& tower, const Group& cells) {
  return std::any_of(cells.begin(), cells.end(), [&tower](const Cell& c) { return tower.isThereAnyNPC(c.row, c.col); });
}

int invaderScore(const TowerControll& tower, const Group& group) {
  int score = 0;
  for (const auto& ref : tower.NpcChars) {
    const NPC* n = ref.get();
    if (!n || n->dying() || n->winner) continue;
    // An opened cell at most one above the invader brings its column down on it.
    const bool under = std::any_of(group.begin(), group.end(),
                                   [n](const Cell& c) { return c.col == n->col && c.row <= n->ren + 1; });
    // The added 1 lets an invader on row 0 count. One on row 3 adds 4 once, however many cells lie
    // under it.
    if (under) score += 1 + n->ren;
  }
  return score;
}

int flyingEnemyScore(const TowerControll& tower, const Group& group) {
  int score = 0;
  for (const auto& ref : tower.flyingVoodieList) {
    const engine::GameObject* g = ref.get();
    const FliyingNPC* e = g ? g->getComponent<FliyingNPC>() : nullptr;
    if (!e || e->dying()) continue;
    // Unlike for invaders, a cell one row above the enemy does not count.
    if (std::any_of(group.begin(), group.end(), [e](const Cell& c) { return c.col == e->col && c.row <= e->ren; }))
      score += 10;
  }
  return score;
}

}  // namespace app
